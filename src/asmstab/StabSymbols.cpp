// The stab strings of assembler stab files, "name:descriptor type": the symbol each
// declares (global, in the current scope, or waiting for the next block), the typedef it
// defines, or nothing.
#include <cstring>
#include <string>

#include "asmstab/StabFileReader.h"
#include "asmstab/StabTextCursor.h"
#include "database/ScopeTable.h"
#include "database/StringTable.h"
#include "database/Type.h"
#include "util/MessageReporter.h"

namespace {
constexpr uint16_t kClassConstant = 1;  // also labels and unknown descriptors
constexpr uint16_t kClassStatic = 2;
constexpr uint16_t kClassRegister = 3;
constexpr uint16_t kClassFrame = 8;
constexpr uint16_t kClassString = 12;
// Values below this, and negative values, are placed in kSpaceLow by FillStabSymbol; all others go
// to kSpaceData.
constexpr uint32_t kLowMemoryEnd = 0x10A0;
constexpr uint32_t kSpaceLow = 0x10000000;
constexpr uint32_t kSpaceData = 0x10010000;

// When the character after the colon starts a type number, there is no descriptor letter and
// DefineStabSymbol treats the string as 'l'.
bool StartsTypeNumber(char c) { return (c >= '0' && c <= '9') || c == '(' || c == '-'; }

void ReportName(const char* format, std::string_view text) {
  std::string message = format;
  // format must contain "%s", because find returning npos would make replace throw.
  message.replace(message.find("%s"), 2, text);
  ReportMessage(kMsgError, message.c_str());
}
}  // namespace

std::size_t C_StabFileReader::ScanSymbolName(std::string_view text) {
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    // A bracketed method name, "-[Class method:]": its colons lie inside the brackets.
    if (text.size() < 2 || text[1] != '[') ReportName("invalid symbol name \"%s\"", text);
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) {
      ReportName("invalid symbol name \"%s\"", text);
      return std::string_view::npos;
    }
    // For "-[A b:]:F1" the search starts at the ']', so the colon inside the brackets is skipped.
    return text.find(':', close);
  }
  return text.find(':');
}

std::size_t C_StabFileReader::NameEnd(std::string_view text, bool report) const {
  std::size_t colon = ScanSymbolName(text);
  if (colon == std::string_view::npos) return colon;
  // Each "::" pair belongs to the name: for "A::b:G1" the colon at 1 is followed by ':', so the
  // search resumes at 3 and stops at 4, giving the name "A::b".
  while (colon + 1 < text.size() && text[colon + 1] == ':') {
    colon = text.find(':', colon + 2);
    if (colon == std::string_view::npos) {
      if (report) ReportName("Bad stabs string '%s'", text);
      return colon;
    }
  }
  return colon;
}

void C_StabFileReader::FillStabSymbol(C_Symbol& symbol, uint16_t storageClass, const char* name,
                                      C_Type* type, uint32_t value, bool negative) {
  symbol.m_StorageClass = storageClass;
  symbol.m_Name = name;
  symbol.m_Type = type;
  // A value of 0x0800 goes to kSpaceLow and 0x2000 to kSpaceData; a negative frame offset always
  // goes to kSpaceLow.
  symbol.m_MemSpace = value < kLowMemoryEnd || negative ? kSpaceLow : kSpaceData;
  // 0x12345 is stored as high 1 and low 0x2345.
  symbol.m_AddressHigh = value >> 16;
  symbol.m_AddressLow = value & 0xFFFF;
  symbol.m_BitOffset = 0;
}

std::unique_ptr<C_Symbol> C_StabFileReader::MakeSymbol(uint16_t storageClass, const char* name,
                                                       C_Type* type, uint32_t value,
                                                       bool negative) const {
  auto symbol = std::make_unique<C_Symbol>();
  FillStabSymbol(*symbol, storageClass, name, type, value, negative);
  return symbol;
}

// A copy goes into every top-level scope; this one is not kept.
void C_StabFileReader::AddGlobal(std::unique_ptr<C_Symbol> symbol) {
  m_ScopeTable.AddGlobalSymbol(*symbol);
}

// The current scope keeps the symbol unless it refuses it (a duplicate name).
void C_StabFileReader::AddCurrent(std::unique_ptr<C_Symbol> symbol) {
  // A result of kInsertFiled hands the pointer to the scope table; any other result lets the
  // unique_ptr delete the symbol.
  if (m_ScopeTable.AddSymbol(symbol.get()) == C_DyLHashT::kInsertFiled) symbol.release();
}

// ";type" entries after a function's or prototype's type, up to a ";0".
void C_StabFileReader::ReadParameterList(StabTextCursor& cursor) {
  // ";1;2;0" reads types 1 and 2 and stops at ";0", leaving the '0' unread; the loop also stops at
  // the first position without a ';'.
  while (cursor.Consume(';')) {
    if (cursor.Peek() == '0') return;
    m_TypeReader.ReadStabType(cursor, nullptr);
  }
}

uint16_t C_StabFileReader::ConstantClass(StabTextCursor& cursor) {
  // Without "=", the symbol is a plain constant.
  if (!cursor.Consume('=')) return kClassConstant;
  switch (cursor.Take()) {
    case 'e':
      cursor.Consume(',');
      // Both 'e' and 'r' return 0, so DefineStabSymbol adds no symbol.
      return 0;
    case 'r':
      return 0;
    case 's': {
      const char quote = cursor.Peek();
      if (quote != '\'' && quote != '"') return kClassConstant;
      cursor.Advance();
      while (!cursor.AtEnd()) {
        const char c = cursor.Take();
        // A backslash before the quote character escapes it: 's\'x\'' reads on to the final
        // unescaped quote. A string with no closing quote falls back to kClassConstant.
        if (c == '\\' && cursor.Peek() == quote) cursor.Advance();
        else if (c == quote) return kClassString;
      }
      return kClassConstant;
    }
    default:  // "c", "i" and every other kind
      return kClassConstant;
  }
}

