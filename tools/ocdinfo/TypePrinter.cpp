#include "TypePrinter.h"

#include <algorithm>
#include <iomanip>
#include <map>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Address.h"
#include "database/TypeField.h"

namespace {
struct KindEntry {
  uint16_t kind;
  const char* name;
};
constexpr KindEntry kKindNames[] = {
    {kTypeIncomplete, "incomplete"},
    {kTypeAsmOnly, "asm"},
    {kTypeChar, "char"},
    {kTypeInt, "int"},
    {kTypeLong, "long"},
    {kTypeFloat, "float"},
    {kTypeDouble, "double"},
    {kTypeLongDouble, "long double"},
    {kTypeBoundsLikeArray, "bounded"},
    {kTypePointer, "pointer"},
    {kTypeArray, "array"},
    {kTypeStruct, "struct"},
    {kTypeUnion, "union"},
    {kTypeFunction, "function"},
    {kTypeMergeByte, "merge_byte"},
    {kTypeMergeWord, "merge_word"},
    {kTypeMergeDword, "merge_dword"},
};

// Pointers, arrays and functions wrapped around one another deeper than this are cut:
// malformed type strings can chain records without end.
constexpr std::size_t kMaxDerivedDepth = 64;
constexpr const char* kCut = "<...>";
// An array whose bounds were given by a variable.
constexpr uint32_t kVariableUpperBound = 0xFFFFFFFF;

const char* KindName(uint16_t kind) {
  for (const KindEntry& entry : kKindNames)
    if (entry.kind == kind) return entry.name;
  return "?";
}

bool HasName(I_Type& type) {
  const char* name = type.GetName();
  return name != nullptr && *name != '\0';
}

bool IsInteger(uint16_t kind) { return kind == kTypeChar || kind == kTypeInt || kind == kTypeLong; }
bool IsFloating(uint16_t kind) {
  return kind == kTypeFloat || kind == kTypeDouble || kind == kTypeLongDouble;
}
// Enumerations are "int" records with the built-in "int" below them; ranges have none.
bool IsEnumeration(I_Type& type) {
  return type.GetKind() == kTypeInt && type.GetBaseType() != nullptr;
}
bool IsDerived(uint16_t kind) {
  return kind == kTypePointer || kind == kTypeArray || kind == kTypeFunction;
}
// Cross references make size-0 records of kind 0; a range too wide for "long" gets
// kind 0 as well, with its size.
bool IsIncomplete(I_Type& type) { return type.GetKind() == kTypeIncomplete && type.GetSize() == 0; }
bool IsUnsigned(I_Type& type) { return (type.GetFlags() & DBGINFO_TYPE_UNSIGNED) != 0; }
// An integer or floating record without a base: what a range makes (enumerations have
// one), including a range too wide for "long".
bool IsRange(I_Type& type) {
  const uint16_t kind = type.GetKind();
  return type.GetBaseType() == nullptr &&
         (IsInteger(kind) || IsFloating(kind) || (kind == kTypeIncomplete && type.GetSize() != 0));
}
// Each stab section begins with a run of the eleven built-in records, which ends with
// the only records of the three merge kinds.
constexpr uint32_t kBuiltinCount = 11;
bool BeginsBuiltinRun(C_TypeTable& table, uint32_t index) {
  const uint64_t last = uint64_t{index} + kBuiltinCount - 1;
  if (last >= table.GetCount()) return false;
  const auto kindAt = [&](uint64_t at) { return table.GetType(static_cast<uint32_t>(at))->GetKind(); };
  return kindAt(last - 2) == kTypeMergeByte && kindAt(last - 1) == kTypeMergeWord &&
         kindAt(last) == kTypeMergeDword;
}

// "int", "short int", "long long int", "char": a name that C spells with "unsigned"
// before it when the type is unsigned. Type definitions ("counter_t") are not.
bool IsIntegerTypeName(const std::string& name) {
  static const std::unordered_set<std::string> kWords = {"char", "short", "int", "long", "signed"};
  std::size_t begin = 0;
  while (begin < name.size()) {
    const std::size_t end = std::min(name.find(' ', begin), name.size());
    if (kWords.count(name.substr(begin, end - begin)) == 0) return false;
    begin = end + 1;
  }
  return !name.empty();
}

// "struct", "union" or "enum" for a cross reference's kind letter.
std::string KindWord(char letter) {
  return letter == 'u' ? "union" : letter == 'e' ? "enum" : "struct";
}

// "<signed 32-bit>": a range by its size and sign.
std::string RangeText(I_Type& type) {
  const std::string bits = std::to_string(type.GetSize()) + "-bit>";
  if (IsFloating(type.GetKind())) return "<float " + bits;
  return (IsUnsigned(type) ? "<unsigned " : "<signed ") + bits;
}

// A record that is not wrapped around a base, or one that has a name.
std::string Leaf(I_Type& type, bool useName, const TypeNames& names) {
  // A cross reference is spelled as it was written, before any typedef of it.
  if (useName && !HasName(type) && IsIncomplete(type))
    if (const auto* written = names.WrittenCrossReference(type))
      return KindWord(written->kind) + " " + written->name;
  if (useName && !HasName(type))
    if (I_Type* named = names.TypedefOf(type)) return Leaf(*named, true, names);
  const bool named = useName && HasName(type);
  const std::string name = named ? type.GetName() : "<anonymous>";
  const uint16_t kind = type.GetKind();
  if (const std::string keyword = TagKeyword(type); !keyword.empty()) return keyword + " " + name;
  if (IsIncomplete(type)) {
    if (!named) return "<incomplete>";
    const std::string keyword = names.KeywordOf(type.GetName());
    return keyword.empty() ? "<incomplete " + name + ">" : keyword + " " + name;
  }
  if (named) {
    // Unsigned integers are named without the word: the built-ins share their names
    // with the signed ones, and ranges lose it when they are read.
    if (IsInteger(kind) && IsUnsigned(type) && type.GetSize() % 8 == 0 && IsIntegerTypeName(name))
      return "unsigned " + name;
    return name;
  }
  if (IsInteger(kind) || IsFloating(kind) || kind == kTypeIncomplete) return RangeText(type);
  return name;
}

std::string Join(const std::string& base, const std::string& declarator) {
  return declarator.empty() ? base : base + " " + declarator;
}

// Builds the declarator from the outside in: each pointer, array or function wraps
// what was built so far, the way C reads "int (*measure)()". useOwnName false spells
// the outermost record from what it holds even when it has a name.
std::string Compose(I_Type* type, std::string declarator, bool useOwnName,
                    const TypeNames& names) {
  std::unordered_set<I_Type*> seen;
  for (bool useName = useOwnName;; useName = true) {
    if (type == nullptr) return Join("<none>", declarator);
    if (!seen.insert(type).second || seen.size() > kMaxDerivedDepth) return Join(kCut, declarator);
    const uint16_t kind = type->GetKind();
    if ((useName && HasName(*type)) || !IsDerived(kind))
      return Join(Leaf(*type, useName, names), declarator);
    if (useName)
      if (I_Type* named = names.TypedefOf(*type)) return Join(Leaf(*named, true, names), declarator);
    // A pointer inside an array or function declarator needs parentheses.
    if (kind != kTypePointer && !declarator.empty() && declarator[0] == '*')
      declarator = "(" + declarator + ")";
    if (kind == kTypePointer) {
      declarator = "*" + declarator;
    } else if (kind == kTypeFunction) {
      declarator += "()";
    } else {
      uint32_t upper = 0, lower = 0;
      type->GetBounds(&upper, &lower);
      declarator += upper == kVariableUpperBound
                        ? std::string("[]")
                        : "[" + std::to_string(static_cast<uint64_t>(upper) + 1) + "]";
    }
    type = type->GetBaseType();
  }
}

uint32_t RecordedFields(const C_Type& type) {
  uint32_t recorded = 0;
  for (const C_TypeField* f = type.m_FirstField; f != nullptr; f = f->next) ++recorded;
  return recorded;
}

// "struct shape {", a member a line with its place in a comment column, "}".
void PrintMembers(std::ostream& out, C_Type& type, const TypeNames& names) {
  std::vector<std::pair<std::string, std::string>> members;
  for (const C_TypeField* f = type.m_FirstField; f != nullptr; f = f->next) {
    std::string declaration = Declaration(f->type, f->name != nullptr ? f->name : "", names);
    std::string place;
    if (f->bitCount == kStaticFieldBitCount) {
      place = "static at " + FormatHex(f->bitOffset);
    } else {
      // Fewer bits than an integer member's type holds: a bit field.
      if (f->type != nullptr && IsInteger(f->type->GetKind()) && f->bitCount < f->type->GetSize())
        declaration += " : " + std::to_string(f->bitCount);
      place = "bit " + std::to_string(f->bitOffset) + ", " + std::to_string(f->bitCount) +
              (f->bitCount == 1 ? " bit" : " bits");
    }
    members.emplace_back(declaration + ";", place);
  }
  std::size_t width = 0;
  for (const auto& member : members) width = std::max(width, member.first.size());
  out << (type.GetKind() == kTypeUnion ? "union " : "struct ");
  if (HasName(type)) out << type.GetName() << ' ';
  out << "{\n";
  for (const auto& [declaration, place] : members)
    out << "    " << std::left << std::setw(static_cast<int>(width)) << declaration << std::right
        << "  // " << place << '\n';
  out << "}\n";
}

// The first line of a record that is not a structure or union.
void PrintSpelling(std::ostream& out, C_Type& type, const TypeNames& names) {
  const std::string spelling = TypeName(&type, names);
  out << spelling;
  const uint16_t kind = type.GetKind();
  const bool madeOf =
      IsDerived(kind) || IsFloating(kind) || (IsInteger(kind) && !IsEnumeration(type));
  if (madeOf) {
    const std::string makeUp = Compose(&type, "", false, names);
    if (makeUp != spelling) out << " = " << makeUp;
  }
  out << '\n';
}

// The name of the cross reference that type is or is built on, or null.
const char* CrossReferenceName(I_Type* type, const TypeNames& names) {
  for (std::size_t depth = 0; type != nullptr && depth < kMaxDerivedDepth; ++depth) {
    if (IsIncomplete(*type)) {
      if (HasName(*type)) return type->GetName();
      const auto* written = names.WrittenCrossReference(*type);
      return written != nullptr ? written->name.c_str() : nullptr;
    }
    if (!IsDerived(type->GetKind())) return nullptr;
    type = type->GetBaseType();
  }
  return nullptr;
}
}  // namespace

