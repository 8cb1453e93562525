// Fuzz target: a whole object file, loaded through the exported entry point with a
// chip of each kind of family handling.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "dbginfo/dbginfo.h"
#include "util/MessageReporter.h"
#include "platform/platform.h"

namespace {
const std::string& InputPath() {
  static const std::string path = platform::MakeTemporaryFile("ocdfuzz") + ".ocd";
  return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static std::FILE* quiet = std::fopen("/dev/null", "w");
  SetMessageSink(quiet);
  std::FILE* file = std::fopen(InputPath().c_str(), "wb");
  if (file == nullptr) return 0;
  if (size != 0) std::fwrite(data, 1, size, file);
  std::fclose(file);
  // The first byte past the magic picks the chip: the families differ in how they read.
  static const char* const kChips[] = {"KX2A", "KXBA", "KX1A", "ZEBDSP", "KY5AX"};
  const char* chip = kChips[size > 4 ? data[4] % 5 : 0];
  I_DBGInfoDB* db = nullptr;
  if (LoadDBGInfoDB(InputPath().c_str(), chip, &db) == DBGINFO_S_OK && db != nullptr) {
    // Touch what a host would: the tables answer without reading freed memory.
    db->GetSourceFileTable()->GetFileList();
    uint32_t file = 0, line = 0, bank = 0, offset = 0, length = 0;
    db->GetSourceLineTable()->GetLineByAddress(1, 0, &file, &line, &bank, &offset, &length);
    db->GetScopeTable()->FindScope(1, 0);
    db->Release();
  }
  return 0;
}
