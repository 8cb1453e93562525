// The binary stab section parser: record sequences as a compiler writes them, and the
// damaged ones it must survive.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LoaderTestSupport.h"
#include "database/FunctionEntry.h"
#include "stab/StabSectionParser.h"
#include "database/FunctionGroup.h"
#include "database/Type.h"

namespace {
using namespace ocdtest;

// Stab record types as these tests write them into the binary section, by their usual stab codes.
enum : uint8_t {
  GSYM = 0x20, FUN = 0x24, STSYM = 0x26, LCSYM = 0x28, RSYM = 0x40, SLINE = 0x44, SO = 0x64,
  LSYM = 0x80, BINCL = 0x82, SOL = 0x84, PSYM = 0xA0, EINCL = 0xA2, LBRAC = 0xC0, RBRAC = 0xE0,
};

// One record as a test writes it. desc carries the line number of SLINE records, value an address
// or an offset from the function, and the text goes into the section's string table.
struct Rec {
  uint8_t type;
  std::string text;
  uint16_t desc = 0;
  uint32_t value = 0;
};

// One filed line record, flattened so that whole vectors of them compare with ==. PrintTo lets
// gtest show them in hex on failure.
struct FiledLine {
  uint32_t file, line, bank, offset, size;
  bool operator==(const FiledLine&) const = default;
};
void PrintTo(const FiledLine& r, std::ostream* os) {
  *os << "{file " << r.file << ", line " << r.line << ", " << std::hex << r.bank << ":" << r.offset
      << ", size " << r.size << "}";
}

// Bank 1, offset 0x2000.
constexpr uint32_t kCode = 0x12000;

// A unit of code at 0x12000 with the given stab sections.
class StabParser : public ::testing::Test {
 protected:
  // Each call builds its own string pool and .stabstr section, so two sections never share string
  // offsets; empty texts get an offset too. Returns the .stab section's index, the number the skip
  // messages give.
  uint32_t AddSection(const std::vector<Rec>& records) {
    StringPool strings;
    std::vector<StabSpec> specs;
    for (const Rec& r : records) specs.push_back({strings.Add(r.text), r.type, 0, r.desc, r.value});
    const uint32_t table = w.AddStrings(".stabstr", strings);
    return w.AddStab(".stab", table, specs);
  }

  void Load(const std::vector<Rec>& records, int32_t family = 0) {
    AddSection(records);
    Load(family);
  }
  // The default memory space is set on the loader before the run, so globals that take it show
  // 0x10070000. Only the messages printed during the run are kept.
  void Load(int32_t family = 0) {
    load = std::make_unique<DirectLoad>(family);
    load->loader.m_DefaultMemSpace = 0x10070000;
    CapturedMessages captured;
    ASSERT_EQ(load->Run(w), C_ElfLoader::kOk);
    messages = captured.Text();
  }

  C_DBGInfoDB& Db() { return load->db; }
  // The function of that name as filed by address.
  C_FunctionEntry* Function(const char* name) {
    // Searched through the groups, as filed by address, and not through the name index. A function
    // is found here even where FindByName prefers another of the same name.
    for (const auto& group : Db().m_FunctionTable.GetGroups())
      for (C_FunctionEntry* entry : group->m_Entries)
        if (std::string(entry->m_Name) == name) return entry;
    return nullptr;
  }
  // Records come in bank, section and record order.
  std::vector<FiledLine> Runs() {
    std::vector<FiledLine> runs;
    for (const auto& bank : Db().m_SourceLineTable.Banks())
      for (const auto& section : bank->m_Sections)
        for (const LineRecord* r : section->m_Records)
          runs.push_back({r->fileIndex, r->line, r->bank, r->offset, r->size});
    return runs;
  }
  std::vector<std::string> Files() { return SourceFiles(Db().m_SourceFileTable); }
  // The code sections' scopes come first among the global scope's children, so the
  // host's FindScope meets them before the scopes of the stab sections: look in the
  // scopes of the latest file instead, the way FindScope walks.
  C_Scope* FileScope() { return load->loader.m_StabParser->State().fileScope; }
  // Descends into the first child whenever a scope holds the address, and otherwise moves to the
  // next sibling. The last scope found is the deepest that holds it.
  C_Scope* ScopeAt(uint32_t bank, uint32_t offset) {
    C_Scope* found = nullptr;
    for (C_Scope* s = FileScope(); s != nullptr;) {
      if (s->Contains(bank, offset) != 0) {
        found = s;
        s = s->m_FirstChild;
      } else {
        s = s->m_NextSibling;
      }
    }
    return found;
  }

