// Fuzz target: a whole object file, loaded from memory by the load driver as the entry
// point sets it up, with a chip of each kind of family handling.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "database/DBGInfoDB.h"
#include "loader/ChipFamily.h"
#include "loader/ElfLoader.h"
#include "util/MessageReporter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static std::FILE* quiet = std::fopen("/dev/null", "w");
  SetMessageSink(quiet);
  // The first byte past the magic picks the chip: the families differ in how they read.
  static const char* const kChips[] = {"KX2A", "KXBA", "KX1A", "ZEBDSP", "KY5AX"};
  const char* chip = kChips[size > 4 ? data[4] % 5 : 0];
  auto* db = new C_DBGInfoDB;
  {
    C_ElfLoader loader;
    loader.m_ChipFamily = ClassifyChip(chip);
    if (const auto memSpace = FamilyDefaultMemSpace(loader.m_ChipFamily))
      loader.m_DefaultMemSpace = *memSpace;
    if (loader.LoadFromMemory(ByteView(data, size), "fuzz.ocd", *db) != Status::kOk) {
      db->Release();
      return 0;
    }
  }
  // Touch what a host would: the tables answer without reading freed memory.
  db->GetSourceFileTable()->GetFileList();
  uint32_t file = 0, line = 0, bank = 0, offset = 0, length = 0;
  db->GetSourceLineTable()->GetLineByAddress(1, 0, &file, &line, &bank, &offset, &length);
  db->GetScopeTable()->FindScope(1, 0);
  db->Release();
  return 0;
}
