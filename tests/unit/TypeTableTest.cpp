// Type records and the type table: the host's field queries and lookups by name and
// flags, pointer types made on demand, copies of structures, and the dumps.
#include <gtest/gtest.h>

#include <memory>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "database/StringTable.h"
#include "database/Type.h"
#include "database/TypeTable.h"

namespace {

// These tests check C_Type and C_TypeTable using three small fixtures. Make builds heap records,
// which the tests hand to a table and never delete themselves. PooledTable gives its table a
// string pool before the first Insert. Structure builds a three-member record on the stack whose
// field records point at its own member types. Field queries are read through FieldAnswer, whose
// outputs start at sentinel values, so a test can tell a written output from one left alone.
// Lookup cases run from tables under SCOPED_TRACE, and the dump tests capture standard output and
// compare it whole.
constexpr uint32_t kSigned = DBGINFO_TYPE_SIGNED;
constexpr uint32_t kUnsigned = DBGINFO_TYPE_UNSIGNED;
// This pattern is a sentinel that no query in these tests writes, so an output still holding it
// shows the query never touched it.
constexpr uint32_t kUntouched = 0xA5A5A5A5;

// Records made here have no base type and are 16 wide unless a size is given; the caller must pass
// each one to a table or delete it.
C_Type* Make(const char* name, uint32_t flags, uint16_t kind = kTypeInt, uint32_t size = 16) {
  return new C_Type(name, nullptr, kind, flags, size);
}

// A table with the database's arrangement: a pool handed in once.
struct PooledTable {
  // The pool is handed over once, before any Insert, the same order the database uses.
  PooledTable() { table.SetStringTable(&pool); }
  C_Type* Add(const char* name, uint32_t flags, uint16_t kind = kTypeInt) {
    C_Type* type = Make(name, flags, kind);
    // Insert answers the new count, so zero here means the table refused the record.
    EXPECT_NE(table.Insert(type), 0u);
    return type;
  }

  // The pool is declared before the table, so the table is destroyed first and never outlives the
  // pool it points at.
  C_StringTable pool;
  C_TypeTable table;
};

// ---- lookups by name and flags ----------------------------------------------------

TEST(TypeTableLookup, ByNameAndFlags) {
  PooledTable t;
  t.Add("char", kSigned);                // 0
  t.Add("int", kUnsigned);               // 1
  t.Add(nullptr, kSigned);               // 2: nameless, never found
  t.Add("int", kSigned);                 // 3
  t.Add("char", kUnsigned);              // 4
  t.Add("int", kUnsigned);               // 5
  t.Add("long", kSigned);                // 6
  t.Add("long", ANY_FLAGS);              // 7
  // An empty name is matched as an ordinary string, unlike the null name at index 2, which nothing
  // finds.
  t.Add("", kSigned);                    // 8
  t.Add("struct node", 0, kTypeStruct);  // 9

  const struct {
    const char* name;
    uint32_t flags;
    std::optional<uint32_t> found;  // FindType's record, by index
    uint32_t index;                 // FindTypeIndex
  } cases[] = {
      {"int", kSigned, 3, 3},
      {"int", kUnsigned, 1, 1},
      {"int", 0, std::nullopt, 0},
      {"int", 4, std::nullopt, 0},
      // No "int" has the flags 0x80000000: the first "int" whatever its flags.
      {"int", ANY_FLAGS, 1, 1},
      // An exact match of 0x80000000 comes before the second pass.
      {"long", ANY_FLAGS, 7, 7},
      {"long", kSigned, 6, 6},
      // Index 0 is out of FindTypeIndex's reach, in both passes.
      {"char", kSigned, 0, 0},
      {"char", ANY_FLAGS, 0, 4},
      {"char", kUnsigned, 4, 4},
      {"", kSigned, 8, 8},
      {"", kUnsigned, std::nullopt, 0},
      {"struct node", 0, 9, 9},
      {"Int", ANY_FLAGS, std::nullopt, 0},
      {"in", ANY_FLAGS, std::nullopt, 0},
      {"int ", ANY_FLAGS, std::nullopt, 0},
      {"double", ANY_FLAGS, std::nullopt, 0},
      {nullptr, ANY_FLAGS, std::nullopt, 0},
  };
  // FindType is compared with GetType of the expected index, so record identity is checked.
  // FindTypeIndex answers 0 both for a miss and for a match at index 0. Trace "char", kSigned:
  // record 0 matches, so FindType gives record 0 while FindTypeIndex gives 0. With "char",
  // ANY_FLAGS, FindTypeIndex skips index 0 and answers 4, the next "char".
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name != nullptr ? c.name : "(null)") + ", flags " +
                 std::to_string(c.flags));
    I_Type* expected = c.found ? t.table.GetType(*c.found) : nullptr;
    EXPECT_EQ(t.table.FindType(c.name, c.flags), expected);
    EXPECT_EQ(t.table.FindTypeIndex(c.name, c.flags), c.index);
  }
}

