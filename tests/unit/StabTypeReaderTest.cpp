// The type reader of assembler stab files: the records each constructor makes, which
// numbers they bind, where the cursor stops, and the strings that must fail without
// reading past their end.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "TypeFields.h"
#include "asmstab/StabTextCursor.h"
#include "asmstab/StabTypeReader.h"
#include "database/StringTable.h"
#include "database/Type.h"
#include "database/TypeTable.h"

namespace {
using ocdtest::Field;
using ocdtest::FieldsOf;

constexpr uint32_t kSigned = DBGINFO_TYPE_SIGNED;
constexpr uint32_t kUnsigned = DBGINFO_TYPE_UNSIGNED;
// Defines (0,1) as a 16-bit signed range named "int".
constexpr const char* kDefineInt = "(0,1)=r(0,1);-32768;32767;";

// A reader over fresh tables. Each string is read from a heap copy of exactly its length,
// freed at the next read, so that a read past its end or a record that kept a pointer
// into it shows under the sanitizers.
struct StabTypes {
  C_Type* Read(std::string_view text, const char* name = nullptr) {
    buffer = std::make_unique<char[]>(text.size());
    if (!text.empty()) std::memcpy(buffer.get(), text.data(), text.size());
    cursor = StabTextCursor({buffer.get(), text.size()});
    return reader.ReadStabType(cursor, name);
  }
  C_Type* Int() {
    C_Type* type = Read(kDefineInt, "int");
    EXPECT_NE(type, nullptr);
    return type;
  }
  // The text the cursor has not read.
  std::string Rest() const {
    return std::string(cursor.Slice(cursor.Position(), cursor.Text().size()));
  }
  C_Type* Bound(int64_t index) const { return reader.FindBoundType(0, index); }

