// The type reader of the assembler stab files. Every read goes through the cursor, so a
// string that ends early is read as if zero bytes followed it, never beyond.
#include "asmstab/StabTypeReader.h"

#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>

#include "database/StringTable.h"
#include "database/Type.h"
#include "database/TypeField.h"
#include "database/TypeTable.h"
#include "util/NestingLevel.h"

namespace {
constexpr uint32_t kNoSign = 0;  // structures, arrays and some ranges
constexpr uint32_t kSigned = DBGINFO_TYPE_SIGNED;
constexpr uint32_t kUnsigned = DBGINFO_TYPE_UNSIGNED;
constexpr uint32_t kPlainCharFlags = 4;  // the range 0..127 defined as itself
constexpr uint32_t kPointerSize = 16;    // bits
constexpr uint32_t kEnumSize = 16;
constexpr uint32_t kPlaceholderSize = 32;
constexpr uint32_t kVariableUpperBound = 0xFFFFFFFF;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool StartsTypeNumber(char c) { return IsDigit(c) || c == '(' || c == '-'; }

// The character at an absolute position, '\0' beyond the end.
char CharAt(const StabTextCursor& cursor, std::size_t at) {
  return at < cursor.Text().size() ? cursor.Text()[at] : '\0';
}

// "[index]". Built by appending: GCC 12 warns of an overlap it imagines in "[" + text.
std::string ElementName(int64_t index) {
  std::string name(1, '[');
  name += std::to_string(index);
  name += ']';
  return name;
}

// Integer part of the base-2 logarithm; 0 for 0.
uint32_t Log2(uint32_t value) {
  return value == 0 ? 0 : static_cast<uint32_t>(std::bit_width(value)) - 1;
}

// -value in 32 bits, defined for every 64-bit value.
uint32_t Negated32(int64_t value) { return 0u - static_cast<uint32_t>(value); }

struct RangeShape {
  uint16_t kind;
  uint32_t flags;
  uint32_t size;
  bool withBase;  // the record bound to the range's own number, unless it is self
};

// The record a range's bounds describe, tested in this order; none when they fit no
// pattern. self: the range is defined by its own number.
std::optional<RangeShape> ShapeOfRange(bool self, int64_t lower, int64_t upper) {
  if (self && lower == 0 && upper == 0) return RangeShape{kTypeAsmOnly, kNoSign, 8, false};
  if (upper == 0 && lower > 0) {
    const auto bytes = static_cast<uint32_t>(lower);
    if (self) return RangeShape{kTypeLongDouble, kNoSign, Log2(bytes * 2), false};
    return RangeShape{kTypeFloat, kSigned, Log2(bytes), true};
  }
  if (lower == 0 && upper == -1) return RangeShape{kTypeInt, kUnsigned, 32, true};
  if (self && lower == 0 && upper == 127) return RangeShape{kTypeInt, kPlainCharFlags, 7, false};
  if (lower < 0 && upper == 0) return RangeShape{kTypeInt, kNoSign, Log2(Negated32(lower)), false};
  if (lower != 0) {
    // Two's complement bounds only: lower = -upper - 1.
    if (lower != ~upper) return std::nullopt;
    switch (upper) {
      case 0x7F:
        return RangeShape{kTypeInt, kSigned, 8, true};
      case 0x7FFF:
        return RangeShape{kTypeInt, kSigned, 16, true};
      case 0x7FFFFFFF:
        return RangeShape{kTypeInt, kSigned, 32, true};
      default:
        return std::nullopt;
    }
  }
  if (upper < 0) return RangeShape{kTypeInt, kUnsigned, Log2(Negated32(upper)), true};
  // An unsigned upper bound must be all 0xFF bytes, a power of two of them (or none).
  auto rest = static_cast<uint32_t>(upper);
  uint32_t bytes = 0;
  for (; (rest & 0xFF) == 0xFF; rest >>= 8) ++bytes;
  if (rest != 0 || (bytes != 0 && !std::has_single_bit(bytes))) return std::nullopt;
  return RangeShape{kTypeInt, kUnsigned, 8 * bytes, true};
}

// A bound given by a variable or an argument ("T5") has a letter before its number.
bool ReadArrayBound(StabTextCursor& cursor, bool& variable, int64_t& value) {
  if (!IsDigit(cursor.Peek()) && cursor.Peek() != '-') {
    cursor.Advance();
    variable = true;
  }
  return C_StabTypeReader::ReadStabNumber(cursor, ';', value);
}

// Members the compiler adds for itself ("$vf", ".x") and nameless ones get no field.
bool IsHiddenMember(std::string_view name) {
  if (name.empty()) return true;
  return (name[0] == '$' || name[0] == '.') && (name.size() < 2 || name[1] != '_');
}

// The ":" that ends a cross-referenced name, searched from from. A "::" inside the
// name's template arguments belongs to the name, as far as the first ">" after the
// first "<" reaches.
std::size_t EndOfCrossReferenceName(const StabTextCursor& cursor, std::size_t from) {
  constexpr std::size_t npos = StabTextCursor::npos;
  std::size_t colon = cursor.Find(':', from);
  const std::size_t open = cursor.Find('<', from);
  const std::size_t close = open != npos ? cursor.Find('>', open) : npos;
  while (colon != npos && open < colon && CharAt(cursor, colon + 1) == ':' && close != npos &&
         close > colon)
    colon = cursor.Find(':', colon + 2);
  return colon;
}

}  // namespace

