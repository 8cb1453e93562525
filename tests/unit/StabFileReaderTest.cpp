// The assembler stab files: the settings that list them, the directive lines, the
// interpreter's files, lines, functions and scopes, and the symbols of their strings.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "LoaderTestSupport.h"
#include "asmstab/StabFileReader.h"
#include "database/DBGInfoDB.h"
#include "database/FunctionEntry.h"

namespace {
using namespace ocdtest;

// ---- directive lines ----------------------------------------------------------------

TEST(StabLine, SplitFields) {
  // Each case pairs a text with the fields SplitFields gives for ','. A text with no separator
  // gives no fields at all, not one. Empty fields at either end or between two separators are
  // kept, so in these cases n separators give n+1 fields.
  const struct {
    const char* text;
    std::vector<std::string_view> fields;
  } cases[] = {
      {"no separator", {}},
      {"a,b", {"a", "b"}},
      {",a,,b,", {"", "a", "", "b", ""}},
      {",", {"", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SplitFields(c.text, ','), c.fields);
  }
}

TEST(StabLine, DirectivesAndTheirOperands) {
  // Each case gives the record ParseStabLine should build, if any. stabString is the quoted text,
  // empty for .stabn, and valueText is the last operand kept as text. In "  .stabn 68,0,12,LM3"
  // the seven characters cut are "  .stab", so the type is read from "n 68,...", which atoi makes
  // 0. For 324 and 65537, 0x144 keeps 0x44 = 68 and 0x10001 keeps 1.
  const struct {
    const char* line;
    bool record;
    std::string stabString;
    uint8_t type;
    uint16_t desc;
    std::string valueText;
  } cases[] = {
      {".stabs \"main.c\",100,0,2,Ltext0", true, "main.c", 100, 0, "Ltext0"},
      {"\t.stabs\t\"x:G1\",32,0,0,0", true, "x:G1", 32, 0, "0"},
      {".stabn 68,0,12,LM3", true, "", 68, 12, "LM3"},
      {".stabn\t68,0,12,LM3", true, "", 68, 12, "LM3"},
      // The first seven characters go; atoi skips the tab that is left.
      {"\t.stabn\t68,0,12,LM3", true, "", 68, 12, "LM3"},
      // Two characters in front: the type operand starts inside the directive's name.
      {"  .stabn 68,0,12,LM3", true, "", 0, 12, "LM3"},
      // ".stabs" is tested first.
      {".stabs \".stabn\",36,0,0,f", true, ".stabn", 36, 0, "f"},
      {".stabn 324,0,65537,x", true, "", 68, 1, "x"},  // truncated to 8 and 16 bits
      {"label: nop", false, "", 0, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    bool tooFew = true;
    // tooFew starts true, so the check after the call shows ParseStabLine sets it false for every
    // one of these lines, the non-directive "label: nop" included.
    const auto record = ParseStabLine(c.line, &tooFew);
    EXPECT_FALSE(tooFew);
    ASSERT_EQ(record.has_value(), c.record);
    if (!record) continue;
    EXPECT_EQ(record->stabString, c.stabString);
    EXPECT_EQ(record->type, c.type);
    EXPECT_EQ(record->desc, c.desc);
    EXPECT_EQ(record->valueText, c.valueText);
  }
}

TEST(StabLine, DirectivesWithoutTheirOperandsGiveNoRecord) {
  for (const char* line : {".stabs \"unterminated,100,0,0,x", ".stabs \"a\",128,0,0", ".stabs",
                           ".stabn 68,0,12", ".stabn", ".stabs \"a\"b\",1,2,3,4"}) {
    SCOPED_TRACE(line);
    // Each line starts with a directive yet gives no record. tooFew starts false, so the check
    // shows the parser itself reports the shortfall, which sets these apart from a line that is no
    // directive at all.
    bool tooFew = false;
    EXPECT_FALSE(ParseStabLine(line, &tooFew).has_value());
    EXPECT_TRUE(tooFew);
  }
}

// ---- the settings that list the stab files ------------------------------------------

TEST(StabFileList, FromTheFirstReleaseFolder) {
  // Two nested Code_Release folders, each with its own settings; the program lies in the inner
  // one.
  ScratchDir dir;
  const std::string first = dir.File("Code_Release");
  const std::string second = first + "/x/Code_Release";
  std::filesystem::create_directories(second);
  WriteTextFile(first + "/setting.release",
                "[Stab File]\nFile0=a.stab\nFile2=c.stab\n[Other]\nFile1=b.stab\n");
  // The inner folder's settings name wrong.stab, which must not show in the list read for a
  // program inside it: the outer, first Code_Release along the path is the one read.
  WriteTextFile(second + "/setting.release", "[Stab File]\nFile0=wrong.stab\n");
  // File1 is missing in its section: File2 is never asked for.
  EXPECT_EQ(C_StabFileReader::GetStabFileList(second + "/prog.ocd"),
            std::vector<std::string>{"a.stab"});
  // A path with no Code_Release folder gives an empty list, not an error.
  EXPECT_TRUE(C_StabFileReader::GetStabFileList(dir.File("prog.ocd")).empty());
  // The same folder name spelled in lower case finds no settings either.
  EXPECT_TRUE(C_StabFileReader::GetStabFileList(dir.File("code_release/prog.ocd")).empty());
}

TEST(StabFileList, ValuesAreCutTo779Characters) {
  ScratchDir dir;
  std::filesystem::create_directories(dir.File("Code_Release"));
  // 900 characters go in and 779 come out: a longer value is cut, not rejected.
  const std::string longName(900, 'n');
  WriteTextFile(dir.File("Code_Release/setting.release"), "[Stab File]\nFile0=" + longName + "\n");
  const auto files = C_StabFileReader::GetStabFileList(dir.File("Code_Release/prog.ocd"));
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0], std::string(779, 'n'));
}

// ---- the interpreter ----------------------------------------------------------------

// A reader over a fresh database with its global scope, labels given by the test.
class StabFileTest : public ::testing::Test {
 protected:
  // Opens a scope over every address, as the load driver does. It becomes the root's next sibling,
  // which GlobalScope returns and where globals without a function land.
  StabFileTest() { db.m_ScopeTable.AddScope(0, 0, DBGINFO_OPEN_END, DBGINFO_OPEN_END, 0); }