  OcdWriter w;
  // Its index goes into symbol table entries as their section.
  uint32_t text = w.AddProgramData(".text", kCode, 0x1000, 1);
  std::unique_ptr<DirectLoad> load;
  std::string messages;
};

// Defines type (0,1) as a 32-bit signed range. Most units read it first so that later "(0,1)"
// references resolve.
constexpr const char* kInt = "int:t(0,1)=r(0,1);-2147483648;2147483647;";
// The start of the messages when a section fails as a whole.
const char* const kFailed =
    "ERROR : PROGBITS_Stab_Handler error!\nERROR : Dispatcher error in section  ";

TEST_F(StabParser, EmptySectionOnlyRepeatsTheBuiltinTypes) {
  // An empty stab section leaves the table at its 22 types and files nothing.
  Load(std::vector<Rec>{});
  EXPECT_EQ(messages, "");
  EXPECT_EQ(Db().m_TypeTable.GetCount(), 22u);
  EXPECT_EQ(Files(), std::vector<std::string>{});
}

TEST_F(StabParser, SourceFilesOpenTheFileScopeAndLineSectionAtTheUnitStart) {
  // The directory record files nothing, "prog.app" is filed as "prog", and the nameless record at
  // kCode + 0x100 ends the unit. The file scope and the line section both span 0x2000 to 0x20FF.
  Load({{SO, "/src/", 0, kCode}, {SO, "main.c", 0, kCode}, {SO, "prog.app", 0, kCode},
        {SO, "", 0, kCode + 0x100}});
  EXPECT_EQ(messages, "");
  EXPECT_EQ(Files(), (std::vector<std::string>{"main.c", "prog"}));
  EXPECT_EQ(Db().m_SourceLineTable.GetFileTableCount(), 2);
  const C_Scope* file = FileScope();
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->m_Begin, (AddressPair{1, 0x2000}));
  EXPECT_EQ(file->m_End, (AddressPair{1, 0x20FF}));
  const auto& banks = Db().m_SourceLineTable.Banks();
  ASSERT_EQ(banks.size(), 1u);
  ASSERT_EQ(banks[0]->m_Sections.size(), 1u);
  EXPECT_EQ(banks[0]->m_Sections[0]->m_Begin, 0x2000u);
  EXPECT_EQ(banks[0]->m_Sections[0]->m_End, 0x20FFu);
}

TEST_F(StabParser, LinesOfAFunction) {
  Load({{SO, "main.c", 0, kCode}, {LSYM, kInt}, {FUN, "main:F(0,1)", 0, kCode},
        {SLINE, "", 10, 0}, {SLINE, "", 10, 2}, {SLINE, "", 11, 5}, {SO, "", 0, kCode + 0x40}});
  EXPECT_EQ(messages, "");
  EXPECT_EQ(Runs(), (std::vector<FiledLine>{{0, 10, 1, 0x2000, 5}, {0, 11, 1, 0x2005, 0x3B}}));
  const C_FunctionEntry* main = Function("main");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->m_Line, 10u);
  EXPECT_EQ(main->m_BeginBank, 1u);
  EXPECT_EQ(main->m_BeginOffset, 0x2000u);
}

