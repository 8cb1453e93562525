// Symbols answer their address relative to a base by storage class; a symbol table
// files them by exact name and, as a scope's table, owns them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "database/Symbol.h"
#include "database/SymbolTable.h"
#include "database/Type.h"

namespace {

// Builds a symbol with a fixed memory space, so every case can check that GetLocation hands that
// space back unchanged.
C_Symbol MakeSymbol(const char* name, uint16_t storageClass, uint32_t high, uint32_t low) {
  C_Symbol symbol;
  symbol.m_Name = name;
  symbol.m_StorageClass = storageClass;
  symbol.m_MemSpace = 0x10000000;
  symbol.m_AddressHigh = high;
  symbol.m_AddressLow = low;
  return symbol;
}

// Counts the deleter's calls; the test that reads it resets it first, since the counter outlives
// each test.
int g_Deletions = 0;
void CountDeletion(void*) { ++g_Deletions; }

// Worked cases with base high 1 and low 0x2000: a frame symbol at (0, 5) gives (0 + 1, 5 + 0x2000)
// = (1, 0x2005), a register symbol at (4, 0) gives (5, 0x2000), and an absolute one keeps (2,
// 0x100) whatever the base.
TEST(Symbol, AddressIsRelativeToTheBaseExceptForAbsoluteSymbols) {
  struct Case {
    uint16_t storageClass;
    uint32_t high, low;
    uint32_t wantHigh, wantLow;
  };
  const Case cases[] = {
      {DBGINFO_SC_FRAME, 0, 5, 1, 0x2005},
      {DBGINFO_SC_REGISTER, 4, 0, 5, 0x2000},
      {DBGINFO_SC_ABSOLUTE, 2, 0x100, 2, 0x100},
      // 32-bit sums wrap.
      {DBGINFO_SC_FRAME, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0x1FFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.storageClass);
    C_Symbol symbol = MakeSymbol("x", c.storageClass, c.high, c.low);
    symbol.m_BitOffset = 3;
    uint32_t high = 0, low = 0, bit = 0, space = 0;
    uint16_t storageClass = 0;
    // A result of 0 means the location was filled; the bit offset set above and the symbol's
    // storage class must come back as they are.
    EXPECT_EQ(symbol.GetLocation(1, 0x2000, &high, &low, &bit, &space, &storageClass), 0u);
    EXPECT_EQ(high, c.wantHigh);
    EXPECT_EQ(low, c.wantLow);
    EXPECT_EQ(bit, 3u);
    EXPECT_EQ(space, 0x10000000u);
    EXPECT_EQ(storageClass, c.storageClass);

    // Both halves are cleared, so GetAddress has to write each of them itself for the checks below
    // to pass.
    high = low = 0;
    symbol.GetAddress(1, 0x2000, &high, &low, &storageClass);
    EXPECT_EQ(high, c.wantHigh);
    EXPECT_EQ(low, c.wantLow);
  }
}

TEST(SymbolTable, FilesNamesCaseSensitivelyAndRefusesDuplicates) {
  C_SymbolTable table(100, 2, nullptr);
  C_Symbol lower = MakeSymbol("count", DBGINFO_SC_ABSOLUTE, 0, 1);
  C_Symbol upper = MakeSymbol("Count", DBGINFO_SC_ABSOLUTE, 0, 2);
  C_Symbol again = MakeSymbol("count", DBGINFO_SC_ABSOLUTE, 0, 3);
  // InsertSymbol answers 0xFFFF when it files the symbol and 1 when the name is already there;
  // "count" and "Count" both go in, so the comparison keeps case.
  EXPECT_EQ(table.InsertSymbol(&lower), 0xFFFF);
  EXPECT_EQ(table.InsertSymbol(&upper), 0xFFFF);
  EXPECT_EQ(table.InsertSymbol(&again), 1);

  // The key is a different buffer: names compare by content.
  const std::string wanted = "count";
  // The first "count" is the one found, because the later "count" was refused rather than filed
  // over it.
  EXPECT_EQ(table.FindByName(wanted.c_str()), &lower);
  EXPECT_EQ(table.FindByName("Count"), &upper);
  EXPECT_EQ(table.FindByName("COUNT"), nullptr);
  EXPECT_EQ(table.FindByName(""), nullptr);
}

TEST(SymbolTable, HashTakesCharactersAsSigned) {
  C_SymbolTable table(100, 2, nullptr);
  C_Symbol symbol = MakeSymbol("a\xE9", DBGINFO_SC_ABSOLUTE, 0, 0);
  // 'a' * 16 + (0xE9 - 256); unsigned characters would give 97 * 16 + 233.
  EXPECT_EQ(table.Hash(&symbol), 97u * 16 - 23);
  C_Symbol empty = MakeSymbol("", DBGINFO_SC_ABSOLUTE, 0, 0);
  // A name with no characters leaves the hash at its start value, 0.
  EXPECT_EQ(table.Hash(&empty), 0u);
}

TEST(SymbolTable, FindsEveryNameAfterGrowing) {
  // Enough names to split buckets several times over at load factor 2.
  constexpr int kCount = 3000;
  std::vector<std::string> names;
  for (int i = 0; i < kCount; ++i) names.push_back("sym_" + std::to_string(i));
  std::vector<C_Symbol> symbols;
  // The table keeps pointers into this vector, so it is reserved up front; a reallocation during
  // push_back would move the symbols that are already filed.
  symbols.reserve(kCount);
  for (const std::string& name : names)
    symbols.push_back(MakeSymbol(name.c_str(), DBGINFO_SC_ABSOLUTE, 0, 0));

  C_SymbolTable table(100, 2, nullptr);
  // ASSERT stops at the first refusal, since every name is distinct and each must be filed.
  for (C_Symbol& symbol : symbols) ASSERT_EQ(table.InsertSymbol(&symbol), 0xFFFF);
  for (int i = 0; i < kCount; ++i) EXPECT_EQ(table.FindByName(names[i].c_str()), &symbols[i]);

  int visited = 0;
  // ForEachSymbol must visit each filed symbol exactly once, even after the buckets have grown.
  table.ForEachSymbol([&](C_Symbol*) { ++visited; });
  EXPECT_EQ(visited, kCount);
}

TEST(SymbolTable, DeleterReleasesEachFiledSymbolOnce) {
  g_Deletions = 0;
  C_Symbol a = MakeSymbol("a", DBGINFO_SC_ABSOLUTE, 0, 0);
  C_Symbol b = MakeSymbol("b", DBGINFO_SC_ABSOLUTE, 0, 0);
  C_Symbol duplicate = MakeSymbol("a", DBGINFO_SC_ABSOLUTE, 0, 0);
  {
    // The deleter only counts its calls, so handing it these stack objects is harmless; the table
    // calls it as it is destroyed at the closing brace.
    C_SymbolTable table(100, 2, &CountDeletion);
    table.InsertSymbol(&a);
    table.InsertSymbol(&b);
    EXPECT_EQ(table.InsertSymbol(&duplicate), 1);
  }
  // The refused duplicate stays its creator's.
  EXPECT_EQ(g_Deletions, 2);
}

TEST(SymbolTable, DumpMarksUnsignedTypes) {
  struct Case {
    uint32_t flags;
    const char* typeLine;
  };
  const Case cases[] = {
      {2, "Symbol Type: unsigned int\n"},
      {0x80000000, "Symbol Type:int\n"},
      {0, "Symbol Type:int\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    C_Type type("int", nullptr, kTypeInt, c.flags, 16);
    C_Symbol symbol = MakeSymbol("counter", DBGINFO_SC_FRAME, 0x1A, 0xFFFE);
    symbol.m_Type = &type;
    symbol.m_BitOffset = 4;
    // Dump writes to stdout, so the output is captured and compared as one string.
    testing::internal::CaptureStdout();
    C_SymbolTable::Dump(symbol);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("Symbol Name:counter\n") +
                                                          c.typeLine +
                                                          "Symbol Address:1a:fffe bitbegin: 4\n\n");
  }
}

}  // namespace