  // Values are full addresses: 0x12000 splits into bank 1 and offset 0x2000 wherever the reader
  // files it.
  void Label(const char* name, uint32_t value) { labels.emplace(name, value); }
  // Lines of a stab file, read through all three passes.
  void Read(const std::string& text) {
    // Each call overwrites the same file, and the messages printed while it is read are added to
    // those of earlier calls.
    const std::string path = dir.File("unit.stab");
    WriteTextFile(path, text);
    CapturedMessages captured;
    reader.ParseStabFile(path);
    messages += captured.Text();
  }
  // Interprets one line directly, with no file and no pre-pass, and stops the test if the line
  // gives no record.
  void Directive(const char* line) {
    const auto record = ParseStabLine(line);
    ASSERT_TRUE(record.has_value()) << line;
    reader.InterpretStab(*record);
  }
  // entry starts null, so a name that is not found gives nullptr.
  C_FunctionEntry* Function(const char* name) {
    I_FunctionEntry* entry = nullptr;
    db.m_FunctionTable.FindByName(name, &entry);
    return static_cast<C_FunctionEntry*>(entry);
  }
  // Gives the innermost scope holding the address; a function's inner scope is found before its
  // outer one.
  C_Scope* ScopeAt(uint32_t bank, uint32_t offset) {
    return static_cast<C_Scope*>(db.m_ScopeTable.FindScope(bank, offset));
  }
  // The scope the load driver opens first, after the table's own root.
  C_Scope* GlobalScope() { return db.m_ScopeTable.Root()->m_NextSibling; }
  // Looks only in the global scope's own symbols, not in any scope below it.
  const C_Symbol* Global(const char* name) { return GlobalScope()->FindOwnSymbol(name); }