// A function in another bank, or below the last line, starts a new run of code: the
// previous line keeps the size it was filed with (up to the unit's end) instead of a
// difference that wraps around.
TEST_F(StabParser, LineBeforeABankJumpOrBelowItKeepsItsSize) {
  Load({{SO, "main.c", 0, 0x1FFF0}, {LSYM, kInt}, {FUN, "a:F(0,1)", 0, 0x1FFF0},
        {SLINE, "", 5, 0}, {FUN, "b:F(0,1)", 0, 0x20010}, {SLINE, "", 9, 0},
        {FUN, "c:F(0,1)", 0, 0x20000}, {SLINE, "", 12, 0}, {SO, "", 0, 0x20040}});
  EXPECT_EQ(messages, "");
  EXPECT_EQ(Runs(), (std::vector<FiledLine>{
                        {0, 5, 1, 0xFFF0, 0x50}, {0, 9, 2, 0x10, 0x30}, {0, 12, 2, 0, 0x40}}));
}

// The same in a later bank at a higher offset: the offsets alone would give a size.
TEST_F(StabParser, LineBeforeAFunctionInALaterBankKeepsItsSize) {
  Load({{SO, "main.c", 0, 0x10000}, {LSYM, kInt}, {FUN, "a:F(0,1)", 0, 0x10000},
        {SLINE, "", 5, 0}, {SLINE, "", 6, 0x10}, {FUN, "b:F(0,1)", 0, 0x20100},
        {SLINE, "", 9, 0}, {SO, "", 0, 0x20200}});
  EXPECT_EQ(messages, "");
  EXPECT_EQ(Runs(), (std::vector<FiledLine>{
                        {0, 5, 1, 0, 0x10}, {0, 6, 1, 0x10, 0x101F0}, {0, 9, 2, 0x100, 0x100}}));
}

TEST_F(StabParser, FunctionBodyParametersAndBlocks) {
  // Block values are offsets from f. The outer LBRAC at 4 and RBRAC at 0x20 bound the body, 0x2004
  // to 0x2020, and the inner pair at 8 and 0x10 gives a scope ending at 0x200F. Parameters keep
  // their order. x, read before the first LBRAC, joins the body; y, read after it, joins the inner
  // block.
  Load({{SO, "main.c", 0, kCode}, {LSYM, kInt}, {FUN, "f:F(0,1)", 0, kCode},
        {PSYM, "a:p(0,1)", 0, 8}, {PSYM, "b:p(0,1)", 0, 12}, {SLINE, "", 3, 0},
        {LSYM, "x:(0,1)", 0, 0xFFFFFFFC}, {LBRAC, "", 0, 4}, {LSYM, "y:(0,1)", 0, 0xFFFFFFF8},
        {LBRAC, "", 0, 8}, {RBRAC, "", 0, 0x10}, {RBRAC, "", 0, 0x20},
        {SO, "", 0, kCode + 0x40}});
  EXPECT_EQ(messages, "");
  C_FunctionEntry* f = Function("f");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->m_BodyBeginOffset, 0x2004u);
  EXPECT_EQ(f->m_BodyEndOffset, 0x2020u);
  EXPECT_EQ(f->m_EndOffset, 0x2027u);
  EXPECT_EQ(f->m_EndBank, 1u);
  EXPECT_EQ(f->m_FrameFlag, 1u);
  ASSERT_EQ(f->m_Parameters.size(), 2u);
  EXPECT_STREQ(f->m_Parameters[0].name, "a");
  EXPECT_STREQ(f->m_Parameters[1].name, "b");

  const C_Scope* body = ScopeAt(1, 0x2004);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->m_Begin, (AddressPair{1, 0x2004}));
  EXPECT_EQ(body->m_End, (AddressPair{1, 0x2020}));
  for (const char* name : {"a", "b", "x"}) EXPECT_NE(body->FindOwnSymbol(name), nullptr) << name;
  EXPECT_EQ(body->FindOwnSymbol("y"), nullptr);
  const C_Symbol* x = body->FindOwnSymbol("x");
  EXPECT_EQ(x->m_StorageClass, 8);
  EXPECT_EQ(x->m_AddressLow, 0xFFFFFFFBu);

  const C_Scope* inner = ScopeAt(1, 0x2008);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->m_Parent, body);
  EXPECT_EQ(inner->m_End, (AddressPair{1, 0x200F}));
  EXPECT_NE(inner->FindOwnSymbol("y"), nullptr);
  // Found through the enclosing block.
  EXPECT_NE(const_cast<C_Scope*>(inner)->FindSymbol("a"), nullptr);
}