  C_StringTable strings;
  C_TypeTable types;
  C_StabTypeReader reader{types, strings};
  std::unique_ptr<char[]> buffer;
  StabTextCursor cursor{{}};
};

std::vector<std::string> FieldNames(const C_Type& type) {
  std::vector<std::string> names;
  for (const Field& field : FieldsOf(type)) names.push_back(field.name);
  return names;
}

TEST(StabTypeReader, ReadsNumbers) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  const struct {
    const char* text;
    char terminator;
    bool ok;
    int64_t value;
    std::size_t position;  // of the cursor afterwards
  } cases[] = {
      {"17;", ';', true, 17, 3},
      {"017;", ';', true, 15, 4},  // a leading 0 is octal
      {"-12,", ',', true, -12, 4},
      {"0;", ';', true, 0, 2},
      {"12", ';', true, 12, 3},    // the end ends it too, and is stepped over
      {"", ';', true, 0, 1},       // no digits read as 0
      {"12x", '\0', true, 12, 2},  // without a terminator the cursor stays
      {"-", '\0', true, 0, 1},
      {"12x", ';', false, 0, 2},    // stopped by something else
      {"09;", ';', false, 0, 1},    // 9 is no octal digit
      {"0x10;", ';', false, 0, 1},  // no hexadecimal
      {"9223372036854775807;", ';', true, kMax, 20},
      {"-9223372036854775808;", ';', true, kMin, 21},
      {"0777777777777777777777;", ';', true, kMax, 23},
      {"9223372036854775808;", ';', false, 0, 19},
      {"-9223372036854775809;", ';', false, 0, 20},
      {"01000000000000000000000;", ';', false, 0, 23},
      {"99999999999999999999", '\0', false, 0, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    StabTextCursor cursor(c.text);
    int64_t value = -7;
    EXPECT_EQ(C_StabTypeReader::ReadStabNumber(cursor, c.terminator, value), c.ok);
    if (c.ok) {
      EXPECT_EQ(value, c.value);
    }
    EXPECT_EQ(cursor.Position(), c.position);
  }
}

TEST(StabTypeReader, PointerIsSixteenBitsAndCarriesTheName) {
  StabTypes t;
  C_Type* target = t.Int();
  C_Type* pointer = t.Read("(0,3)=*(0,1)", "p");
  ASSERT_NE(pointer, nullptr);
  EXPECT_STREQ(pointer->GetName(), "p");
  EXPECT_EQ(pointer->GetKind(), kTypePointer);
  EXPECT_EQ(pointer->GetFlags(), kUnsigned);
  EXPECT_EQ(pointer->GetSize(), 16u);
  EXPECT_EQ(pointer->GetBaseType(), target);
  EXPECT_EQ(t.Bound(3), pointer);
  EXPECT_EQ(t.Rest(), "");
  // A target that cannot be read leaves the pointer without one.
  C_Type* loose = t.Read("(0,4)=*(0,9)");
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(loose->GetBaseType(), nullptr);
  EXPECT_EQ(loose->GetName(), nullptr);
}

// Inner types of one string, the array excepted, are named after the symbol too.
TEST(StabTypeReader, EveryRecordOfAStringCarriesTheGivenName) {
  StabTypes t;
  C_Type* pointer = t.Read("(0,3)=*(0,4)=ar(0,1);0;1;(0,5)=e", "v");
  ASSERT_NE(pointer, nullptr);
  ASSERT_EQ(t.reader.MadeRecords().size(), 3u);
  EXPECT_STREQ(t.Bound(5)->GetName(), "v");
  EXPECT_STREQ(t.Bound(4)->GetName(), "v[2]");
  EXPECT_STREQ(pointer->GetName(), "v");
  EXPECT_EQ(pointer->GetBaseType(), t.Bound(4));
}

TEST(StabTypeReader, FirstBindingOfANumberWins) {
  StabTypes t;
  C_Type* first = t.Read("(0,5)=r(0,5);0;127;");
  ASSERT_NE(first, nullptr);
  C_Type* second = t.Read("(0,5)=*(0,1)");
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(t.Bound(5), first);
  EXPECT_EQ(t.Read("(0,5)"), first);

  t.reader.ClearBindings();
  EXPECT_EQ(t.Bound(5), nullptr);
  C_Type* again = t.Read("(0,5)=*(0,1)");
  EXPECT_EQ(t.Bound(5), again);
  // Keys are the pair as written: another file's (1,5) is another type.
  EXPECT_EQ(t.reader.FindBoundType(1, 5), nullptr);
}

TEST(StabTypeReader, AReferenceAnswersTheBoundRecordAndMakesNothing) {
  StabTypes t;
  EXPECT_EQ(t.Read("(0,1)", "x"), nullptr);
  C_Type* type = t.Int();
  const std::size_t made = t.reader.MadeRecords().size();
  EXPECT_EQ(t.Read("(0,1),16", "named"), type);
  EXPECT_EQ(t.Rest(), ",16");
  EXPECT_EQ(t.Read("1"), type);  // a bare index is file 0
  EXPECT_EQ(t.reader.MadeRecords().size(), made);
  EXPECT_STREQ(type->GetName(), "int");
}

TEST(StabTypeReader, ATypeDefinedAsAnotherIsBoundToItOrToAPlaceholder) {
  StabTypes t;
  C_Type* type = t.Int();
  EXPECT_EQ(t.Read("(0,2)=(0,1)", "alias"), type);
  EXPECT_EQ(t.Bound(2), type);

  for (const char* text : {"(0,3)=(0,9)", "(0,3)=(0,3)", "(0,3)=(0,4)=k(0,1)"}) {
    SCOPED_TRACE(text);
    StabTypes u;
    C_Type* placeholder = u.Read(text, "ph");
    ASSERT_NE(placeholder, nullptr);
    EXPECT_STREQ(placeholder->GetName(), "ph");
    EXPECT_EQ(placeholder->GetKind(), kTypeInt);
    EXPECT_EQ(placeholder->GetFlags(), kUnsigned);
    EXPECT_EQ(placeholder->GetSize(), 32u);
    EXPECT_EQ(placeholder->GetBaseType(), nullptr);
    EXPECT_EQ(u.Bound(3), placeholder);
  }
}

TEST(StabTypeReader, DescriptorsNotReadHereAnswerNull) {
  for (const char* text :
       {"(0,3)=f(0,1)", "(0,3)=k(0,1)", "(0,3)=B(0,1)", "(0,3)=#(0,1)", "(0,3)=&(0,1)",
        "(0,3)=@s8;r(0,3);0;255;", "(0,3)=a(0,1);0;2;(0,1)", "(0,3)=", "f(0,1)"}) {
    SCOPED_TRACE(text);
    StabTypes t;
    t.Int();
    EXPECT_EQ(t.Read(text, "x"), nullptr);
    EXPECT_EQ(t.Bound(3), nullptr);
  }
}

TEST(StabTypeReader, RangeShapesFromTheirBounds) {
  constexpr int kNone = 0, kIntBase = 1;
  const struct {
    const char* text;  // (0,1) is bound to a range beforehand
    bool made;
    uint16_t kind;
    uint32_t flags;
    uint32_t size;
    int base;
  } cases[] = {
      {"(0,2)=r(0,2);0;0;", true, kTypeAsmOnly, 0, 8, kNone},
      {"(0,2)=r(0,1);0;0;", true, kTypeInt, kUnsigned, 0, kIntBase},
      {"(0,2)=r(0,2);4;0;", true, kTypeLongDouble, 0, 3, kNone},            // log2(2 x 4)
      {"(0,2)=r(0,2);3000000000;0;", true, kTypeLongDouble, 0, 30, kNone},  // 2 x L in 32 bits
      {"(0,2)=r(0,1);8;0;", true, kTypeFloat, kSigned, 3, kIntBase},
      {"(0,2)=r(0,1);0;-1;", true, kTypeInt, kUnsigned, 32, kIntBase},
      {"(0,2)=r(0,2);0;-1;", true, kTypeInt, kUnsigned, 32, kNone},
      {"(0,6)=r(0,6);0;127;", true, kTypeInt, 4, 7, kNone},
      {"(0,2)=r(0,1);0;127;", false, 0, 0, 0, kNone},
      {"(0,2)=r(0,1);-8;0;", true, kTypeInt, 0, 3, kNone},
      {"(0,2)=r(0,1);-128;127;", true, kTypeInt, kSigned, 8, kIntBase},
      {"(0,7)=r(0,1);-32768;32767;", true, kTypeInt, kSigned, 16, kIntBase},
      {"(0,2)=r(0,1);-2147483648;2147483647;", true, kTypeInt, kSigned, 32, kIntBase},
      {"(0,2)=r(0,2);-128;127;", true, kTypeInt, kSigned, 8, kNone},
      {"(0,2)=r(0,1);-4;3;", false, 0, 0, 0, kNone},  // two's complement, but no known width
      {"(0,2)=r(0,1);-5;3;", false, 0, 0, 0, kNone},
      {"(0,2)=r(0,1);1;5;", false, 0, 0, 0, kNone},
      {"(0,2)=r(0,1);0;255;", true, kTypeInt, kUnsigned, 8, kIntBase},
      {"(0,8)=r(0,1);0;65535;", true, kTypeInt, kUnsigned, 16, kIntBase},
      {"(0,2)=r(0,1);0;4294967295;", true, kTypeInt, kUnsigned, 32, kIntBase},
      {"(0,2)=r(0,1);0;037777777777;", true, kTypeInt, kUnsigned, 32, kIntBase},
      {"(0,2)=r(0,1);0;8589934591;", true, kTypeInt, kUnsigned, 32, kIntBase},  // as 32 bits
      {"(0,9)=r(0,1);0;4095;", false, 0, 0, 0, kNone},
      {"(0,2)=r(0,1);0;511;", false, 0, 0, 0, kNone},
      {"(0,2)=r(0,1);0;16777215;", false, 0, 0, 0, kNone},  // three bytes
      {"(0,2)=r(0,1);0;-256;", true, kTypeInt, kUnsigned, 8, kIntBase},
      {"(0,2)=r(0,9);0;65535;", true, kTypeInt, kUnsigned, 16, kNone},    // (0,9) unbound
      {"(0,2)=r(0,1)0;65535;", true, kTypeInt, kUnsigned, 16, kIntBase},  // ";" optional
      {"(0,2)=r(0,1);0x1;0;", false, 0, 0, 0, kNone},
      {"(0,2)=r(0,1);0;65535", true, kTypeInt, kUnsigned, 16, kIntBase},  // the end ends it
      {"(0,2)=r(0,1);0;99999999999999999999;", false, 0, 0, 0, kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    StabTypes t;
    C_Type* base = t.Int();
    C_Type* range = t.Read(c.text, "r");
    if (!c.made) {
      EXPECT_EQ(range, nullptr);
      EXPECT_EQ(t.reader.MadeRecords().size(), 1u);
      continue;
    }
    ASSERT_NE(range, nullptr);
    EXPECT_STREQ(range->GetName(), "r");
    EXPECT_EQ(range->GetKind(), c.kind);
    EXPECT_EQ(range->GetFlags(), c.flags);
    EXPECT_EQ(range->GetSize(), c.size);
    EXPECT_EQ(range->GetBaseType(), c.base == kIntBase ? base : nullptr);
  }
}

TEST(StabTypeReader, ARangeWhoseOwnNumberIsDefinedThereMakesOnlyThatType) {
  StabTypes t;
  EXPECT_EQ(t.Read("(0,2)=r(0,3)=r(0,3);0;127;;0;255;", "c"), nullptr);
  EXPECT_EQ(t.Bound(2), nullptr);
  ASSERT_NE(t.Bound(3), nullptr);
  EXPECT_EQ(t.Bound(3)->GetFlags(), 4u);
  EXPECT_EQ(t.Rest(), ";0;255;");
}

TEST(StabTypeReader, AnEnumerationReadsNothingAfterItsLetter) {
  StabTypes t;
  C_Type* type = t.Read("(0,2)=eRED:0,GREEN:1,;", "color");
  ASSERT_NE(type, nullptr);
  EXPECT_STREQ(type->GetName(), "color");
  EXPECT_EQ(type->GetKind(), kTypeInt);
  EXPECT_EQ(type->GetFlags(), kSigned);
  EXPECT_EQ(type->GetSize(), 16u);
  EXPECT_EQ(t.Bound(2), type);
  EXPECT_EQ(t.Rest(), "RED:0,GREEN:1,;");
}

TEST(StabTypeReader, StructureAndUnionRecords) {
  StabTypes t;
  C_Type* member = t.Int();
  C_Type* pair = t.Read("(0,8)=s4a:(0,1),0,16;b:(0,1),16,16;;", "pair");
  ASSERT_NE(pair, nullptr);
  EXPECT_STREQ(pair->GetName(), "pair");
  EXPECT_EQ(pair->GetKind(), kTypeStruct);
  EXPECT_EQ(pair->GetFlags(), 0u);
  EXPECT_EQ(pair->GetSize(), 32u);
  EXPECT_EQ(pair->GetBaseType(), nullptr);
  EXPECT_EQ(t.Bound(8), pair);
  EXPECT_EQ(t.Rest(), ";");  // the members' ";" is left for the caller
  const std::vector<Field> fields = FieldsOf(*pair);
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(pair->GetFieldCount(), 2u);
  EXPECT_EQ(fields[0].name, "a");
  EXPECT_EQ(fields[0].type, member);
  EXPECT_EQ(fields[0].flags, kSigned);
  EXPECT_EQ(fields[0].bitOffset, 0u);
  EXPECT_EQ(fields[0].bitCount, 16u);
  EXPECT_EQ(fields[1].name, "b");
  EXPECT_EQ(fields[1].bitOffset, 16u);
  EXPECT_EQ(fields[1].bitCount, 16u);

  C_Type* both = t.Read("(0,9)=u2a:(0,1),0,16;;");
  ASSERT_NE(both, nullptr);
  EXPECT_EQ(both->GetKind(), kTypeUnion);
  EXPECT_EQ(both->GetSize(), 16u);
  EXPECT_EQ(both->GetName(), nullptr);
}

TEST(StabTypeReader, MembersThatMakeNoField) {
  const struct {
    const char* text;  // (0,1) is bound beforehand
    std::vector<std::string> fields;
    const char* rest;
  } cases[] = {
      {"s2s:(0,1):_ZN1A1sE;a:(0,1),0,16;;", {"a"}, ";"},  // static member
      {"s2a:(0,1),0,16;f::(0,10)=##(0,1);:_Z1fv;2A.;;", {"a"}, "f::(0,10)=##(0,1);:_Z1fv;2A.;;"},
      {"s2a:(0,9),0,16;b:(0,1),0,16;;", {"b"}, ";"},  // unbound type: not counted
      {"s0a:(0,1),0,0;;", {"a"}, ";"},                // zero offset and count accepted
      {"s2a:(0,1),0;", {}, ";"},                      // bit count missing
      {"s0;", {}, ";"},
      {"s2a:(0,1),0,16;", {"a"}, ""},
      // Compiler-made and nameless members are read over without a field.
      {"s8$vf:(0,1),0,16;:(0,1),16,16;._x:(0,1),32,16;.y:(0,1),48,16;$:(0,1),0,16;;", {"._x"}, ";"},
      {"s2$_a:(0,1),0,16;;", {"$_a"}, ";"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    StabTypes t;
    t.Int();
    C_Type* record = t.Read(std::string("(0,8)=") + c.text);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(FieldNames(*record), c.fields);
    EXPECT_EQ(record->GetFieldCount(), c.fields.size());
    EXPECT_EQ(t.Rest(), c.rest);
  }
}

TEST(StabTypeReader, AHiddenMembersTypeIsStillBound) {
  StabTypes t;
  t.Int();
  C_Type* record = t.Read("(0,8)=s2$vf:(0,9)=*(0,1),0,16;;");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->GetFieldCount(), 0u);
  ASSERT_NE(t.Bound(9), nullptr);
  EXPECT_STREQ(t.Bound(9)->GetName(), "$vf");
}

TEST(StabTypeReader, AStructureWithoutTheColonOfAMemberFails) {
  for (const char* text :
       {"(0,8)=s2a", "(0,8)=s2a:(0,1),0,16;b", "(0,8)=s99999999999999999999a:"}) {
    SCOPED_TRACE(text);
    StabTypes t;
    t.Int();
    EXPECT_EQ(t.Read(text), nullptr);
    EXPECT_EQ(t.Bound(8), nullptr);
  }
}

// The member reading goes on inside the enumerator list: here its "RED:1,0,16;" reads as a
// member of type (0,1).
TEST(StabTypeReader, AnEnumerationInAMemberLeavesItsEnumeratorsToTheMemberReading) {
  StabTypes t;
  C_Type* member = t.Int();
  C_Type* record = t.Read("(0,10)=s4c:(0,9)=eRED:1,0,16;;");
  ASSERT_NE(record, nullptr);
  const std::vector<Field> fields = FieldsOf(*record);
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(fields[0].name, "RED");
  EXPECT_EQ(fields[0].type, member);
  EXPECT_EQ(fields[0].bitCount, 16u);
  ASSERT_NE(t.Bound(9), nullptr);
  EXPECT_STREQ(t.Bound(9)->GetName(), "c");
}

TEST(StabTypeReader, ArrayRecordIsNamedAfterItsElementWithAFieldPerElement) {
  StabTypes t;
  C_Type* element = t.Int();
  C_Type* array = t.Read("(0,4)=ar(0,1);0;2;(0,1)", "a");
  ASSERT_NE(array, nullptr);
  EXPECT_STREQ(array->GetName(), "int[3]");
  EXPECT_EQ(array->GetKind(), kTypeArray);
  EXPECT_EQ(array->GetFlags(), 0u);
  EXPECT_EQ(array->GetSize(), 48u);
  EXPECT_EQ(array->GetBaseType(), element);
  EXPECT_EQ(t.Bound(4), array);
  uint32_t upper = 0, lower = 1;
  EXPECT_EQ(array->GetBounds(&upper, &lower), 0u);
  EXPECT_EQ(upper, 2u);
  EXPECT_EQ(lower, 0u);
  const std::vector<Field> fields = FieldsOf(*array);
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(array->GetFieldCount(), 3u);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(fields[i].name, "[" + std::to_string(i) + "]");
    EXPECT_EQ(fields[i].type, element);
    EXPECT_EQ(fields[i].flags, kSigned);
    EXPECT_EQ(fields[i].bitOffset, 0u);
    EXPECT_EQ(fields[i].bitCount, 16u);
  }
}

TEST(StabTypeReader, ArrayBounds) {
  const struct {
    const char* bounds;
    const char* name;
    uint32_t size;  // 16-bit elements, 32-bit arithmetic
    uint32_t upper;
    std::size_t fields;
  } cases[] = {
      {"1;2;", "int[3]", 48, 2, 3},  // the lower bound is not kept
      {"0;T5;", "int[0]", 0, 0xFFFFFFFF, 0},
      {"A1;9;", "int[0]", 0, 0xFFFFFFFF, 0},
      {"0;-1;", "int[0]", 0, 0xFFFFFFFF, 0},
      {"0;65535;", "int[65536]", 16 * 65536, 65535, 65536},
      // Beyond 65,536 elements no field per element, whatever the bound says.
      {"0;65536;", "int[65537]", 16 * 65537, 65536, 0},
      {"0;2147483646;", "int[2147483647]", 0xFFFFFFF0, 0x7FFFFFFE, 0},
      {"0;2147483647;", "int[-2147483648]", 0, 0x7FFFFFFF, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bounds);
    StabTypes t;
    t.Int();
    C_Type* array = t.Read(std::string("(0,4)=ar(0,1);") + c.bounds + "(0,1)");
    ASSERT_NE(array, nullptr);
    EXPECT_STREQ(array->GetName(), c.name);
    EXPECT_EQ(array->GetSize(), c.size);
    uint32_t upper = 0, lower = 1;
    array->GetBounds(&upper, &lower);
    EXPECT_EQ(upper, c.upper);
    EXPECT_EQ(lower, 0u);
    EXPECT_EQ(FieldsOf(*array).size(), c.fields);
    EXPECT_EQ(array->GetFieldCount(), c.fields);
  }
}

TEST(StabTypeReader, ElementFieldsOfOneStringStayWithinItsBudget) {
  StabTypes t;
  t.Int();
  // Four nested arrays of 30,000: the innermost two take 60,000 fields, the outer ones none.
  C_Type* outer = t.Read(
      "(0,4)=ar(0,1);0;29999;(0,5)=ar(0,1);0;29999;(0,6)=ar(0,1);0;29999;(0,7)=ar(0,1);0;29999;"
      "(0,1)");
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(FieldsOf(*t.Bound(7)).size(), 30000u);
  EXPECT_EQ(FieldsOf(*t.Bound(6)).size(), 30000u);
  EXPECT_EQ(FieldsOf(*t.Bound(5)).size(), 0u);
  EXPECT_EQ(FieldsOf(*outer).size(), 0u);
  EXPECT_EQ(t.Bound(5)->GetSize(), 16u * 30000 * 30000 * 30000);  // 32-bit arithmetic
  // The next string has a budget of its own.
  EXPECT_EQ(FieldsOf(*t.Read("(0,8)=ar(0,1);0;59999;(0,1)")).size(), 60000u);
}

TEST(StabTypeReader, ArraysThatCannotBeRead) {
  for (const char* text :
       {"(0,4)=ar(0,1)0;2;(0,1)", "(0,4)=ar(0,1);0;2;", "(0,4)=ar(0,1);0;2;(0,9)",
        "(0,4)=ar(0,1);0x;2;(0,1)", "(0,4)=ar(0,1);0;2"}) {
    SCOPED_TRACE(text);
    StabTypes t;
    t.Int();
    EXPECT_EQ(t.Read(text), nullptr);
    EXPECT_EQ(t.Bound(4), nullptr);
  }
  // An element without a name gives the array its bounds alone as a name.
  StabTypes t;
  C_Type* array = t.Read("ar(0,1);0;1;*(0,2)");
  ASSERT_NE(array, nullptr);
  EXPECT_STREQ(array->GetName(), "[2]");
}

TEST(StabTypeReader, CrossReferences) {
  const struct {
    const char* text;
    uint16_t baseKind;
    uint32_t size;
    const char* rest;
  } cases[] = {
      {"(0,4)=xsnode:", kTypeStruct, 0, ""},
      {"(0,4)=xunode:", kTypeUnion, 0, ""},
      {"(0,4)=xecolor:,0,16;", kTypeInt, 16, ",0,16;"},
      {"(0,4)=xsfoo<a::b,c::d>:rest", kTypeStruct, 0, "rest"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    StabTypes t;
    C_Type* type = t.Read(c.text, "n");
    ASSERT_NE(type, nullptr);
    EXPECT_STREQ(type->GetName(), "n");
    EXPECT_EQ(type->GetKind(), kTypeInt);
    EXPECT_EQ(type->GetFlags(), kUnsigned);
    EXPECT_EQ(type->GetSize(), c.size);
    auto* base = static_cast<C_Type*>(type->GetBaseType());
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->GetKind(), c.baseKind);
    EXPECT_STREQ(base->GetName(), "n");
    EXPECT_EQ(t.Bound(4), nullptr);  // never bound
    EXPECT_EQ(t.Rest(), c.rest);
  }
  // No name, no kind this reader knows, or a structure whose members cannot be read (no
  // ":" in the text that follows): null, past the name when there is one.
  const struct {
    const char* text;
    const char* rest;
  } failing[] = {{"(0,4)=xsnode", "snode"},
                 {"(0,4)=xznode:rest", "rest"},
                 {"(0,4)=x", ""},
                 {"(0,4)=xsnode:,0,16;", ",0,16;"}};
  for (const auto& c : failing) {
    SCOPED_TRACE(c.text);
    StabTypes t;
    EXPECT_EQ(t.Read(c.text), nullptr);
    EXPECT_EQ(t.Rest(), c.rest);
  }
}

// The referenced structure reads its members from the text after the name; the cursor
// then goes back behind the name, and the member holding the reference is read in full.
TEST(StabTypeReader, ACrossReferencedStructureReadsTheTextThatFollows) {
  StabTypes t;
  C_Type* member = t.Int();
  C_Type* record = t.Read("(0,5)=s4next:(0,6)=*(0,7)=xsnode:,0,16;val:(0,1),16,16;;");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(FieldNames(*record), (std::vector<std::string>{"next", "val"}));
  C_Type* pointer = t.Bound(6);
  ASSERT_NE(pointer, nullptr);
  EXPECT_EQ(FieldsOf(*record)[0].type, pointer);
  auto* reference = static_cast<C_Type*>(pointer->GetBaseType());
  ASSERT_NE(reference, nullptr);
  auto* node = static_cast<C_Type*>(reference->GetBaseType());
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GetSize(), 0u);
  const std::vector<Field> nodeFields = FieldsOf(*node);
  ASSERT_EQ(nodeFields.size(), 1u);
  EXPECT_EQ(nodeFields[0].name, "0,16;val");
  EXPECT_EQ(nodeFields[0].type, member);
}