  ScratchDir dir;
  C_DBGInfoDB db;
  LabelValues labels;
  // Declared after db and labels, so both are constructed before the reader is given them.
  C_StabFileReader reader{db, labels};
  std::string messages;
};

// Two functions in one unit. The first .stabs names a directory, ending in '/', and files no
// source. One function is marked F and one f, line values are label differences, and the nameless
// type-100 record ends the unit at Letext0.
constexpr const char* kTwoFunctions =
    ".stabs \"/src/\",100,0,2,Ltext0\n"
    ".stabs \"main.c\",100,0,2,Ltext0\n"
    ".stabs \"first:F(0,1)\",36,0,0,first\n"
    ".stabn 68,0,3,LM1-LFBB1\n"
    ".stabn 68,0,4,LM2-LFBB1\n"
    ".stabs \"second:f(0,1)\",36,0,0,second\n"
    ".stabn 68,0,9,LM3-LFBB2\n"
    ".stabs \"\",100,0,0,Letext0\n";

TEST_F(StabFileTest, FunctionsLinesAndTheirEnds) {
  Label("Ltext0", 0x12000);
  Label("first", 0x12000);
  Label("LM1", 0x12000);
  Label("LM2", 0x12006);
  Label("second", 0x12010);
  Label("LM3", 0x12013);
  Label("Letext0", 0x12020);
  Read(kTwoFunctions);

  EXPECT_EQ(SourceFiles(db.m_SourceFileTable), std::vector<std::string>{"main.c"});
  C_FunctionEntry* first = Function("first");
  C_FunctionEntry* second = Function("second");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // The second function's start closes the first one just before it; the end of the
  // file closes the second.
  EXPECT_EQ(first->m_BeginBank, 1u);
  // The first function begins at offset 0x2000 of bank 1 and ends at 0x200F, one below second's
  // 0x2010. Second ends at 0x201F, one below Letext0's 0x12020.
  EXPECT_EQ(first->m_BeginOffset, 0x2000u);
  EXPECT_EQ(first->m_EndOffset, 0x200Fu);
  EXPECT_EQ(first->m_BodyEndOffset, 0x200Fu);
  EXPECT_EQ(second->m_BeginOffset, 0x2010u);
  EXPECT_EQ(second->m_EndOffset, 0x201Fu);
  EXPECT_EQ(first->m_FileIndex, 0u);
  I_FunctionEntry* byAddress = nullptr;
  // 0x2015 lies in second's range, 0x2010 to 0x201F.
  ASSERT_EQ(db.m_FunctionTable.FindByAddress(1, 0x2015, &byAddress), DBGINFO_FOUND);
  EXPECT_EQ(byAddress, second);

  // Each line is filed with size 100 and gets its size from the next one.
  uint32_t bank = 0, offset = 0, size = 0;
  ASSERT_EQ(db.m_SourceLineTable.GetAddressByLine(0, 3, &bank, &offset, &size), DBGINFO_FOUND);
  EXPECT_EQ(offset, 0x2000u);
  EXPECT_EQ(size, 6u);
  ASSERT_EQ(db.m_SourceLineTable.GetAddressByLine(0, 4, &bank, &offset, &size), DBGINFO_FOUND);
  EXPECT_EQ(size, 0xDu);
  ASSERT_EQ(db.m_SourceLineTable.GetAddressByLine(0, 9, &bank, &offset, &size), DBGINFO_FOUND);
  EXPECT_EQ(size, 100u);
  // The unit's closing record leaves neither an open file nor a waiting function behind.
  EXPECT_TRUE(reader.State().fileStack.empty());
  EXPECT_TRUE(reader.State().functionQueue.empty());
}

TEST_F(StabFileTest, EachFunctionHasAnOuterAndAnInnerScope) {
  Label("first", 0x12000);
  Label("second", 0x12010);
  Label("Letext0", 0x12020);
  Read(kTwoFunctions);
  // Only function and end labels are given here, so the LM labels are unknown. 0x2004 lies in the
  // first function, and the scope found there is the inner one.
  C_Scope* inner = ScopeAt(1, 0x2004);
  ASSERT_NE(inner, nullptr);
  ASSERT_NE(inner->m_Parent, nullptr);
  C_Scope* outer = inner->m_Parent;
  EXPECT_EQ(outer->m_Parent, GlobalScope());
  for (const C_Scope* scope : {inner, outer}) {
    EXPECT_EQ(scope->m_Begin.offset, 0x2000u);
    EXPECT_EQ(scope->m_End.offset, 0x200Fu);
  }
  // 0x2018 falls in the second function, whose scope starts at its label's 0x2010.
  EXPECT_EQ(ScopeAt(1, 0x2018)->m_Begin.offset, 0x2010u);
}

TEST_F(StabFileTest, OnlyAFunctionRecordStartsAFunction) {
  // Type 36 with a lower-case f starts a function; an F string under type 32 does not.
  Read(".stabs \"main.c\",100,0,2,t\n"
       ".stabs \"lower:f(0,1)\",36,0,0,lower\n"
       ".stabs \"notfun:F(0,1)\",32,0,0,notfun\n");
  EXPECT_NE(Function("lower"), nullptr);
  EXPECT_EQ(Function("notfun"), nullptr);
}

TEST_F(StabFileTest, RecordsOutsideEverySourceFileAreLeftOut) {
  // With no type-100 record opening a file first, neither the function nor the line is filed. The
  // stray 162 and the closing 100 record make nothing either.
  Read(".stabn 68,0,3,x\n"
       ".stabs \"early:F(0,1)\",36,0,0,early\n"
       ".stabn 162,0,0,0\n"
       ".stabs \"\",100,0,0,end\n");
  EXPECT_EQ(Function("early"), nullptr);
  EXPECT_EQ(db.m_SourceLineTable.RecordCount(), 0u);
}

TEST_F(StabFileTest, AShortDirectiveIsNamedAndSkipped) {
  Read(".stabs \"main.c\",100,0,2,t\n"
       ".stabn 68,0\n");
  EXPECT_NE(messages.find("unit.stab line 2: directive without all its operands"),
            std::string::npos)
      << messages;
  // Only the complete first line counts as a directive; the short second one is reported with its
  // file name and line number and left out.
  EXPECT_EQ(db.m_LoadReport.stabFiles.size(), 1u);
  EXPECT_EQ(db.m_LoadReport.stabFiles[0].directives, 1u);
}

TEST_F(StabFileTest, IncludedFilesAndTheFileStack) {
  Read(".stabs \"main.c\",100,0,2,t\n"
       ".stabs \"defs.h\",130,0,0,0\n"
       ".stabs \"notes.txt\",130,0,0,0\n"
       ".stabn 162,0,0,0\n"
       ".stabs \"inline.h\",132,0,0,0\n");
  // "notes.txt" is neither ".c" nor ".h": no file, no stack entry.
  EXPECT_EQ(SourceFiles(db.m_SourceFileTable),
            (std::vector<std::string>{"main.c", "defs.h", "inline.h"}));
  // main.c takes index 0 and defs.h 1. notes.txt gets none, so inline.h takes 2, and its type 132
  // shows as the entry's kind 0x84.
  const auto& stack = reader.State().fileStack;
  ASSERT_EQ(stack.size(), 1u);  // defs.h popped; the included name replaced main.c's entry
  EXPECT_EQ(stack[0].kind, 0x84u);
  EXPECT_EQ(stack[0].fileIndex, 2u);
  EXPECT_EQ(reader.State().currentFile, 2u);
}

TEST_F(StabFileTest, LabelsByTheTextBeforeAMinus) {
  Label("Lscope1", 0x12345);
  Label("4", 0x44);
  // Only the text before the first '-' is looked up, and it must match a label whole: "Lscope"
  // does not find "Lscope1", and an unknown name gives 0.
  EXPECT_EQ(reader.ResolveLabelValue("Lscope1-LFBB1"), 0x12345u);
  EXPECT_EQ(reader.ResolveLabelValue("Lscope1"), 0x12345u);
  EXPECT_EQ(reader.ResolveLabelValue("Lscope"), 0u);
  EXPECT_EQ(reader.ResolveLabelValue("12"), 0u);  // a number is a label name too
  EXPECT_EQ(reader.ResolveLabelValue("4-x"), 0x44u);
}

// ---- symbols of the stab strings ------------------------------------------------------

TEST_F(StabFileTest, GlobalsTakeTheirLabels) {
  // Global x takes the address of label "x$" and xy that of "xy": the label "xy" does not capture
  // x. 0x20010 splits into high half 2 and low half 0x10, with storage class 2.
  Label("x$", 0x20010);
  Label("xy", 0x30020);
  Directive(".stabs \"x:G1\",32,0,0,0");
  Directive(".stabs \"xy:G1\",32,0,0,0");
  const C_Symbol* x = Global("x");
  const C_Symbol* xy = Global("xy");
  ASSERT_NE(x, nullptr);
  ASSERT_NE(xy, nullptr);
  EXPECT_EQ(x->m_AddressHigh, 2u);
  EXPECT_EQ(x->m_AddressLow, 0x10u);
  EXPECT_EQ(x->m_StorageClass, 2);
  EXPECT_EQ(x->m_MemSpace, 0x10010000u);
  EXPECT_EQ(xy->m_AddressHigh, 3u);
  EXPECT_EQ(xy->m_AddressLow, 0x20u);
}

// The cut lies between 0x109F and 0x10A0: below it the space is 0x10000000, from it up 0x10010000.
// A value marked negative takes 0x10000000 however large, so the two 0xFFFFFFFC cases differ only
// in that flag.
TEST_F(StabFileTest, MemorySpaceFollowsTheValue) {
  const struct {
    uint32_t value;
    bool negative;
    uint32_t memSpace;
  } cases[] = {
      {0x109F, false, 0x10000000}, {0x10A0, false, 0x10010000},
      {0xFFFFFFFC, true, 0x10000000}, {0xFFFFFFFC, false, 0x10010000},
  };
  for (const auto& c : cases) {
    C_Symbol symbol;
    // Storage class 8 and no type. The value is split into its high and low 16 bits whatever the
    // space.
    C_StabFileReader::FillStabSymbol(symbol, 8, "n", nullptr, c.value, c.negative);
    EXPECT_EQ(symbol.m_MemSpace, c.memSpace) << std::hex << c.value;
    EXPECT_EQ(symbol.m_AddressHigh, c.value >> 16);
    EXPECT_EQ(symbol.m_AddressLow, c.value & 0xFFFF);
  }
}

TEST_F(StabFileTest, LocalsWaitForTheirBlock) {
  Label("f", 0x12000);
  Label("LBB", 0x12004);
  Label("LBE", 0x1200C);
  // below and far, read before the first 192, land in the scope at the function's start; inner,
  // read after it, lands in the block at 0x2004. below's -4 is 0xFFFFFFFC and negative, giving
  // space 0x10000000 and halves 0xFFFF and 0xFFFC. far's 4300 is 0x10CC, at or above 0x10A0,
  // giving 0x10010000.
  Read(".stabs \"main.c\",100,0,2,f\n"
       ".stabs \"f:F(0,1)\",36,0,0,f\n"
       ".stabs \"below:(0,1)\",128,0,0,-4\n"
       ".stabs \"far:(0,1)\",128,0,0,4300\n"
       ".stabn 192,0,0,LBB-f\n"
       ".stabs \"inner:(0,1)\",128,0,0,-8\n"
       ".stabn 192,0,0,LBB-f\n"
       ".stabn 224,0,0,LBE-f\n"
       ".stabn 224,0,0,LBE-f\n");
  // The pre-pass read the same local strings and made nothing of them.
  C_Scope* function = ScopeAt(1, 0x2000);
  ASSERT_NE(function, nullptr);
  // Two symbols, not four: below and far are filed once, though the pre-pass also read their
  // strings.
  EXPECT_EQ(function->SymbolCount(), 2u);
  const C_Symbol* below = function->FindOwnSymbol("below");
  ASSERT_NE(below, nullptr);
  EXPECT_EQ(below->m_StorageClass, 8);
  EXPECT_EQ(below->m_MemSpace, 0x10000000u);
  EXPECT_EQ(below->m_AddressHigh, 0xFFFFu);
  EXPECT_EQ(below->m_AddressLow, 0xFFFCu);
  EXPECT_EQ(function->FindOwnSymbol("far")->m_MemSpace, 0x10010000u);
  // The nested block has a scope of its own, ended just before its end label.
  C_Scope* block = ScopeAt(1, 0x2004);
  ASSERT_NE(block, function);
  EXPECT_NE(block->FindOwnSymbol("inner"), nullptr);
  // LBE at 0x1200C ends the block at offset 0x200B.
  EXPECT_EQ(block->m_End.offset, 0x200Bu);
}

TEST_F(StabFileTest, FileStaticsJoinEveryFunctionsOuterScope) {
  Label("f", 0x12000);
  Label("g", 0x12010);
  Label("counter", 0x20000);
  Read(".stabs \"main.c\",100,0,2,f\n"
       ".stabs \"f:F(0,1)\",36,0,0,f\n"
       ".stabs \"g:F(0,1)\",36,0,0,g\n"
       ".stabs \"counter:S(0,1)\",38,0,0,counter\n");
  for (uint32_t offset : {0x2000u, 0x2010u}) {
    // The outer scope is the parent of the scope found at each function's start. In both, counter
    // at 0x20000 gives high half 2 and storage class 2.
    C_Scope* outer = ScopeAt(1, offset)->m_Parent;
    const C_Symbol* counter = outer->FindOwnSymbol("counter");
    ASSERT_NE(counter, nullptr) << std::hex << offset;
    EXPECT_EQ(counter->m_AddressHigh, 2u);
    EXPECT_EQ(counter->m_StorageClass, 2);
  }
}

// Every string is defined with label val at 0x20002. storageClass is what the symbol gets, or 0
// where nothing is made, as for the e and r forms. Even a constant with no '=' or an unknown
// letter is made with class 1, and none of them gets a type.
TEST_F(StabFileTest, Constants) {
  const struct {
    const char* string;
    int storageClass;  // 0: nothing made
  } cases[] = {
      {"k1:c=i5", 1},         {"k2:c=c65", 1},       {"k3:c=e(0,1),3", 0}, {"k4:c=r1.5", 0},
      {"k5:c='a'", 1},   {"k6:c=s\"ab", 1},     {"k7:c=s'a\\'b'", 12}, {"k8:c=sx", 1},
      {"k9:c", 1},            {"k10:c=q", 1},
  };
  Label("val", 0x20002);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.string);
    reader.DefineStabSymbol("val", c.string, 0x80, false);
    // The symbol's name is the text before the first ':'.
    const std::string name(c.string, std::string_view(c.string).find(':'));
    const C_Symbol* symbol = Global(name.c_str());
    if (c.storageClass == 0) {
      EXPECT_EQ(symbol, nullptr);
      continue;
    }
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->m_StorageClass, c.storageClass);
    EXPECT_EQ(symbol->m_Type, nullptr);
    EXPECT_EQ(symbol->m_AddressHigh, 2u);
  }
}

