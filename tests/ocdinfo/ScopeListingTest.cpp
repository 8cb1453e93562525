// ocdinfo scopes and symbols: the forest as a tree, the symbols visible from a scope,
// and symbols looked up by name as the host does.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "ScopeCommands.h"
#include "SymbolCommands.h"
#include "database/ScopeTable.h"
#include "database/Type.h"

namespace {

constexpr uint32_t kOpen = DBGINFO_OPEN_END;

// Global scope; in it a section with a nested block, and a second section after it.
struct Forest {
  Forest() {
    table.EndScope(1, 0x13F);
    table.EndScope(1, 0x1FF);
    other = table.AddScope(2, 0, 2, 0xFF, 1);
  }

  C_Symbol* Add(C_Scope* scope, const char* name, I_Type* type, uint16_t storageClass,
                uint32_t bank, uint32_t offset) {
    auto* symbol = new C_Symbol;
    symbol->m_Name = name;
    symbol->m_Type = type;
    symbol->m_StorageClass = storageClass;
    symbol->m_MemSpace = 0x10040000;
    symbol->m_AddressHigh = bank;
    symbol->m_AddressLow = offset;
    EXPECT_EQ(scope->InsertSymbol(symbol), C_DyLHashT::kInsertFiled);
    return scope->FindOwnSymbol(name);  // the scope keeps a copy of its own
  }

