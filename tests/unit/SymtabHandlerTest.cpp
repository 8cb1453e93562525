// The ELF symbol-table handler: symbols with their memory spaces and addresses in the
// global scopes and in the code scopes of their module.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LoaderTestSupport.h"
#include "database/Type.h"

namespace {
using namespace ocdtest;

// The module number and load address of .text; ScopeAt(kTextAddress) finds that section's code
// scope.
constexpr uint32_t kTextModule = 1;
constexpr uint32_t kTextAddress = 0x12000;

// A program with an ordinary code section, the two DSP sections and a C_ section, each
// its own module, and one symbol table.
struct Program {
  // Members are initialized in declaration order, so the writer exists before the sections are
  // added, and the order of the sections fixes the indices that kText, kDspData, kDspCode and 4
  // refer to.
  OcdWriter w;
  StringPool names;
  uint32_t text = w.AddProgramData(".text", kTextAddress, 0x100, kTextModule);
  uint32_t dspData = w.AddProgramData("ZebDspDATA", 0x20000, 0x100, 2);
  uint32_t dspCode = w.AddProgramData("ZebDspCODE", 0x30000, 0x100, 3);
  uint32_t cSection = w.AddProgramData("C_lib", 0x40000, 0x100, 4);
  // The string section is added empty here and receives its bytes in Finish, once every name has
  // been added.
  uint32_t strtab = w.AddStrings(".strtab", names);
  std::vector<SymbolSpec> symbols;
  uint32_t symtab = 0;

  // names.Add returns the name's offset in the string section; the module number only matters for
  // local symbols.
  void Add(const std::string& name, uint32_t value, uint8_t info, uint16_t section,
           uint8_t module = 0) {
    symbols.push_back({names.Add(name), value, 0, info, module, section});
  }
  // The symbol table goes last: the string section is filled once every name is known.
  const OcdWriter& Finish() {
    // Load calls Finish itself, so a test that calls Finish first runs the writer through
    // DirectLoad directly instead of through Load, which would add a second symbol table.
    symtab = w.AddSymbolTable(".symtab", strtab, symbols);
    w.At(strtab).data = names.Bytes();
    return w;
  }
};

struct Loaded {
  std::unique_ptr<DirectLoad> load;
  std::string messages;