TEST_F(StabFileTest, TypedefsJoinTheTypeTableOnce) {
  const uint32_t before = db.m_TypeTable.GetCount();
  // The range definition adds one type, appended at index "before" and named by the typedef.
  reader.DefineStabSymbol("0", "word:t(0,1)=r(0,1);0;65535;", 0x80, false);
  ASSERT_EQ(db.m_TypeTable.GetCount(), before + 1);
  I_Type* word = db.m_TypeTable.GetType(before);
  EXPECT_STREQ(word->GetName(), "word");
  // A typedef of a type the table holds already adds nothing; a nameless one nothing.
  reader.DefineStabSymbol("0", "alias:t(0,1)", 0x80, false);
  reader.DefineStabSymbol("0", ":t(0,2)=r(0,1);0;255;", 0x80, false);
  EXPECT_EQ(db.m_TypeTable.GetCount(), before + 1);
}

// A load of "prog.ocd" in a release folder whose settings list the stab files given
// (name, text; a null text names a file that does not exist) in that order.
struct ReleaseFolderLoad : DirectLoad {
  // Files are listed as File0, File1, ... in the given order and by full path. A null text lists
  // the file without writing it.
  ReleaseFolderLoad(std::initializer_list<std::pair<const char*, const char*>> stabFiles) {
    const std::string folder = dir.File("Code_Release");
    std::filesystem::create_directories(folder);
    path = folder + "/prog.ocd";
    std::string settings = "[Stab File]\n";
    int n = 0;
    for (const auto& [name, text] : stabFiles) {
      if (text != nullptr) WriteTextFile(folder + "/" + name, text);
      settings += "File" + std::to_string(n++) + "=" + folder + "/" + name + "\n";
    }
    WriteTextFile(folder + "/setting.release", settings);
  }
};

