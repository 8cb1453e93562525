// The stabs type-string reader. One recursive operation, ParseType, with one part per
// type constructor; every part reads through the cursor and stops at the string's NUL.
#include "stab/TypeParser.h"

#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "database/StringTable.h"
#include "database/Type.h"
#include "database/TypeField.h"
#include "database/TypeTable.h"
#include "util/MessageReporter.h"
#include "util/NestingLevel.h"

namespace {
constexpr uint32_t kSigned = DBGINFO_TYPE_SIGNED;
constexpr uint32_t kUnsigned = DBGINFO_TYPE_UNSIGNED;
constexpr uint32_t kNeitherSign = 0;    // pointers and arrays
constexpr uint32_t kFunctionFlags = 8;  // a function type read from a stab string
constexpr uint32_t kPointerSize = 32;   // bits
constexpr uint32_t kFunctionSize = 32;
constexpr uint32_t kEnumSize = 16;
constexpr uint32_t kVoidSize = 20;
constexpr uint32_t kVoidUpperBound = 0xFFFFFF;
constexpr uint32_t kVariableUpperBound = 0xFFFFFFFF;
constexpr int32_t kBuiltinIntKey = 3;  // the signed "int" of the built-in types
constexpr char kUnsignedWord[] = "unsigned";
constexpr std::size_t kUnsignedWordLength = sizeof(kUnsignedWord) - 1;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool StartsTypeNumber(char c) { return IsDigit(c) || c == '(' || c == '-'; }
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The value of c as a digit of base, or base itself when it is none.
uint32_t DigitValue(char c, uint32_t base) {
  uint32_t value = base;
  if (IsDigit(c))
    value = static_cast<uint32_t>(c - '0');
  else if (c >= 'a' && c <= 'z')
    value = static_cast<uint32_t>(c - 'a') + 10;
  else if (c >= 'A' && c <= 'Z')
    value = static_cast<uint32_t>(c - 'A') + 10;
  return value < base ? value : base;
}

// Steps over c when the cursor is at it.
bool Consume(const char*& cursor, char c) {
  if (*cursor != c) return false;
  ++cursor;
  return true;
}

// Attributes ("@s64;", "@S;") say nothing that the records keep: each is stepped over
// up to its ";". One that the string ends inside fails.
bool SkipAttributes(const char*& cursor) {
  while (cursor[0] == '@' && !StartsTypeNumber(cursor[1])) {
    const char* end = std::strchr(cursor, ';');
    if (end == nullptr) return false;
    cursor = end + 1;
  }
  return true;
}

// The ":" that ends a cross-referenced name. A "::" inside the name's template
// arguments belongs to the name, as far as the first ">" after the first "<" reaches.
const char* EndOfCrossReferenceName(const char* name) {
  const char* colon = std::strchr(name, ':');
  const char* open = std::strchr(name, '<');
  const char* close = open != nullptr ? std::strchr(open, '>') : nullptr;
  while (colon != nullptr && open != nullptr && open < colon && colon[1] == ':' &&
         close != nullptr && close > colon)
    colon = std::strchr(colon + 2, ':');
  return colon;
}

// A bound given by a variable or an argument ("T5") has a letter before its number.
uint32_t ReadArrayBound(const char*& cursor, bool& variable) {
  if (*cursor != '\0' && !IsDigit(*cursor) && *cursor != '-') {
    ++cursor;
    variable = true;
  }
  return C_TypeParser::ReadNumber(cursor);
}

uint16_t KindBySize(const uint32_t (&limits)[3], uint32_t size, uint16_t firstKind) {
  for (uint16_t i = 0; i < 3; ++i)
    if (limits[i] > size) return static_cast<uint16_t>(firstKind + i);
  return kTypeIncomplete;
}

struct RangeShape {
  uint16_t kind;
  uint32_t flags;
  uint32_t size;
};

// Only the bounds describe a range: an upper bound of 0 makes the lower one a floating
// type's byte count; otherwise the upper bound's significant bits give the size, one
// more for a sign when the lower bound is not 0.
RangeShape ShapeOfRange(uint32_t lower, uint32_t upper) {
  if (upper == 0) {
    const uint32_t size = lower * 8;
    return {KindBySize(C_TypeParser::kFloatingKindLimits, size, kTypeFloat), kSigned, size};
  }
  const auto bits = static_cast<uint32_t>(std::bit_width(upper));  // at most 32
  const uint32_t size = lower != 0 ? bits + 1 : bits;
  return {KindBySize(C_TypeParser::kIntegerKindLimits, size, kTypeChar),
          lower != 0 ? kSigned : kUnsigned, size};
}

}  // namespace

