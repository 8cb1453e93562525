// The forest of scopes. The loaders build it while they read; the host asks for the
// innermost scope of an address.
#ifndef DBGINFO_DATABASE_SCOPETABLE_H
#define DBGINFO_DATABASE_SCOPETABLE_H

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "database/Scope.h"
#include "database/SymbolArena.h"
#include "dbginfo/dbginfo.h"

class C_ScopeTable : public I_ScopeTable {
 public:
  // Values of the case setting: how FindSymbol folds a name it did not find.
  static constexpr int32_t kCaseUpper = 1;
  static constexpr int32_t kCaseLower = 2;
  // A sibling list this long gets an index; shorter ones are walked.
  static constexpr uint32_t kIndexedListLength = 16;

  // Reads the case setting again from "DBGexe.cfg" beside the host's executable.
  C_ScopeTable();
  C_ScopeTable(const C_ScopeTable&) = delete;
  C_ScopeTable& operator=(const C_ScopeTable&) = delete;

  I_Scope* FindScope(uint32_t bank, uint32_t offset) override;
  virtual ~C_ScopeTable();

  // Makes a scope, places it below or after the current one and makes it current.
  // Ends of scopes change only through EndScope and SetScopeEnd, which keep the
  // indexes of the sibling lists current.
  C_Scope* AddScope(uint32_t beginBank, uint32_t beginOffset, uint32_t endBank, uint32_t endOffset,
                    uint16_t fileIndex);
  C_Scope* BeginScope(uint32_t beginBank, uint32_t beginOffset, uint16_t fileIndex);
  void EndScope(uint32_t endBank, uint32_t endOffset);
  C_Scope* SetScopeEnd(uint32_t endBank, uint32_t endOffset);
  C_Scope* PopScope();
  // Files symbol in the current scope: 0xFFFF when filed (the scope owns it), 1 for a
  // duplicate name, 0 when not filed or nothing is current; on 1 and 0 the caller
  // keeps it.
  uint16_t AddSymbol(C_Symbol* symbol);
  // Copies symbol into every top-level scope; the caller keeps symbol. Answers 1.
  uint32_t AddGlobalSymbol(const C_Symbol& symbol);
  // Copies symbol into the current scope when that scope belongs to fileIndex; the
  // caller keeps symbol. Answers 1, also when nothing was copied.
  uint32_t AddFileSymbol(const C_Symbol& symbol, uint16_t fileIndex);
  // Prints the forest with its symbols on the standard output, for diagnosis.
  void Dump() const;

  // The case setting of the most recently constructed table (process-wide).
  static int32_t CaseType();

  C_Scope* Root() const { return m_Root; }
  C_Scope* Current() const { return m_Current; }

 private:
  class SiblingIndex;

  C_Scope* FindScopeIn(AddressPair address) const;
  // The first scope from `from` on along its sibling list whose range holds begin..end,
  // or null: what a walk over the list finds, through the list's index when it has one.
  C_Scope* FirstHolding(C_Scope* from, AddressPair begin, AddressPair end) const;
  C_Scope* LastSibling(C_Scope* member) const;
  C_Scope* ListHead(const C_Scope* member) const;
  SiblingIndex* IndexOf(const C_Scope* member) const;
  void AppendSibling(C_Scope* last, C_Scope* scope);
  void SetEnd(C_Scope* scope, AddressPair end);

  // The symbols of every scope; declared first, so that it outlives them.
  C_SymbolArena m_SymbolArena;
  C_Scope* m_Root;
  C_Scope* m_Current;
  // The walks of FindScope and AddScope take the first scope of a sibling list that
  // holds an address or range; over lists of thousands of scopes (functions of a
  // program) that costs a walk per look-up and per new scope. Each long list gets an
  // index that finds the same scope, kept current on every append and change of an
  // end. Keyed by the list's first scope.
  std::unordered_map<const C_Scope*, std::unique_ptr<SiblingIndex>> m_SiblingIndexes;
};

#endif
