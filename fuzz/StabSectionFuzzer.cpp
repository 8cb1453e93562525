// Fuzz target: stab sections through the section parser wired to a fresh database, as
// the dispatcher hands them over. The input is the section's records preceded by their
// count (first byte), then its strings; the same section is read
// twice, so that what one section leaves for the next is exercised too. Afterwards
// every table is read the way a host would.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "database/DBGInfoDB.h"
#include "stab/StabSectionParser.h"
#include "stab/TypeParser.h"
#include "util/MessageReporter.h"

namespace {
constexpr std::size_t kRecordSize = 12;

void TouchScopes(const C_Scope* root) {
  std::vector<const C_Scope*> pending{root};
  while (!pending.empty()) {
    const C_Scope* scope = pending.back();
    pending.pop_back();
    if (scope == nullptr) continue;
    scope->ForEachSymbol([](const C_Symbol* symbol) {
      (void)std::strlen(symbol->m_Name);
      if (symbol->m_Type != nullptr) (void)symbol->m_Type->GetSize();
    });
    pending.push_back(scope->m_FirstChild);
    pending.push_back(scope->m_NextSibling);
  }
}

void TouchFunctions(const C_FunctionTable& functions) {
  for (const auto& group : functions.GetGroups())
    for (const C_FunctionEntry* entry : group->m_Entries) {
      (void)std::strlen(entry->m_Name);
      for (const auto& parameter : entry->m_Parameters) {
        (void)std::strlen(parameter.name);
        if (parameter.type != nullptr) (void)parameter.type->GetKind();
      }
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static std::FILE* quiet = std::fopen("/dev/null", "w");
  SetMessageSink(quiet);
  if (size == 0) return 0;
  const std::size_t recordBytes = std::min<std::size_t>(data[0] * kRecordSize, size - 1);
  const ByteView records(data + 1, recordBytes);
  const ByteView strings(data + 1 + recordBytes, size - 1 - recordBytes);

  auto* db = new C_DBGInfoDB;
  {
    C_TypeParser types(db->m_TypeTable, db->m_StringTable);
    const SymbolList noGlobals;
    C_StabSectionParser parser(*db, types, 0x10040000, noGlobals);
    db->m_ScopeTable.AddScope(0, 0, DBGINFO_OPEN_END, DBGINFO_OPEN_END, 0);
    (void)types.InitialTypeTable();
    // After a failure the loader resets and reads nothing more.
    if (parser.PROGBITS_Stab_Handler(records, strings) == Status::kOk)
      (void)parser.PROGBITS_Stab_Handler(records, strings);
  }
  TouchScopes(db->m_ScopeTable.Root());
  TouchFunctions(db->m_FunctionTable);
  db->Release();
  return 0;
}
