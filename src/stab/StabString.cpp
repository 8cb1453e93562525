// One stab symbol string, "name:descriptor type": the symbol it declares, or the
// types it defines.
#include <cctype>
#include <cstring>
#include <new>
#include <string>

#include "database/StringTable.h"
#include "database/Type.h"
#include "loader/ElfLoader.h"

namespace {
constexpr uint8_t kFunctionRecord = 0x24;
constexpr uint16_t kStorageAbsolute = 2;
constexpr uint16_t kStorageRegister = 3;
constexpr uint16_t kStorageFrame = 8;

bool StartsTypeNumber(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '(' || c == '-';
}
}  // namespace

const char* C_ElfLoader::StabSymbolName(const char* string, const char* colon) {
  if (std::strncmp(string, "$e", 2) == 0) return "eh_throw";
  if (std::strncmp(string, "$t", 2) == 0) return "this";
  const std::string name(string, colon);
  if (name.empty() || name == " ") return " ";
  return m_StringTable->AllocString(name.c_str());
}

// Reads ";type" entries while the next character is ";".
bool C_ElfLoader::ParseTypeList(const char*& cursor) {
  while (*cursor == ';') {
    ++cursor;
    if (ParseType(nullptr, cursor) == nullptr) return false;
  }
  return true;
}

uint32_t C_ElfLoader::ParseStabString(uint8_t recordType, uint16_t, uint32_t value,
                                      const char* string) {
  m_pLastSymbol.reset();
  const char* colon = std::strchr(string, ':');
  if (colon == nullptr) return kOk;
  while (colon[1] == ':') {
    colon = std::strchr(colon + 2, ':');
    if (colon == nullptr) return kFail;
  }
  const char* name = StabSymbolName(string, colon);
  if (name == nullptr) return kFail;

  char descriptor = colon[1];
  const char* cursor = colon + 2;
  if (StartsTypeNumber(descriptor)) {
    descriptor = 'l';
    cursor = colon + 1;
  }
  m_Stab.descriptor = descriptor;

  uint16_t storage = kStorageAbsolute;
  uint32_t high = value >> 16;
  uint32_t low = value & 0xFFFF;
  uint32_t bitOffset = 0;
  switch (descriptor) {
    case 'C':
    case 'X':
    case 'a':
    case 'c':
      return kOk;
    case 'T':
      if (*cursor == 't') ++cursor;
      [[fallthrough]];
    case 't':
      return ParseType(name, cursor) != nullptr ? kOk : kFail;
    case 'P':
      if (recordType == kFunctionRecord) {
        if (ParseType(nullptr, cursor) == nullptr) return kFail;
        return ParseTypeList(cursor) ? kOk : kFail;
      }
      [[fallthrough]];
    case 'R':
    case 'r':
      storage = kStorageRegister;
      high = value;
      low = 0;
      break;
    case 'F':
    case 'f':
    case 'S':
    case 'V':
    case 'v':
      break;
    case 'G':
      high = m_Stab.unitStart >> 16;
      low = 0;
      break;
    case 'p':
      if (*cursor == 'F') ++cursor;
      [[fallthrough]];
    case 'l':
    case 's':
      storage = kStorageFrame;
      high = 0;
      low = value;
      break;
    default:
      return kFail;
  }

  C_Type* type = ParseType(nullptr, cursor);
  if (type == nullptr) return kFail;
  if ((descriptor == 'F' || descriptor == 'f') && !ParseTypeList(cursor)) return kFail;
  if (descriptor == 'G') {
    // The linker's symbol of a global carries its address: "_" and the name.
    const std::string linkName = std::string("_") + name;
    for (const auto& global : m_DeferredGlobalSymbols) {
      if (global->m_Name != nullptr && linkName == global->m_Name) {
        high = global->m_AddressHigh;
        low = global->m_AddressLow;
        bitOffset = global->m_BitOffset;
        break;
      }
    }
  }

  auto symbol = std::unique_ptr<C_Symbol>(new (std::nothrow) C_Symbol);
  if (symbol == nullptr) return kFail;
  symbol->m_Name = name;
  symbol->m_Type = type;
  symbol->m_StorageClass = storage;
  symbol->m_MemSpace = m_DefaultMemSpace;
  symbol->m_AddressHigh = high;
  symbol->m_AddressLow = low;
  symbol->m_BitOffset = bitOffset;
  m_pLastSymbol = std::move(symbol);
  return kOk;
}
