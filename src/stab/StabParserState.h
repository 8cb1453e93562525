// Working state of the binary stab section parser. It lives as long as the load: the
// file, the function base and the symbol lists carry over from one stab section to
// the next; the per-section values are set again when a section begins.
#ifndef DBGINFO_STAB_STABPARSERSTATE_H
#define DBGINFO_STAB_STABPARSERSTATE_H

#include <cstdint>
#include <memory>
#include <vector>

#include "database/Symbol.h"

class C_FunctionEntry;
class C_Scope;
struct LineRecord;

// One 12-byte record of a stab section.
struct StabRecord {
  uint32_t string;  // offset in the section's strings
  uint8_t type;
  uint16_t desc;
  uint32_t value;
};

struct StabParserState {
  char descriptor = 0;  // of the latest symbol string
  uint32_t unitStart = 0;
  uint32_t unitEnd = 0;
  bool firstUnit = true;
  C_Scope* fileScope = nullptr;
  uint32_t currentFile = 0;
  uint32_t currentLine = 0;
  // The current function's address; absent until the first function record.
  bool haveFunctionBase = false;
  uint32_t baseBank = 0;
  uint32_t baseOffset = 0;
  // Set by a function's begin, cleared by its first line.
  bool firstLine = true;
  C_FunctionEntry* function = nullptr;  // the open function, owned by the function table
  // The latest function's record was left out: its blocks and end go with it.
  bool functionSkipped = false;
  // Locals and parameters of the current function in record order. A slot is emptied
  // when a scope takes its symbol.
  SymbolList locals;
  SymbolList parameters;
  // Per open block of the current function: the length of the local list when it began.
  std::vector<uint32_t> blocks;
  uint32_t localMark = 0;
  // File indexes saved by an included file's begin for its end to restore.
  std::vector<uint32_t> includes;
  uint32_t frameSize = 0;
  LineRecord* previousLine = nullptr;
};

#endif