C_StabTypeReader::C_StabTypeReader(C_TypeTable& types, C_StringTable& strings)
    : m_Types(types), m_Strings(strings) {}

bool C_StabTypeReader::ReadStabNumber(StabTextCursor& cursor, char terminator, int64_t& value) {
  const bool negative = cursor.Consume('-');
  const uint64_t radix = cursor.Peek() == '0' ? 8 : 10;
  // The magnitude of INT64_MIN is one more than that of INT64_MAX.
  const uint64_t limit =
      static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + (negative ? 1 : 0);
  uint64_t magnitude = 0;
  bool overflow = false;
  for (char c = cursor.Peek(); IsDigit(c) && static_cast<uint64_t>(c - '0') < radix;
       c = cursor.Peek()) {
    const auto digit = static_cast<uint64_t>(cursor.Take() - '0');
    // Digits past an overflow are still read over.
    overflow = overflow || magnitude > (limit - digit) / radix;
    if (!overflow) magnitude = magnitude * radix + digit;
  }
  if (overflow) return false;
  if (terminator != '\0') {
    if (!cursor.AtEnd() && cursor.Peek() != terminator) return false;
    cursor.Advance();
  }
  value = static_cast<int64_t>(negative ? 0 - magnitude : magnitude);
  return true;
}

bool C_StabTypeReader::ReadTypeNumber(StabTextCursor& cursor, TypeNumber& number) {
  if (!cursor.Consume('(')) {
    number.file = 0;
    return ReadStabNumber(cursor, '\0', number.index);
  }
  return ReadStabNumber(cursor, ',', number.file) && ReadStabNumber(cursor, ')', number.index);
}

C_Type* C_StabTypeReader::FindBoundType(int64_t file, int64_t index) const {
  const auto bound = m_Bindings.find({file, index});
  return bound != m_Bindings.end() ? bound->second : nullptr;
}

void C_StabTypeReader::ClearBindings() { m_Bindings.clear(); }

void C_StabTypeReader::ListInTypeTable(C_Type* record) {
  if (m_Unlisted.erase(record) != 0) m_Types.List(record);
}

C_Type* C_StabTypeReader::Bind(const std::optional<TypeNumber>& number, C_Type* record) {
  if (number && record != nullptr) m_Bindings.try_emplace(*number, record);
  return record;
}

C_Type* C_StabTypeReader::Make(const char* name, C_Type* base, uint16_t kind, uint32_t flags,
                               uint32_t size) {
  C_Type* record = m_Types.Keep(std::make_unique<C_Type>(name, base, kind, flags, size));
  m_Made.push_back(record);
  m_Unlisted.insert(record);
  return record;
}

