// Fuzz target: INI text read from memory, then queried as the symbol file import queries
// it and as a host would enumerate it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "ini/CUIniFile.h"
#include "ini/DbiSymbolFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  C_CUIniFile ini;
  ini.LoadText(std::string_view(reinterpret_cast<const char*>(data), size));
  C_DbiSymbolFile symbols;
  symbols.Parse(ini);
  for (const DbiSymbol& s : symbols.Globals())
    if (s.kind < C_DbiSymbolFile::kKindByte || s.kind > C_DbiSymbolFile::kKindDword) std::abort();

  const uint32_t count = ini.GetSectionCount();
  for (uint32_t i = 0; i < count; ++i) {
    const char* section = ini.GetSectionName(static_cast<int32_t>(i));
    if (section == nullptr || ini.FindSection(section) != static_cast<int32_t>(i)) std::abort();
    for (int32_t n = 0; const char* key = ini.GetKeyName(section, n); ++n)
      if (ini.GetString(section, key, kIniCheckNone, kReportNothing) == nullptr) std::abort();
    ini.GetStringList(section, "File", kIniCheckNone, kReportNothing);
  }
  if (ini.GetSectionName(static_cast<int32_t>(count)) != nullptr) std::abort();
  (void)std::strlen(ini.GetErrorText());
  return 0;
}