TypeNames::TypeNames(C_TypeTable& table) : m_Table(&table) {
  // Ranges by stab section and make-up: the first named one, and whether every named
  // one is spelled as it is.
  using MakeUp = std::tuple<uint32_t, uint16_t, uint32_t, uint32_t>;
  struct Named {
    I_Type* type;
    std::string spelling;
    bool agreed;
  };
  std::map<MakeUp, Named> named;
  std::vector<std::pair<I_Type*, MakeUp>> nameless;
  const uint32_t count = table.GetCount();
  uint32_t section = 0;
  uint32_t builtinsLeft = 0;
  for (uint32_t index = 0; index < count; ++index) {
    if (BeginsBuiltinRun(table, index)) {
      ++section;
      builtinsLeft = kBuiltinCount;
    }
    I_Type& type = *table.GetType(index);
    if (builtinsLeft > 0) {
      --builtinsLeft;
      continue;
    }
    if (const std::string keyword = TagKeyword(type); !keyword.empty() && HasName(type)) {
      const auto [tagged, added] =
          m_Tagged.try_emplace(type.GetName(), Tagged{{&type, index}, keyword});
      if (!added && tagged->second.keyword != keyword) tagged->second.keyword.clear();
    }
    if (!IsRange(type)) continue;
    const MakeUp makeUp{section, type.GetKind(), type.GetSize(), type.GetFlags()};
    if (!HasName(type)) {
      nameless.emplace_back(&type, makeUp);
      continue;
    }
    std::string spelling = Leaf(type, true, None());
    const auto [entry, added] = named.try_emplace(makeUp, Named{&type, spelling, true});
    if (!added && entry->second.spelling != spelling) entry->second.agreed = false;
  }
  for (const auto& [type, makeUp] : nameless) {
    const auto entry = named.find(makeUp);
    if (entry != named.end() && entry->second.agreed) m_Typedefs.emplace(type, entry->second.type);
  }
}