TEST(StabFilePass, AMissingStabFileEndsTheListNotTheLoad) {
  // The settings list three files, and the second is missing. f from the first is filed, g from
  // the third is not, only one stab file is reported, and the error is printed once.
  ReleaseFolderLoad load({{"first.stab", ".stabs \"first.c\",100,0,2,f\n"
                                         ".stabs \"f:F(0,1)\",36,0,0,f\n"},
                          {"missing.stab", nullptr},
                          {"third.stab", ".stabs \"third.c\",100,0,2,g\n"
                                         ".stabs \"g:F(0,1)\",36,0,0,g\n"}});
  OcdWriter w;
  w.AddProgramData(".text", 0x12000, 0x40, 1);
  StringPool names;
  const uint32_t strings = w.AddStrings(".strtab", names);
  w.AddSymbolTable(".symtab", strings,
                   {{names.Add("f"), 0x12000, 0, LocalSymbol(), 1, 1},
                    {names.Add("g"), 0x12020, 0, LocalSymbol(), 1, 1},
                    {names.Add("shown"), 0x12030, 0, GlobalSymbol(), 0, 1}});
  // The string section was added while the pool was still empty, so its bytes are set once every
  // name is in.
  w.At(strings).data = names.Bytes();
  CapturedMessages messages;
  ASSERT_EQ(load.Run(w), C_ElfLoader::kOk);
  EXPECT_EQ(messages.Text(), "ERROR : Have Not Stabs Information (*.stab) File!\n");
  ASSERT_EQ(load.db.m_LoadReport.stabFiles.size(), 1u);
  I_FunctionEntry* entry = nullptr;
  EXPECT_EQ(load.db.m_FunctionTable.FindByName("f", &entry), DBGINFO_FOUND);
  EXPECT_EQ(load.db.m_FunctionTable.FindByName("g", &entry), DBGINFO_NOT_FOUND);
  // The sections are read all the same.
  EXPECT_NE(load.db.m_ScopeTable.Root()->m_NextSibling->FindOwnSymbol("shown"), nullptr);
}

