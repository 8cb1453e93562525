// The symbol file beside an object file: the object's path with the extension "dbi", in
// INI syntax, declaring typed memory symbols at fixed addresses, global ones in section
// "Global" and per source file ones in sections "File0", "File1", ...
#ifndef DBGINFO_INI_DBISYMBOLFILE_H
#define DBGINFO_INI_DBISYMBOLFILE_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class C_CUIniFile;

struct DbiSymbol {
  uint32_t kind;  // kKindByte, kKindWord or kKindDword
  uint32_t bank;
  uint32_t offset;
  std::string name;  // upper case
};

struct DbiFile {
  std::string name;  // as the source file table knows it
  std::vector<DbiSymbol> symbols;
};

class C_DbiSymbolFile {
 public:
  static constexpr uint32_t kKindByte = 28;   // "MBYTE"
  static constexpr uint32_t kKindWord = 29;   // "MWORD"
  static constexpr uint32_t kKindDword = 30;  // "MDWORD"

  // The symbol file's path: objectPath with the extension "dbi"; empty when it would be
  // longer than a path buffer holds.
  static std::string PathFor(const std::string& objectPath);

  // Reads the symbol file of objectPath; false, with empty lists, when it cannot be loaded.
  bool Read(const std::string& objectPath);
  // Takes the symbols of a loaded INI file: the globals, then each file section, reading
  // each list up to its count or to its first missing key.
  void Parse(C_CUIniFile& ini);

  // A symbol line "NAME, KIND, OFFSET, BANK": tokens separated by runs of commas, blanks
  // and tabs, upper-cased first, offset and bank hexadecimal (a leading 0x is accepted),
  // further tokens ignored. False for fewer than four tokens, another kind, or a number
  // that is not hexadecimal or does not fit 32 bits.
  static bool ParseSymbolLine(std::string_view line, DbiSymbol& symbol);

  const std::vector<DbiSymbol>& Globals() const { return m_Globals; }
  const std::vector<DbiFile>& Files() const { return m_Files; }

 private:
  static void ReadSymbols(C_CUIniFile& ini, const std::string& section,
                          std::vector<DbiSymbol>& symbols);

  std::vector<DbiSymbol> m_Globals;
  std::vector<DbiFile> m_Files;
};

#endif