const TypeNames& TypeNames::None() {
  static const TypeNames none;
  return none;
}

I_Type* TypeNames::TypedefOf(I_Type& record) const {
  if (m_Table != nullptr)
    if (const C_Type* named = m_Table->TypedefOf(&record)) return const_cast<C_Type*>(named);
  const auto found = m_Typedefs.find(&record);
  return found != m_Typedefs.end() ? found->second : nullptr;
}

const C_TypeTable::CrossReference* TypeNames::WrittenCrossReference(I_Type& record) const {
  return m_Table != nullptr ? m_Table->CrossReferenceOf(&record) : nullptr;
}

std::string TypeNames::KeywordOf(const char* name) const {
  const auto found = m_Tagged.find(name);
  return found != m_Tagged.end() ? found->second.keyword : std::string();
}

TypeNames::Definition TypeNames::DefinitionOf(const char* name) const {
  const auto found = m_Tagged.find(name);
  return found != m_Tagged.end() ? found->second.first : Definition{};
}

std::string TypeName(I_Type* type, const TypeNames& names) { return Compose(type, "", true, names); }

std::string Declaration(I_Type* type, const std::string& name, const TypeNames& names) {
  return Compose(type, name, true, names);
}

std::string TagKeyword(I_Type& type) {
  if (type.GetKind() == kTypeStruct) return "struct";
  if (type.GetKind() == kTypeUnion) return "union";
  return IsEnumeration(type) ? "enum" : "";
}