TEST(TypeTableLookup, OnlyIndexZeroIsFoundByRecordNotByIndex) {
  PooledTable t;
  C_Type* only = t.Add("int", kSigned);
  EXPECT_EQ(t.table.FindType("int", kSigned), only);
  EXPECT_EQ(t.table.FindType("int", ANY_FLAGS), only);
  // Zero here is both the index of the only match and the not-found answer, so only FindType can
  // reach a record at index 0.
  EXPECT_EQ(t.table.FindTypeIndex("int", kSigned), 0u);
  EXPECT_EQ(t.table.FindTypeIndex("int", ANY_FLAGS), 0u);
}

TEST(TypeTableLookup, SeesFlagsSetAfterInsertion) {
  // The stab parser inserts an array first and gives it its element's flags later.
  PooledTable t;
  // This filler takes index 0, which puts the array at index 1, a place FindTypeIndex can report.
  t.Add("unused", kSigned);
  C_Type* array = t.Add("buffer", 0, kTypeArray);
  // Flags are changed on the record after Insert. The lookups below see the new value, so they
  // read the flags at query time rather than from anything taken at insertion.
  array->m_Flags = kUnsigned;
  EXPECT_EQ(t.table.FindType("buffer", kUnsigned), array);
  EXPECT_EQ(t.table.FindType("buffer", 0), nullptr);
  EXPECT_EQ(t.table.FindTypeIndex("buffer", kUnsigned), 1u);
}

TEST(TypeTable, InsertAnswersTheNewCountAndGetTypeTheRecords) {
  C_TypeTable table;
  EXPECT_EQ(table.GetCount(), 0u);
  EXPECT_EQ(table.GetType(0), nullptr);
  // Inserting null answers 0 and leaves the count alone, on an empty table as well as on a filled
  // one (again below).
  EXPECT_EQ(table.Insert(nullptr), 0u);
  EXPECT_EQ(table.GetCount(), 0u);

  C_Type* first = Make("a", kSigned);
  C_Type* second = Make("b", kSigned);
  EXPECT_EQ(table.Insert(first), 1u);
  EXPECT_EQ(table.Insert(second), 2u);
  EXPECT_EQ(table.Insert(nullptr), 0u);
  EXPECT_EQ(table.GetCount(), 2u);
  EXPECT_EQ(table.GetType(0), first);
  EXPECT_EQ(table.GetType(1), second);
  // Any index at or past the count answers null, including the largest value.
  EXPECT_EQ(table.GetType(2), nullptr);
  EXPECT_EQ(table.GetType(0xFFFFFFFF), nullptr);
}

TEST(TypeTable, KeptRecordsAreHiddenUntilListed) {
  C_TypeTable table;
  table.Insert(Make("a", kSigned));
  // Keep takes ownership through the unique_ptr but neither counts nor lists the record, so the
  // count stays 1 and name lookups miss it.
  C_Type* kept = table.Keep(std::unique_ptr<C_Type>(Make("hidden", kSigned)));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(table.GetCount(), 1u);
  EXPECT_EQ(table.FindType("hidden", ANY_FLAGS), nullptr);
  // List appends the kept record and answers the new count, 2, after which GetType(1) and FindType
  // both reach it.
  EXPECT_EQ(table.List(kept), 2u);
  EXPECT_EQ(table.GetType(1), kept);
  EXPECT_EQ(table.FindType("hidden", kSigned), kept);
  EXPECT_EQ(table.Keep(nullptr), nullptr);
  EXPECT_EQ(table.List(nullptr), 0u);
}

TEST(TypeTable, GetAttachment) {
  C_TypeTable table;
  // The output starts pointing at itself, so any write to it shows.
  void* attachment = &attachment;
  EXPECT_EQ(table.GetAttachment(1, &attachment), 0u);
  EXPECT_EQ(attachment, &attachment);
  // Index 0 on an empty table writes null, while index 1 above left the output untouched; both
  // calls answer 0.
  EXPECT_EQ(table.GetAttachment(0, &attachment), 0u);
  EXPECT_EQ(attachment, nullptr);
}

