// The symbol file beside the object file: its globals join every top-level scope, a
// source file's symbols the code scopes of the module that holds the file's code.
#include <gtest/gtest.h>

#include <string>

#include "LoaderTestSupport.h"
#include "database/Type.h"
#include "ini/DbiSymbolFile.h"

namespace {
using namespace ocdtest;

constexpr uint32_t kText = 0x12000;
constexpr uint32_t kData = 0x30000;

// A program of two modules, each a code section; the first described by a line table
// for "/src/app.c" whose first line with code is line 7.
class IniSymbolImport : public ::testing::Test {
 protected:
  IniSymbolImport() {
    w.AddProgramData(".text", kText, 0x20, 1);
    w.AddProgramData(".more", kData, 0x10, 2);
    StringPool names(StringPool::kNamesOnly);
    const uint32_t app = names.Add("/src/app.c");
    const uint32_t strings = w.AddStrings(".linenames", names);
    w.AddLineTable(".line", 1, strings, {{0, 7, app}, {4, 8, app}});
  }

  void Load(const std::string& symbolFile) {
    if (!symbolFile.empty()) WriteTextFile(load.dir.File("prog.dbi"), symbolFile);
    CapturedMessages captured;
    ASSERT_EQ(load.Run(w), C_ElfLoader::kOk);
    messages = captured.Text();
  }
  C_Scope* GlobalScope() { return load.db.m_ScopeTable.Root()->m_NextSibling; }
  C_Scope* CodeScope(uint32_t address) {
    return static_cast<C_Scope*>(load.db.m_ScopeTable.FindScope(address >> 16, address & 0xFFFF));
  }

  OcdWriter w;
  DirectLoad load;
  std::string messages;
};

TEST_F(IniSymbolImport, GlobalSymbolsWithTheirMergeTypes) {
  Load("[Global]\nSymbolCount=2\nSymbol0=count, mword, 10, 2\nSymbol1=flags\tMDWORD 0x20 3\n");
  const C_Symbol* count = GlobalScope()->FindOwnSymbol("COUNT");
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->m_AddressHigh, 2u);
  EXPECT_EQ(count->m_AddressLow, 0x10u);
  EXPECT_EQ(count->m_StorageClass, 8);
  EXPECT_EQ(count->m_MemSpace, 0x10000000u);
  ASSERT_NE(count->m_Type, nullptr);
  EXPECT_STREQ(count->m_Type->GetName(), "merge_word");
  const C_Symbol* flags = GlobalScope()->FindOwnSymbol("FLAGS");
  ASSERT_NE(flags, nullptr);
  EXPECT_STREQ(flags->m_Type->GetName(), "merge_dword");
  EXPECT_EQ(GlobalScope()->FindOwnSymbol("count"), nullptr);  // names are upper case
  EXPECT_EQ(load.db.m_LoadReport.symbolsImported, 2u);
  EXPECT_EQ(load.db.m_LoadReport.symbolFile, load.dir.File("prog.dbi"));
}

TEST_F(IniSymbolImport, FileSymbolsGoToTheModuleOfTheFirstLineWithCode) {
  Load("[Global]\nFileCount=2\n"
       "[File0]\nFilename=/src/app.c\nSymbolCount=1\nSymbol0=port mbyte 4 1\n"
       "[File1]\nFilename=/src/unknown.c\nSymbolCount=1\nSymbol0=lost mbyte 4 1\n");
  C_Scope* app = CodeScope(kText);
  ASSERT_NE(app, nullptr);
  const C_Symbol* port = app->FindOwnSymbol("PORT");
  ASSERT_NE(port, nullptr);
  EXPECT_STREQ(port->m_Type->GetName(), "merge_byte");
  EXPECT_EQ(CodeScope(kData)->FindOwnSymbol("PORT"), nullptr);
  EXPECT_EQ(GlobalScope()->FindOwnSymbol("PORT"), nullptr);
  EXPECT_EQ(load.db.m_LoadReport.symbolsImported, 1u);
}

TEST_F(IniSymbolImport, WithoutASymbolFileNothingChanges) {
  Load("");
  EXPECT_EQ(load.db.m_LoadReport.symbolFile, "");
  EXPECT_EQ(load.db.m_LoadReport.symbolsImported, 0u);
  EXPECT_EQ(messages, "");
}
}  // namespace