TEST_F(StabParser, ContinuedLocalStringIsParsedOnce) {
  // In C++ source "\\\\" is two backslashes, which continue the string into the next record. The
  // joined text defines pt with fields x and y, and the continuing record is not read again on its
  // own.
  Load({{SO, "main.c", 0, kCode}, {LSYM, kInt},
        {LSYM, "pt:T(0,2)=s8x:(0,1),0,32;\\\\"}, {LSYM, "y:(0,1),32,32;;"},
        {SO, "", 0, kCode + 0x40}});
  EXPECT_EQ(messages, "");
  C_Type* pt = static_cast<C_Type*>(Db().m_TypeTable.FindType("pt", DBGINFO_ANY_FLAGS));
  ASSERT_NE(pt, nullptr);
  EXPECT_EQ(pt->GetFieldCount(), 2u);
  EXPECT_NE(pt->GetFieldType("y"), nullptr);
}

TEST_F(StabParser, ContinuationBeyondTheScratchBufferFails) {
  std::vector<Rec> records{{SO, "main.c", 0, kCode}};
  // Five continued pieces of about 20000 characters each overrun the scratch buffer, so the
  // section fails before its last record.
  for (int i = 0; i < 5; ++i) records.push_back({LSYM, std::string(20000, 'a') + "\\\\"});
  records.push_back({LSYM, "end"});
  Load(records);
  EXPECT_EQ(messages.rfind(kFailed, 0), 0u) << messages;
  EXPECT_EQ(Files(), std::vector<std::string>{"main.c"});  // what came before stays
}

TEST_F(StabParser, GlobalTakesItsAddressFromTheLinkersSymbol) {
  // The global's stab string carries no address. With a symbol "_count" at 0x20100 it takes high
  // half 2 and low 0x100; without one, high 3 and low 0. The writer is rebuilt each time, so the
  // two runs do not share one file.
  for (const bool withLinkSymbol : {true, false}) {
    SCOPED_TRACE(withLinkSymbol);
    w = OcdWriter();
    text = w.AddProgramData(".text", kCode, 0x1000, 1);
    if (withLinkSymbol) {
      StringPool names;
      const uint32_t name = names.Add("_count");
      const uint32_t strtab = w.AddStrings(".strtab", names);
      w.AddSymbolTable(".symtab", strtab, {{name, 0x20100, 0, GlobalSymbol(), 0, static_cast<uint16_t>(text)}});
    }
    Load({{SO, "main.c", 0, 0x35000}, {LSYM, kInt}, {GSYM, "count:G(0,1)"}, {SO, "", 0, 0x35100}},
         6);
    EXPECT_EQ(messages, "");
    C_Symbol* count = Db().m_ScopeTable.Root()->FindOwnSymbol("count");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->m_AddressHigh, withLinkSymbol ? 2u : 3u);
    EXPECT_EQ(count->m_AddressLow, withLinkSymbol ? 0x100u : 0u);
    EXPECT_EQ(count->m_MemSpace, 0x10070000u);
  }
}

TEST_F(StabParser, StaticsGoToTheFileScopeOrTheCurrentScope) {
  // file_static at 0x12300 lands in the file scope as 1:0x2300. The LCSYM's low half keeps the
  // unsplit 0x12320.
  Load({{SO, "main.c", 0, kCode}, {LSYM, kInt}, {STSYM, "file_static:S(0,1)", 0, 0x12300},
        {FUN, "f:F(0,1)", 0, kCode}, {STSYM, "fn_static:V(0,1)", 0, 0x12310},
        {LCSYM, "bss_static:V(0,1)", 0, 0x12320}, {LBRAC, "", 0, 0}, {RBRAC, "", 0, 0x20},
        {SO, "", 0, kCode + 0x40}});
  EXPECT_EQ(messages, "");
  const C_Scope* file = FileScope();
  ASSERT_NE(file, nullptr);
  const C_Symbol* s = file->FindOwnSymbol("file_static");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->m_AddressHigh, 1u);
  EXPECT_EQ(s->m_AddressLow, 0x2300u);
  // Read while the function had no block yet: the current scope is the file's.
  const C_Symbol* v = file->FindOwnSymbol("fn_static");
  ASSERT_NE(v, nullptr);
  const C_Symbol* bss = file->FindOwnSymbol("bss_static");
  ASSERT_NE(bss, nullptr);
  EXPECT_EQ(bss->m_AddressLow, 0x12320u);  // the whole value
}