  C_Scope* Root() const { return load->db.m_ScopeTable.Root(); }
  // The global-symbol copy of name in the whole-program scope (the root's sibling).
  C_Symbol* Global(const char* name) const { return Root()->m_NextSibling->FindOwnSymbol(name); }
  // The address is split into its top 16 bits and its low 16 bits, the same split the handler uses
  // for symbol addresses: 0x12000 looks up (1, 0x2000).
  C_Scope* ScopeAt(uint32_t address) const {
    return static_cast<C_Scope*>(load->db.m_ScopeTable.FindScope(address >> 16, address & 0xFFFF));
  }
};

// The default memory space is set on the loader before Run; messages are captured only while Run
// is going.
Loaded Load(Program& p, int32_t family, uint32_t defaultMemSpace = 0xFFFFFFFF) {
  Loaded result{std::make_unique<DirectLoad>(family), {}};
  result.load->loader.m_DefaultMemSpace = defaultMemSpace;
  CapturedMessages captured;
  // EXPECT rather than ASSERT, so the messages are still stored and returned when the result is
  // wrong.
  EXPECT_EQ(result.load->Run(p.Finish()), C_ElfLoader::kOk);
  result.messages = captured.Text();
  return result;
}

// kAbsolute, kCommon and kUndefined are ELF's SHN_ABS, SHN_COMMON and SHN_UNDEF section indices.
constexpr uint16_t kAbsolute = 0xFFF1;
constexpr uint16_t kCommon = 0xFFF2;
constexpr uint16_t kUndefined = 0;
constexpr uint16_t kNone = 0xFFFF;
constexpr uint16_t kText = 1, kDspData = 2, kDspCode = 3;

TEST(SymtabHandler, MemorySpaceAndAddressOfAGlobal) {
  const struct {
    int32_t family;
    uint16_t section;
    uint32_t value;
    uint32_t memSpace;
    uint32_t high, low;
  } cases[] = {
      {0, kText, 0x51234, 0x10040000, 5, 0x1234},
      {0, kAbsolute, 0x51234, 0x10040000, 0, 0x51234},
      {0, kCommon, 0x51234, 0x10040000, 0, 0},
      {0, kUndefined, 0x51234, 0x10040000, 0, 0},
      {0, kNone, 0x51234, 0x10040000, 0, 0},
      {7, kText, 0x12010, 0x10040000, 1, 0x2010},
      {8, kText, 0x12010, 0x10040000, 1, 0x2010},
      {10, kText, 0x12010, 0x10040000, 1, 0x2010},
      {1, kText, 0x12010, 0x10030000, 1, 0x2010},
      {2, kText, 0x12010, 0x10030000, 1, 0x2010},
      {5, kText, 0x12010, 0x10030000, 1, 0x2010},
      {11, kText, 0x12010, 0x10050000, 1, 0x2010},
      {3, kDspData, 0x20010, 0x10020000, 2, 0x10},
      {3, kDspCode, 0x30010, 0x10010000, 3, 0x10},
      {3, kText, 0x12010, 0x10010000, 1, 0x2010},
      {3, kAbsolute, 0x20010, 0x10010000, 0, 0x20010},
      {4, kDspData, 0x20010, 0x10050000, 2, 0x10},
      {4, kDspCode, 0x30010, 0x10060000, 3, 0x10},
      {6, kText, 0x12010, 0x10070000, 1, 0x2010},
      {9, kText, 0x10080, 0x10000000, 1, 0x80},
      {9, kText, 0x10081, 0x10010000, 1, 0x81},
      {9, kText, 0x10000, 0x10000000, 1, 0},
      {9, kAbsolute, 0x80, 0x10000000, 0, 0x80},
      {9, kAbsolute, 0x10080, 0x10010000, 0, 0x10080},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("family " + std::to_string(c.family) + ", section " + std::to_string(c.section) +
                 ", value " + std::to_string(c.value));
    Program p;
    // Every global is expected with storage class 2 and bit offset 0, and with the loader's bound
    // type 1, a "char"; it is the same record, not a copy.
    p.Add("g", c.value, GlobalSymbol(), c.section);
    const Loaded l = Load(p, c.family, 0x10070000);
    EXPECT_EQ(l.messages, "");
    const C_Symbol* s = l.Global("g");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_MemSpace, c.memSpace);
    EXPECT_EQ(s->m_AddressHigh, c.high);
    EXPECT_EQ(s->m_AddressLow, c.low);
    EXPECT_EQ(s->m_StorageClass, 2);
    EXPECT_EQ(s->m_BitOffset, 0u);
    ASSERT_NE(s->m_Type, nullptr);
    EXPECT_STREQ(s->m_Type->GetName(), "char");
    EXPECT_EQ(s->m_Type, l.load->loader.BoundType(1));
  }
}

TEST(SymtabHandler, GlobalsGoIntoEveryTopLevelScope) {
  Program p;
  p.Add("g", 0x12010, GlobalSymbol(), kText);
  const Loaded l = Load(p, 0);
  int copies = 0;
  // Walks the root and its siblings; exactly two top-level scopes hold the global, and the code
  // scope of .text holds none.
  for (C_Scope* s = l.Root(); s != nullptr; s = s->m_NextSibling) {
    const C_Symbol* g = s->FindOwnSymbol("g");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->m_AddressLow, 0x2010u);
    ++copies;
  }
  EXPECT_EQ(copies, 2);  // the root and the whole-program scope
  EXPECT_EQ(l.ScopeAt(kTextAddress)->FindOwnSymbol("g"), nullptr);
}

// An index equal to the section count is outside the table as much as one above it.
TEST(SymtabHandler, SectionIndexOutOfRangeIsReportedAndTheSymbolEntered) {
  // A null section, the five added by Program and the two added by the writer make 8 sections, so
  // index + 3 gives 8, 9 and 103, all past the last index, 7. "wild" is the second entry after
  // entry 0, hence "symbol :  2".
  for (const uint16_t index : {5, 6, 100}) {  // the writer adds .symtab and .shstrtab: 8 sections
    SCOPED_TRACE(index);
    Program p;
    p.Add("before", 0x12004, GlobalSymbol(), kText);
    p.Add("wild", 0x51234, GlobalSymbol(), static_cast<uint16_t>(index + 3));
    const Loaded l = Load(p, 3);
    EXPECT_EQ(l.messages, "ERROR : symbol st_shndx out of range in symbol :  2\n");
    const C_Symbol* s = l.Global("wild");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_AddressHigh, 0u);
    EXPECT_EQ(s->m_AddressLow, 0u);
    EXPECT_EQ(s->m_MemSpace, 0x10010000u);  // never the DSP data space
    EXPECT_NE(l.Global("before"), nullptr);
  }
}

