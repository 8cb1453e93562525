// The function table: filing by bank and offset, look-ups by address and by name, the
// entries' host operations, name ownership and the printed dump.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "database/FunctionEntry.h"
#include "database/FunctionTable.h"
#include "database/HashFunc.h"
#include "database/StringTable.h"
#include "database/Type.h"

namespace {

constexpr uint32_t kOpen = kFunctionEndUnknown;

struct Function {
  const char* name;
  uint32_t bank, begin, end;
};

C_FunctionEntry* Add(C_FunctionTable& table, const Function& f) {
  return table.AddFunction(f.name, f.bank, f.begin, f.bank, f.end, 0, 0, 0, 0, 7, 0, 0, 0);
}

// Any non-null value, to see that a miss stores null.
I_FunctionEntry* Poison() { return reinterpret_cast<I_FunctionEntry*>(uintptr_t{0x5A5A5A5A}); }

// The name of the function at the address, or absent; a miss must store null.
std::optional<std::string> NameAt(C_FunctionTable& table, uint32_t bank, uint32_t offset) {
  I_FunctionEntry* entry = Poison();
  const uint32_t status = table.FindByAddress(bank, offset, &entry);
  if (status != DBGINFO_FOUND) {
    EXPECT_EQ(status, DBGINFO_NOT_FOUND);
    EXPECT_EQ(entry, nullptr);
    return std::nullopt;
  }
  return std::string(entry->GetName());
}

std::optional<std::string> NameOf(C_FunctionTable& table, const char* name) {
  I_FunctionEntry* entry = Poison();
  const uint32_t status = table.FindByName(name, &entry);
  if (status != DBGINFO_FOUND) {
    EXPECT_EQ(status, DBGINFO_NOT_FOUND);
    EXPECT_EQ(entry, nullptr);
    return std::nullopt;
  }
  return std::string(entry->GetName());
}

// Names in address order, one string per bank.
std::vector<std::string> Layout(const C_FunctionTable& table) {
  std::vector<std::string> banks;
  for (const auto& group : table.GetGroups()) {
    std::string names = std::to_string(group->m_Key) + ":";
    for (const C_FunctionEntry* entry : group->m_Entries) names += std::string(" ") + entry->m_Name;
    banks.push_back(names);
  }
  return banks;
}

TEST(FunctionTable, EmptyTableFindsNothing) {
  C_FunctionTable table;
  EXPECT_EQ(NameAt(table, 0, 0), std::nullopt);
  EXPECT_EQ(NameOf(table, "main"), std::nullopt);
  EXPECT_EQ(table.GetCount(), 0u);
}

struct AddressCase {
  const char* what;
  uint32_t bank, offset;
  std::optional<std::string> expected;
};
void PrintTo(const AddressCase& c, std::ostream* out) { *out << c.what; }

class FindByAddress : public testing::TestWithParam<AddressCase> {};

TEST_P(FindByAddress, AnswersTheContainingFunction) {
  // Filed out of order, banks and offsets alike.
  C_FunctionTable table;
  for (const Function& f : {Function{"c", 3, 0x20, 0x2F}, Function{"b", 1, 0x30, 0x3F},
                            Function{"a", 1, 0x10, 0x1F}, Function{"z", 0xFFFF, 0xFF00, 0xFFFF}})
    ASSERT_NE(Add(table, f), nullptr);
  ASSERT_EQ(table.GetCount(), 4u);
  const AddressCase& c = GetParam();
  EXPECT_EQ(NameAt(table, c.bank, c.offset), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindByAddress,
    testing::Values(AddressCase{"begin", 1, 0x10, "a"}, AddressCase{"inside", 1, 0x18, "a"},
                    AddressCase{"end is inclusive", 1, 0x1F, "a"},
                    AddressCase{"second of the bank", 1, 0x30, "b"},
                    AddressCase{"end of the second", 1, 0x3F, "b"},
                    AddressCase{"before the first", 1, 0x0F, std::nullopt},
                    AddressCase{"between two, although bank 3 has it", 1, 0x20, std::nullopt},
                    AddressCase{"after the last", 1, 0x40, std::nullopt},
                    AddressCase{"bank without functions", 2, 0x10, std::nullopt},
                    AddressCase{"bank above all", 4, 0x20, std::nullopt},
                    AddressCase{"other bank", 3, 0x2F, "c"},
                    AddressCase{"highest bank and offset", 0xFFFF, 0xFFFF, "z"}));

TEST(FunctionTable, OpenEndCoversEveryLaterOffsetOfItsBank) {
  C_FunctionTable table;
  Add(table, {"open", 5, 0x100, kOpen});
  EXPECT_EQ(NameAt(table, 5, 0x100), "open");
  EXPECT_EQ(NameAt(table, 5, 0xFFFFFFFF), "open");
  EXPECT_EQ(NameAt(table, 5, 0xFF), std::nullopt);
  EXPECT_EQ(NameAt(table, 6, 0x100), std::nullopt);
}

struct FilingCase {
  const char* what;
  std::vector<Function> functions;  // in filing order
  std::vector<std::string> layout;
};
void PrintTo(const FilingCase& c, std::ostream* out) { *out << c.what; }

class Filing : public testing::TestWithParam<FilingCase> {};

TEST_P(Filing, KeepsEachBankSortedByBegin) {
  C_FunctionTable table;
  for (const Function& f : GetParam().functions) ASSERT_NE(Add(table, f), nullptr);
  EXPECT_EQ(Layout(table), GetParam().layout) << GetParam().what;
  EXPECT_EQ(table.GetCount(), GetParam().functions.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Filing,
    testing::Values(
        FilingCase{"ascending", {{"a", 0, 0x10, 0x1F}, {"b", 0, 0x20, 0x2F}}, {"0: a b"}},
        FilingCase{"descending",
                   {{"c", 0, 0x30, 0x3F}, {"b", 0, 0x20, 0x2F}, {"a", 0, 0x10, 0x1F}},
                   {"0: a b c"}},
        FilingCase{"banks sorted by key",
                   {{"x", 9, 0, 1}, {"y", 2, 0, 1}, {"z", 5, 0, 1}, {"w", 0x10000, 0, 1}},
                   {"2: y", "5: z", "9: x", "65536: w"}},
        FilingCase{"equal begin: the newer right after",
                   {{"a", 0, 0x10, 0x1F},
                    {"b", 0, 0x20, 0x2F},
                    {"c", 0, 0x30, 0x3F},
                    {"b2", 0, 0x20, 0x2F}},
                   {"0: a b b2 c"}},
        FilingCase{"equal begin: after the equal one the search meets, not the last",
                   {{"a", 0, 0x10, 0x1F},
                    {"b", 0, 0x20, 0x20},
                    {"c", 0, 0x20, 0x20},
                    {"d", 0, 0x20, 0x20},
                    {"e", 0, 0x30, 0x3F},
                    {"new", 0, 0x20, 0x20}},
                   {"0: a b c new d e"}},
        // After "open" the last end is 0xFFFFFFFF: "late" is not appended by the fast
        // path but placed by the search, right after "b", the equal entry it meets.
        FilingCase{"after an open end the search places it",
                   {{"a", 0, 0x10, 0x1F},
                    {"b", 0, 0x20, 0x2F},
                    {"open", 0, 0x20, kOpen},
                    {"late", 0, 0x20, 0x2F},
                    {"tail", 0, 0x40, 0x4F}},
                   {"0: a b late open tail"}},
        // Inserting "b" leaves the last end at 0x3F, so "x" is placed by the search; had
        // it become 0x2F, "x" would have been appended after "c2".
        FilingCase{"insertion keeps the last end",
                   {{"a", 0, 0x10, 0x1F},
                    {"c", 0, 0x30, 0x3F},
                    {"c2", 0, 0x30, 0x3F},
                    {"b", 0, 0x20, 0x2F},
                    {"x", 0, 0x30, 0x3F}},
                   {"0: a b c x c2"}}));

TEST(FunctionTable, AnInsertedDuplicateIsFoundWhereItAloneCovers) {
  C_FunctionTable table;
  Add(table, {"first", 0, 0x10, 0x1F});
  Add(table, {"later", 0, 0x30, 0x3F});
  Add(table, {"second", 0, 0x10, 0x2F});
  // The search meets "second" first at the offset only it covers.
  EXPECT_EQ(NameAt(table, 0, 0x28), "second");
  EXPECT_EQ(NameAt(table, 0, 0x30), "later");
}

struct HashCase {
  const char* name;
  uint32_t hash;
};
void PrintTo(const HashCase& c, std::ostream* out) { *out << testing::PrintToString(c.name); }

class NameHash : public testing::TestWithParam<HashCase> {};

TEST_P(NameHash, UsesSignedCharacters) {
  C_HashFunc index;
  C_FunctionEntry entry;
  entry.m_Name = GetParam().name;
  EXPECT_EQ(index.Hash(&entry), GetParam().hash) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Cases, NameHash,
                         testing::Values(HashCase{"", 0}, HashCase{"abc", 0x6783},
                                         HashCase{"main", 0x737FE}, HashCase{"\xE9", 0x0FFFFF19}));

TEST(FunctionTable, FindByNameIsExactAndCaseSensitive) {
  C_FunctionTable table;
  C_FunctionEntry* entry = Add(table, {"Main", 0, 0x10, 0x1F});
  EXPECT_TRUE(table.InsertByName(entry));
  EXPECT_EQ(NameOf(table, "Main"), "Main");
  EXPECT_EQ(NameOf(table, "main"), std::nullopt);
  EXPECT_EQ(NameOf(table, "Mai"), std::nullopt);
  EXPECT_EQ(NameOf(table, "Main2"), std::nullopt);
}

TEST(FunctionTable, FindByNameOnlyReadsTheCallersString) {
  C_FunctionTable table;
  table.InsertByName(Add(table, {"f", 0, 0, 1}));
  char onStack[] = "f";
  EXPECT_EQ(NameOf(table, onStack), "f");
  EXPECT_STREQ(onStack, "f");
}

TEST(FunctionTable, AddFunctionIsFoundByNameOnlyAfterIndexAllNames) {
  C_FunctionTable table;
  Add(table, {"beta", 2, 0x10, 0x1F});
  Add(table, {"alpha", 1, 0x10, 0x1F});
  Add(table, {nullptr, 1, 0x20, 0x2F});
  EXPECT_EQ(NameOf(table, "alpha"), std::nullopt);
  table.IndexAllNames();
  EXPECT_EQ(NameOf(table, "alpha"), "alpha");
  EXPECT_EQ(NameOf(table, "beta"), "beta");
}

TEST(FunctionTable, OfTwoEqualNamesTheFirstEnteredIsFound) {
  C_FunctionTable table;
  C_FunctionEntry* high = Add(table, {"dup", 0, 0x30, 0x3F});
  C_FunctionEntry* low = Add(table, {"dup", 0, 0x10, 0x1F});
  EXPECT_TRUE(table.InsertByName(high));
  EXPECT_TRUE(table.InsertByName(low));  // refused by the index, still true
  I_FunctionEntry* found = nullptr;
  EXPECT_EQ(table.FindByName("dup", &found), DBGINFO_FOUND);
  EXPECT_EQ(found, high);
}

TEST(FunctionTable, NullEntriesAreRefused) {
  C_FunctionTable table;
  EXPECT_EQ(table.InsertByAddress(nullptr), 1u);
  EXPECT_FALSE(table.InsertByName(nullptr));
  EXPECT_EQ(table.GetCount(), 0u);
  EXPECT_TRUE(table.GetGroups().empty());
}

TEST(FunctionTable, InsertByAddressFilesAnExistingEntry) {
  C_FunctionTable table;
  auto* entry =
      C_FunctionEntry::CreateWithNameCopy("asm", 4, 0x10, 0, kOpen, 0, 0, 0, 0, 0, 3, 0, 0);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(table.InsertByAddress(entry), 0u);
  EXPECT_TRUE(table.InsertByName(entry));
  I_FunctionEntry* found = nullptr;
  EXPECT_EQ(table.FindByAddress(4, 0x9999, &found), DBGINFO_FOUND);
  EXPECT_EQ(found, entry);
  EXPECT_EQ(NameOf(table, "asm"), "asm");
}

// Under the sanitizer build a second release, a release of a pooled name or a lost owned
// name fails the run.
TEST(FunctionEntry, OwnedNamesAreReleasedOncePooledNamesNever) {
  C_StringTable pool;
  {
    C_FunctionTable table;
    std::string source = "copied";
    C_FunctionEntry* owner = C_FunctionEntry::CreateWithNameCopy(source.c_str(), 0, 0x10, 0, 0x1F,
                                                                 0, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_NE(owner, nullptr);
    EXPECT_TRUE(owner->OwnsName());
    EXPECT_NE(owner->GetName(), source.c_str());
    source.assign("changed");
    EXPECT_STREQ(owner->GetName(), "copied");
    table.InsertByAddress(owner);
    table.InsertByName(owner);

    C_FunctionEntry* pooled =
        table.AddFunction(pool.AllocString("pooled"), 0, 0x20, 0, 0x2F, 0, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_NE(pooled, nullptr);
    EXPECT_FALSE(pooled->OwnsName());
    table.IndexAllNames();  // "copied" a second time: refused, still one owner
  }
  auto* unnamed = C_FunctionEntry::CreateWithNameCopy(nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  ASSERT_NE(unnamed, nullptr);
  EXPECT_EQ(unnamed->GetName(), nullptr);
  delete unnamed;
}

TEST(FunctionEntry, ThirteenValuesLandInTheirSlots) {
  C_FunctionEntry entry("f", 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12);
  uint32_t a = 0, b = 0, c = 0, d = 0;
  EXPECT_EQ(entry.GetBeginAddress(&a, &b), 0u);
  EXPECT_EQ(std::vector<uint32_t>({a, b}), std::vector<uint32_t>({1, 2}));
  EXPECT_EQ(entry.GetEndAddress(&a, &b), 0u);
  EXPECT_EQ(std::vector<uint32_t>({a, b}), std::vector<uint32_t>({3, 4}));
  EXPECT_EQ(entry.GetBodyRange(&a, &b, &c, &d), 0u);
  EXPECT_EQ(std::vector<uint32_t>({a, b, c, d}), std::vector<uint32_t>({5, 6, 7, 8}));
  EXPECT_EQ(entry.GetLine(&a), 0u);
  EXPECT_EQ(a, 9u);
  EXPECT_EQ(entry.GetFileIndex(), 10u);
  const char* name = nullptr;
  uint32_t count = 99, local = 0, frame = 0, flag = 99;
  EXPECT_EQ(entry.GetInfo(&name, &count, &local, &frame, &flag), 0u);
  EXPECT_STREQ(name, "f");
  EXPECT_EQ(std::vector<uint32_t>({count, local, frame, flag}),
            std::vector<uint32_t>({0, 11, 12, 0}));
}

TEST(FunctionEntry, LineZeroIsStoredAndReportedUnknown) {
  C_FunctionEntry entry("f", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  uint32_t line = 77;
  EXPECT_EQ(entry.GetLine(&line), 1u);
  EXPECT_EQ(line, 0u);
}

TEST(FunctionEntry, GetParameterAnswersInRangeOnly) {
  C_Type type("int", nullptr, kTypeInt, 0, 16);
  C_FunctionEntry entry("f", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  entry.AddParameter("x", &type);
  entry.AddParameter("y", nullptr);

  const char* name = nullptr;
  I_Type* got = nullptr;
  EXPECT_EQ(entry.GetParameter(0, &name, &got), 0u);
  EXPECT_STREQ(name, "x");
  EXPECT_EQ(got, &type);
  EXPECT_EQ(entry.GetParameter(1, &name, &got), 0u);
  EXPECT_STREQ(name, "y");
  EXPECT_EQ(got, nullptr);

  const char* untouchedName = "keep";
  I_Type* untouchedType = &type;
  for (uint32_t index : {2u, 0xFFFFFFFFu}) {
    EXPECT_EQ(entry.GetParameter(index, &untouchedName, &untouchedType), 1u) << index;
    EXPECT_STREQ(untouchedName, "keep");
    EXPECT_EQ(untouchedType, &type);
  }
}

TEST(FunctionEntry, ParameterBytesCutEachParameterToWholeBytes) {
  C_Type byte("b", nullptr, kTypeChar, 0, 8), word("w", nullptr, kTypeInt, 0, 16),
      bits20("f", nullptr, kTypeInt, 0, 20), dword("l", nullptr, kTypeLong, 0, 32);
  C_FunctionEntry entry("f", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 5);
  for (C_Type* type : {&byte, &word, &bits20, &dword}) entry.AddParameter("p", type);
  entry.AddParameter("untyped", nullptr);

  uint32_t count = 0, bytes = 0;
  EXPECT_EQ(entry.GetInfoEx(nullptr, &count, nullptr, nullptr, nullptr, &bytes), 0u);
  EXPECT_EQ(count, 5u);
  EXPECT_EQ(bytes, 1u + 2u + 2u + 4u);  // 20 bits count as 2 bytes
  EXPECT_EQ(entry.GetInfoEx(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0u);
}

TEST(FunctionTable, PrintListsBanksThenTheNameIndex) {
  C_FunctionTable table;
  C_FunctionEntry* mainEntry = Add(table, {"main", 2, 0x40, 0x7F});
  C_FunctionEntry* abc = Add(table, {"abc", 1, 0x10, kOpen});
  Add(table, {"zed", 2, 0x10, 0x3F});
  // Bucket order, not entry order: "abc" hashes to bucket 0x83, "main" to 0xFE.
  table.InsertByName(mainEntry);
  table.InsertByName(abc);

  testing::internal::CaptureStdout();
  table.Print();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Print function table:\n"
            "function name:abc\n"
            "function begin address:1 : 10\n"
            "function end   address:1 : ffffffff\n"
            "-------------------------\n"
            "function name:zed\n"
            "function begin address:2 : 10\n"
            "function end   address:2 : 3f\n"
            "function name:main\n"
            "function begin address:2 : 40\n"
            "function end   address:2 : 7f\n"
            "-------------------------\n"
            "Function Hash Table:\n"
            "function name:abc\n"
            "function begin address:1 : 10\n"
            "function end   address:1 : ffffffff\n"
            "function name:main\n"
            "function begin address:2 : 40\n"
            "function end   address:2 : 7f\n");
}

TEST(FunctionTable, PrintOfAnEmptyTable) {
  C_FunctionTable table;
  testing::internal::CaptureStdout();
  table.Print();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Print function table:\nFunction Hash Table:\n");
}

}  // namespace
