// The object file's symbol tables by section, for naming code that no stab function
// covers the way GNU addr2line names it from the symbol table.
#ifndef DBGINFO_TOOLS_OCDINFO_CODESYMBOLS_H
#define DBGINFO_TOOLS_OCDINFO_CODESYMBOLS_H

#include <cstdint>
#include <string>
#include <vector>

#include "loader/ElfImage.h"

class CodeSymbols {
 public:
  // Every untyped or function symbol of every symbol table, by the section it is
  // defined in; section, file and object symbols, undefined, absolute and common ones,
  // and the assembler's local labels (".L...") are left out.
  explicit CodeSymbols(const ElfImage& image);

  // The name of the symbol closest at or below address in a section that holds the
  // address (from its address, size bytes); null when there is none. Of symbols at the
  // same address, a global one, else the first in table order.
  const char* NameAt(uint32_t address) const;

 private:
  struct Symbol {
    uint32_t value = 0;
    bool global = false;
    std::string name;
  };
  struct Section {
    uint32_t begin = 0;
    uint64_t end = 0;  // past the last byte
    std::vector<Symbol> symbols;  // by value; at one value the preferred first
  };
  std::vector<Section> m_Sections;
};

#endif