TEST(SymtabHandler, OnlyPlainSymbolsOfKnownBindingsAreEntered) {
  Program p;
  p.Add("object", 0x12010, GlobalSymbol(1), kText);
  p.Add("function", 0x12020, GlobalSymbol(2), kText);
  p.Add("local_object", 0x12030, LocalSymbol(1), kText, kTextModule);
  // Info byte 0x20 is binding 2 with type 0 in ELF's st_info packing; like the symbols given a
  // type argument, it is dropped without a message.
  p.Add("weak", 0x12040, 0x20, kText);
  p.Add("plain", 0x12050, GlobalSymbol(), kText);
  const Loaded l = Load(p, 0);
  EXPECT_EQ(l.messages, "");
  for (const char* name : {"object", "function", "local_object", "weak"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(l.Global(name), nullptr);
    EXPECT_EQ(l.ScopeAt(kTextAddress)->FindOwnSymbol(name), nullptr);
  }
  EXPECT_NE(l.Global("plain"), nullptr);
}

// Entry 0 is never read, whatever it holds.
TEST(SymtabHandler, EntryZeroIsNeverRead) {
  // The table is built by hand so that its only entry is entry 0, with a valid name and section 1;
  // a count of 0 shows it was skipped.
  OcdWriter w;
  w.AddProgramData(".text", kTextAddress, 0x100, kTextModule);
  StringPool names;
  const uint32_t strtab = w.AddStrings(".strtab", names);
  const uint32_t name = names.Add("zero");
  w.At(strtab).data = names.Bytes();
  const std::vector<uint8_t> entry = SymbolBytes({{name, 0x12010, 0, GlobalSymbol(), 0, 1}});
  OcdWriter::Section table = RawSection(".symtab", elf::kSymbolTable, "");
  table.data = entry;
  table.link = strtab;
  w.Add(table);
  DirectLoad load;
  CapturedMessages quiet;
  ASSERT_EQ(load.Run(w), C_ElfLoader::kOk);
  EXPECT_EQ(load.db.m_ScopeTable.Root()->m_NextSibling->SymbolCount(), 0u);
}

TEST(SymtabHandler, LocalsGoIntoEveryCodeScopeOfTheirModule) {
  Program p;
  // A second section of module 1 gives that module a second code scope, and the local must reach
  // both.
  p.w.AddProgramData(".text2", 0x13000, 0x100, kTextModule);
  p.Add("l", 0x12010, LocalSymbol(), kText, kTextModule);
  // The second "l" is refused by the scope's table, which is why the address 0x2010 of the first
  // one is the one found.
  p.Add("l", 0x12014, LocalSymbol(), kText, kTextModule);  // the same name again: the first stays
  p.Add("m", 0x20004, LocalSymbol(), kDspData, 2);
  const Loaded l = Load(p, 0);
  EXPECT_EQ(l.messages, "");
  for (const uint32_t address : {kTextAddress, uint32_t{0x13000}}) {
    SCOPED_TRACE(address);
    const C_Scope* scope = l.ScopeAt(address);
    ASSERT_NE(scope, nullptr);
    const C_Symbol* s = scope->FindOwnSymbol("l");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_AddressLow, 0x2010u);
    EXPECT_EQ(scope->FindOwnSymbol("m"), nullptr);
  }
  ASSERT_NE(l.ScopeAt(0x20000)->FindOwnSymbol("m"), nullptr);
  EXPECT_EQ(l.Global("l"), nullptr);
}

TEST(SymtabHandler, LocalOfAModuleWithoutCodeScopeEndsThePass) {
  // Module 9 has no code scope, so the local cannot be placed; the error ends the symbol pass, yet
  // Run still returns kOk, as Load expects.
  Program p;
  p.Add("first", 0x12010, GlobalSymbol(), kText);
  p.Add("orphan", 0x12020, LocalSymbol(), kText, 9);
  p.Add("after", 0x12030, GlobalSymbol(), kText);
  const Loaded l = Load(p, 0);
  EXPECT_EQ(l.messages,
            "ERROR : Insert local symbol error!\n"
            "ERROR : SYMTAB_Handler error!\n"
            "ERROR : Dispatcher error in section  " + std::to_string(p.symtab) + "\n");
  EXPECT_NE(l.Global("first"), nullptr);  // entered before the failure: kept
  EXPECT_EQ(l.Global("after"), nullptr);
}

