// The section pass of the load driver: section kinds, code-section scopes and the
// module map, the source files named by line tables, and the assembler labels.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "LoaderTestSupport.h"

namespace {
using namespace ocdtest;

// The two ZebDsp names must match whole but in any case ("zebdspcode" counts), while the C kind
// needs only the prefix "C_" or "c_"; any extra, missing or leading character, a trailing blank or
// the empty name gives the ordinary kind.
TEST(SectionKind, FromTheName) {
  const struct {
    const char* name;
    SectionKind kind;
  } cases[] = {
      {"ZebDspCODE", kSectionDspCode},
      {"zebdspcode", kSectionDspCode},
      {"ZEBDSPCODE", kSectionDspCode},
      {"ZebDspDATA", kSectionDspData},
      {"zebDspData", kSectionDspData},
      {"C_", kSectionC},
      {"C_code", kSectionC},
      {"c_data", kSectionC},
      {"ZebDspCODEx", kSectionOrdinary},
      {"ZebDspCODE ", kSectionOrdinary},
      {"ZebDspCOD", kSectionOrdinary},
      {"xZebDspCODE", kSectionOrdinary},
      {"ZebDspDATA1", kSectionOrdinary},
      {"C", kSectionOrdinary},
      {"C-code", kSectionOrdinary},
      {"_C_code", kSectionOrdinary},
      {"", kSectionOrdinary},
      {".text", kSectionOrdinary},
  };
  // One test walks every name, so the trace tells which one failed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SectionKindOfName(c.name), c.kind);
  }
}

// The module number put into each program-data section; the module map is keyed by it, so a made
// scope is looked up under this key.
constexpr uint32_t kModule = 7;

// One program-data section, with the chip family to load it under and the begin and end pair its
// scope is expected to get.
struct ScopeCase {
  const char* what;
  int32_t family;
  const char* name;
  uint32_t address;
  uint32_t size;
  uint32_t link;
  std::optional<std::pair<AddressPair, AddressPair>> scope;  // absent: no scope
};
// Names each case by family and description in gtest output.
void PrintTo(const ScopeCase& c, std::ostream* os) {
  *os << "family " << c.family << ", " << c.what;
}

std::pair<AddressPair, AddressPair> Range(AddressPair begin, AddressPair end) {
  return {begin, end};
}

class CodeSectionScope : public ::testing::TestWithParam<ScopeCase> {};

// Loads a single section under the case's family and checks both the module map and the scope
// table. For family 9 the size counts 16-bit words rounded down: size 7 is 3 words, so 0x100 ends
// at 0x102, and size 8 ends at 0x103.
TEST_P(CodeSectionScope, IsMadeForProgramData) {
  const ScopeCase& c = GetParam();
  OcdWriter w;
  w.AddProgramData(c.name, c.address, c.size, kModule, c.link);
  DirectLoad load(c.family);
  ASSERT_EQ(load.Run(w), C_ElfLoader::kOk);

  // Maps a module number to the scopes made for its code sections, in section order.
  const auto& map = load.loader.m_ModuleMap;
  // When no scope is expected the module must be absent from the map, not present with an empty
  // vector.
  if (!c.scope) {
    EXPECT_EQ(map.count(kModule), 0u);
    return;
  }
  ASSERT_EQ(map.count(kModule), 1u);
  // Made once, in whichever walk the family uses.
  ASSERT_EQ(map.at(kModule).size(), 1u);
  const C_Scope* scope = map.at(kModule)[0];
  // The flat address splits into bank (bits above 16) and offset (low 16 bits), and the end is the
  // last address inside: 0x12000 with size 0x60 runs from 1:0x2000 to 1:0x205F.
  EXPECT_EQ(scope->m_Begin, c.scope->first);
  EXPECT_EQ(scope->m_End, c.scope->second);
  EXPECT_EQ(scope->m_FileIndex, 0u);
  // The scope is also filed in the database's scope table, so a search at its first address finds
  // it.
  EXPECT_EQ(load.db.m_ScopeTable.FindScope(c.scope->first.bank, c.scope->first.offset), scope);
}

