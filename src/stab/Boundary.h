// One bound of the last range read from a stab type string.
#ifndef DBGINFO_STAB_BOUNDARY_H
#define DBGINFO_STAB_BOUNDARY_H

#include <cstdint>

struct C_Boundary {
  uint32_t m_Value = 0;
  uint32_t m_Mode = 0;  // how the value is to be taken; the binary stab path uses only 0
};

#endif