const char* C_StabTypeReader::PoolText(std::string_view text) {
  char* copy =
      text.size() < std::numeric_limits<uint32_t>::max()
          ? static_cast<char*>(m_Strings.AllocMemory(static_cast<uint32_t>(text.size() + 1)))
          : nullptr;
  if (copy == nullptr) throw std::bad_alloc();
  if (!text.empty()) std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

const char* C_StabTypeReader::PooledName(GivenName& name) {
  if (!name.given) return nullptr;
  if (name.pooled == nullptr) name.pooled = PoolText(name.text);
  return name.pooled;
}

C_Type* C_StabTypeReader::ReadStabType(StabTextCursor& cursor, const char* name) {
  GivenName given;
  if (name != nullptr) {
    given.given = true;
    given.text = name;
  }
  if (m_Depth == 0) m_FieldBudget = kMaxArrayFields;
  return ReadType(cursor, given);
}

C_Type* C_StabTypeReader::ReadType(StabTextCursor& cursor, GivenName& name) {
  if (m_Depth >= kMaxTypeDepth) return nullptr;
  const NestingLevel level(m_Depth);

  // A string without a number defines none: what it makes is bound to nothing.
  std::optional<TypeNumber> defined;
  if (StartsTypeNumber(cursor.Peek())) {
    TypeNumber number;
    if (!ReadTypeNumber(cursor, number)) return nullptr;
    if (!cursor.Consume('=')) return FindBoundType(number.file, number.index);
    defined = number;
  }
  const std::size_t start = cursor.Position();
  const char descriptor = cursor.Take();
  switch (descriptor) {
    case '*': {
      C_Type* target = ReadType(cursor, name);
      return Bind(defined, Make(PooledName(name), target, kTypePointer, kUnsigned, kPointerSize));
    }
    case 'a':
      if (!cursor.Consume('r')) return nullptr;
      return Bind(defined, ReadStabArray(cursor, name));
    case 'e':
      return Bind(defined, ReadStabEnum(name));
    case 'r':
      return Bind(defined, ReadStabRange(cursor, name, defined));
    case 's':
    case 'u':
      // Bound only once its members are read: a member cannot refer to the structure.
      return Bind(defined,
                  ReadStabStruct(cursor, name, descriptor == 'u' ? kTypeUnion : kTypeStruct));
    case 'x':
      return ReadCrossReference(cursor, name);
    default:
      break;
  }
  // Functions, const, volatile, references, methods, members and attributes are not read.
  if (!StartsTypeNumber(descriptor)) return nullptr;

  // Defined as another type: that type, or a placeholder when it cannot be read.
  cursor.SetPosition(start);
  C_Type* type = ReadType(cursor, name);
  if (type == nullptr)
    type = Make(PooledName(name), nullptr, kTypeInt, kUnsigned, kPlaceholderSize);
  return Bind(defined, type);
}

C_Type* C_StabTypeReader::ReadStabEnum(GivenName& name) {
  // The enumerators are left unread: the host is never told of them.
  return Make(PooledName(name), nullptr, kTypeInt, kSigned, kEnumSize);
}

C_Type* C_StabTypeReader::ReadStabRange(StabTextCursor& cursor, GivenName& name,
                                        const std::optional<TypeNumber>& defined) {
  // The range's own number may be defined right here; that type is read and bound, and
  // the range itself is then not made.
  const std::size_t own = cursor.Position();
  TypeNumber ownNumber;
  if (!ReadTypeNumber(cursor, ownNumber)) return nullptr;
  if (cursor.Peek() == '=') {
    cursor.SetPosition(own);
    ReadType(cursor, name);
    return nullptr;
  }
  cursor.Consume(';');
  int64_t lower = 0;
  int64_t upper = 0;
  if (!ReadStabNumber(cursor, ';', lower) || !ReadStabNumber(cursor, ';', upper)) return nullptr;

  const bool self = defined && *defined == ownNumber;
  const std::optional<RangeShape> shape = ShapeOfRange(self, lower, upper);
  if (!shape) return nullptr;
  C_Type* base =
      shape->withBase && !self ? FindBoundType(ownNumber.file, ownNumber.index) : nullptr;
  return Make(PooledName(name), base, shape->kind, shape->flags, shape->size);
}

C_Type* C_StabTypeReader::ReadStabStruct(StabTextCursor& cursor, GivenName& name, uint16_t kind) {
  int64_t bytes = 0;
  if (!ReadStabNumber(cursor, '\0', bytes)) return nullptr;
  C_Type* record = Make(PooledName(name), nullptr, kind, kNoSign, static_cast<uint32_t>(bytes) * 8);
  // A structure whose members cannot be read stays made but is not answered.
  return ReadStabFields(cursor, *record) ? record : nullptr;
}

bool C_StabTypeReader::ReadStabFields(StabTextCursor& cursor, C_Type& record) {
  // The ";" that ends the members stays for the caller. Every member moves past its
  // ":", so this ends.
  while (!cursor.AtEnd() && cursor.Peek() != ';') {
    const std::size_t colon = cursor.Find(':');
    if (colon == StabTextCursor::npos) return false;
    if (CharAt(cursor, colon + 1) == ':') return true;  // member functions are not read
    ReadStabField(cursor, record, colon);
  }
  return true;
}

void C_StabTypeReader::ReadStabField(StabTextCursor& cursor, C_Type& record, std::size_t colon) {
  const std::string_view text = cursor.Slice(cursor.Position(), colon);
  GivenName name{true, text, nullptr};
  cursor.SetPosition(colon + 1);
  cursor.Consume('/');
  C_Type* type = ReadType(cursor, name);

  if (cursor.Consume(':')) {
    // A static member: the rest up to its ";" names its storage, which is not kept.
    const std::size_t end = cursor.Find(';');
    cursor.SetPosition(end != StabTextCursor::npos ? end + 1 : cursor.Text().size());
    return;
  }
  // At any other character the member makes nothing; reading goes on from there.
  if (!cursor.Consume(',')) return;
  int64_t bitOffset = 0;
  int64_t bitCount = 0;
  if (!ReadStabNumber(cursor, ',', bitOffset) || !ReadStabNumber(cursor, ';', bitCount)) return;
  // Hidden members are read over like the others, so that the types they define are
  // bound, but make no field.
  if (type == nullptr || IsHiddenMember(text)) return;
  record.AddField(new C_TypeField{PooledName(name), type, type->GetFlags(),
                                  static_cast<uint32_t>(bitCount), static_cast<uint32_t>(bitOffset),
                                  nullptr});
}

C_Type* C_StabTypeReader::ReadStabArray(StabTextCursor& cursor, GivenName& name) {
  // The index type and the lower bound are read over: arrays start at index 0.
  ReadType(cursor, name);
  if (!cursor.Consume(';')) return nullptr;
  bool variable = false;
  int64_t lower = 0;
  int64_t upper = 0;
  if (!ReadArrayBound(cursor, variable, lower) || !ReadArrayBound(cursor, variable, upper))
    return nullptr;
  C_Type* element = ReadType(cursor, name);
  if (element == nullptr) return nullptr;
  const uint32_t upperBound = variable ? kVariableUpperBound : static_cast<uint32_t>(upper);

  // 32-bit arithmetic, as the host reads it: variable bounds count 0 elements.
  const uint32_t elements = upperBound + 1;
  const auto count = static_cast<int32_t>(elements);
  const char* elementName = element->GetName();
  const std::string arrayName =
      std::string(elementName != nullptr ? elementName : "") + ElementName(count);
  const uint32_t elementSize = element->GetSize();
  C_Type* array = Make(PoolText(arrayName), element, kTypeArray, kNoSign, elementSize * elements);
  array->m_UpperBound = upperBound;
  array->m_LowerBound = 0;
  if (count <= 0 || count > m_FieldBudget) return array;
  m_FieldBudget -= count;
  while (m_ElementNames.size() < static_cast<std::size_t>(count))
    m_ElementNames.push_back(PoolText(ElementName(static_cast<int64_t>(m_ElementNames.size()))));
  for (int32_t i = 0; i < count; ++i)
    array->AddField(
        new C_TypeField{m_ElementNames[i], element, element->GetFlags(), elementSize, 0, nullptr});
  return array;
}

C_Type* C_StabTypeReader::ReadCrossReference(StabTextCursor& cursor, GivenName& name) {
  const char kind = cursor.Peek();
  const std::size_t colon = EndOfCrossReferenceName(cursor, cursor.Position() + 1);
  if (colon == StabTextCursor::npos) return nullptr;

  C_Type* base = nullptr;
  if (kind == 'e') {
    base = ReadStabEnum(name);
  } else if (kind == 's' || kind == 'u') {
    const uint16_t structKind = kind == 'u' ? kTypeUnion : kTypeStruct;
    // The structure reader starts on the kind letter itself: no byte count, size 0, and
    // its members are read from the text that follows. Inside that reading a further
    // cross reference gets its structure without members: each would read the rest of
    // the string again, and nested they would take time exponential in its length.
    if (m_CrossReferenceDepth == 0) {
      const NestingLevel reading(m_CrossReferenceDepth);
      base = ReadStabStruct(cursor, name, structKind);
    } else {
      base = Make(PooledName(name), nullptr, structKind, kNoSign, 0);
    }
  }
  cursor.SetPosition(colon + 1);
  if (base == nullptr) return nullptr;
  return Make(PooledName(name), base, kTypeInt, kUnsigned, base->GetSize());
}