// Under family 0 every nonempty program data gets a scope whatever its name, link or address; the
// end can cross a bank, as 0x1FFFF with size 2 ends at 0x20000, which is 2:0. In the family 6
// suite below, a section gets one only at 0x4000 or above, with a link below 32, a name not
// starting with C_ or c_, and a nonzero size.
INSTANTIATE_TEST_SUITE_P(
    AllFamilies, CodeSectionScope,
    ::testing::Values(
        ScopeCase{"size 0", 0, ".text", 0x100, 0, 0, std::nullopt},
        ScopeCase{"size 1", 0, ".text", 0x12345, 1, 0, Range({1, 0x2345}, {1, 0x2345})},
        ScopeCase{"bank and offset", 0, ".text", 0x12000, 0x60, 0, Range({1, 0x2000}, {1, 0x205F})},
        ScopeCase{"end in the next bank", 0, ".text", 0x1FFFF, 2, 0, Range({1, 0xFFFF}, {2, 0})},
        ScopeCase{"C_ section", 0, "C_code", 0x100, 0x10, 0, Range({0, 0x100}, {0, 0x10F})},
        ScopeCase{"link 32", 0, ".text", 0x100, 0x10, 32, Range({0, 0x100}, {0, 0x10F})},
        ScopeCase{"below 0x4000", 1, ".text", 0x100, 0x10, 0, Range({0, 0x100}, {0, 0x10F})}));

// Family 9 counts section sizes in 16-bit words.
INSTANTIATE_TEST_SUITE_P(
    Family9, CodeSectionScope,
    ::testing::Values(ScopeCase{"odd size", 9, ".text", 0x100, 7, 0, Range({0, 0x100}, {0, 0x102})},
                      ScopeCase{"even size", 9, ".text", 0x100, 8, 0,
                                Range({0, 0x100}, {0, 0x103})},
                      ScopeCase{"size 0", 9, ".text", 0x100, 0, 0, std::nullopt}));

// Family 6 makes its scopes in a second walk, after the sections are classified.
INSTANTIATE_TEST_SUITE_P(
    Family6, CodeSectionScope,
    ::testing::Values(
        ScopeCase{"at 0x4000", 6, ".text", 0x4000, 0x10, 0, Range({0, 0x4000}, {0, 0x400F})},
        ScopeCase{"in bank 1", 6, ".text", 0x12000, 4, 0, Range({1, 0x2000}, {1, 0x2003})},
        ScopeCase{"link 0x10", 6, ".text", 0x4000, 0x10, 0x10, Range({0, 0x4000}, {0, 0x400F})},
        ScopeCase{"below 0x4000", 6, ".text", 0x3FFF, 0x10, 0, std::nullopt},
        ScopeCase{"link 32", 6, ".text", 0x4000, 0x10, 32, std::nullopt},
        ScopeCase{"C_ section", 6, "C_code", 0x4000, 0x10, 0, std::nullopt},
        ScopeCase{"c_ section", 6, "c_code", 0x4000, 0x10, 0, std::nullopt},
        ScopeCase{"size 0", 6, ".text", 0x4000, 0, 0, std::nullopt}));

// Type 3 is not program data, so even with an address and a module number the section gets no
// scope and the map stays empty.
TEST(CodeSectionScopes, OnlyProgramDataGetsOne) {
  OcdWriter w;
  OcdWriter::Section strings = RawSection(".notcode", 3, std::string(16, 'x'));
  strings.address = 0x100;
  strings.info = kModule;
  w.Add(strings);
  DirectLoad load;
  ASSERT_EQ(load.Run(w), C_ElfLoader::kOk);
  EXPECT_TRUE(load.loader.m_ModuleMap.empty());
}

// Under both walks, sections of one module share a vector in section order; the empty section
// gives module 5 no key at all, so the map has two. All addresses are at 0x4000 or above so that
// family 6 accepts them.
TEST(CodeSectionScopes, SectionsOfOneModuleShareItsVector) {
  for (const int32_t family : {0, 6}) {
    SCOPED_TRACE(family);
    OcdWriter w;
    w.AddProgramData(".text.a", 0x4100, 0x10, 3);
    w.AddProgramData(".text.b", 0x4200, 0x10, 4);
    w.AddProgramData(".text.c", 0x4300, 0x10, 3);
    w.AddProgramData(".empty", 0x4400, 0, 5);
    DirectLoad load(family);
    ASSERT_EQ(load.Run(w), C_ElfLoader::kOk);
    const auto& map = load.loader.m_ModuleMap;
    ASSERT_EQ(map.size(), 2u);
    ASSERT_EQ(map.at(3).size(), 2u);
    EXPECT_EQ(map.at(3)[0]->m_Begin, (AddressPair{0, 0x4100}));
    EXPECT_EQ(map.at(3)[1]->m_Begin, (AddressPair{0, 0x4300}));
    ASSERT_EQ(map.at(4).size(), 1u);
    EXPECT_EQ(map.at(4)[0]->m_Begin, (AddressPair{0, 0x4200}));
  }
}

