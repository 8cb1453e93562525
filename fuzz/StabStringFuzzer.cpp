// Fuzz target: one stab symbol string, "name:descriptor type", read by a fresh loader
// with the built-in types. The first byte is the record type it came with; an embedded
// NUL ends the string as it would in a string section.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "database/StringTable.h"
#include "database/Type.h"
#include "database/TypeTable.h"
#include "loader/ElfLoader.h"
#include "util/MessageReporter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static std::FILE* quiet = std::fopen("/dev/null", "w");
  SetMessageSink(quiet);
  if (size == 0) return 0;
  C_StringTable strings;
  C_TypeTable types;
  C_ElfLoader loader;
  loader.m_TypeTable = &types;
  loader.m_StringTable = &strings;
  loader.InitialTypeTable();
  loader.m_TypeBase = static_cast<int32_t>(types.GetCount()) - 1;

  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const uint32_t answer = loader.ParseStabString(data[0], 0, 0x12345, text.c_str());
  if (answer != C_ElfLoader::kOk && answer != C_ElfLoader::kFail) std::abort();
  if (const C_Symbol* symbol = loader.m_pLastSymbol.get()) {
    (void)std::strlen(symbol->m_Name);
    if (symbol->m_Type == nullptr) std::abort();  // every symbol made has its type
    (void)symbol->m_Type->GetSize();
  }
  if (loader.m_TypeDepth != 0) std::abort();
  return 0;
}
