// Working state of the assembler stab-file reader. It lives as long as the load: the
// file stack, the function queue and the block stack carry over from one stab file to
// the next; the file statics are emptied before each file.
#ifndef DBGINFO_ASMSTAB_STABFILESTATE_H
#define DBGINFO_ASMSTAB_STABFILESTATE_H

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "database/Symbol.h"

class C_FunctionEntry;
struct LineRecord;

// A source file being read: the directive that opened it (0x84 once an included
// file's name replaced it), its index and its pooled name.
struct StabFileEntry {
  uint32_t kind;
  uint32_t fileIndex;
  const char* name;
};

struct StabFileState {
  // 1 until the first function of the file has opened its scopes.
  uint8_t functionScopeFlag = 1;
  // 1 while the previous function waits to be closed.
  uint8_t closePendingFlag = 0;
  // None until the first source file directive.
  std::optional<uint32_t> currentFile;
  LineRecord* lastLine = nullptr;
  std::vector<StabFileEntry> fileStack;
  // Functions not yet closed, oldest first; owned by the function table.
  std::deque<C_FunctionEntry*> functionQueue;
  std::vector<uint8_t> blockStack;
  // Locals for the next block, and the file's statics for each function it opens.
  SymbolList pendingLocals;
  SymbolList fileStatics;
};

#endif