C_TypeParser::C_TypeParser(C_TypeTable& types, C_StringTable& strings, bool wideCharacters)
    : m_Types(types), m_Strings(strings), m_WideCharacters(wideCharacters) {}

void C_TypeParser::StartSection() {
  m_TypeBase = static_cast<int32_t>(m_Types.GetCount()) - 1;
}

uint32_t C_TypeParser::ReadNumber(const char*& cursor, bool* overflow) {
  if (overflow != nullptr) *overflow = false;
  const char* p = cursor;
  while (IsSpace(*p)) ++p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  uint32_t base = 10;
  if (p[0] == '0') {
    base = 8;
    if ((p[1] == 'x' || p[1] == 'X') && DigitValue(p[2], 16) < 16) {
      base = 16;
      p += 2;
    }
  }
  const char* digits = p;
  uint64_t value = 0;
  bool tooLarge = false;
  for (; DigitValue(*p, base) < base; ++p) {
    if (tooLarge) continue;  // the digits are still read over
    value = value * base + DigitValue(*p, base);
    tooLarge = value > std::numeric_limits<uint32_t>::max();
  }
  if (p == digits) return 0;
  cursor = p;
  if (tooLarge) {
    if (overflow != nullptr) *overflow = true;
    return 0;
  }
  const auto result = static_cast<uint32_t>(value);
  return negative ? 0u - result : result;
}

bool C_TypeParser::ParseTypeNumber(const char*& cursor, TypeNumber& number) {
  if (!Consume(cursor, '(')) {
    number = {0, static_cast<int32_t>(ReadNumber(cursor))};
    return true;
  }
  const auto file = static_cast<int32_t>(ReadNumber(cursor));
  if (!Consume(cursor, ',')) return false;
  const auto index = static_cast<int32_t>(ReadNumber(cursor));
  if (!Consume(cursor, ')')) return false;
  number = {file, index};
  return true;
}

int32_t C_TypeParser::TypeKey(int32_t index) const {
  return static_cast<int32_t>(static_cast<uint32_t>(index) + static_cast<uint32_t>(m_TypeBase));
}

void C_TypeParser::SetBinding(int32_t key, C_Type* type) {
  if (m_RecordingBindings) {
    const auto bound = m_TypeNumberMap.find(key);
    m_Bindings.push_back({key, bound != m_TypeNumberMap.end() ? bound->second : nullptr,
                          bound != m_TypeNumberMap.end()});
  }
  m_TypeNumberMap[key] = type;
}

void C_TypeParser::BeginString() {
  m_Bindings.clear();
  m_RecordingBindings = true;
  m_OutOfResources = false;
}

void C_TypeParser::EndString(bool keepBindings) {
  m_RecordingBindings = false;
  if (keepBindings) return;
  for (auto change = m_Bindings.rbegin(); change != m_Bindings.rend(); ++change) {
    if (change->wasBound)
      m_TypeNumberMap[change->key] = change->previous;
    else
      m_TypeNumberMap.erase(change->key);
  }
}

C_Type* C_TypeParser::BoundType(int32_t key) const {
  const auto bound = m_TypeNumberMap.find(key);
  return bound != m_TypeNumberMap.end() ? bound->second : nullptr;
}

void C_TypeParser::EnterType(C_Type* type, int32_t key) {
  m_Types.Insert(type);
  SetBinding(key, type);
}