// A name the stab files entered keeps its function, though a stab section's function of
// that name lies lower.
TEST(StabFilePass, StabFileNamesComeFirstByName) {
  ReleaseFolderLoad load(
      {{"asm.stab", ".stabs \"asm.c\",100,0,2,dup\n.stabs \"dup:F(0,1)\",36,0,0,dup\n"}});
  OcdWriter w;
  w.AddProgramData(".text", 0x12000, 0x80, 1);
  StringPool names;
  const uint32_t strings = w.AddStrings(".strtab", names);
  w.AddSymbolTable(".symtab", strings, {{names.Add("dup"), 0x12040, 0, LocalSymbol(), 1, 1}});
  w.At(strings).data = names.Bytes();
  StringPool stabStrings;
  const uint32_t stabStr = w.AddStrings(".stabstr", stabStrings);
  w.AddStab(".stab", stabStr,
            {{stabStrings.Add("c.c"), 0x64, 0, 0, 0x12000},
             {stabStrings.Add("int:t(0,1)=r(0,1);-32768;32767;"), 0x80, 0, 0, 0},
             {stabStrings.Add("dup:F(0,1)"), 0x24, 0, 0, 0x12000},
             {0, 0x24, 0, 0, 0x10},
             {0, 0x64, 0, 0, 0x12020}});
  // As above, the string bytes are set after every string is in the pool.
  w.At(stabStr).data = stabStrings.Bytes();
  ASSERT_EQ(load.Run(w), C_ElfLoader::kOk);
  I_FunctionEntry* found = nullptr;
  ASSERT_EQ(load.db.m_FunctionTable.FindByName("dup", &found), DBGINFO_FOUND);
  uint32_t bank = 0, offset = 0;
  found->GetBeginAddress(&bank, &offset);
  EXPECT_EQ(offset, 0x2040u);
  EXPECT_EQ(load.db.m_FunctionTable.GetCount(), 2u);
}

TEST_F(StabFileTest, StringsThatMakeNothing) {
  CapturedMessages captured;
  // Every one of these strings makes no symbol in the global scope. Of them, only "a::b" and "+[no
  // end:G1" are checked for their messages, and each message quotes the string.
  for (const char* text : {"", "noname", "$e:G1", ".t:G1", "a::b", "-plain:G1", "+[no end:G1"})
    reader.DefineStabSymbol("0", text, 0x20, false);
  EXPECT_EQ(GlobalScope()->SymbolCount(), 0u);
  const std::string text = captured.Text();
  EXPECT_NE(text.find("ERROR : Bad stabs string 'a::b'\n"), std::string::npos) << text;
  EXPECT_NE(text.find("ERROR : invalid symbol name \"+[no end:G1\"\n"), std::string::npos) << text;
}
}  // namespace
