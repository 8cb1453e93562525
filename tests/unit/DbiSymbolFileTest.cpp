// The symbol file beside an object file: symbol lines, and the lists read up to their
// counts or their first missing key.
#include <gtest/gtest.h>

#include <string>

#include "TestFiles.h"
#include "ini/CUIniFile.h"
#include "ini/DbiSymbolFile.h"

namespace {
using namespace ocdtest;

std::string Describe(const DbiSymbol& s) {
  char text[128];
  std::snprintf(text, sizeof text, "%s %u %x:%x", s.name.c_str(), s.kind, s.bank, s.offset);
  return text;
}

std::string Describe(const std::vector<DbiSymbol>& symbols) {
  std::string text;
  for (const DbiSymbol& s : symbols) text += Describe(s) + ";";
  return text;
}

TEST(DbiSymbolLine, TokensKindsAndNumbers) {
  const struct {
    const char* line;
    const char* parsed;  // null: dropped
  } cases[] = {
      {"count, mword, 10, 2", "COUNT 29 2:10"},
      {"Flags MDWORD 0x1f 0X3", "FLAGS 30 3:1f"},
      {"\tb,,  mbyte\t,ffffffff,,0 extra tokens", "B 28 0:ffffffff"},
      {"count, mword, 10", nullptr},
      {"count, mlong, 10, 2", nullptr},
      {"count, mword, 1G, 2", nullptr},
      {"count, mword, 100000000, 2", nullptr},
      {"count, mword, 0x, 2", nullptr},
      {"count, mword, 10, -2", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    DbiSymbol symbol{};
    const bool parsed = C_DbiSymbolFile::ParseSymbolLine(c.line, symbol);
    EXPECT_EQ(parsed, c.parsed != nullptr);
    if (parsed && c.parsed != nullptr) {
      EXPECT_EQ(Describe(symbol), c.parsed);
    }
  }
}

TEST(DbiSymbolFilePath, IsTheObjectPathWithTheExtensionDbi) {
  EXPECT_EQ(C_DbiSymbolFile::PathFor("dir/prog.ocd"), "dir/prog.dbi");
  EXPECT_EQ(C_DbiSymbolFile::PathFor("prog"), "prog.dbi");
  EXPECT_EQ(C_DbiSymbolFile::PathFor(std::string(300, 'p') + ".ocd"), "");
}

// The symbols of INI text.
C_DbiSymbolFile Parsed(const std::string& text) {
  C_CUIniFile ini;
  ini.LoadText(text);
  C_DbiSymbolFile symbols;
  symbols.Parse(ini);
  return symbols;
}

TEST(DbiSymbolFile, GlobalListsEndAtTheirCountOrTheFirstMissingKey) {
  const struct {
    const char* label;
    const char* text;
    const char* globals;
  } cases[] = {
      {"all read", "[Global]\nSymbolCount=2\nSymbol0=a,mbyte,1,0\nSymbol1=b,mword,2,0\n",
       "A 28 0:1;B 29 0:2;"},
      {"the count ends the list",
       "[Global]\nSymbolCount=1\nSymbol0=a,mbyte,1,0\nSymbol1=b,mword,2,0\n", "A 28 0:1;"},
      {"a missing key ends the list",
       "[Global]\nSymbolCount=3\nSymbol0=a,mbyte,1,0\nSymbol2=c,mdword,3,0\n", "A 28 0:1;"},
      {"an invalid line is dropped and the next read",
       "[Global]\nSymbolCount=3\nSymbol0=a,mbyte,1\nSymbol1=b,mlong,2,0\nSymbol2=c,mdword,3,0\n",
       "C 30 0:3;"},
      {"a huge count with few keys", "[Global]\nSymbolCount=2147483647\nSymbol0=a,mbyte,1,0\n",
       "A 28 0:1;"},
      {"a negative count", "[Global]\nSymbolCount=-5\nSymbol0=a,mbyte,1,0\n", ""},
      {"no count", "[Global]\nSymbol0=a,mbyte,1,0\n", ""},
      {"no Global section", "[File0]\nFilename=x.c\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const C_DbiSymbolFile symbols = Parsed(c.text);
    EXPECT_EQ(Describe(symbols.Globals()), c.globals);
  }
}

TEST(DbiSymbolFile, FileSectionsEndAtTheFirstWithoutAFileName) {
  const C_DbiSymbolFile symbols = Parsed(
      "[Global]\nFileCount=4000000\n"
      "[File0]\nFilename=main.c\nSymbolCount=1\nSymbol0=port, mbyte, 20, 1\n"
      "[File1]\nFilename=util.c\n"
      "[File2]\nSymbolCount=1\nSymbol0=lost, mbyte, 1, 1\n"
      "[File3]\nFilename=never.c\n");
  ASSERT_EQ(symbols.Files().size(), 2u);
  EXPECT_EQ(symbols.Files()[0].name, "main.c");
  EXPECT_EQ(Describe(symbols.Files()[0].symbols), "PORT 28 1:20;");
  EXPECT_EQ(symbols.Files()[1].name, "util.c");
  EXPECT_TRUE(symbols.Files()[1].symbols.empty());
}

TEST(DbiSymbolFile, ReadsTheFileBesideTheObjectFile) {
  ScratchDir dir;
  C_DbiSymbolFile symbols;
  EXPECT_FALSE(symbols.Read(dir.File("prog.ocd")));
  EXPECT_TRUE(symbols.Globals().empty());
  WriteTextFile(dir.File("prog.dbi"), "[Global]\nSymbolCount=1\nSymbol0=count, mword, 10, 2\n");
  ASSERT_TRUE(symbols.Read(dir.File("prog.ocd")));
  EXPECT_EQ(Describe(symbols.Globals()), "COUNT 29 2:10;");
}
}  // namespace