// ---- pointer types made on demand --------------------------------------------------

void ExpectPointer(I_Type* pointer, const char* name, I_Type* target) {
  // Every pointer the table makes is an unsigned 32-bit kTypePointer whose base is the target and
  // whose name is the target's name followed by '*'.
  ASSERT_NE(pointer, nullptr);
  EXPECT_STREQ(pointer->GetName(), name);
  EXPECT_EQ(pointer->GetKind(), kTypePointer);
  EXPECT_EQ(pointer->GetFlags(), kUnsigned);
  EXPECT_EQ(pointer->GetSize(), 32u);
  EXPECT_EQ(pointer->GetBaseType(), target);
}

TEST(TypeTablePointer, IsMadeOnceForANamedTarget) {
  PooledTable t;
  C_Type* target = t.Add("char", kSigned, kTypeChar);

  // With 0 as the second argument an existing pointer is only looked up; none exists yet, so null
  // comes back and nothing is added.
  EXPECT_EQ(t.table.GetPointerType(target, 0), nullptr);
  EXPECT_EQ(t.table.GetCount(), 1u);

  // With 1 the missing pointer is made and inserted, so it becomes index 1 and the count becomes
  // 2.
  I_Type* made = t.table.GetPointerType(target, 1);
  ExpectPointer(made, "char*", target);
  EXPECT_EQ(t.table.GetCount(), 2u);
  EXPECT_EQ(t.table.GetType(1), made);

  // Later calls find the made record by its name and unsigned flags, so no second copy appears,
  // whatever the second argument.
  EXPECT_EQ(t.table.GetPointerType(target, 1), made);
  EXPECT_EQ(t.table.GetPointerType(target, 0), made);
  EXPECT_EQ(t.table.GetCount(), 2u);

  // A pointer to a pointer appends one more star, giving "char**".
  ExpectPointer(t.table.GetPointerType(made, 1), "char**", made);
}

TEST(TypeTablePointer, OnlyAnUnsignedPointerOfThatNameCounts) {
  PooledTable t;
  C_Type* target = t.Add("node", kUnsigned, kTypeStruct);
  C_Type* fromStabs = t.Add("node*", 0, kTypePointer);  // stab pointers have flags 0
  // The parser's "node*" has flags 0 while the lookup asks for unsigned flags, so a new "node*" is
  // made beside it.
  I_Type* made = t.table.GetPointerType(target, 1);
  EXPECT_NE(made, fromStabs);
  ExpectPointer(made, "node*", target);

  C_Type* unsignedPointer = t.Add("long*", kUnsigned, kTypePointer);
  C_Type* longType = t.Add("long", kSigned, kTypeLong);
  // Any unsigned record named "long*" counts, even one the table did not make, so it is answered
  // with 0 and nothing is created.
  EXPECT_EQ(t.table.GetPointerType(longType, 0), unsignedPointer);
}

TEST(TypeTablePointer, IsMadeAnewForAnUnnamedTarget) {
  PooledTable t;
  C_Type* target = t.Add(nullptr, 0, kTypeArray);
  // For a nameless target no earlier pointer is looked up, so 0 answers null here.
  EXPECT_EQ(t.table.GetPointerType(target, 0), nullptr);
  // Each call with 1 inserts a fresh record named "*", so the target and two pointers bring the
  // count to 3.
  I_Type* first = t.table.GetPointerType(target, 1);
  I_Type* second = t.table.GetPointerType(target, 1);
  ExpectPointer(first, "*", target);
  ExpectPointer(second, "*", target);
  EXPECT_NE(first, second);
  EXPECT_EQ(t.table.GetCount(), 3u);
}

TEST(TypeTablePointer, NullTargetAnswersNull) {
  PooledTable t;
  // With no target nothing is made with either argument, and the count stays 0.
  EXPECT_EQ(t.table.GetPointerType(nullptr, 0), nullptr);
  EXPECT_EQ(t.table.GetPointerType(nullptr, 1), nullptr);
  EXPECT_EQ(t.table.GetCount(), 0u);
}

// ---- the string pool -------------------------------------------------------------

