// Fuzz target: one assembler stab file, split into lines and read in its three passes by
// a reader over a fresh database, with a few labels its value operands may name; read
// twice, so that what one file leaves for the next is exercised too. Afterwards the
// scopes and functions are read the way a host would.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "asmstab/StabFileReader.h"
#include "database/DBGInfoDB.h"
#include "util/MessageReporter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static std::FILE* quiet = std::fopen("/dev/null", "w");
  SetMessageSink(quiet);
  const LabelValues labels = {{"f", 0x12000}, {"L1", 0x12010}, {"Ltext0", 0x12000},
                              {"x$", 0x30000}, {"s", 0x30004}};
  auto* db = new C_DBGInfoDB;
  db->m_ScopeTable.AddScope(0, 0, DBGINFO_OPEN_END, DBGINFO_OPEN_END, 0);
  {
    C_StabFileReader reader(*db, labels);
    const auto lines =
        C_StabFileReader::SplitLines(std::string_view(reinterpret_cast<const char*>(data), size));
    reader.ParseStabLines("fuzz.stab", lines);
    reader.ParseStabLines("fuzz.stab", lines);
  }
  for (uint32_t offset = 0; offset < 0x20; offset += 4)
    if (I_Scope* scope = db->m_ScopeTable.FindScope(1, 0x2000 + offset)) scope->FindSymbol("x");
  I_FunctionEntry* entry = nullptr;
  if (db->m_FunctionTable.FindByAddress(1, 0x2000, &entry) == DBGINFO_FOUND)
    (void)std::strlen(entry->GetName());
  db->Release();
  return 0;
}
