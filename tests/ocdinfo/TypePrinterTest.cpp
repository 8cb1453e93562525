// How ocdinfo spells types and prints the type table and one type (types, ptype).
#include <gtest/gtest.h>

#include <sstream>

#include "Records.h"
#include "TypePrinter.h"
#include "database/TypeTable.h"

namespace {

constexpr uint32_t kVariableBound = 0xFFFFFFFF;

// A nameless derived record as the stab parser makes them.
struct Derived : C_Type {
  Derived(uint16_t kind, I_Type* base, uint32_t upper = 0) : C_Type("", base, kind, 0, 32) {
    m_UpperBound = upper;
  }
};

// The records of a small C program: a structure pointing to itself, a bit-field
// structure, nameless ranges as GNU writes them inline, and named copies.
struct Program {
  C_Type sint{"", nullptr, kTypeLong, DBGINFO_TYPE_SIGNED, 32};
  C_Type uint{"", nullptr, kTypeLong, DBGINFO_TYPE_UNSIGNED, 32};
  C_Type sshort{"", nullptr, kTypeInt, DBGINFO_TYPE_SIGNED, 16};
  C_Type real{"", nullptr, kTypeDouble, DBGINFO_TYPE_SIGNED, 64};
  C_Type shape{"shape", nullptr, kTypeStruct, DBGINFO_TYPE_UNSIGNED, 224};
  C_Type incomplete{nullptr, nullptr, kTypeIncomplete, DBGINFO_TYPE_UNSIGNED, 0};
  Derived row{kTypeArray, &sshort, 3};
  Derived grid{kTypeArray, &row, 2};
  Derived next{kTypePointer, &shape};
  Derived measureType{kTypeFunction, &sint};
  Derived measure{kTypePointer, &measureType};
};

TEST(TypeName, SpellsRecordsByNameOrFromWhatTheyHold) {
  Program p;
  C_Type signedInt("int", nullptr, kTypeInt, DBGINFO_TYPE_SIGNED, 16);
  C_Type unsignedInt("int", nullptr, kTypeInt, DBGINFO_TYPE_UNSIGNED, 16);
  C_Type bothBits("long", nullptr, kTypeLong, DBGINFO_TYPE_SIGNED | DBGINFO_TYPE_UNSIGNED, 32);
  C_Type gnuName("short unsigned int", nullptr, kTypeInt, DBGINFO_TYPE_UNSIGNED, 16);
  C_Type typedefName("counter_t", nullptr, kTypeLong, DBGINFO_TYPE_UNSIGNED, 32);
  C_Type functionFlag("f", nullptr, kTypeFunction, 8, 0);
  C_Type nullName(nullptr, nullptr, kTypeStruct, 0, 32);
  C_Type emptyUnion("", nullptr, kTypeUnion, 0, 32);
  C_Type colour("colour", &signedInt, kTypeInt, DBGINFO_TYPE_SIGNED, 16);
  C_Type namedIncomplete("shape_t", nullptr, kTypeIncomplete, DBGINFO_TYPE_UNSIGNED, 0);
  C_Type wideRange("", nullptr, kTypeIncomplete, DBGINFO_TYPE_SIGNED, 33);
  C_Type merge("", nullptr, kTypeMergeWord, DBGINFO_TYPE_UNSIGNED, 16);
  Derived open(kTypeArray, &p.sint, kVariableBound);
  Derived wrapped(kTypePointer, &p.row);
  Derived pointers(kTypeArray, &p.next, 1);
  Derived selfPointer(kTypePointer, nullptr);
  selfPointer.m_BaseType = &selfPointer;
  struct Case {
    I_Type* type;
    const char* want;
  };
  const Case cases[] = {
      {&signedInt, "int"},
      {&unsignedInt, "unsigned int"},
      // The unsigned bit is tested as a bit, not as the whole value.
      {&bothBits, "unsigned long"},
      // Names that hold the word, or that are no integer words, keep it as it is.
      {&gnuName, "short unsigned int"},
      {&typedefName, "counter_t"},
      {&functionFlag, "f"},
      {&nullName, "struct <anonymous>"},
      {&emptyUnion, "union <anonymous>"},
      {&p.shape, "struct shape"},
      {&colour, "enum colour"},
      {&p.incomplete, "<incomplete>"},
      {&namedIncomplete, "<incomplete shape_t>"},
      {&p.sint, "<signed 32-bit>"},
      {&p.uint, "<unsigned 32-bit>"},
      {&p.real, "<float 64-bit>"},
      {&wideRange, "<signed 33-bit>"},
      {&merge, "<anonymous>"},
      {&p.grid, "<signed 16-bit> [3][4]"},
      {&open, "<signed 32-bit> []"},
      {&p.next, "struct shape *"},
      {&p.measure, "<signed 32-bit> (*)()"},
      {&wrapped, "<signed 16-bit> (*)[4]"},
      {&pointers, "struct shape *[2]"},
      {&selfPointer, "<...> *"},
      {nullptr, "<none>"},
  };
  for (const Case& c : cases) EXPECT_EQ(TypeName(c.type), c.want);
}

TEST(Declaration, PutsTheNameWhereCWritesIt) {
  Program p;
  Derived table(kTypeArray, &p.measure, 3);
  struct Case {
    I_Type* type;
    const char* name;
    const char* want;
  };
  const Case cases[] = {
      {&p.sint, "count", "<signed 32-bit> count"},
      {&p.grid, "grid", "<signed 16-bit> grid[3][4]"},
      {&p.next, "next", "struct shape *next"},
      {&p.measure, "measure", "<signed 32-bit> (*measure)()"},
      {&table, "handlers", "<signed 32-bit> (*handlers[4])()"},
      {&p.shape, "", "struct shape"},
  };
  for (const Case& c : cases) EXPECT_EQ(Declaration(c.type, c.name), c.want);
}

TEST(TypeTableListing, ListsEveryRecordFromIndexZeroWithTheSpellingLast) {
  C_TypeTable table;
  table.Insert(new C_Type("char", nullptr, kTypeChar, DBGINFO_TYPE_SIGNED, 8));
  table.Insert(new C_Type("int", nullptr, kTypeInt, DBGINFO_TYPE_UNSIGNED, 16));
  table.Insert(new C_Type("", nullptr, kTypeStruct, 0, 48));
  table.Insert(new C_Type("odd", nullptr, 9, 4, 0));
  std::ostringstream out;
  PrintTypeTable(out, table);
  EXPECT_EQ(out.str(),
            "index kind            bits flags      name\n"
            "    0 char(3)            8 0x1        char\n"
            "    1 int(4)            16 0x2        unsigned int\n"
            "    2 struct(16)        48 0x0        struct <anonymous>\n"
            "    3 ?(9)               0 0x4        odd\n");
}

TEST(TypeDetails, StructureAsACDefinitionWithEachMembersPlace) {
  Program p;
  C_Type flags("flags", nullptr, kTypeStruct, DBGINFO_TYPE_UNSIGNED, 64);
  C_Type uchar("char", nullptr, kTypeChar, DBGINFO_TYPE_UNSIGNED, 8);
  flags.AddField(NewField("ready", &p.uint, 0, 1));
  flags.AddField(NewField("level", &p.sint, 4, 5));
  // As many bits as the type: no bit field; a member of another kind never is one.
  flags.AddField(NewField("tag", &uchar, 16, 8));
  flags.AddField(NewField("owner", &p.next, 32, 16));
  flags.AddField(NewField("count", &p.sint, 0x1234, kStaticFieldBitCount));
  // One member whose type the parser could not read: counted, but without a record.
  flags.m_FieldCount = 6;

  std::ostringstream out;
  PrintTypeDetails(out, flags);
  EXPECT_EQ(out.str(),
            "struct flags {\n"
            "    <unsigned 32-bit> ready : 1;  // bit 0, 1 bit\n"
            "    <signed 32-bit> level : 5;    // bit 4, 5 bits\n"
            "    unsigned char tag;            // bit 16, 8 bits\n"
            "    struct shape *owner;          // bit 32, 16 bits\n"
            "    <signed 32-bit> count;        // static at 0x1234\n"
            "}\n"
            "kind: struct(16)\n"
            "size: 64 bits\n"
            "flags: 0x2\n"
            "members: 6 (5 recorded)\n");
}

TEST(TypeDetails, AStructureThatPointsToItselfAndANamelessUnion) {
  Program p;
  p.shape.AddField(NewField("grid", &p.grid, 0, 192));
  p.shape.AddField(NewField("next", &p.next, 192, 32));
  C_Type value("", nullptr, kTypeUnion, DBGINFO_TYPE_UNSIGNED, 32);
  value.AddField(NewField("f", &p.real, 0, 64));
  value.AddField(NewField("", &p.sint, 0, 32));

  std::ostringstream out;
  PrintTypeDetails(out, p.shape);
  PrintTypeDetails(out, value);
  EXPECT_EQ(out.str(),
            "struct shape {\n"
            "    <signed 16-bit> grid[3][4];  // bit 0, 192 bits\n"
            "    struct shape *next;          // bit 192, 32 bits\n"
            "}\n"
            "kind: struct(16)\n"
            "size: 224 bits\n"
            "flags: 0x2\n"
            "members: 2\n"
            "union {\n"
            "    <float 64-bit> f;  // bit 0, 64 bits\n"
            "    <signed 32-bit>;   // bit 0, 32 bits\n"
            "}\n"
            "kind: union(17)\n"
            "size: 32 bits\n"
            "flags: 0x2\n"
            "members: 2\n");
}

TEST(TypeDetails, ANameIsFollowedByWhatTheRecordIsMadeOf) {
  Program p;
  C_Type uchar("char", nullptr, kTypeChar, DBGINFO_TYPE_UNSIGNED, 8);
  C_Type voidType("void", &uchar, kTypeArray, DBGINFO_TYPE_UNSIGNED, 20);
  voidType.m_UpperBound = 0xFFFFFF;
  C_Type measureFn("measure_fn", &p.measureType, kTypePointer, 0, 32);
  C_Type sint("int", nullptr, kTypeInt, DBGINFO_TYPE_SIGNED, 16);
  C_Type colour("colour", &sint, kTypeInt, DBGINFO_TYPE_SIGNED, 16);
  C_Type merge("merge_byte", nullptr, kTypeMergeByte, DBGINFO_TYPE_UNSIGNED, 8);
  struct Case {
    C_Type* type;
    const char* want;
  };
  const Case cases[] = {
      {&voidType,
       "void = unsigned char [16777216]\nkind: array(15)\nsize: 20 bits\nflags: 0x2\n"
       "base: unsigned char\nbounds: 0..16777215\n"},
      {&measureFn,
       "measure_fn = <signed 32-bit> (*)()\nkind: pointer(14)\nsize: 32 bits\nflags: 0x0\n"
       "base: <signed 32-bit> ()\n"},
      {&sint, "int = <signed 16-bit>\nkind: int(4)\nsize: 16 bits\nflags: 0x1\n"},
      // Enumerations and other records say nothing more than their name.
      {&colour, "enum colour\nkind: int(4)\nsize: 16 bits\nflags: 0x1\nbase: int\n"},
      {&merge, "merge_byte\nkind: merge_byte(28)\nsize: 8 bits\nflags: 0x2\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    PrintTypeDetails(out, *c.type);
    EXPECT_EQ(out.str(), c.want);
  }
}

}  // namespace
