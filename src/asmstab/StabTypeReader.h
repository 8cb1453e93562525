// WIP placeholder until the real reader lands on this branch.
#ifndef DBGINFO_ASMSTAB_STABTYPEREADER_H
#define DBGINFO_ASMSTAB_STABTYPEREADER_H
#include <cstdint>
#include "asmstab/StabTextCursor.h"
class C_Type;
class C_TypeTable;
class C_StringTable;
class C_StabTypeReader {
 public:
  C_StabTypeReader(C_TypeTable&, C_StringTable&) {}
  C_Type* ReadStabType(StabTextCursor&, const char*) { return nullptr; }
  void ClearBindings() {}
  void ListInTypeTable(C_Type*) {}
};
#endif