struct CountedPool : C_StringTable {
  explicit CountedPool(int& destroyed) : destroyed(destroyed) {}
  // The destructor counts into the caller's int, which lets the test see exactly when the table
  // deletes a pool; that int must outlive the pool.
  ~CountedPool() override { ++destroyed; }
  int& destroyed;
};

TEST(TypeTablePool, IsDestroyedOnlyWhenAnotherReplacesIt) {
  int firstGone = 0, secondGone = 0;
  // The table deletes first when it is replaced; second remains the test's to delete.
  auto* first = new CountedPool(firstGone);
  auto* second = new CountedPool(secondGone);
  {
    C_TypeTable table;
    table.SetStringTable(first);
    table.SetStringTable(first);  // the same pool again is kept
    EXPECT_EQ(firstGone, 0);
    // Setting a different pool deletes the old one, so first's counter reaches 1 and first must
    // not be deleted again.
    table.SetStringTable(second);
    EXPECT_EQ(firstGone, 1);
    table.SetStringTable(nullptr);  // forgets, does not destroy
    table.SetStringTable(second);
  }
  // The table never destroys the pool it holds.
  EXPECT_EQ(secondGone, 0);
  // The table left second alive, so the test deletes it here.
  delete second;
}

// ---- fields ---------------------------------------------------------------------

// struct { int a : 16; char b : 8; long c; } with its members in declaration order.
struct Structure {
  Structure() {
    // The braces give name, type, flags, bit count, then bit offset; "b" takes 8 bits starting at
    // bit 16. AddField appends, so list order is declaration order.
    record.AddField(new C_TypeField{"a", &intType, kSigned, 16, 0});
    record.AddField(new C_TypeField{"b", &charType, kUnsigned, 8, 16});
    record.AddField(new C_TypeField{"c", &longType, kSigned, 32, 32});
  }
  C_Type intType{"int", nullptr, kTypeInt, kSigned, 16};
  C_Type charType{"char", nullptr, kTypeChar, kUnsigned, 8};
  C_Type longType{"long", nullptr, kTypeLong, kSigned, 32};
  // The member types are declared before the record, so the record is destroyed first and its
  // fields never point at types that are already gone.
  C_Type record{"s", nullptr, kTypeStruct, kUnsigned, 64};
};

struct FieldAnswer {
  uint32_t result;
  // A non-null pointer no record has, so ExpectNoField can tell a null write from no write at all.
  I_Type* type = reinterpret_cast<I_Type*>(1);
  uint32_t word1 = kUntouched, word2 = kUntouched;
  uint32_t bitOffset = kUntouched, bitCount = kUntouched;
};

FieldAnswer FieldByIndex(C_Type& record, uint32_t position) {
  // Brace initialisation keeps the default member values, so every output starts at its sentinel;
  // result starts at zero and is then overwritten.
  FieldAnswer a{};
  a.result =
      record.GetFieldByIndex(position, &a.type, &a.word1, &a.word2, &a.bitOffset, &a.bitCount);
  return a;
}

FieldAnswer FieldByName(C_Type& record, const char* name) {
  FieldAnswer a{};
  a.result = record.GetFieldByName(name, &a.type, &a.word1, &a.word2, &a.bitOffset, &a.bitCount);
  return a;
}

void ExpectField(const FieldAnswer& a, I_Type* type, uint32_t bitOffset, uint32_t bitCount) {
  EXPECT_EQ(a.result, DBGINFO_FOUND);
  EXPECT_EQ(a.type, type);
  // Every found field in these tests reports both extra words as zero.
  EXPECT_EQ(a.word1, 0u);
  EXPECT_EQ(a.word2, 0u);
  EXPECT_EQ(a.bitOffset, bitOffset);
  EXPECT_EQ(a.bitCount, bitCount);
}

void ExpectNoField(const FieldAnswer& a) {
  // A miss must write none of the outputs.
  EXPECT_EQ(a.result, DBGINFO_NOT_FOUND);
  EXPECT_EQ(a.type, reinterpret_cast<I_Type*>(1));
  EXPECT_EQ(a.word1, kUntouched);
  EXPECT_EQ(a.word2, kUntouched);
  EXPECT_EQ(a.bitOffset, kUntouched);
  EXPECT_EQ(a.bitCount, kUntouched);
}