  C_ScopeTable table;
  C_Scope* global = table.AddScope(0, 0, kOpen, kOpen, 0);
  C_Scope* section = table.AddScope(1, 0x100, 1, 0x1FF, 2);
  C_Scope* block = table.AddScope(1, 0x120, 1, 0x13F, 3);
  C_Scope* other = nullptr;
  C_Type sint{"int", nullptr, kTypeInt, DBGINFO_TYPE_SIGNED, 16};
  C_Type uchar{"char", nullptr, kTypeChar, DBGINFO_TYPE_UNSIGNED, 8};
};

TEST(ScopeForest, EachScopeWithItsSymbolsByNameThenItsChildren) {
  Forest f;
  f.Add(f.section, "s", &f.sint, DBGINFO_SC_ABSOLUTE, 1, 0x100);
  f.Add(f.block, "total", &f.sint, DBGINFO_SC_FRAME, 0, 0xFFFFFFF3);
  f.Add(f.block, "flag", &f.uchar, DBGINFO_SC_REGISTER, 3, 0);
  f.Add(f.global, "g", &f.sint, DBGINFO_SC_ABSOLUTE, 3, 0x20);
  std::ostringstream out;
  PrintScopeForest(out, f.table.Root(), TypeNames());
  EXPECT_EQ(out.str(),
            "scope 0:0000-0:0000 file 0 symbols 0\n"
            "scope 0:0000-ffffffff:ffffffff file 0 symbols 1\n"
            "  g 3:0020 class 2 space 0x10040000 bit 0 size 16 type int\n"
            "  scope 1:0100-1:01ff file 2 symbols 1\n"
            "    s 1:0100 class 2 space 0x10040000 bit 0 size 16 type int\n"
            "    scope 1:0120-1:013f file 3 symbols 2\n"
            "      flag 3:0000 class 3 space 0x10040000 bit 0 size 8 type unsigned char\n"
            "      total 0:fffffff3 class 8 space 0x10040000 bit 0 size 16 type int\n"
            "  scope 2:0000-2:00ff file 1 symbols 0\n");
}

TEST(SymbolListing, EnclosingScopesInnermostFirstSortedByName) {
  Forest f;
  f.Add(f.global, "zeta", &f.sint, DBGINFO_SC_ABSOLUTE, 0, 0x20);
  f.Add(f.global, "alpha", &f.uchar, DBGINFO_SC_ABSOLUTE, 0, 0x10);
  C_Symbol* local = f.Add(f.block, "local", &f.sint, DBGINFO_SC_FRAME, 0, 5);
  local->m_BitOffset = 3;
  local->m_MemSpace = 0x10030000;
  f.Add(f.block, "Local", nullptr, DBGINFO_SC_REGISTER, 4, 0);
  f.Add(f.other, "elsewhere", &f.sint, DBGINFO_SC_ABSOLUTE, 2, 0);

  std::ostringstream out;
  PrintVisibleSymbols(out, *f.block, TypeNames());
  // The stored pair, whatever the storage class; the sibling section is not enclosing.
  EXPECT_EQ(out.str(),
            "scope 1:0120-1:013f file 3 symbols 2\n"
            "  Local 4:0000 class 3 space 0x10040000 bit 0 size 0 type <none>\n"
            "  local 0:0005 class 8 space 0x10030000 bit 3 size 16 type int\n"
            "scope 1:0100-1:01ff file 2 symbols 0\n"
            "scope 0:0000-ffffffff:ffffffff file 0 symbols 2\n"
            "  alpha 0:0010 class 2 space 0x10040000 bit 0 size 8 type unsigned char\n"
            "  zeta 0:0020 class 2 space 0x10040000 bit 0 size 16 type int\n");
}

TEST(SymbolListing, NamesClimbToEnclosingScopesAndAMissingNameDoesNotStopTheRest) {
  Forest f;
  f.Add(f.global, "shadow", &f.sint, DBGINFO_SC_ABSOLUTE, 0, 0x10);
  f.Add(f.global, "zeta", &f.sint, DBGINFO_SC_ABSOLUTE, 0, 0x20);
  f.Add(f.section, "shadow", &f.uchar, DBGINFO_SC_ABSOLUTE, 1, 0x180);

  std::ostringstream out, err;
  EXPECT_FALSE(PrintNamedSymbols(out, err, *f.block, {"shadow", "missing", "zeta"}, TypeNames()));
  EXPECT_EQ(out.str(),
            "shadow 1:0180 class 2 space 0x10040000 bit 0 size 8 type unsigned char\n"
            "zeta 0:0020 class 2 space 0x10040000 bit 0 size 16 type int\n");
  EXPECT_EQ(err.str(), "ocdinfo: no symbol 'missing'\n");

  std::ostringstream none;
  EXPECT_TRUE(PrintNamedSymbols(out, none, *f.global, {"shadow"}, TypeNames()));
  EXPECT_EQ(none.str(), "");
}

TEST(SymbolListing, AVariableByItsDeclarationThenItsType) {
  Forest f;
  C_Type row("", &f.sint, kTypeArray, DBGINFO_TYPE_SIGNED, 48);
  row.m_UpperBound = 2;
  struct Case {
    C_Symbol* symbol;
    const char* want;
  };
  const Case cases[] = {
      {f.Add(f.global, "row", &row, DBGINFO_SC_ABSOLUTE, 3, 0),
       "variable: int row[3]\n"
       "int [3]\nkind: array(15)\nsize: 48 bits\nflags: 0x1\nbase: int\nbounds: 0..2\n"},
      {f.Add(f.global, "lost", nullptr, DBGINFO_SC_ABSOLUTE, 3, 8), "variable: <none> lost\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    PrintVariable(out, *c.symbol, TypeNames(), false);
    EXPECT_EQ(out.str(), c.want);
  }
}

// Damaged input can nest scopes as deep as it has block records: the indentation stops
// growing, so the listing stays linear in the scopes instead of quadratic.
TEST(ScopeForest, DeepNestingKeepsLinesShort) {
  C_ScopeTable table;
  for (uint32_t i = 0; i < 5000; ++i) table.BeginScope(1, i, 0);
  std::ostringstream out;
  PrintScopeForest(out, table.Root(), TypeNames());
  std::istringstream lines(out.str());
  std::size_t count = 0, longest = 0;
  for (std::string line; std::getline(lines, line); ++count) longest = std::max(longest, line.size());
  EXPECT_EQ(count, 5001u);
  EXPECT_LT(longest, 250u);
  EXPECT_NE(out.str().find("(depth 4999) scope 1:1387-"), std::string::npos);
}

}  // namespace
