// How ocdinfo spells types and prints the type table and one type (types, ptype).
#include <gtest/gtest.h>

#include <sstream>

#include "Records.h"
#include "TypePrinter.h"
#include "database/StringTable.h"
#include "database/TypeTable.h"
#include "stab/TypeParser.h"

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
  C_Type plainChar("char", nullptr, kTypeChar, DBGINFO_TYPE_UNSIGNED, 7);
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
      // A range of 0 to 127 is the compiler's plain char, whatever its unsigned flag.
      {&plainChar, "char"},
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

// The type records a program's stab sections make, read by the stab reader itself: each
// unit begins with the built-in records, and a string's type is read with the name
// only for typedefs and tags ("int:t", "shape:T"), as the section parser does.
struct StabProgram {
  StabProgram() { (void)parser.InitialTypeTable(); }
  void Unit() {
    parser.StartSection();
    (void)parser.InitialTypeTable();
  }
  C_Type* Read(const char* name, const char* typeString) {
    const char* cursor = typeString;
    C_Type* type = parser.ParseType(name, cursor);
    EXPECT_NE(type, nullptr) << typeString;
    return type;
  }
  uint32_t IndexOf(const I_Type* type) {
    for (uint32_t index = 0; index < types.GetCount(); ++index)
      if (types.GetType(index) == type) return index;
    ADD_FAILURE() << "not in the table";
    return 0;
  }

  C_StringTable strings;
  C_TypeTable types;
  C_TypeParser parser{types, strings};  // declared last: gone before its tables
};

TEST(TypeNames, RangesTakeTheTypedefNameOfTheirSectionAndNamedCrossReferencesTheirKind) {
  StabProgram p;
  p.Unit();
  C_Type* anInt = p.Read(nullptr, "(0,1)=r(0,1);-2147483648;2147483647;");
  p.Read("int", "(0,1)");
  C_Type* anUnsigned = p.Read(nullptr, "(0,2)=r(0,2);0;4294967295;");
  p.Read("unsigned int", "(0,2)");
  C_Type* aCounter = p.Read(nullptr, "(0,3)=r(0,3);0;4294967295;");
  p.Read("counter_t", "(0,3)");
  C_Type* aChar = p.Read(nullptr, "(0,4)=r(0,4);0;127;");
  p.Read("char", "(0,4)");
  // No typedef names it in this section; the built-in 16-bit "int" does not either.
  C_Type* aShort = p.Read(nullptr, "(0,5)=r(0,5);-32768;32767;");
  C_Type* intPointer = p.Read(nullptr, "(0,6)=*(0,1)");
  C_Type* nodePointer = p.Read(nullptr, "(0,7)=*(0,8)=xsnode:");
  C_Type* nodeTypedef = p.Read("node_t", "(0,8)");
  C_Type* callInfo = p.Read("CallInfo", "(0,9)=xsCallInfo:");
  C_Type* mixed = p.Read("mixed", "(0,10)=xsmixed:");
  // "unsigned char" defined under its name loses the word; a typedef of another range
  // keeps it: both spell "unsigned char".
  p.Read("unsigned char", "(0,11)=r(0,11);0;255;");
  C_Type* aByte = p.Read(nullptr, "(0,12)=r(0,12);0;255;");
  p.Read("unsigned char", "(0,12)");

  p.Unit();
  C_Type* aLong = p.Read(nullptr, "(0,1)=r(0,1);-2147483648;2147483647;");
  p.Read("long int", "(0,1)");
  p.Read("CallInfo", "(0,2)=s4n:(0,1),0,32;;");
  p.Read("mixed", "(0,3)=s4n:(0,1),0,32;;");

  p.Unit();
  p.Read("mixed", "(0,1)=eA:0,;");
  C_Type* either = p.Read(nullptr, "(0,2)=r(0,2);-2147483648;2147483647;");
  C_Type* other = p.Read(nullptr, "(0,3)=r(0,3);-2147483648;2147483647;");
  p.Read("int", "(0,2)");
  p.Read("long int", "(0,3)");

  const TypeNames names(p.types);
  struct Case {
    I_Type* type;
    const char* want;
  };
  const Case cases[] = {
      {anInt, "int"},
      // Each by the typedef the reader made of it, though both are unsigned 32-bit.
      {anUnsigned, "unsigned int"},
      {aCounter, "counter_t"},
      {aChar, "char"},
      {aShort, "<signed 16-bit>"},
      {intPointer, "int *"},
      {aByte, "unsigned char"},
      // The same make-up is "long int" in the second section.
      {aLong, "long int"},
      {either, "int"},
      {other, "long int"},
      // A cross reference inside another string, as it was written.
      {nodePointer, "struct node *"},
      {nodeTypedef, "<incomplete node_t>"},
      {callInfo, "struct CallInfo"},
      // A structure in one section and an enumeration in another.
      {mixed, "<incomplete mixed>"},
  };
  for (const Case& c : cases) EXPECT_EQ(TypeName(c.type, names), c.want);
  EXPECT_EQ(Declaration(intPointer, "idx", names), "int *idx");
}

