// Fuzz target: one stab symbol string, "name:descriptor type", read by a fresh loader
// with the built-in types. The first byte is the record type it came with; an embedded
// NUL ends the string as it would in a string section.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "database/DBGInfoDB.h"
#include "database/Type.h"
#include "stab/StabSectionParser.h"
#include "stab/TypeParser.h"
#include "util/MessageReporter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static std::FILE* quiet = std::fopen("/dev/null", "w");
  SetMessageSink(quiet);
  if (size == 0) return 0;
  C_DBGInfoDB db;
  C_TypeParser types(db.m_TypeTable, db.m_StringTable);
  (void)types.InitialTypeTable();
  types.StartSection();
  const SymbolList noGlobals;
  C_StabSectionParser parser(db, types, 0x10040000, noGlobals);

  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const Status answer = parser.ParseStabString(data[0], 0, 0x12345, text.c_str());
  if (answer != Status::kOk && answer != Status::kFail) std::abort();
  if (const C_Symbol* symbol = parser.LastSymbol()) {
    (void)std::strlen(symbol->m_Name);
    if (symbol->m_Type == nullptr) std::abort();  // every symbol made has its type
    (void)symbol->m_Type->GetSize();
  }
  if (types.m_TypeDepth != 0) std::abort();
  return 0;
}