void C_StabFileReader::DefineStabSymbol(std::string_view valueText, std::string_view text,
                                        uint8_t type, bool prePass) {
  if (text.empty()) return;
  const std::size_t colon = NameEnd(text, true);
  if (colon == std::string_view::npos) return;
  // A colon at position 0, or a leading " :", marks a nameless string; its 't' type is read but
  // not listed in the type table.
  const bool nameless = colon == 0 || (text.size() > 1 && text[0] == ' ' && text[1] == ':');
  if ((text[0] == '$' || text[0] == '.') && text.size() > 1 &&
      (text[1] == 'X' || text[1] == 'e' || text[1] == 't'))
    return;
  const char* name = Pool(text.substr(0, colon), nullptr);
  if (name == nullptr) return;
  StabTextCursor cursor(text);
  cursor.SetPosition(colon + 1);
  // "i:1" has no letter, so it becomes 'l' and the type is read from the '1'; "x:G1" gives 'G' and
  // the cursor moves past it onto the '1'.
  char descriptor = cursor.Peek();
  if (StartsTypeNumber(descriptor))
    descriptor = 'l';
  else
    cursor.Advance();

  // The value as a plain number, used for register and frame positions; the other descriptors
  // resolve valueText as a label instead.
  const auto number = static_cast<uint32_t>(ReadDecimal(valueText));
  switch (descriptor) {
    case 'C': {
      C_Type* read = m_TypeReader.ReadStabType(cursor, name);
      return AddGlobal(MakeSymbol(kClassConstant, name, read, ResolveLabelValue(valueText)));
    }
    case 'F':
    case 'f':
      m_TypeReader.ReadStabType(cursor, name);
      return ReadParameterList(cursor);
    case 'G': {
      C_Type* read = m_TypeReader.ReadStabType(cursor, name);
      // A one-character name is written with a "$" behind it as a label.
      const std::string label = std::strlen(name) == 1 ? std::string(name) + "$" : name;
      return AddGlobal(MakeSymbol(kClassStatic, name, read, ResolveLabelValue(label)));
    }
    case 'P':
      // Prototypes are read only from N_FUN records.
      if (type != N_FUN) return;
      m_TypeReader.ReadStabType(cursor, name);
      return ReadParameterList(cursor);
    case 'R':
    case 'a':
    case 'r': {
      C_Type* read = m_TypeReader.ReadStabType(cursor, name);
      return AddCurrent(MakeSymbol(kClassRegister, name, read, number));
    }
    case 'S':  // the statics pass keeps these
      return;
    case 'T':
      // An optional 't' after 'T' is skipped before the type is read.
      cursor.Consume('t');
      m_TypeReader.ReadStabType(cursor, name);
      return;
    case 'V': {
      C_Type* read = m_TypeReader.ReadStabType(cursor, name);
      return AddCurrent(MakeSymbol(kClassStatic, name, read, ResolveLabelValue(valueText)));
    }
    case 'X': {
      C_Type* read = m_TypeReader.ReadStabType(cursor, name);
      return AddCurrent(MakeSymbol(kClassFrame, name, read, number));
    }
    case 'c': {
      const uint16_t storageClass = ConstantClass(cursor);
      if (storageClass != 0)
        AddGlobal(MakeSymbol(storageClass, name, nullptr, ResolveLabelValue(valueText)));
      return;
    }
    case 'l':
    case 's': {
      // In the types pass locals are skipped; the third pass queues them for the next N_LBRAC,
      // where BlockBegin adds them to the scope.
      if (prePass) return;
      C_Type* read = m_TypeReader.ReadStabType(cursor, name);
      m_State.pendingLocals.push_back(
          MakeSymbol(kClassFrame, name, read, number, static_cast<int32_t>(number) < 0));
      return;
    }
    case 'p': {
      C_Type* read = nullptr;
      // A parameter written "pF..." takes no type.
      if (!cursor.Consume('F')) read = m_TypeReader.ReadStabType(cursor, name);
      return AddCurrent(MakeSymbol(kClassFrame, name, read, number));
    }
    case 't': {
      C_Type* read = m_TypeReader.ReadStabType(cursor, name);
      // Only named types with a result are listed in the type table.
      if (!nameless && read != nullptr) m_TypeReader.ListInTypeTable(read);
      return;
    }
    case 'v':
      m_TypeReader.ReadStabType(cursor, name);
      return;
    default:
      // Unknown descriptors become global constants at the label's value.
      return AddGlobal(MakeSymbol(kClassConstant, name, nullptr, ResolveLabelValue(valueText)));
  }
}

void C_StabFileReader::ReadStaticSymbol(std::string_view text) {
  if (text.empty()) return;
  const std::size_t colon = NameEnd(text, false);
  // Only the 'S' descriptor is kept: for "cnt:S1" the name is "cnt" and the type is read from the
  // '1' at colon + 2.
  if (colon == std::string_view::npos || colon + 1 >= text.size() || text[colon + 1] != 'S')
    return;
  const char* name = Pool(text.substr(0, colon), nullptr);
  if (name == nullptr) return;
  StabTextCursor cursor(text);
  cursor.SetPosition(colon + 2);
  C_Type* read = m_TypeReader.ReadStabType(cursor, name);
  // The address comes from the label that has the symbol's own name, not from the value operand.
  m_State.fileStatics.push_back(MakeSymbol(kClassStatic, name, read, ResolveLabelValue(name)));
}
