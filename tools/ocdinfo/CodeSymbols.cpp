/*
 * Builds an address-to-name index from every ELF symbol table. The constructor groups the accepted
 * function and untyped symbols by defining section in a std::map, then sorts each group. It then
 * stores one Section per group with that section's address span. NameAt reads only this prepared
 * state: binary searches per section, then a comparison across the sections that hold the address.
 */
#include "CodeSymbols.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace {
constexpr uint8_t kUntyped = 0;
constexpr uint8_t kFunction = 2;
constexpr uint8_t kGlobalBinding = 1;
// Section indexes from here on are reserved (absolute, common and the like).
constexpr uint16_t kFirstReservedSection = 0xFF00;
}  // namespace

CodeSymbols::CodeSymbols(const ElfImage& image) {
  std::map<uint16_t, std::vector<Symbol>> bySection;
  for (uint32_t index = 0; index < image.SectionCount(); ++index) {
    const auto table = image.Section(index);
    if (!table || table->type != elf::kSymbolTable) continue;
    const auto entries = image.Contents(*table);
    const auto strings = image.Contents(table->link);
    if (!entries || !strings) continue;
    const auto count = static_cast<uint32_t>(entries->size() / elf::kSymbolSize);
    // Index 0 of an ELF symbol table is the reserved null symbol, so reading starts at 1.
    for (uint32_t i = 1; i < count; ++i) {
      const auto symbol = ElfImage::SymbolAt(*entries, i);
      if (!symbol || (symbol->Type() != kUntyped && symbol->Type() != kFunction)) continue;
      if (symbol->sectionIndex == elf::kUndefinedSection ||
          symbol->sectionIndex >= kFirstReservedSection)
        continue;
      const auto name = strings->CString(symbol->name);
      // Names the string table cannot give, empty names and ".L" labels are dropped before
      // anything is stored.
      if (!name || name->empty() || name->substr(0, 2) == ".L") continue;
      bySection[symbol->sectionIndex].push_back(
          {symbol->value, symbol->Binding() == kGlobalBinding, std::string(*name)});
    }
  }
  // The std::map visits sections in ascending index order, so m_Sections keeps that order. A
  // section the image no longer yields is dropped with its symbols.
  for (auto& [index, symbols] : bySection) {
    const auto section = image.Section(index);
    if (!section) continue;
    // Value ascending, and at equal values globals first. Stable sorting keeps table order among
    // symbols the comparator ties.
    std::stable_sort(symbols.begin(), symbols.end(), [](const Symbol& a, const Symbol& b) {
      return a.value != b.value ? a.value < b.value : a.global && !b.global;
    });
    // The end is computed in 64 bits so that a section reaching the top of the 32-bit space does
    // not wrap to a small value.
    m_Sections.push_back(
        {section->address, uint64_t{section->address} + section->size, std::move(symbols)});
  }
}

const char* CodeSymbols::NameAt(uint32_t address) const {
  const Symbol* best = nullptr;
  // Sections may overlap (stab sections lie at 0): every one that holds the address.
  for (const Section& section : m_Sections) {
    if (address < section.begin || address >= section.end) continue;
    const auto byValue = [](uint32_t value, const Symbol& s) { return value < s.value; };
    // upper_bound finds the first symbol above address; its predecessor holds the closest value at
    // or below. With none, the section names nothing.
    auto above = std::upper_bound(section.symbols.begin(), section.symbols.end(), address, byValue);
    if (above == section.symbols.begin()) continue;
    const uint32_t value = std::prev(above)->value;
    // Steps back to the first symbol of that value, which the sort made the preferred one. With
    // symbols local a and global b at 0x100 and c at 0x140, address 0x120 gives b.
    const auto first = std::partition_point(section.symbols.begin(), above,
                                            [&](const Symbol& s) { return s.value < value; });
    // Across sections the highest value wins. On a tie the strict > keeps the earlier section's
    // symbol.
    if (best == nullptr || first->value > best->value) best = &*first;
  }
  return best != nullptr ? best->name.c_str() : nullptr;
}