// Source files named by line tables: the names as they lie in the name section.
// A code section, a name section holding exactly bytes, and a line table naming both.
std::vector<std::string> RegisteredNames(const std::string& bytes) {
  // A code section, a name section holding exactly the given bytes and a line table with no
  // entries that names both; the load must report nothing, and the source file table is returned.
  OcdWriter w;
  const uint32_t text = w.AddProgramData(".text", 0x100, 0x10, 1);
  const uint32_t names = w.Add(RawSection(".linenames", 3, bytes));
  w.AddLineTable(".line", text, names, {});
  DirectLoad load;
  CapturedMessages messages;
  EXPECT_EQ(load.Run(w), C_ElfLoader::kOk);
  EXPECT_EQ(messages.Text(), "");
  std::vector<std::string> files = SourceFiles(load.db.m_SourceFileTable);
  // One per-file line table for every file index.
  EXPECT_EQ(load.db.m_SourceLineTable.GetFileTableCount(), static_cast<int32_t>(files.size()));
  return files;
}

// Each name ends at its NUL; trailing bytes without one are not a name, so "a.c" alone registers
// nothing. Relative names get the source folder put in front, rooted ones stay, and both kernel
// names below map to the one kernel file.
TEST(LineTableNames, AreRegisteredInOrder) {
  const std::string base = SourceBase();
  using Names = std::vector<std::string>;
  const std::string kernel = base + "include/kvxkernel.kvx";
  const struct {
    const char* what;
    std::string bytes;
    Names files;
  } cases[] = {
      {"two relative names", std::string("a.c\0sub/b.c\0", 12),
       Names{base + "a.c", base + "sub/b.c"}},
      {"last name without its NUL", std::string("a.c\0b.c", 7), Names{base + "a.c"}},
      {"only name without its NUL", "a.c", Names{}},
      {"empty section", "", Names{}},
      // An empty string is a name like any other: it resolves to the folder itself.
      {"empty name between two", std::string("a.c\0\0b.c\0", 9),
       Names{base + "a.c", base, base + "b.c"}},
      {"rooted names are kept", std::string("/abs/a.c\0C:\\src\\b.c\0", 20),
       Names{"/abs/a.c", "C:\\src\\b.c"}},
      // Registered as often as named: there is no duplicate check.
      {"kernel include file", std::string("kvxkernel.h\0lib\\kvxkernel\0", 26),
       Names{kernel, kernel}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RegisteredNames(c.bytes), c.files);
  }
}

// Only b.c has a .stab file beside it, so it is not registered and a.c and c.c remain in order;
// the scratch paths are rooted, so resolution leaves them as written.
TEST(LineTableNames, NameWithItsOwnStabFileIsLeftToIt) {
  ScratchDir sources;
  WriteFile(sources.File("b.stab"), {});
  const std::string a = sources.File("a.c"), b = sources.File("b.c"), c = sources.File("c.c");
  const std::string bytes = a + '\0' + b + '\0' + c + '\0';
  EXPECT_EQ(RegisteredNames(bytes), (std::vector<std::string>{a, c}));
}

// Two line tables point at one name section; its names are registered once, not once per table.
TEST(LineTableNames, SharedNameSectionIsWalkedOnce) {
  OcdWriter w;
  const uint32_t text = w.AddProgramData(".text", 0x100, 0x10, 1);
  const uint32_t data = w.AddProgramData(".text2", 0x200, 0x10, 1);
  const uint32_t names = w.Add(RawSection(".linenames", 3, std::string("/abs/a.c\0", 9)));
  w.AddLineTable(".line", text, names, {});
  w.AddLineTable(".line2", data, names, {});
  DirectLoad load;
  ASSERT_EQ(load.Run(w), C_ElfLoader::kOk);
  EXPECT_EQ(SourceFiles(load.db.m_SourceFileTable), std::vector<std::string>{"/abs/a.c"});
}

// Relative names get the folder in front with their separators untouched. A last path part whose
// stem is exactly "kvxkernel", in that case, maps to include/kvxkernel.kvx whatever its folder or
// extension. A leading slash or drive letter with a colon keeps the name as it stands.
TEST(SourcePath, RelativeNamesResolveAgainstTheInstallation) {
  const std::string base = SourceBase();
  const std::string kernel = base + "include/kvxkernel.kvx";
  const struct {
    const char* name;
    std::string resolved;
  } cases[] = {
      {"a.c", base + "a.c"},
      {"src/a.c", base + "src/a.c"},
      {"..\\src\\a.c", base + "..\\src\\a.c"},
      {"noext", base + "noext"},
      {"kvxkernel", kernel},
      {"kvxkernel.s", kernel},
      {"lib\\kvxkernel.inc", kernel},
      {"deep/er/kvxkernel.h", kernel},
      {"KVXKERNEL.s", base + "KVXKERNEL.s"},  // the kernel's name is case-sensitive
      {"kvxkernel2.s", base + "kvxkernel2.s"},
      {"C:\\src\\a.c", "C:\\src\\a.c"},  // a drive: used as it stands
      {"c:a.c", "c:a.c"},
      {"/abs/a.c", "/abs/a.c"},
  };
  C_ElfLoader loader;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(loader.ResolveSourcePath(c.name), c.resolved);
  }
}