// Inside that reading a further cross reference reads no members: each would read the rest
// of the string again, and nested they would make records without end for a structure of
// a few dozen pointer members.
TEST(StabTypeReader, CrossReferencesInsideACrossReferenceReadNoMembers) {
  constexpr std::size_t kMembers = 16;
  std::string text = "(0,1)=s0";
  std::vector<std::string> names;
  for (std::size_t i = 0; i < kMembers; ++i) {
    const std::string n = std::to_string(i);
    names.push_back("m" + n);
    text += "m" + n + ":(0," + std::to_string(i + 2) + ")=*(0," + std::to_string(i + 100) +
            ")=xsnode" + n + ":,0,16;";
  }
  text += ";";
  StabTypes t;
  C_Type* record = t.Read(text);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(FieldNames(*record), names);
  EXPECT_EQ(t.Rest(), ";");
  // Each reference reads the members after it once: polynomial, not exponential.
  EXPECT_LT(t.reader.MadeRecords().size(), kMembers * kMembers * kMembers);
}

TEST(StabTypeReader, DeepNestingFailsAndUnwinds) {
  std::string deep;
  for (uint32_t i = 0; i < C_StabTypeReader::kMaxTypeDepth + 10; ++i) deep += "ar(0,1);0;1;";
  StabTypes t;
  t.Int();
  EXPECT_EQ(t.Read(deep + "(0,1)"), nullptr);
  EXPECT_EQ(t.reader.Depth(), 0u);

  std::string shallow;
  for (int i = 0; i < 3; ++i) shallow += "ar(0,1);0;1;";
  C_Type* array = t.Read(shallow + "(0,1)");
  ASSERT_NE(array, nullptr);
  EXPECT_STREQ(array->GetName(), "int[2][2][2]");
}

