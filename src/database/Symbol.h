// One named object of the debugged program with its type and location.
#ifndef DBGINFO_DATABASE_SYMBOL_H
#define DBGINFO_DATABASE_SYMBOL_H

#include <cstdint>
#include <memory>
#include <vector>

#include "dbginfo/dbginfo.h"

class C_Symbol final : public I_Symbol {
 public:
  const char* GetName() override { return m_Name; }
  I_Type* GetSymbolType() override { return m_Type; }
  uint32_t GetLocation(uint32_t baseBank, uint32_t baseOffset, uint32_t* bank,
                       uint32_t* offset, uint32_t* bitOffset, uint32_t* memSpace,
                       uint16_t* storageClass) override;
  void GetAddress(uint32_t baseBank, uint32_t baseOffset, uint32_t* bank, uint32_t* offset,
                  uint16_t* storageClass) override;
  uint32_t GetMemSpace(uint32_t* memSpace) override;

  const char* m_Name = nullptr;  // not owned
  I_Type* m_Type = nullptr;      // not owned
  uint16_t m_StorageClass = 0;
  uint32_t m_MemSpace = 0;
  uint32_t m_AddressHigh = 0;
  uint32_t m_AddressLow = 0;
  uint32_t m_BitOffset = 0;
};

// Symbols that a loader holds until a scope takes them.
using SymbolList = std::vector<std::unique_ptr<C_Symbol>>;

#endif