TEST_F(StabParser, IncludedFilesSwitchTheCurrentFile) {
  Load({{SO, "main.c", 0, kCode}, {LSYM, kInt}, {FUN, "f:F(0,1)", 0, kCode},
        {SLINE, "", 1, 0}, {BINCL, "inc.h"}, {SLINE, "", 2, 2}, {EINCL, ""}, {SLINE, "", 3, 4},
        {SOL, "inc.h"}, {SLINE, "", 4, 6}, {SOL, "main.c"}, {SLINE, "", 5, 8},
        {SO, "", 0, kCode + 0x10}});
  EXPECT_EQ(messages, "");
  EXPECT_EQ(Files(), (std::vector<std::string>{"main.c", "inc.h"}));
  EXPECT_EQ(Runs(), (std::vector<FiledLine>{{0, 1, 1, 0x2000, 2},
                                      {1, 2, 1, 0x2002, 2},
                                      {0, 3, 1, 0x2004, 2},
                                      {1, 4, 1, 0x2006, 2},
                                      {0, 5, 1, 0x2008, 8}}));
  EXPECT_EQ(Function("f")->m_FileIndex, 0u);
}

// Records that need a state that is not there are skipped and change nothing.
TEST_F(StabParser, RecordsWithoutTheirStateAreSkipped) {
  Load({{LSYM, kInt},
        {SLINE, "", 7, 0},                      // no function yet
        {STSYM, "early:S(0,1)", 0, 0x12300},    // no file scope yet
        {PSYM, "no symbol here"},               // the string declares nothing
        {GSYM, "ignored:c=i5"},
        {SO, "main.c", 0, kCode}, {SO, "", 0, kCode + 0x10}});
  EXPECT_EQ(messages, "");
  EXPECT_EQ(Runs(), std::vector<FiledLine>{});
  // Walks every scope by first child and next sibling, pushing nulls and skipping them, to show
  // that "early" is nowhere.
  std::vector<const C_Scope*> pending{Db().m_ScopeTable.Root()};
  while (!pending.empty()) {
    const C_Scope* scope = pending.back();
    pending.pop_back();
    if (scope == nullptr) continue;
    EXPECT_EQ(scope->FindOwnSymbol("early"), nullptr);
    pending.push_back(scope->m_FirstChild);
    pending.push_back(scope->m_NextSibling);
  }
  EXPECT_EQ(Files(), std::vector<std::string>{"main.c"});
}

