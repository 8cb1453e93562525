// One stab symbol string, "name:descriptor type": the symbol it declares, or the
// types it defines.
#include <cstring>
#include <new>
#include <string>

#include "database/StringTable.h"
#include "database/Type.h"
#include "stab/StabSectionParser.h"
#include "stab/TypeParser.h"

namespace {
// Reads one stab symbol string, "name:descriptor type", into a symbol or into type definitions.
// ParseStabString calls ReadSymbolString, which brackets ReadSymbol between the type parser's
// BeginString and EndString, so any type numbers bound by a string that fails are unbound again.
// ReadSymbol finds the colon ending the name, takes the descriptor letter, and PlaceSymbol decides
// whether the string is ignored, only defines types, or declares a symbol whose storage and
// address come from the record's value. A symbol that is made is left as m_pLastSymbol for the
// record handlers.
constexpr uint8_t kFunctionRecord = 0x24;
constexpr uint16_t kStorageAbsolute = 2;
constexpr uint16_t kStorageRegister = 3;
constexpr uint16_t kStorageFrame = 8;

bool StartsTypeNumber(char c) { return (c >= '0' && c <= '9') || c == '(' || c == '-'; }

// Where a symbol of a descriptor lies, from the record's value; ignored descriptors
// make no symbol, unknown ones fail the string.
enum class Placement { kIgnored, kTypeOnly, kSymbol, kUnknown };

struct Location {
  uint16_t storage = kStorageAbsolute;
  uint32_t high = 0;
  uint32_t low = 0;
};

// By default the value splits into a 16-bit high and low half: 0x00021234 gives high 2, low
// 0x1234. Registers keep the whole value in high; frame slots keep it in low. 'P' on a function
// record is a prototype; on any other record it falls through to a register parameter.
Placement PlaceSymbol(char descriptor, uint8_t recordType, uint32_t value, Location& at) {
  at = {kStorageAbsolute, value >> 16, value & 0xFFFF};
  switch (descriptor) {
    case 'C':
    case 'X':
    case 'a':
    case 'c':
      return Placement::kIgnored;
    case 'T':
    case 't':
      return Placement::kTypeOnly;
    case 'P':
      if (recordType == kFunctionRecord) return Placement::kTypeOnly;
      [[fallthrough]];
    case 'R':
    case 'r':
      at = {kStorageRegister, value, 0};
      return Placement::kSymbol;
    case 'F':
    case 'f':
    case 'S':
    case 'V':
    case 'v':
    case 'G':  // placed by the linker's symbol, or at its unit's bank
      return Placement::kSymbol;
    case 'p':
    case 'l':
    case 's':
      at = {kStorageFrame, 0, value};
      return Placement::kSymbol;
    default:
      return Placement::kUnknown;
  }
}
}  // namespace

const char* C_StabSectionParser::StabSymbolName(const char* string, const char* colon) {
  // The "$e" and "$t" prefixes get fixed names, and an empty name or a lone blank becomes " ". Any
  // other name is pooled, and a null from the pool makes ReadSymbol answer kFailed.
  if (std::strncmp(string, "$e", 2) == 0) return "eh_throw";
  if (std::strncmp(string, "$t", 2) == 0) return "this";
  const std::string_view name(string, static_cast<std::size_t>(colon - string));
  if (name.empty() || name == " ") return " ";
  return m_StringTable.AllocString(name);
}

// Reads ";type" entries while the next character is ";".
bool C_StabSectionParser::ParseTypeList(const char*& cursor) {
  // The list ends at the first character that is not ';'.
  while (*cursor == ';') {
    ++cursor;
    if (m_TypeParser.ParseType(nullptr, cursor) == nullptr) return false;
  }
  return true;
}

void C_StabSectionParser::TakeLinkerAddress(const char* name, C_Symbol& symbol) const {
  // Linker names carry a leading "_". The first match wins, and with no match the address set by
  // the caller stays.
  const std::string linkName = std::string("_") + name;
  for (const auto& global : m_DeferredGlobalSymbols) {
    if (global->m_Name != nullptr && linkName == global->m_Name) {
      symbol.m_AddressHigh = global->m_AddressHigh;
      symbol.m_AddressLow = global->m_AddressLow;
      symbol.m_BitOffset = global->m_BitOffset;
      return;
    }
  }
}