TEST(TypeDetails, ABorrowedNameIsFollowedByTheMakeUpAndExpandingShowsDefinitionsByName) {
  StabProgram p;
  p.Unit();
  C_Type* anInt = p.Read(nullptr, "(0,1)=r(0,1);-2147483648;2147483647;");
  p.Read("int", "(0,1)");
  p.Read("CallInfo", "(0,2)=xsCallInfo:");
  p.Read("Orphan", "(0,3)=xsOrphan:");
  C_Type* state = p.Read("lua_State",
                         "(0,4)=s16ci:(0,5)=*(0,2),0,32;previous:(0,5),32,32;"
                         "link:(0,6)=*(0,7)=xsnode:,64,32;gone:(0,8)=*(0,3),96,32;;");
  C_Type* typedefOfCallInfo = p.Read("CallInfo_t", "(0,2)");
  p.Unit();
  p.Read(nullptr, "(0,1)=r(0,1);-2147483648;2147483647;");
  p.Read("int", "(0,1)");
  C_Type* definition = p.Read("CallInfo", "(0,2)=s4n:(0,1),0,32;;");
  const TypeNames names(p.types);

  std::ostringstream plain;
  PrintTypeDetails(plain, *anInt, names);
  EXPECT_EQ(plain.str(), "int = <signed 32-bit>\nkind: long(5)\nsize: 32 bits\nflags: 0x1\n");

  const std::string callInfoDetails =
      "definition of CallInfo (index " + std::to_string(p.IndexOf(definition)) +
      "):\n"
      "struct CallInfo {\n"
      "    int n;  // bit 0, 32 bits\n"
      "}\n"
      "kind: struct(16)\n"
      "size: 32 bits\n"
      "flags: 0x2\n"
      "members: 1\n";
  std::ostringstream expanded;
  PrintTypeDetails(expanded, *state, names, true);
  // Each name once, the written name of a cross reference inside another string too.
  EXPECT_EQ(expanded.str(),
            "struct lua_State {\n"
            "    struct CallInfo *ci;        // bit 0, 32 bits\n"
            "    struct CallInfo *previous;  // bit 32, 32 bits\n"
            "    struct node *link;          // bit 64, 32 bits\n"
            "    <incomplete Orphan> *gone;  // bit 96, 32 bits\n"
            "}\n"
            "kind: struct(16)\n"
            "size: 128 bits\n"
            "flags: 0x2\n"
            "members: 4\n"
            "\n" +
                callInfoDetails +
                "\n"
                "definition of node: none in the type table\n"
                "\n"
                "definition of Orphan: none in the type table\n");

  // A typedef of a cross reference is one itself; its definition goes by its own name.
  std::ostringstream typedefExpanded;
  PrintTypeDetails(typedefExpanded, *typedefOfCallInfo, names, true);
  EXPECT_EQ(typedefExpanded.str(),
            "<incomplete CallInfo_t>\nkind: incomplete(0)\nsize: 0 bits\nflags: 0x2\n\n"
            "definition of CallInfo_t: none in the type table\n");
}

}  // namespace