C_Type* C_TypeParser::InsertCheckedType(C_Type* type) {
  if (type == nullptr) {
    ReportMessage(kMsgNoText);
    m_OutOfResources = true;
    return nullptr;
  }
  if (m_Types.Insert(type) == 0) {
    ReportMessage(kMsgError, "m_TypeTable->Insert Error!");
    m_OutOfResources = true;
    delete type;
    return nullptr;
  }
  return type;
}

const char* C_TypeParser::PoolText(const char* text, std::size_t length) {
  char* copy =
      length < std::numeric_limits<uint32_t>::max()
          ? static_cast<char*>(m_Strings.AllocMemory(static_cast<uint32_t>(length + 1)))
          : nullptr;
  if (copy == nullptr) {
    ReportMessage(kMsgError, "m_StringTable->AllocMemory error!");
    m_OutOfResources = true;
    return nullptr;
  }
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

C_Type* C_TypeParser::ParseType(const char* name, const char*& cursor, C_Type** out) {
  if (out != nullptr) *out = nullptr;
  if (m_TypeDepth >= kMaxTypeDepth) return nullptr;
  const NestingLevel level(m_TypeDepth);

  TypeNumber number;
  if (StartsTypeNumber(*cursor)) {
    if (!ParseTypeNumber(cursor, number)) return nullptr;
    if (!Consume(cursor, '=')) return ParseReference(name, TypeKey(number.index));
    if (!SkipAttributes(cursor)) return nullptr;
  }
  return ParseTypeDefinition(name, number, cursor);
}

C_Type* C_TypeParser::ParseReference(const char* name, int32_t key) {
  C_Type* bound = BoundType(key);
  if (name == nullptr || *name == '\0' || bound == nullptr) return bound;
  // A typedef of a known type: a record of its own under the new name, not bound.
  const char* pooledName = PoolText(name, std::strlen(name));
  if (pooledName == nullptr) return nullptr;
  C_Type* named = InsertCheckedType(new (std::nothrow) C_Type(*bound, pooledName));
  if (named != nullptr) m_Types.NoteTypedef(*bound, *named);
  return named;
}

C_Type* C_TypeParser::ParseTypeDefinition(const char* name, const TypeNumber& number,
                                         const char*& cursor) {
  const char descriptor = *cursor;
  if (descriptor == '\0') return nullptr;
  ++cursor;
  const int32_t key = TypeKey(number.index);
  switch (descriptor) {
    case '*':
      return ParsePointer(key, cursor);
    case 'a':
      if (!Consume(cursor, 'r')) return nullptr;
      return ParseArray(key, cursor);
    case 'e': {
      C_Type* base = ParseEnum(cursor);
      if (base == nullptr) return nullptr;
      C_Type* record =
          InsertCheckedType(new (std::nothrow) C_Type(name, base, kTypeInt, kSigned, kEnumSize));
      if (record != nullptr) SetBinding(key, record);
      return record;
    }
    case 'f': {
      // A function whose result type cannot be read fails with it.
      C_Type* result = ParseType(nullptr, cursor);
      return result != nullptr ? MakeFunctionType(result) : nullptr;
    }
    case 'r':
      return ParseRange(name, key, cursor);
    case 's':
    case 'u':
      return ParseStruct(name, descriptor, key, cursor);
    case 'x':
      return ParseCrossReference(name, key, cursor);
    default:
      break;
  }
  // Const, volatile, references, methods, members and the rest are not read.
  if (!StartsTypeNumber(descriptor)) return nullptr;

  // Defined as another type: that type answers, and this number names it too, since
  // later strings refer to it (a typedef's number, a pointer's target). A type defined
  // as itself is void.
  const char* target = --cursor;
  TypeNumber other;
  if (!ParseTypeNumber(cursor, other)) return nullptr;
  if (other.index == number.index) return MakeVoidType(key);
  cursor = target;
  return Bind(key, ParseType(nullptr, cursor));
}

C_Type* C_TypeParser::Bind(int32_t key, C_Type* type) {
  if (type != nullptr) SetBinding(key, type);
  return type;
}

C_Type* C_TypeParser::MakeVoidType(int32_t key) {
  C_Type* record = InsertCheckedType(new (std::nothrow)
                                         C_Type("void", nullptr, kTypeArray, kUnsigned, kVoidSize));
  if (record == nullptr) return nullptr;
  record->m_UpperBound = kVoidUpperBound;
  record->m_LowerBound = 0;
  SetBinding(key, record);
  return record;
}

C_Type* C_TypeParser::ParsePointer(int32_t key, const char*& cursor) {
  std::unique_ptr<C_Type> pointer(
      new (std::nothrow) C_Type("", nullptr, kTypePointer, kNeitherSign, kPointerSize));
  if (pointer == nullptr) return nullptr;
  // A pointer whose key is the index it is about to get is entered before its target
  // is read, so that the target may name the pointer itself. A target that cannot be
  // read leaves the pointer without one.
  if (static_cast<uint32_t>(key) == m_Types.GetCount()) {
    C_Type* record = pointer.release();
    EnterType(record, key);
    record->m_BaseType = ParseType(nullptr, cursor);
    return record;
  }
  pointer->m_BaseType = ParseType(nullptr, cursor);
  C_Type* record = pointer.release();
  EnterType(record, key);
  return record;
}

C_Type* C_TypeParser::ParseRange(const char* name, int32_t key, const char*& cursor) {
  // The range's own number, possibly defined right here; that type is not kept.
  const char* own = cursor;
  TypeNumber ownNumber;
  if (!ParseTypeNumber(cursor, ownNumber)) return nullptr;
  if (*cursor == '=') {
    cursor = own;
    if (ParseType(nullptr, cursor) == nullptr) return nullptr;
  }
  Consume(cursor, ';');
  const uint32_t lower = ReadNumber(cursor);
  if (!Consume(cursor, ';')) return nullptr;
  const uint32_t upper = ReadNumber(cursor);
  if (!Consume(cursor, ';')) return nullptr;
  m_LowerBoundary = {lower, 0};
  m_UpperBoundary.m_Value = upper;

  if (C_Type* bound = BoundType(key)) return bound;
  const RangeShape shape = ShapeOfRange(lower, upper);
  const char* rangeName = name != nullptr ? name : "";
  const char* pooledName = PoolText(rangeName, std::strlen(rangeName));
  if (pooledName == nullptr) return nullptr;
  // "unsigned char" is "char" with the unsigned flag: the word and its blank go.
  if (std::strncmp(pooledName, kUnsignedWord, kUnsignedWordLength) == 0)
    pooledName +=
        pooledName[kUnsignedWordLength] != '\0' ? kUnsignedWordLength + 1 : kUnsignedWordLength;
  C_Type* record = InsertCheckedType(
      new (std::nothrow) C_Type(pooledName, nullptr, shape.kind, shape.flags, shape.size));
  if (record != nullptr) SetBinding(key, record);
  return record;
}

C_Type* C_TypeParser::ParseArray(int32_t key, const char*& cursor) {
  // Index type number 0 stands for the built-in "int". The index type is not kept.
  const char* index = cursor;
  TypeNumber indexNumber;
  const bool builtinIndex =
      StartsTypeNumber(*cursor) && ParseTypeNumber(cursor, indexNumber) && indexNumber.index == 0;
  if (!builtinIndex) {
    cursor = index;
    if (ParseType(nullptr, cursor) == nullptr) return nullptr;
  }
  if (!Consume(cursor, ';')) return nullptr;

  // The lower bound is read over but not kept: arrays start at index 0.
  bool variable = false;
  ReadArrayBound(cursor, variable);
  if (!Consume(cursor, ';')) return nullptr;
  uint32_t upper = ReadArrayBound(cursor, variable);
  if (!Consume(cursor, ';')) return nullptr;

  std::unique_ptr<C_Type> array(new (std::nothrow)
                                    C_Type("", nullptr, kTypeArray, kNeitherSign, 0));
  if (array == nullptr) return nullptr;
  C_Type* element = ParseType(nullptr, cursor);
  if (element == nullptr) return nullptr;
  if (variable) upper = kVariableUpperBound;

  C_Type* record = array.release();
  EnterType(record, key);
  record->m_BaseType = element;
  record->m_Flags = element->GetFlags();
  // 32-bit arithmetic, as the host reads it: variable bounds give size 0, and a size
  // too large for 32 bits wraps. Nothing is ever allocated from it.
  record->m_Size = element->GetSize() * (upper + 1);
  record->m_UpperBound = upper;
  record->m_LowerBound = 0;
  return record;
}

C_Type* C_TypeParser::ParseEnum(const char*& cursor) {
  if (*cursor == '-') {
    const char* colon = std::strchr(cursor, ':');
    if (colon == nullptr) return nullptr;
    cursor = colon + 1;
  }
  // The enumerators ("name:value,") are read over: the host is never told of them.
  while (*cursor != '\0' && *cursor != ';' && *cursor != ',') {
    const char* colon = std::strchr(cursor, ':');
    if (colon == nullptr) return nullptr;
    cursor = colon + 1;
    ReadNumber(cursor);
    if (!Consume(cursor, ',')) return nullptr;
  }
  Consume(cursor, ';');
  return BoundType(kBuiltinIntKey);
}

C_Type* C_TypeParser::MakeFunctionType(C_Type* result) {
  auto* record =
      new (std::nothrow) C_Type("", result, kTypeFunction, kFunctionFlags, kFunctionSize);
  if (record != nullptr) m_Types.Insert(record);
  return record;
}

C_Type* C_TypeParser::ParseStruct(const char* name, char descriptor, int32_t key,
                                 const char*& cursor) {
  const uint16_t kind = descriptor == 'u' ? kTypeUnion : kTypeStruct;
  const uint32_t bytes = ReadNumber(cursor);
  auto* record = new (std::nothrow) C_Type(name, nullptr, kind, kUnsigned, bytes * 8);
  if (record == nullptr) return nullptr;
  // Entered and bound before its members, which may refer to the structure itself. It
  // stays so when a member then fails.
  EnterType(record, key);
  if (!ParseFields(*record, cursor)) return nullptr;
  Consume(cursor, ';');
  return record;
}

bool C_TypeParser::ParseFields(C_Type& record, const char*& cursor) {
  uint32_t members = 0;
  while (*cursor != ';') {
    const char* colon = std::strchr(cursor, ':');
    if (colon == nullptr) return false;
    if (colon[1] == ':') break;  // the member functions follow; they are not read
    if (!ParseField(record, colon, cursor)) return false;
    ++members;
  }
  // Members whose type could not be read count without a field record.
  record.m_FieldCount = members;
  return true;
}

bool C_TypeParser::ParseField(C_Type& record, const char* colon, const char*& cursor) {
  const char* name = PoolText(cursor, static_cast<std::size_t>(colon - cursor));
  if (name == nullptr) return false;
  cursor = colon + 1;
  // A member of a type that cannot be read is passed over; reading goes on from where
  // its type stopped.
  C_Type* type = ParseType(nullptr, cursor);
  if (type == nullptr) return true;
  if (!Consume(cursor, ',')) return false;
  const uint32_t bitOffset = ReadNumber(cursor);
  if (!Consume(cursor, ',')) return false;
  const uint32_t bitCount = ReadNumber(cursor);
  if (!Consume(cursor, ';')) return false;
  if (bitOffset == 0 && bitCount == 0) return false;
  return record.AddField(
      new (std::nothrow) C_TypeField{name, type, type->GetFlags(), bitCount, bitOffset, nullptr});
}

C_Type* C_TypeParser::ParseCrossReference(const char* name, int32_t key, const char*& cursor) {
  // "s", "u" or "e": whichever it names, the record stays incomplete.
  if (*cursor == '\0') return nullptr;
  const char kindLetter = *cursor;
  const char* written = cursor + 1;
  const char* colon = EndOfCrossReferenceName(written);
  if (colon == nullptr) return nullptr;
  cursor = colon + 1;
  auto* record = new (std::nothrow) C_Type(name, nullptr, kTypeIncomplete, kUnsigned, 0);
  if (record == nullptr) return nullptr;
  EnterType(record, key);
  m_Types.NoteCrossReference(*record, kindLetter, std::string_view(written, colon - written));
  return record;
}
