#include "TypePrinter.h"

#include <iomanip>
#include <unordered_set>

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

const char* KindName(uint16_t kind) {
  for (const KindEntry& entry : kKindNames)
    if (entry.kind == kind) return entry.name;
  return "?";
}

std::string OwnName(I_Type& type) {
  const char* name = type.GetName();
  return name != nullptr && *name != '\0' ? name : "<anonymous>";
}

// "char* -> unsigned char": every base type in turn. Stops at a record seen before, so
// that a cycle made by malformed type strings ends.
std::string BaseChain(I_Type& type) {
  std::unordered_set<I_Type*> seen{&type};
  std::string chain;
  for (I_Type* base = type.GetBaseType(); base != nullptr; base = base->GetBaseType()) {
    if (!chain.empty()) chain += " -> ";
    if (!seen.insert(base).second) return chain + "...";
    chain += TypeName(base);
  }
  return chain.empty() ? "none" : chain;
}

void PrintFields(std::ostream& out, const C_Type& type) {
  uint32_t recorded = 0;
  for (const C_TypeField* f = type.m_FirstField; f != nullptr; f = f->next) ++recorded;
  if (type.m_FieldCount == 0 && recorded == 0) return;
  out << "  fields: " << type.m_FieldCount;
  // The parser counts members whose type it could not read, but records none for them.
  if (recorded != type.m_FieldCount) out << " (" << recorded << " recorded)";
  out << '\n';
  for (const C_TypeField* f = type.m_FirstField; f != nullptr; f = f->next) {
    out << "    " << (f->name != nullptr ? f->name : "<anonymous>") << ": " << TypeName(f->type);
    if (f->bitCount == kStaticFieldBitCount)
      out << ", static at " << FormatHex(f->bitOffset) << '\n';
    else
      out << ", bit offset " << f->bitOffset << ", " << f->bitCount << " bits\n";
  }
}
}  // namespace

std::string TypeName(I_Type* type) {
  if (type == nullptr) return "<none>";
  const std::string name = OwnName(*type);
  return (type->GetFlags() & DBGINFO_TYPE_UNSIGNED) != 0 ? "unsigned " + name : name;
}

std::string KindText(uint16_t kind) {
  return std::string(KindName(kind)) + "(" + std::to_string(kind) + ")";
}

void PrintTypeTable(std::ostream& out, C_TypeTable& table) {
  out << "index kind            bits flags      name\n";
  for (uint32_t index = 0; index < table.GetCount(); ++index) {
    I_Type& type = *table.GetType(index);
    out << std::right << std::setw(5) << index << ' ' << std::left << std::setw(15)
        << KindText(type.GetKind()) << std::right << std::setw(5) << type.GetSize() << ' '
        << std::left << std::setw(10) << FormatHex(type.GetFlags()) << std::right << ' '
        << OwnName(type) << '\n';
  }
}

void PrintTypeDetails(std::ostream& out, C_Type& type) {
  out << "type " << OwnName(type) << '\n';
  out << "  kind: " << KindText(type.GetKind()) << '\n';
  out << "  size: " << type.GetSize() << " bits\n";
  out << "  flags: " << FormatHex(type.GetFlags()) << '\n';
  out << "  base: " << BaseChain(type) << '\n';
  uint32_t upper = 0, lower = 0;
  if (type.GetBounds(&upper, &lower) == DBGINFO_FOUND)
    out << "  bounds: " << lower << ".." << upper << '\n';
  PrintFields(out, type);
}
