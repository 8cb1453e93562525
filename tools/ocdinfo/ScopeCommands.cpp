#include "ScopeCommands.h"

#include <algorithm>
#include <iostream>
#include <utility>
#include <vector>

#include "Address.h"
#include "Commands.h"
#include "SymbolCommands.h"

std::string DescribeScope(const C_Scope& scope) {
  return FormatPair(scope.m_Begin.bank, scope.m_Begin.offset) + "-" +
         FormatPair(scope.m_End.bank, scope.m_End.offset) + " file " +
         std::to_string(scope.m_FileIndex) + " symbols " + std::to_string(scope.SymbolCount());
}

void PrintScopeForest(std::ostream& out, const C_Scope* root, const TypeNames& names) {
  // A stack instead of recursion: sibling lists can be thousands long. Damaged input can
  // nest scopes as deep as it has block records: past kMaxIndent levels the indentation
  // stays put and the line names its depth, so the output stays linear in the scopes.
  constexpr std::size_t kMaxIndent = 64;
  std::vector<std::pair<const C_Scope*, std::size_t>> pending{{root, 0}};
  while (!pending.empty()) {
    const auto [scope, depth] = pending.back();
    pending.pop_back();
    if (scope == nullptr) continue;
    const std::string indent(2 * std::min(depth, kMaxIndent), ' ');
    out << indent;
    if (depth > kMaxIndent) out << "(depth " << depth << ") ";
    out << "scope " << DescribeScope(*scope) << '\n';
    for (C_Symbol* symbol : SymbolsByName(*scope)) {
      out << indent << "  ";
      PrintSymbol(out, *symbol, names);
    }
    pending.emplace_back(scope->m_NextSibling, depth);
    pending.emplace_back(scope->m_FirstChild, depth + 1);
  }
}

int RunScopes(const Options& options) {
  Database db = LoadDatabase(options.file, options.chip);
  if (!db) return kExitLoadFailed;
  PrintScopeForest(std::cout, db->m_ScopeTable.Root(), TypeNames(db->m_TypeTable));
  return kExitOk;
}