Status C_StabSectionParser::ParseStabString(uint8_t recordType, uint16_t, uint32_t value,
                                            const char* string) {
  return ReadSymbolString(recordType, value, string) == Reading::kRead ? Status::kOk
                                                                        : Status::kFail;
}

// A string that cannot be read leaves no type number bound to part of it.
C_StabSectionParser::Reading C_StabSectionParser::ReadSymbolString(uint8_t recordType,
                                                                   uint32_t value,
                                                                   const char* string) {
  m_TypeParser.BeginString();
  Reading reading = ReadSymbol(recordType, value, string);
  // Text that failed only because the type parser ran out of memory counts as a failure, not as
  // unreadable text.
  if (reading == Reading::kUnreadable && m_TypeParser.OutOfResources()) reading = Reading::kFailed;
  m_TypeParser.EndString(reading == Reading::kRead);
  return reading;
}

C_StabSectionParser::Reading C_StabSectionParser::ReadSymbol(uint8_t recordType, uint32_t value,
                                                             const char* string) {
  // Reset first, so that every early return leaves no stale symbol behind.
  m_pLastSymbol.reset();
  const char* colon = std::strchr(string, ':');
  if (colon == nullptr) return Reading::kRead;
  // A "::" belongs to a qualified name: in "A::b:G1" the search resumes after it, finds the colon
  // after "b", and the descriptor is 'G'.
  while (colon[1] == ':') {
    colon = std::strchr(colon + 2, ':');
    if (colon == nullptr) return Reading::kUnreadable;
  }
  const char* name = StabSymbolName(string, colon);
  if (name == nullptr) return Reading::kFailed;

  char descriptor = colon[1];
  const char* cursor = colon + 2;
  // In "x:1" the descriptor is a type number, so the string is read as 'l' with the cursor moved
  // back onto the '1'.
  if (StartsTypeNumber(descriptor)) {
    descriptor = 'l';
    cursor = colon + 1;
  }
  m_State.descriptor = descriptor;

  Location at;
  switch (PlaceSymbol(descriptor, recordType, value, at)) {
    case Placement::kIgnored:
      return Reading::kRead;
    case Placement::kUnknown:
      return Reading::kUnreadable;
    case Placement::kTypeOnly:
      if (descriptor == 'P') {  // a prototype: its result and parameter types
        if (m_TypeParser.ParseType(nullptr, cursor) == nullptr || !ParseTypeList(cursor))
          return Reading::kUnreadable;
        return Reading::kRead;
      }
      // With "Tt" the 't' is skipped, and the type is read once under the name.
      if (descriptor == 'T' && *cursor == 't') ++cursor;
      return m_TypeParser.ParseType(name, cursor) != nullptr ? Reading::kRead
                                                             : Reading::kUnreadable;
    case Placement::kSymbol:
      break;
  }

  if (descriptor == 'p' && *cursor == 'F') ++cursor;
  C_Type* type = m_TypeParser.ParseType(nullptr, cursor);
  if (type == nullptr) return Reading::kUnreadable;
  // The types after a function's result are read over and not kept.
  if ((descriptor == 'F' || descriptor == 'f') && !ParseTypeList(cursor))
    return Reading::kUnreadable;

  auto symbol = std::unique_ptr<C_Symbol>(new (std::nothrow) C_Symbol);
  if (symbol == nullptr) return Reading::kFailed;
  symbol->m_Name = name;
  symbol->m_Type = type;
  symbol->m_StorageClass = at.storage;
  symbol->m_MemSpace = m_DefaultMemSpace;
  symbol->m_AddressHigh = at.high;
  symbol->m_AddressLow = at.low;
  if (descriptor == 'G') {
    // Until the linker's symbol supplies an address, the symbol sits at offset 0 of its unit's
    // bank.
    symbol->m_AddressHigh = m_State.unitStart >> 16;
    symbol->m_AddressLow = 0;
    TakeLinkerAddress(name, *symbol);
  }
  m_pLastSymbol = std::move(symbol);
  return Reading::kRead;
}