TEST_F(StabParser, UnbalancedBlocksAndFunctionEndsFail) {
  const struct {
    const char* what;
    std::vector<Rec> tail;
  } cases[] = {
      {"block begin outside a function", {{LBRAC, "", 0, 0}}},
      {"block end outside a function", {{RBRAC, "", 0, 0}}},
      {"function end without a function", {{FUN, ""}}},
      {"second outermost block",
       {{FUN, "g:F(0,1)", 0, kCode + 0x40}, {LBRAC, "", 0, 0}, {RBRAC, "", 0, 8},
        {LBRAC, "", 0, 10}}},
      {"function end after the body closed",
       {{FUN, "g:F(0,1)", 0, kCode + 0x40}, {LBRAC, "", 0, 0}, {RBRAC, "", 0, 0x20}, {FUN, ""}}},
      {"named function record that is no function", {{FUN, "v:V(0,1)", 0, kCode}}},
      {"static of another kind", {{STSYM, "s:G(0,1)", 0, kCode}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    w = OcdWriter();
    text = w.AddProgramData(".text", kCode, 0x1000, 1);
    // Each tail goes between a unit start with kInt and its end, in a fresh writer. The section
    // fails with the known message, and main.c, filed before the failure, stays.
    std::vector<Rec> records{{SO, "main.c", 0, kCode}, {LSYM, kInt}};
    records.insert(records.end(), c.tail.begin(), c.tail.end());
    records.push_back({SO, "", 0, kCode + 0x100});
    Load(records);
    EXPECT_EQ(messages.rfind(kFailed, 0), 0u) << messages;
    EXPECT_EQ(Files(), std::vector<std::string>{"main.c"});
  }
}

// Every section numbers its types from 1 again, above the types already in the table.
TEST_F(StabParser, EachSectionHasItsOwnTypeNumbers) {
  // Both sections use (0,1) for their own range type, 0..255 and -128..127. The flags serve to
  // tell the two types apart.
  AddSection({{SO, "a.c", 0, kCode}, {LSYM, "alpha:t(0,1)=r(0,1);0;255;"},
              {LSYM, "a1:t(0,1)"}, {SO, "", 0, kCode + 0x10}});
  AddSection({{SO, "b.c", 0, kCode + 0x10}, {LSYM, "beta:t(0,1)=r(0,1);-128;127;"},
              {LSYM, "b1:t(0,1)"}, {SO, "", 0, kCode + 0x20}});
  Load();
  EXPECT_EQ(messages, "");
  C_TypeTable& types = Db().m_TypeTable;
  const auto flags = [&](const char* name) {
    I_Type* type = types.FindType(name, DBGINFO_ANY_FLAGS);
    EXPECT_NE(type, nullptr) << name;
    return type != nullptr ? type->GetFlags() : 0u;
  };
  // Each "(0,1)" is the type its own section defined.
  EXPECT_EQ(flags("a1"), flags("alpha"));
  EXPECT_EQ(flags("b1"), flags("beta"));
  EXPECT_NE(flags("alpha"), flags("beta"));
}

TEST_F(StabParser, RegisterAndGlobalSymbolsWaitForTheEndOfTheLoad) {
  // Both the register symbol and the global end up in the root scope; r's value 3 shows as storage
  // class 3 and as high half 3.
  Load({{SO, "main.c", 0, 0x35000}, {LSYM, kInt}, {RSYM, "r:r(0,1)", 0, 3},
        {GSYM, "g:G(0,1)"}, {SO, "", 0, 0x35100}},
       6);
  EXPECT_EQ(messages, "");
  const C_Symbol* r = Db().m_ScopeTable.Root()->FindOwnSymbol("r");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->m_StorageClass, 3);
  EXPECT_EQ(r->m_AddressHigh, 3u);
  EXPECT_NE(Db().m_ScopeTable.Root()->FindOwnSymbol("g"), nullptr);
}

// A string that cannot be read costs its record only: it is named, counted, and the
// section, the later sections and the symbol table are read.
TEST_F(StabParser, AnUnreadableStringCostsOnlyItsRecord) {
  // Record 0 of the first section cannot be read. The message gives the section's index, the
  // record number counted from 0, and the type in hex. main's two lines and util's one make the
  // three runs.
  const uint32_t first = AddSection({{LSYM, "int:t1=bu4;0;32;"}, {SO, "main.c", 0, kCode},
                                     {LSYM, kInt}, {FUN, "main:F(0,1)", 0, kCode},
                                     {SLINE, "", 3, 0}, {SLINE, "", 4, 6},
                                     {SO, "", 0, kCode + 0x20}});
  AddSection({{SO, "util.c", 0, kCode + 0x20}, {LSYM, kInt}, {FUN, "util:F(0,1)", 0, kCode + 0x20},
              {SLINE, "", 8, 0}, {SO, "", 0, kCode + 0x40}});
  StringPool names;
  const uint32_t strings = w.AddStrings(".strtab", names);
  w.AddSymbolTable(".symtab", strings, {{names.Add("counter"), 0x30000, 0, GlobalSymbol(), 0, 0}});
  w.At(strings).data = names.Bytes();
  Load();
  const std::string skipped = "stab section " + std::to_string(first) +
                              ", record 0 (type 0x80): string not readable, record skipped: "
                              "\"int:t1=bu4;0;32;\"";
  EXPECT_EQ(messages, "ERROR : " + skipped + "\n");
  EXPECT_NE(Function("main"), nullptr);
  EXPECT_NE(Function("util"), nullptr);
  EXPECT_EQ(Runs().size(), 3u);
  EXPECT_NE(Db().m_ScopeTable.Root()->FindOwnSymbol("counter"), nullptr);
  EXPECT_EQ(Db().m_LoadReport.skippedRecords, 1u);
  EXPECT_EQ(Db().m_LoadReport.firstSkipped, skipped);
}

TEST_F(StabParser, AnUnreadableDefinitionLeavesItsNumberUnbound) {
  // The structure is bound before its members are read; the failing member unbinds it,
  // so the local that refers to it cannot be read either.
  const uint32_t section = AddSection(
      {{SO, "main.c", 0, kCode}, {LSYM, kInt}, {LSYM, "pair:T(0,2)=s4a:(0,1),0,0;;"},
       {FUN, "f:F(0,1)", 0, kCode}, {LSYM, "p:(0,2)", 0, 4}, {LSYM, "n:(0,1)", 0, 8},
       {LBRAC, "", 0, 0}, {RBRAC, "", 0, 0x10}, {SO, "", 0, kCode + 0x20}});
  // Records 2 (pair) and 4 (p, which refers to (0,2)) are skipped and counted; n, which uses
  // (0,1), is kept.
  Load();
  const std::string where = "ERROR : stab section " + std::to_string(section) + ", record ";
  EXPECT_EQ(messages, where + "2 (type 0x80): string not readable, record skipped: " +
                          "\"pair:T(0,2)=s4a:(0,1),0,0;;\"\n" + where +
                          "4 (type 0x80): string not readable, record skipped: \"p:(0,2)\"\n");
  C_Scope* body = ScopeAt(1, 0x2004);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->FindOwnSymbol("p"), nullptr);
  EXPECT_NE(body->FindOwnSymbol("n"), nullptr);
  EXPECT_EQ(Db().m_LoadReport.skippedRecords, 2u);
}