std::string KindText(uint16_t kind) {
  return std::string(KindName(kind)) + "(" + std::to_string(kind) + ")";
}

void PrintTypeTable(std::ostream& out, C_TypeTable& table) {
  const TypeNames names(table);
  out << "index kind            bits flags      name\n";
  for (uint32_t index = 0; index < table.GetCount(); ++index) {
    I_Type* type = table.GetType(index);
    out << std::right << std::setw(5) << index << ' ' << std::left << std::setw(15)
        << KindText(type->GetKind()) << std::right << std::setw(5) << type->GetSize() << ' '
        << std::left << std::setw(10) << FormatHex(type->GetFlags()) << std::right << ' '
        << TypeName(type, names) << '\n';
  }
}

void PrintTypeDetails(std::ostream& out, C_Type& type, const TypeNames& names, bool expand) {
  const uint16_t kind = type.GetKind();
  if (kind == kTypeStruct || kind == kTypeUnion)
    PrintMembers(out, type, names);
  else
    PrintSpelling(out, type, names);
  out << "kind: " << KindText(kind) << '\n';
  out << "size: " << type.GetSize() << " bits\n";
  out << "flags: " << FormatHex(type.GetFlags()) << '\n';
  if (type.GetBaseType() != nullptr) out << "base: " << TypeName(type.GetBaseType(), names) << '\n';
  uint32_t upper = 0, lower = 0;
  if (type.GetBounds(&upper, &lower) == DBGINFO_FOUND)
    out << "bounds: " << lower << ".." << upper << '\n';
  const uint32_t recorded = RecordedFields(type);
  if (type.m_FieldCount != 0 || recorded != 0) {
    out << "members: " << type.m_FieldCount;
    // The parser counts members whose type it could not read, but records none for them.
    if (recorded != type.m_FieldCount) out << " (" << recorded << " recorded)";
    out << '\n';
  }
  if (!expand) return;
  std::vector<std::string> crossReferences;
  const auto note = [&](I_Type* reached) {
    const char* name = CrossReferenceName(reached, names);
    if (name != nullptr &&
        std::find(crossReferences.begin(), crossReferences.end(), name) == crossReferences.end())
      crossReferences.emplace_back(name);
  };
  note(&type);
  for (const C_TypeField* f = type.m_FirstField; f != nullptr; f = f->next) note(f->type);
  for (const std::string& name : crossReferences) {
    const TypeNames::Definition definition = names.DefinitionOf(name.c_str());
    out << "\ndefinition of " << name;
    if (definition.type == nullptr) {
      out << ": none in the type table\n";
      continue;
    }
    out << " (index " << definition.index << "):\n";
    // Every record the table holds is a C_Type.
    PrintTypeDetails(out, *static_cast<C_Type*>(definition.type), names);
  }
}
