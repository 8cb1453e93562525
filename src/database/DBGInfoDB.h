// The database that one load produces and the host keeps: it owns every table.
#ifndef DBGINFO_DATABASE_DBGINFODB_H
#define DBGINFO_DATABASE_DBGINFODB_H

#include "database/CodeMemMap.h"
#include "database/FunctionTable.h"
#include "database/LoadReport.h"
#include "database/ScopeTable.h"
#include "database/SourceFileTable.h"
#include "database/SourceLineTable.h"
#include "database/StringTable.h"
#include "database/TypeTable.h"
#include "dbginfo/dbginfo.h"

class C_DBGInfoDB : public I_DBGInfoDB {
 public:
  C_DBGInfoDB() { m_TypeTable.SetStringTable(&m_StringTable); }
  C_DBGInfoDB(const C_DBGInfoDB&) = delete;
  C_DBGInfoDB& operator=(const C_DBGInfoDB&) = delete;

  I_FunctionTable* GetFunctionTable() override { return &m_FunctionTable; }
  I_TypeTable* GetTypeTable() override { return &m_TypeTable; }
  I_ScopeTable* GetScopeTable() override { return &m_ScopeTable; }
  I_CodeMemMap* GetCodeMemMap() override { return &m_CodeMemMap; }
  I_SourceFileTable* GetSourceFileTable() override { return &m_SourceFileTable; }
  I_SourceLineTable* GetSourceLineTable() override { return &m_SourceLineTable; }
  void* GetReservedTable() override { return nullptr; }
  void Release() override { delete this; }
  virtual ~C_DBGInfoDB() = default;

  // Members in construction order; they are destroyed in reverse, the pool first.
  C_FunctionTable m_FunctionTable;
  C_ScopeTable m_ScopeTable;
  C_SourceFileTable m_SourceFileTable;
  C_SourceLineTable m_SourceLineTable;
  C_TypeTable m_TypeTable;
  C_CodeMemMap m_CodeMemMap;
  C_StringTable m_StringTable;
  LoadReport m_LoadReport;
};

#endif
