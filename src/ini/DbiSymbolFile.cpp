/*
 * Reads a symbol file through the INI reader. Read derives the path, loads the file and hands the
 * INI object to Parse. Parse walks section Global and then File0, File1, ... up to FileCount, and
 * each section's keys Symbol0, Symbol1, ... up to its SymbolCount are split by ParseSymbolLine. A
 * line that does not parse is skipped, while a missing key or Filename ends that list early.
 */
#include "ini/DbiSymbolFile.h"

#include "ini/CUIniFile.h"
#include "util/Ascii.h"
#include "util/FilePath.h"

namespace {
constexpr const char* kExtension = "dbi";
// The longest path that the reader's path buffer holds.
constexpr std::size_t kMaxPath = 259;
constexpr const char* kGlobalSection = "Global";
constexpr const char* kSeparators = ", \t";

struct KindName {
  const char* name;
  uint32_t kind;
};
constexpr KindName kKinds[] = {{"MBYTE", C_DbiSymbolFile::kKindByte},
                               {"MWORD", C_DbiSymbolFile::kKindWord},
                               {"MDWORD", C_DbiSymbolFile::kKindDword}};

bool ParseHex(std::string_view text, uint32_t& value) {
  // Only an upper-case "0X" is checked, and only upper-case digits are accepted, because
  // ParseSymbolLine upper-cases the line before calling this.
  if (text.size() > 2 && text[0] == '0' && text[1] == 'X') text.remove_prefix(2);
  if (text.empty()) return false;
  uint64_t number = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return false;
    number = number * 16 + static_cast<uint64_t>(digit);
    // Checked after every digit, so the accumulator never grows past 32 bits plus one digit.
    // Example: "100000000" fails at its ninth digit.
    if (number > UINT32_MAX) return false;
  }
  value = static_cast<uint32_t>(number);
  return true;
}
}  // namespace

std::string C_DbiSymbolFile::PathFor(const std::string& objectPath) {
  std::string path = FilePath::WithExtension(objectPath, kExtension);
  // An empty result makes Read fail before any load is tried.
  return path.size() <= kMaxPath ? path : std::string();
}

bool C_DbiSymbolFile::ParseSymbolLine(std::string_view line, DbiSymbol& symbol) {
  const std::string upper = AsciiUpperCase(line);
  std::string_view tokens[4];
  std::size_t count = 0;
  // Stops after four tokens, so any further text is never split.
  for (std::size_t pos = 0; count < 4;) {
    pos = upper.find_first_not_of(kSeparators, pos);
    if (pos == std::string::npos) break;
    const std::size_t end = upper.find_first_of(kSeparators, pos);
    // The views point into upper, which lives until the function returns; the name is copied out
    // of it at the end.
    tokens[count++] =
        std::string_view(upper).substr(pos, end == std::string::npos ? end : end - pos);
    pos = end;
  }
  if (count < 4) return false;
  const KindName* kind = nullptr;
  for (const KindName& k : kKinds)
    if (tokens[1] == k.name) kind = &k;
  // Example: "counter, mbyte, 0x10, 2" gives name COUNTER, kind 28, offset 16 and bank 2.
  if (kind == nullptr || !ParseHex(tokens[2], symbol.offset) || !ParseHex(tokens[3], symbol.bank))
    return false;
  symbol.kind = kind->kind;
  symbol.name = std::string(tokens[0]);
  return true;
}

void C_DbiSymbolFile::ReadSymbols(C_CUIniFile& ini, const std::string& section,
                                  std::vector<DbiSymbol>& symbols) {
  // A missing count gives 0, and a negative one reads nothing.
  const int32_t count = ini.GetInt(section.c_str(), "SymbolCount", 0);
  // A count larger than the keys there ends at the first missing key.
  for (int32_t k = 0; k < count; ++k) {
    std::string line;
    if (!ini.ReadValue(section.c_str(), ("Symbol" + std::to_string(k)).c_str(), line, kIniCheckNone,
                       0))
      return;
    DbiSymbol symbol;
    // A malformed line is dropped, but counting goes on to the next key.
    if (ParseSymbolLine(line, symbol)) symbols.push_back(std::move(symbol));
  }
}

void C_DbiSymbolFile::Parse(C_CUIniFile& ini) {
  ReadSymbols(ini, kGlobalSection, m_Globals);
  const int32_t fileCount = ini.GetInt(kGlobalSection, "FileCount", 0);
  for (int32_t f = 0; f < fileCount; ++f) {
    const std::string section = "File" + std::to_string(f);
    DbiFile file;
    // A missing Filename ends the file list there, even when FileCount names more sections.
    if (!ini.ReadValue(section.c_str(), "Filename", file.name, kIniCheckNone, kReportNothing))
      return;
    ReadSymbols(ini, section, file.symbols);
    m_Files.push_back(std::move(file));
  }
}

bool C_DbiSymbolFile::Read(const std::string& objectPath) {
  // Cleared first, so a failed read leaves empty lists instead of an earlier file's symbols.
  m_Globals.clear();
  m_Files.clear();
  const std::string path = PathFor(objectPath);
  C_CUIniFile ini(path);
  // An empty path is refused without loading.
  if (path.empty() || !ini.Load()) return false;
  Parse(ini);
  return true;
}
