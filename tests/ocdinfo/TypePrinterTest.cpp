// How ocdinfo names types and prints the type table and one type (types, ptype).
#include <gtest/gtest.h>

#include <sstream>

#include "TypePrinter.h"
#include "database/TypeTable.h"

namespace {

C_TypeField* Field(const char* name, I_Type* type, uint32_t bitOffset, uint32_t bitCount) {
  auto* field = new C_TypeField;
  field->name = name;
  field->type = type;
  field->bitOffset = bitOffset;
  field->bitCount = bitCount;
  return field;
}

TEST(TypeName, NamesAsTheHostShowsThem) {
  C_Type signedInt("int", nullptr, kTypeInt, DBGINFO_TYPE_SIGNED, 16);
  C_Type unsignedInt("int", nullptr, kTypeInt, DBGINFO_TYPE_UNSIGNED, 16);
  C_Type bothBits("long", nullptr, kTypeLong, DBGINFO_TYPE_SIGNED | DBGINFO_TYPE_UNSIGNED, 32);
  C_Type functionFlag("f", nullptr, kTypeFunction, 8, 0);
  C_Type emptyName("", nullptr, kTypeStruct, 0, 32);
  C_Type nullName(nullptr, nullptr, kTypeStruct, 0, 32);
  struct Case {
    I_Type* type;
    const char* want;
  };
  const Case cases[] = {
      {&signedInt, "int"},
      {&unsignedInt, "unsigned int"},
      // The unsigned bit is tested as a bit, not as the whole value.
      {&bothBits, "unsigned long"},
      {&functionFlag, "f"},
      {&emptyName, "<anonymous>"},
      {&nullName, "<anonymous>"},
      {nullptr, "<none>"},
  };
  for (const Case& c : cases) EXPECT_EQ(TypeName(c.type), c.want);
}

TEST(TypeTableListing, ListsEveryRecordFromIndexZeroWithTheNameLast) {
  C_TypeTable table;
  table.Insert(new C_Type("char", nullptr, kTypeChar, DBGINFO_TYPE_SIGNED, 8));
  table.Insert(new C_Type("unsigned int", nullptr, kTypeInt, DBGINFO_TYPE_UNSIGNED, 16));
  table.Insert(new C_Type("", nullptr, kTypeStruct, 0, 48));
  table.Insert(new C_Type("odd", nullptr, 9, 4, 0));
  std::ostringstream out;
  PrintTypeTable(out, table);
  EXPECT_EQ(out.str(),
            "index kind            bits flags      name\n"
            "    0 char(3)            8 0x1        char\n"
            "    1 int(4)            16 0x2        unsigned int\n"
            "    2 struct(16)        48 0x0        <anonymous>\n"
            "    3 ?(9)               0 0x4        odd\n");
}

TEST(TypeDetails, StructureWithFieldsAndAStaticMember) {
  C_Type uchar("char", nullptr, kTypeChar, DBGINFO_TYPE_UNSIGNED, 8);
  C_Type sint("int", nullptr, kTypeInt, DBGINFO_TYPE_SIGNED, 16);
  C_Type point("point", nullptr, kTypeStruct, 0, 40);
  point.AddField(Field("x", &sint, 0, 16));
  point.AddField(Field("tag", &uchar, 16, 8));
  point.AddField(Field("count", &sint, 0x1234, kStaticFieldBitCount));
  // One member whose type the parser could not read: counted, but without a record.
  point.m_FieldCount = 4;

  std::ostringstream out;
  PrintTypeDetails(out, point);
  EXPECT_EQ(out.str(),
            "type point\n"
            "  kind: struct(16)\n"
            "  size: 40 bits\n"
            "  flags: 0x0\n"
            "  base: none\n"
            "  fields: 4 (3 recorded)\n"
            "    x: int, bit offset 0, 16 bits\n"
            "    tag: unsigned char, bit offset 16, 8 bits\n"
            "    count: int, static at 0x1234\n");
}

TEST(TypeDetails, ArrayWithBoundsAndItsBaseChain) {
  C_Type uchar("char", nullptr, kTypeChar, DBGINFO_TYPE_UNSIGNED, 8);
  C_Type pointer("char*", &uchar, kTypePointer, 0, 32);
  C_Type array("names", &pointer, kTypeArray, 0, 320);
  array.m_UpperBound = 9;

  std::ostringstream out;
  PrintTypeDetails(out, array);
  EXPECT_EQ(out.str(),
            "type names\n"
            "  kind: array(15)\n"
            "  size: 320 bits\n"
            "  flags: 0x0\n"
            "  base: char* -> unsigned char\n"
            "  bounds: 0..9\n");
}

// Malformed type strings can leave records that lead back to themselves.
TEST(TypeDetails, BaseChainEndsAtACycle) {
  C_Type a("a", nullptr, kTypePointer, 0, 32);
  C_Type b("b", &a, kTypePointer, 0, 32);
  a.m_BaseType = &b;
  std::ostringstream out;
  PrintTypeDetails(out, a);
  EXPECT_NE(out.str().find("  base: b -> ...\n"), std::string::npos) << out.str();
}

}  // namespace