TEST(TypeFields, ByIndexAndByName) {
  Structure s;
  EXPECT_EQ(s.record.GetFieldCount(), 3u);
  const struct {
    uint32_t position;
    const char* name;
    I_Type* type;
    uint32_t bitOffset, bitCount;
  } fields[] = {
      {0, "a", &s.intType, 0, 16}, {1, "b", &s.charType, 16, 8}, {2, "c", &s.longType, 32, 32}};
  for (const auto& f : fields) {
    SCOPED_TRACE(f.name);
    ExpectField(FieldByIndex(s.record, f.position), f.type, f.bitOffset, f.bitCount);
    ExpectField(FieldByName(s.record, f.name), f.type, f.bitOffset, f.bitCount);
    EXPECT_EQ(s.record.GetFieldType(f.name), f.type);
  }

  // Positions at or past the field count miss, including the largest value.
  for (uint32_t position : {3u, 4u, 0xFFFFFFFFu}) ExpectNoField(FieldByIndex(s.record, position));
  // Names match exactly and by case: "B" misses "b", "ab" matches nothing, and neither does the
  // empty name.
  for (const char* name : {"B", "d", "", "ab"}) {
    SCOPED_TRACE(name);
    ExpectNoField(FieldByName(s.record, name));
    EXPECT_EQ(s.record.GetFieldType(name), nullptr);
  }
}

TEST(TypeFields, CountBeyondTheRecordsFindsNothingThere) {
  // The stab parser counts members whose type it could not read.
  Structure s;
  // The count is raised above the three records, so positions 3 and 4 are counted but have no
  // record and miss like positions past the end.
  s.record.m_FieldCount = 5;
  ExpectField(FieldByIndex(s.record, 2), &s.longType, 32, 32);
  ExpectNoField(FieldByIndex(s.record, 3));
  ExpectNoField(FieldByIndex(s.record, 4));
}

TEST(TypeFields, FirstOfTwoWithTheSameName) {
  Structure s;
  // A second "b" is appended after "c"; the search goes in list order, so the first "b" still
  // answers.
  s.record.AddField(new C_TypeField{"b", &s.intType, kSigned, 16, 64});
  ExpectField(FieldByName(s.record, "b"), &s.charType, 16, 8);
  EXPECT_EQ(s.record.GetFieldType("b"), &s.charType);
}

TEST(TypeFields, AddFieldRefusesNull) {
  Structure s;
  // A null field is refused and the count stays at three.
  EXPECT_FALSE(s.record.AddField(nullptr));
  EXPECT_EQ(s.record.GetFieldCount(), 3u);
}

std::vector<std::string> IterateNames(C_Type& record) {
  std::vector<std::string> names;
  char buffer[16];
  // At most ten steps, so an iteration that never ends fails the test instead of hanging it.
  for (int i = 0; i < 10; ++i) {
    // The buffer is filled with 'x' before each call so memchr can show whether NextField wrote
    // the terminating NUL; names must fit in 15 characters.
    std::memset(buffer, 'x', sizeof buffer);
    FieldAnswer a{};
    a.result = record.NextField(buffer, &a.type, &a.word1, &a.word2, &a.bitOffset, &a.bitCount);
    if (a.result != DBGINFO_FOUND) {
      // The call that ends the iteration must leave all outputs untouched.
      ExpectNoField(a);
      break;
    }
    EXPECT_EQ(a.word1, 0u);
    EXPECT_EQ(a.word2, 0u);
    const char* end = static_cast<const char*>(std::memchr(buffer, '\0', sizeof buffer));
    EXPECT_NE(end, nullptr) << "the name is copied with its NUL";
    names.push_back(end != nullptr ? std::string(buffer, static_cast<std::size_t>(end - buffer))
                                   : std::string());
  }
  return names;
}

TEST(TypeFields, IterationInDeclarationOrder) {
  Structure s;
  // FirstField must come before NextField will produce the first field.
  ASSERT_EQ(s.record.FirstField(), DBGINFO_FOUND);
  EXPECT_EQ(IterateNames(s.record), (std::vector<std::string>{"a", "b", "c"}));
  // After the last field the iteration stays ended; FirstField starts it again.
  EXPECT_EQ(IterateNames(s.record), std::vector<std::string>{});
  ASSERT_EQ(s.record.FirstField(), DBGINFO_FOUND);
  char buffer[16];
  I_Type* type = nullptr;
  uint32_t w1, w2, bitOffset, bitCount;
  ASSERT_EQ(s.record.NextField(buffer, &type, &w1, &w2, &bitOffset, &bitCount), DBGINFO_FOUND);
  EXPECT_STREQ(buffer, "a");
  EXPECT_EQ(type, &s.intType);
  EXPECT_EQ(bitOffset, 0u);
  EXPECT_EQ(bitCount, 16u);
  // Other queries leave the iteration where it is.
  FieldByIndex(s.record, 2);
  FieldByName(s.record, "c");
  EXPECT_EQ(IterateNames(s.record), (std::vector<std::string>{"b", "c"}));
}