// The last extension of the path is swapped for .stab: "a.c", "a" and "a.stab" find a.stab, while
// "a.c.x" looks for a.c.stab. The dot in the folder "v1.2" is not taken for an extension, so
// "v1.2/b.c" finds v1.2/b.stab.
TEST(SourcePath, StabFileBesideTheSource) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.File("v1.2"));
  WriteFile(dir.File("a.stab"), {});
  WriteFile(dir.File("v1.2/b.stab"), {});
  const struct {
    std::string path;
    int has;
  } cases[] = {
      {dir.File("a.c"), 1},      {dir.File("a"), 1},   {dir.File("a.stab"), 1},
      {dir.File("a.c.x"), 0},    {dir.File("b.c"), 0}, {dir.File("v1.2/b.c"), 1},
      {dir.File("v1.2/a.c"), 0},
  };
  C_ElfLoader loader;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(loader.HasStabFile(c.path), c.has);
  }
}

// Assembler labels: the no-type symbols of every symbol table, entry 0 aside.
TEST(LabelIndex, TakesNoTypeSymbolsAfterEntryZero) {
  // Add returns each name's offset in the pool's bytes; names added later still get offsets that
  // the final bytes hold.
  StringPool names;
  // Only symbols of type 0, the forms without an argument, are labels, local or global; obj, fn
  // and sect have types and are left out.
  std::vector<SymbolSpec> first = {
      {names.Add("zero"), 0x10, 0, LocalSymbol(), 0, 1},  // entry 0: never a label
      {names.Add("lab1"), 0x100, 0, LocalSymbol(), 1, 1},
      {names.Add("obj"), 0x200, 4, GlobalSymbol(1), 0, 1},
      {names.Add("fn"), 0x300, 8, GlobalSymbol(2), 0, 1},
      {names.Add("lab2"), 0x12345, 0, GlobalSymbol(), 0, 1},
      {0x7FFFFFF, 0x400, 0, LocalSymbol(), 0, 1},  // name outside the strings: absent
      {names.Add("sect"), 0x500, 0, LocalSymbol(3), 0, 1},
  };
  OcdWriter w;
  w.AddProgramData(".text", 0x100, 0x10, 1);
  const uint32_t strtab = w.AddStrings(".strtab", names);
  OcdWriter::Section table;
  table.name = ".symtab";
  table.type = 2;
  table.link = strtab;
  table.data = SymbolBytes(first);
  // Fifteen bytes are fewer than one entry, so the walk stops before them.
  table.data.resize(table.data.size() + 15, 0);  // a partial entry at the end is no entry
  w.Add(table);
  const uint32_t secondStrings = w.AddStrings(".strtab2", names);
  // A later label of a name already taken does not replace the first.
  w.AddSymbolTable(".symtab2", secondStrings,
                   {{names.Add("lab3"), 7, 0, LocalSymbol(), 0, 1},
                    {names.Add("lab1"), 9, 0, LocalSymbol(), 0, 1}});
  // "lab3" entered the pool after both string sections were made, so each is refilled with the
  // final bytes.
  w.At(strtab).data = names.Bytes();
  w.At(secondStrings).data = names.Bytes();
  // Looks like a symbol table, but is program data.
  OcdWriter::Section notSymbols = table;
  notSymbols.name = ".notsymbols";
  notSymbols.type = 1;
  w.Add(notSymbols);

  ScratchDir dir;
  // LoadELF takes a file path, so the image is written to the scratch folder first.
  const std::vector<uint8_t> image = w.Build();
  WriteFile(dir.File("prog.ocd"), image);
  C_ElfLoader loader;
  ASSERT_EQ(loader.LoadELF(dir.File("prog.ocd"), 0, static_cast<uint32_t>(image.size())),
            C_ElfLoader::kOk);
  // lab1 keeps 0x100 from the first table although the second names it with 9, and lab2 keeps its
  // full value 0x12345 without a bank split.
  const LabelValues want = {{"lab1", 0x100}, {"lab2", 0x12345}, {"lab3", 7}};
  // Indexing comes after the load, since it walks the symbol tables the load read.
  loader.IndexLabels();
  EXPECT_EQ(loader.m_LabelValues, want);
  // A second index starts afresh.
  loader.IndexLabels();
  EXPECT_EQ(loader.m_LabelValues, want);
}
}  // namespace