TEST_F(StabParser, AnUnreadableLocalKeepsItsFunction) {
  // Only the bad local is left out: the parameter, both lines, the body end at 0x10 (0x2010) and
  // good stay.
  Load({{SO, "main.c", 0, kCode}, {LSYM, kInt}, {FUN, "f:F(0,1)", 0, kCode},
        {PSYM, "a:p(0,1)", 0, 8}, {SLINE, "", 3, 0}, {LSYM, "bad:(0,1)=k(0,1)", 0, 4},
        {LSYM, "good:(0,1)", 0, 8}, {LBRAC, "", 0, 0}, {SLINE, "", 4, 4}, {RBRAC, "", 0, 0x10},
        {SO, "", 0, kCode + 0x20}});
  EXPECT_NE(messages.find("string not readable, record skipped: \"bad:(0,1)=k(0,1)\""),
            std::string::npos)
      << messages;
  const C_FunctionEntry* f = Function("f");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->m_Parameters.size(), 1u);
  EXPECT_EQ(f->m_BodyEndOffset, 0x2010u);
  EXPECT_EQ(Runs().size(), 2u);
  C_Scope* body = ScopeAt(1, 0x2004);
  ASSERT_NE(body, nullptr);
  EXPECT_NE(body->FindOwnSymbol("good"), nullptr);
  EXPECT_NE(body->FindOwnSymbol("a"), nullptr);
  EXPECT_EQ(body->FindOwnSymbol("bad"), nullptr);
}