TEST(TypeFields, RecordWithoutFields) {
  C_Type plain("int", nullptr, kTypeInt, kSigned, 16);
  EXPECT_EQ(plain.GetFieldCount(), 0u);
  // A record with no fields cannot start an iteration, and NextField then finds nothing.
  EXPECT_EQ(plain.FirstField(), DBGINFO_NOT_FOUND);
  EXPECT_EQ(IterateNames(plain), std::vector<std::string>{});
  EXPECT_EQ(plain.GetFieldType("a"), nullptr);
  ExpectNoField(FieldByIndex(plain, 0));
  ExpectNoField(FieldByName(plain, "a"));
}

// ---- the other queries -------------------------------------------------------------

TEST(TypeQueries, TypeInfoAnswersTheSize) {
  C_Type base("char", nullptr, kTypeChar, kUnsigned, 8);
  C_Type pointer("char*", &base, kTypePointer, kUnsigned, 32);
  uint16_t kind = 0;
  uint32_t flags = 0, size = 0;
  I_Type* baseType = nullptr;
  // The size is both returned and written to the last output.
  EXPECT_EQ(pointer.GetTypeInfo(&kind, &flags, &baseType, &size), 32u);
  EXPECT_EQ(kind, kTypePointer);
  EXPECT_EQ(flags, kUnsigned);
  EXPECT_EQ(baseType, &base);
  EXPECT_EQ(size, 32u);
}

