// The built-in types: eleven records per run, bound to type numbers 0 to 10.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "LoaderTestSupport.h"
#include "database/Type.h"
#include "database/TypeTable.h"
#include "database/StringTable.h"
#include "loader/ElfLoader.h"
#include "stab/TypeParser.h"

namespace {
using namespace ocdtest;

constexpr uint32_t kSigned = DBGINFO_TYPE_SIGNED;
constexpr uint32_t kUnsigned = DBGINFO_TYPE_UNSIGNED;
constexpr uint32_t kBuiltinCount = 11;

struct BuiltinLoad {
  C_Type* Record(uint32_t index) { return static_cast<C_Type*>(table.GetType(index)); }

  C_StringTable strings;
  C_TypeTable table;
  C_TypeParser parser{table, strings};
};

TEST(BuiltinTypes, TheElevenRows) {
  BuiltinLoad b;
  ASSERT_EQ(b.parser.InitialTypeTable(), C_ElfLoader::kOk);
  ASSERT_EQ(b.table.GetCount(), kBuiltinCount);

  const struct {
    const char* name;
    uint16_t kind;
    uint32_t flags;
    uint32_t size;
  } rows[] = {
      {"char", 3, kSigned, 8},
      {"char", 3, kUnsigned, 8},
      {"void", 15, kUnsigned, 20},
      {"int", 4, kSigned, 16},
      {"int", 4, kUnsigned, 16},
      {"long", 5, kSigned, 32},
      {"long", 5, kUnsigned, 32},
      {"double", 7, kSigned, 64},
      {"merge_byte", 28, kUnsigned, 8},
      {"merge_word", 29, kUnsigned, 16},
      {"merge_dword", 30, kUnsigned, 32},
  };
  for (uint32_t key = 0; key < kBuiltinCount; ++key) {
    SCOPED_TRACE("key " + std::to_string(key));
    C_Type* type = b.Record(key);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(b.parser.m_TypeNumberMap.at(static_cast<int32_t>(key)), type);
    EXPECT_STREQ(type->GetName(), rows[key].name);
    EXPECT_EQ(type->GetKind(), rows[key].kind);
    EXPECT_EQ(type->GetFlags(), rows[key].flags);
    EXPECT_EQ(type->GetSize(), rows[key].size);
    EXPECT_EQ(type->GetFieldCount(), 0u);
    if (key != 2) {
      EXPECT_EQ(type->GetBaseType(), nullptr);
    }
  }
  EXPECT_EQ(b.parser.m_TypeNumberMap.size(), kBuiltinCount);
}

TEST(BuiltinTypes, VoidIsAnArrayOfTheUnsignedCharOfItsRun) {
  BuiltinLoad b;
  ASSERT_EQ(b.parser.InitialTypeTable(), C_ElfLoader::kOk);
  ASSERT_EQ(b.parser.InitialTypeTable(), C_ElfLoader::kOk);
  for (uint32_t run = 0; run < 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    C_Type* voidType = b.Record(run * kBuiltinCount + 2);
    EXPECT_EQ(voidType->GetBaseType(), b.Record(run * kBuiltinCount + 1));
    uint32_t upper = 0, lower = 1;
    EXPECT_EQ(voidType->GetBounds(&upper, &lower), DBGINFO_FOUND);
    EXPECT_EQ(upper, 0xFFFFFFu);
    EXPECT_EQ(lower, 0u);
  }
}

TEST(BuiltinTypes, CharacterSizeByChipFamily) {
  OcdWriter w;
  w.AddProgramData(".text", 0x12000, 0x10, 1);
  for (int32_t family = 0; family <= 11; ++family) {
    SCOPED_TRACE("family " + std::to_string(family));
    DirectLoad load(family);
    ASSERT_EQ(load.Run(w), C_ElfLoader::kOk);
    I_TypeTable& table = load.db.m_TypeTable;
    const uint32_t charSize = family == 3 || family == 4 ? 16 : 8;
    EXPECT_EQ(table.GetType(0)->GetSize(), charSize);
    EXPECT_EQ(table.GetType(1)->GetSize(), charSize);
    EXPECT_EQ(table.GetType(2)->GetSize(), 20u);  // "void" keeps its size
    EXPECT_EQ(table.GetType(3)->GetSize(), 16u);
  }
}

TEST(BuiltinTypes, EveryRunAppendsAndRebinds) {
  BuiltinLoad b;
  ASSERT_EQ(b.parser.InitialTypeTable(), C_ElfLoader::kOk);
  C_Type* firstRunChar = b.Record(0);
  b.parser.m_TypeNumberMap[42] = firstRunChar;  // a stab type number of the first run
  ASSERT_EQ(b.parser.InitialTypeTable(), C_ElfLoader::kOk);

  ASSERT_EQ(b.table.GetCount(), 2 * kBuiltinCount);
  EXPECT_EQ(b.Record(0), firstRunChar);
  EXPECT_EQ(b.parser.m_TypeNumberMap.size(), kBuiltinCount);
  for (uint32_t key = 0; key < kBuiltinCount; ++key) {
    SCOPED_TRACE("key " + std::to_string(key));
    EXPECT_EQ(b.parser.m_TypeNumberMap.at(static_cast<int32_t>(key)),
              b.Record(kBuiltinCount + key));
    EXPECT_STREQ(b.Record(kBuiltinCount + key)->GetName(), b.Record(key)->GetName());
    EXPECT_EQ(b.Record(kBuiltinCount + key)->GetFlags(), b.Record(key)->GetFlags());
  }
}

TEST(BuiltinTypes, LookupsAnswerTheFirstRun) {
  BuiltinLoad b;
  ASSERT_EQ(b.parser.InitialTypeTable(), C_ElfLoader::kOk);
  ASSERT_EQ(b.parser.InitialTypeTable(), C_ElfLoader::kOk);
  const struct {
    const char* name;
    uint32_t flags;
    uint32_t record;  // FindType
    uint32_t index;   // FindTypeIndex, which never answers index 0
  } cases[] = {
      {"char", kUnsigned, 1, 1},
      // No record has the flags 0x80000000: the first "char", the signed one.
      {"char", ANY_FLAGS, 0, 1},
      {"char", kSigned, 0, 11},
      {"int", kSigned, 3, 3},
      {"int", ANY_FLAGS, 3, 3},
      {"void", kUnsigned, 2, 2},
      {"double", ANY_FLAGS, 7, 7},
      {"merge_word", kUnsigned, 9, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", flags " + std::to_string(c.flags));
    EXPECT_EQ(b.table.FindType(c.name, c.flags), b.table.GetType(c.record));
    EXPECT_EQ(b.table.FindTypeIndex(c.name, c.flags), c.index);
  }
}

TEST(BuiltinTypes, TheSectionPassEntersThemOnce) {
  OcdWriter w;
  w.AddProgramData(".text", 0x12000, 0x10, 1);
  DirectLoad load;
  ASSERT_EQ(load.Run(w), C_ElfLoader::kOk);
  C_TypeTable& table = load.db.m_TypeTable;
  ASSERT_EQ(table.GetCount(), kBuiltinCount);
  EXPECT_STREQ(table.GetType(10)->GetName(), "merge_dword");
  // The database's pool names the pointer types the table makes.
  I_Type* pointer = table.GetPointerType(table.GetType(3), 1);
  ASSERT_NE(pointer, nullptr);
  EXPECT_STREQ(pointer->GetName(), "int*");
  EXPECT_EQ(table.GetCount(), kBuiltinCount + 1);
}

}  // namespace