// A function whose record is left out takes its blocks and its end along, instead of
// making them fail as blocks outside any function would.
TEST_F(StabParser, AnUnreadableFunctionTakesItsBlocksAlong) {
  // "F3" cannot be read, so f's block pair and its nameless end record are dropped with it rather
  // than failing the section. g and one line run remain.
  Load({{SO, "main.c", 0, kCode}, {LSYM, kInt}, {FUN, "f:F3", 0, kCode}, {SLINE, "", 3, 0},
        {LBRAC, "", 0, 0}, {RBRAC, "", 0, 0x10}, {FUN, "", 0, 0x10},
        {FUN, "g:F(0,1)", 0, kCode + 0x20}, {LBRAC, "", 0, 0}, {RBRAC, "", 0, 0x10},
        {SO, "", 0, kCode + 0x40}});
  EXPECT_NE(messages.find("record 2 (type 0x24): string not readable"), std::string::npos)
      << messages;
  EXPECT_EQ(messages.find("PROGBITS_Stab_Handler error!"), std::string::npos) << messages;
  EXPECT_EQ(Function("f"), nullptr);
  EXPECT_NE(Function("g"), nullptr);
  EXPECT_EQ(Runs().size(), 1u);
}

// The load indexes the names of the stab sections' functions: of two of one name, the one
// at the lower address is found.
TEST_F(StabParser, FunctionsAreFoundByName) {
  // Each nameless FUN record with value 0x10 ends the function before it. dup lies at 0x2020 and
  // again at 0x2000, and its name finds 0x2000.
  Load({{SO, "main.c", 0, kCode}, {LSYM, kInt}, {FUN, "dup:F(0,1)", 0, kCode + 0x20},
        {FUN, "", 0, 0x10}, {FUN, "solo:F(0,1)", 0, kCode + 0x40}, {FUN, "", 0, 0x10},
        {FUN, "dup:f(0,1)", 0, kCode}, {FUN, "", 0, 0x10}, {FUN, ":F(0,1)", 0, kCode + 0x50},
        {FUN, "", 0, 0x10}, {SO, "", 0, kCode + 0x60}});
  EXPECT_EQ(messages, "");
  I_FunctionEntry* found = nullptr;
  ASSERT_EQ(Db().m_FunctionTable.FindByName("dup", &found), DBGINFO_FOUND);
  uint32_t bank = 0, offset = 0;
  found->GetBeginAddress(&bank, &offset);
  EXPECT_EQ(offset, 0x2000u);
  EXPECT_EQ(Db().m_FunctionTable.FindByName("solo", &found), DBGINFO_FOUND);
  EXPECT_EQ(Db().m_FunctionTable.FindByName("none", &found), DBGINFO_NOT_FOUND);
  // A function without a name is named " ", as every nameless stab symbol.
  ASSERT_EQ(Db().m_FunctionTable.FindByName(" ", &found), DBGINFO_FOUND);
  found->GetBeginAddress(&bank, &offset);
  EXPECT_EQ(offset, 0x2050u);
}

// Records whose string lies outside the strings are left out, and so is a partial
// record at the end; the rest of the section is read.
TEST_F(StabParser, DamagedRecordsAreLeftOut) {
  const uint32_t stab = AddSection({{SO, "main.c", 0, kCode}, {LSYM, kInt},
                                    {FUN, "f:F(0,1)", 0, kCode}, {SLINE, "", 4, 0},
                                    {SLINE, "", 5, 4}, {SO, "", 0, kCode + 0x10}});
  auto& bytes = w.At(stab).data;
  const std::vector<uint8_t> outside = StabBytes({{0x7FFF, SO, 0, 0, 0}});
  bytes.insert(bytes.begin() + 12 * 3, outside.begin(), outside.end());  // before the function
  bytes.resize(bytes.size() + 5, 0xEE);
  Load();
  EXPECT_EQ(messages, "");
  EXPECT_NE(Function("f"), nullptr);
  EXPECT_EQ(Runs(), (std::vector<FiledLine>{{0, 4, 1, 0x2000, 4}, {0, 5, 1, 0x2004, 0xC}}));
}

}  // namespace