TEST(TypeQueries, BoundsOnlyForArraysAndKindTen) {
  const struct {
    uint16_t kind;
    uint32_t result, upper, lower;
  } cases[] = {
      {kTypeArray, DBGINFO_FOUND, 9, 2},       {kTypeBoundsLikeArray, DBGINFO_FOUND, 9, 2},
      {kTypeInt, DBGINFO_NOT_FOUND, 0, 0},     {kTypeStruct, DBGINFO_NOT_FOUND, 0, 0},
      {kTypePointer, DBGINFO_NOT_FOUND, 0, 0}, {kTypeIncomplete, DBGINFO_NOT_FOUND, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    C_Type type("t", nullptr, c.kind, kSigned, 16);
    type.m_UpperBound = 9;
    type.m_LowerBound = 2;
    uint32_t upper = kUntouched, lower = kUntouched;
    // For array kinds both bounds are written in upper-then-lower order. For any other kind
    // NOT_FOUND comes back and both outputs are set to 0 rather than left at the sentinel.
    EXPECT_EQ(type.GetBounds(&upper, &lower), c.result);
    EXPECT_EQ(upper, c.upper);
    EXPECT_EQ(lower, c.lower);
  }
}

TEST(TypeQueries, ReservedWordsAreZero) {
  C_Type type("int", nullptr, kTypeInt, kSigned, 16);
  EXPECT_EQ(type.GetReservedA(), 0u);
  EXPECT_EQ(type.GetReservedB(), 0u);
  uint32_t word = kUntouched;
  uint8_t byte = 0xA5;
  // The third reserved query answers 0 and writes zero to both its outputs.
  EXPECT_EQ(type.GetReservedC(&word, &byte), 0u);
  EXPECT_EQ(word, 0u);
  EXPECT_EQ(byte, 0u);
}

// ---- copies ----------------------------------------------------------------------

TEST(TypeCopy, StructureGetsFieldRecordsOfItsOwn) {
  for (uint16_t kind : {kTypeStruct, kTypeUnion}) {
    SCOPED_TRACE(kind);
    Structure s;
    s.record.m_Kind = kind;
    s.record.m_FieldCount = 4;  // one member without a record
    // The copy builds its own chain with one record per field of the original, three in all, while
    // m_FieldCount is copied as it stands, 4.
    auto* copy = new C_Type(s.record);
    EXPECT_EQ(copy->GetFieldCount(), 4u);
    EXPECT_STREQ(copy->GetName(), "s");
    EXPECT_EQ(copy->GetKind(), kind);
    EXPECT_EQ(copy->GetSize(), 64u);
    ASSERT_NE(copy->m_FirstField, nullptr);
    EXPECT_NE(copy->m_FirstField, s.record.m_FirstField);
    const C_TypeField* mine = copy->m_FirstField;
    for (const C_TypeField* theirs = s.record.m_FirstField; theirs != nullptr;
         theirs = theirs->next, mine = mine->next) {
      ASSERT_NE(mine, nullptr);
      EXPECT_NE(mine, theirs);
      EXPECT_EQ(mine->name, theirs->name);  // names and types are shared
      EXPECT_EQ(mine->type, theirs->type);
      EXPECT_EQ(mine->flags, theirs->flags);
      EXPECT_EQ(mine->bitOffset, theirs->bitOffset);
      EXPECT_EQ(mine->bitCount, theirs->bitCount);
    }
    // Both chains end together, so the copy has exactly as many field records as the original.
    EXPECT_EQ(mine, nullptr);
    ASSERT_EQ(copy->FirstField(), DBGINFO_FOUND);
    EXPECT_EQ(IterateNames(*copy), (std::vector<std::string>{"a", "b", "c"}));

    delete copy;  // the sanitizer build sees a field freed twice or read after free
    // The original still iterates and answers queries after the copy is deleted, so deleting the
    // copy freed only its own records.
    ASSERT_EQ(s.record.FirstField(), DBGINFO_FOUND);
    EXPECT_EQ(IterateNames(s.record), (std::vector<std::string>{"a", "b", "c"}));
    ExpectField(FieldByName(s.record, "c"), &s.longType, 32, 32);
  }
}

TEST(TypeCopy, CopiesEveryValueAndMayTakeAnotherName) {
  C_Type element("char", nullptr, kTypeChar, kUnsigned, 8);
  C_Type array("buffer", &element, kTypeArray, kUnsigned, 80);
  array.m_UpperBound = 9;
  const C_Type copy(array);
  // The two-argument copy takes the new name; the plain copy above keeps the original's name
  // pointer, as checked after the loop.
  const C_Type renamed(array, "line");
  for (const C_Type* c : {&copy, &renamed}) {
    EXPECT_EQ(c->m_Kind, kTypeArray);
    EXPECT_EQ(c->m_BaseType, &element);
    EXPECT_EQ(c->m_Flags, kUnsigned);
    EXPECT_EQ(c->m_Size, 80u);
    EXPECT_EQ(c->m_UpperBound, 9u);
    EXPECT_EQ(c->m_LowerBound, 0u);
    EXPECT_EQ(c->m_FirstField, nullptr);
    EXPECT_EQ(c->m_FieldCount, 0u);
  }
  EXPECT_EQ(copy.m_Name, array.m_Name);
  EXPECT_STREQ(renamed.m_Name, "line");
}

// ---- dumps -----------------------------------------------------------------------

TEST(TypeDump, FieldsAndStaticMembers) {
  Structure s;
  // A bit count of kStaticFieldBitCount marks a static member whose bit offset holds its address;
  // the dump prints that address in hex, so 0x2040 appears as "2040".
  s.record.AddField(new C_TypeField{"count", &s.intType, kSigned, kStaticFieldBitCount, 0x2040});
  testing::internal::CaptureStdout();
  s.record.Dump();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "type name: s\n"
            "type size: 64\n"
            "field name: a\nfield type: int\nbegin bit : 0\ntotal bits: 16\n"
            "field name: b\nfield type: char\nbegin bit : 16\ntotal bits: 8\n"
            "field name: c\nfield type: long\nbegin bit : 32\ntotal bits: 32\n"
            "field name: count\nfield type: int\nstatic field address: 2040\n"
            "------------------------------------\n");
}

// The table dump leaves out index 0, so "first" is never printed; each record's dump ends with the
// dashed line.
TEST(TypeDump, TableLeavesOutIndexZero) {
  C_TypeTable table;
  table.Insert(Make("first", kSigned));
  table.Insert(Make("second", kSigned));
  table.Insert(Make("third", kSigned, kTypeLong, 32));
  testing::internal::CaptureStdout();
  table.Dump();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "type name: second\ntype size: 16\n------------------------------------\n"
            "type name: third\ntype size: 32\n------------------------------------\n");
}

}  // namespace