TEST(SymtabHandler, Family6SkipsLocalsOfCSectionsAndOfModulesWithoutScope) {
  Program p;
  // Section 4 is the C_lib section; under family 6 its local and the local of scopeless module 9
  // are skipped without a message.
  p.Add("in_c", 0x40010, LocalSymbol(), 4, 4);
  p.Add("orphan", 0x12020, LocalSymbol(), kText, 9);
  p.Add("kept", 0x12030, LocalSymbol(), kText, kTextModule);
  const Loaded l = Load(p, 6, 0x10070000);
  EXPECT_EQ(l.messages, "");
  EXPECT_EQ(l.ScopeAt(0x40010)->FindOwnSymbol("in_c"), nullptr);
  const C_Symbol* kept = l.ScopeAt(kTextAddress)->FindOwnSymbol("kept");
  ASSERT_NE(kept, nullptr);
  // A local under family 6 takes the default memory space passed to Load.
  EXPECT_EQ(kept->m_MemSpace, 0x10070000u);
}

// Family 6 enters its globals when every section has been handled: a later section that
// ends the pass leaves them out, where other families already have them.
TEST(SymtabHandler, Family6EntersGlobalsAfterTheLastSection) {
  for (const int32_t family : {0, 6}) {
    SCOPED_TRACE(family);
    Program p;
    p.Add("g", 0x12010, GlobalSymbol(), kText);
    // Finish comes before the line sections are added, so the symbol table is handled before the
    // line table that fails.
    p.Finish();
    StringPool files(StringPool::kNamesOnly);
    files.Add("dir/a.c");
    const uint32_t names = p.w.AddStrings(".linenames", files);
    // "a.c", the tail of a registered name, is not registered itself: the table fails.
    p.w.AddLineTable(".line", p.text, names, {{0, 1, 4}});
    Loaded l{std::make_unique<DirectLoad>(family), {}};
    CapturedMessages captured;
    ASSERT_EQ(l.load->Run(p.w), C_ElfLoader::kOk);
    EXPECT_NE(captured.Text().find("LINETAB_Handler error!"), std::string::npos);
    EXPECT_EQ(l.Global("g") != nullptr, family != 6);
  }
}

TEST(SymtabHandler, DamagedTablesAreReadAsFarAsTheyGo) {
  Program p;
  p.Add("good", 0x12010, GlobalSymbol(), kText);
  // Name offset 0x7FFF lies far past the end of the small string section.
  p.symbols.push_back({0x7FFF, 0x12020, 0, GlobalSymbol(), 0, kText});  // name outside
  p.Add("also_good", 0x12030, GlobalSymbol(), kText);
  p.Finish();
  auto& table = p.w.At(p.symtab).data;
  // Five bytes of 0xAB leave a partial entry at the end; it is reported before any symbol is read,
  // and the good entries on both sides of the bad one are still entered.
  table.resize(table.size() + 5, 0xAB);  // a partial entry at the end
  DirectLoad load;
  CapturedMessages captured;
  ASSERT_EQ(load.Run(p.w), C_ElfLoader::kOk);
  EXPECT_EQ(captured.Text(),
            "ERROR : symbol table ends with a partial entry of 5 bytes, ignored\n"
            "ERROR : symbol 2: name outside its string section or unterminated, skipped\n");
  const C_Scope* program = load.db.m_ScopeTable.Root()->m_NextSibling;
  EXPECT_NE(program->FindOwnSymbol("good"), nullptr);
  EXPECT_NE(program->FindOwnSymbol("also_good"), nullptr);
}

TEST(SymtabHandler, UnterminatedNameIsSkipped) {
  Program p;
  p.Add("good", 0x12010, GlobalSymbol(), kText);
  p.Add("tail", 0x12020, GlobalSymbol(), kText);
  p.Finish();
  // The string section's last byte is the NUL that ends "tail", the last name added, so "tail"
  // runs to the section end.
  p.w.At(p.strtab).data.pop_back();  // "tail" loses its NUL
  DirectLoad load;
  CapturedMessages captured;
  ASSERT_EQ(load.Run(p.w), C_ElfLoader::kOk);
  EXPECT_EQ(captured.Text(),
            "ERROR : symbol 2: name outside its string section or unterminated, skipped\n");
  const C_Scope* program = load.db.m_ScopeTable.Root()->m_NextSibling;
  EXPECT_NE(program->FindOwnSymbol("good"), nullptr);
  EXPECT_EQ(program->SymbolCount(), 1u);
}

}  // namespace