// Every prefix of real strings, read from a buffer of exactly its length: the cursor ends
// at most one past the end, and the reader is left ready for the next string.
TEST(StabTypeReader, StringsThatEndEarly) {
  for (const std::string_view full :
       {"(0,5)=s4next:(0,6)=*(0,7)=xsnode:,0,16;val:(0,1),16,16;;",
        "(0,4)=ar(0,1);-1;T2;(0,9)=r(0,9);0;127;", "(0,3)=xsfoo<a::b>:",
        "(0,8)=s2s:(0,1):_ZN1A1sE;$vf:(0,1),0,16;;", "(99999999999999999999,1)=*(0,1)"}) {
    for (std::size_t length = 0; length <= full.size(); ++length) {
      const std::string_view text = full.substr(0, length);
      SCOPED_TRACE(text);
      StabTypes t;
      t.Int();
      t.Read(text, "x");
      EXPECT_LE(t.cursor.Position(), text.size() + 1);
      EXPECT_EQ(t.reader.Depth(), 0u);
    }
  }
  StabTypes t;
  EXPECT_EQ(t.Read("(99999999999999999999,1)=*(0,1)"), nullptr);
  EXPECT_EQ(t.Read("(0,1)=*(0,99999999999999999999)")->GetBaseType(), nullptr);
  EXPECT_EQ(t.reader.MadeRecords().size(), 1u);
}

TEST(StabTypeReader, RecordsAreListedOnlyOnRequestAndOnce) {
  StabTypes t;
  C_Type* pointer = t.Read("(0,3)=*(0,4)=r(0,4);0;255;", "p");
  ASSERT_NE(pointer, nullptr);
  EXPECT_EQ(t.types.GetCount(), 0u);
  t.reader.ListInTypeTable(pointer);
  t.reader.ListInTypeTable(pointer);
  ASSERT_EQ(t.types.GetCount(), 1u);
  EXPECT_EQ(t.types.GetType(0), pointer);
  EXPECT_EQ(t.types.FindType("p", kUnsigned), pointer);

  // A record the reader did not make is left alone.
  auto* other = new C_Type("int", nullptr, kTypeInt, kSigned, 16);
  t.types.Insert(other);
  t.reader.ListInTypeTable(other);
  t.reader.ListInTypeTable(nullptr);
  EXPECT_EQ(t.types.GetCount(), 2u);
}

}  // namespace
