// The stabs type-string reader: the records each constructor makes, which type numbers
// they bind, where the cursor stops, and the strings that must fail without reading
// past their end.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "TypeFields.h"
#include "database/StringTable.h"
#include "database/Type.h"
#include "database/TypeTable.h"
#include "stab/TypeParser.h"

namespace {
using ocdtest::Field;
using ocdtest::FieldsOf;

// Short names for the flag values the cases expect.
constexpr uint32_t kSigned = DBGINFO_TYPE_SIGNED;
constexpr uint32_t kUnsigned = DBGINFO_TYPE_UNSIGNED;
// The type base of the first stab section: the section pass entered 11 built-ins.
constexpr int32_t kBase = 10;
// Enumerations are expected to take the record bound at this key as their base type.
constexpr int32_t kIntKey = 3;  // the built-in signed "int"
// Marks a case with no base type, since no key takes this value.
constexpr int32_t kNoKey = INT32_MIN;
// Defines (0,1), bound at key 11, as a 16-bit signed "int".
constexpr const char* kDefineInt = "(0,1)=r(0,1);-32768;32767;";

// A type parser as the stab section parser leaves it at the start of its first section:
// the type base taken, then the built-in types entered again.
struct TypeStrings {
  // Mirrors the stab section parser: after these steps the type base is kBase, so "(0,n)" binds at
  // kBase + n, and "(0,1)" binds at 11.
  TypeStrings() {
    (void)parser.InitialTypeTable();
    parser.StartSection();
    (void)parser.InitialTypeTable();
  }

  // Keeps where ParseType left the cursor in rest, so tests can check how much text was consumed.
  C_Type* Parse(const char* text, const char* name = nullptr) {
    const char* cursor = text;
    C_Type* type = parser.ParseType(name, cursor);
    rest = cursor;
    return type;
  }
  // Reads the parser's number map directly; an unbound key gives nullptr.
  C_Type* Bound(int32_t key) const {
    const auto bound = parser.m_TypeNumberMap.find(key);
    return bound != parser.m_TypeNumberMap.end() ? bound->second : nullptr;
  }

  C_StringTable strings;
  C_TypeTable types;
  C_TypeParser parser{types, strings};  // declared last: gone before its tables
  const char* rest = nullptr;
};

TEST(TypeParser, RecordsOfEachConstructor) {
  const struct {
    const char* prelude;  // read first
    const char* text;
    const char* name;        // given to ParseType
    const char* recordName;  // null: a record without a name
    uint16_t kind;
    uint32_t flags;
    uint32_t size;
    uint32_t upper;  // GetBounds
    int32_t key;     // the record is bound here
    int32_t baseKey;
    const char* rest;
  } cases[] = {
      // Ranges: kind from the size, flags from the lower bound, "unsigned " dropped.
      {"", kDefineInt, "int", "int", 4, kSigned, 16, 0, 11, kNoKey, ""},
      {"", "(0,2)=r(0,2);0;65535;", "unsigned int", "int", 4, kUnsigned, 16, 0, 12, kNoKey, ""},
      {"", "(0,2)=r(0,2);0;127;", "char", "char", 3, kUnsigned, 7, 0, 12, kNoKey, ""},
      {"", "(0,2)=r(0,2);-128;127;", "signed char", "signed char", 3, kSigned, 8, 0, 12, kNoKey,
       ""},
      {"", "(0,2)=r(0,2);0;0x1ff;", nullptr, "", 4, kUnsigned, 9, 0, 12, kNoKey, ""},
      {"", "(0,2)=r(0,2);-1;65535;", "x", "x", 5, kSigned, 17, 0, 12, kNoKey, ""},
      {"", "(0,4)=r(0,4);-2147483648;2147483647;", "long int", "long int", 5, kSigned, 32, 0, 14,
       kNoKey, ""},
      {"", "(0,5)=r(0,5);0;037777777777;", "unsigned int", "int", 5, kUnsigned, 32, 0, 15, kNoKey,
       ""},
      // The significant bits of the upper bound stop at 32; one more for the sign.
      {"", "(0,7)=r(0,7);-1;-1;", "y", "y", 0, kSigned, 33, 0, 17, kNoKey, ""},
      {"", "(0,3)=r(0,1);4;0;", "float", "float", 6, kSigned, 32, 0, 13, kNoKey, ""},
      {"", "(0,3)=r(0,1);8;0;", "double", "double", 7, kSigned, 64, 0, 13, kNoKey, ""},
      {"", "(0,3)=r(0,1);12;0;", "long double", "long double", 8, kSigned, 96, 0, 13, kNoKey, ""},
      {"", "(0,3)=r(0,1);17;0;", "z", "z", 0, kSigned, 136, 0, 13, kNoKey, ""},
      // Bounds too large for 32 bits read as 0: a floating type of size 0.
      {"", "(0,6)=@s64;r(0,6);01000000000000000000000;0777777777777777777777;", "long long int",
       "long long int", 6, kSigned, 0, 0, 16, kNoKey, ""},
      {"", "(0,7)=@s8;@S;r(0,7);0;255;", "unsigned", "", 3, kUnsigned, 8, 0, 17, kNoKey, ""},
      // A type defined as itself.
      {"", "(0,5)=(0,5)", "v", "void", 15, kUnsigned, 20, 0xFFFFFF, 15, kNoKey, ""},
      {kDefineInt, "(0,6)=*(0,1);(0,2)", "p", "", 14, 0, 32, 0, 16, 11, ";(0,2)"},
      // Arrays: size = element size x (upper + 1) in 32 bits; the lower bound is dropped.
      {kDefineInt, "(0,7)=ar(0,1);0;9;(0,1)", "a", "", 15, kSigned, 160, 9, 17, 11, ""},
      {kDefineInt, "(0,7)=ar0;1;3;(0,1)", "a", "", 15, kSigned, 64, 3, 17, 11, ""},
      {kDefineInt, "(0,7)=ar(0,0);0;2;(0,1)", "a", "", 15, kSigned, 48, 2, 17, 11, ""},
      {kDefineInt, "(0,7)=ar(0,1);0;T5;(0,1)", "a", "", 15, kSigned, 0, 0xFFFFFFFF, 17, 11, ""},
      {kDefineInt, "(0,7)=ar(0,1);A1;9;(0,1)", "a", "", 15, kSigned, 0, 0xFFFFFFFF, 17, 11, ""},
      {kDefineInt, "(0,7)=ar(0,1);0;4294967295;(0,1)", "a", "", 15, kSigned, 0, 0xFFFFFFFF, 17, 11,
       ""},
      {kDefineInt, "(0,7)=ar(0,1);0;268435456;(0,1)", "a", "", 15, kSigned, 16, 268435456, 17, 11,
       ""},
      {"", "(0,4)=eRED:0,GREEN:1,BLUE:0x10,;", "color", "color", 4, kSigned, 16, 0, 14, kIntKey,
       ""},
      {"", "(0,4)=e-1:A:-1,;,", nullptr, nullptr, 4, kSigned, 16, 0, 14, kIntKey, ","},
      {kDefineInt, "(0,8)=s4a:(0,1),0,16;b:(0,1),16,16;;", "pair", "pair", 16, kUnsigned, 32, 0, 18,
       kNoKey, ""},
      {kDefineInt, "(0,8)=u2a:(0,1),0,16;;x", nullptr, nullptr, 17, kUnsigned, 16, 0, 18, kNoKey,
       "x"},
      {"", "(0,9)=xsnode:", "node", "node", 0, kUnsigned, 0, 0, 19, kNoKey, ""},
      {"", "(0,9)=xunode:,1", nullptr, nullptr, 0, kUnsigned, 0, 0, 19, kNoKey, ",1"},
      // A string without a number is bound at index -1.
      {kDefineInt, "*(0,1)", "q", "", 14, 0, 32, 0, kBase - 1, 11, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Each case gets a fresh parser, so the keys such as 11 and 12 mean the same in every row.
    TypeStrings t;
    if (*c.prelude != '\0') {
      ASSERT_NE(t.Parse(c.prelude), nullptr);
    }
    C_Type* type = t.Parse(c.text, c.name);
    ASSERT_NE(type, nullptr);
    if (c.recordName != nullptr) {
      EXPECT_STREQ(type->GetName(), c.recordName);
    } else {
      EXPECT_EQ(type->GetName(), nullptr);
    }
    EXPECT_EQ(type->GetKind(), c.kind);
    EXPECT_EQ(type->GetFlags(), c.flags);
    EXPECT_EQ(type->GetSize(), c.size);
    // Both bounds are set to 1 first, so GetBounds must write them; the lower bound always comes
    // back 0.
    uint32_t upper = 1, lower = 1;
    type->GetBounds(&upper, &lower);
    EXPECT_EQ(upper, c.upper);
    EXPECT_EQ(lower, 0u);
    EXPECT_EQ(t.Bound(c.key), type);
    EXPECT_EQ(type->GetBaseType(), c.baseKey == kNoKey ? nullptr : t.Bound(c.baseKey));
    EXPECT_STREQ(t.rest, c.rest);
  }
}

TEST(TypeParser, AReferenceAnswersTheBoundRecord) {
  TypeStrings t;
  C_Type* type = t.Parse(kDefineInt, "int");
  ASSERT_NE(type, nullptr);
  const uint32_t count = t.types.GetCount();
  // A bound number is answered with its record and adds no entry; the cursor stops at the comma
  // after the number.
  EXPECT_EQ(t.Parse("(0,1)"), type);
  EXPECT_EQ(t.Parse("(0,1),16", ""), type);
  EXPECT_STREQ(t.rest, ",16");
  EXPECT_EQ(t.Parse("1"), type);  // a bare index is file 0
  // An unbound number fails whether or not a name is given, and the table count stays the same.
  EXPECT_EQ(t.Parse("(0,40)"), nullptr);
  EXPECT_EQ(t.Parse("(0,40)", "unknown"), nullptr);
  EXPECT_EQ(t.types.GetCount(), count);
}

TEST(TypeParser, ANamedReferenceMakesAnUnboundCopy) {
  TypeStrings t;
  C_Type* type = t.Parse(kDefineInt, "int");
  const uint32_t count = t.types.GetCount();
  // A name on a reference makes a new record that is appended at the next table index, copying
  // kind, flags and size, while key 11 keeps the original.
  C_Type* copy = t.Parse("(0,1)", "word");
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, type);
  EXPECT_STREQ(copy->GetName(), "word");
  EXPECT_EQ(copy->GetKind(), type->GetKind());
  EXPECT_EQ(copy->GetFlags(), type->GetFlags());
  EXPECT_EQ(copy->GetSize(), type->GetSize());
  EXPECT_EQ(t.types.GetCount(), count + 1);
  EXPECT_EQ(t.types.GetType(count), copy);
  EXPECT_EQ(t.Bound(11), type);
}

TEST(TypeParser, ANamedCopyOfAStructureHasFieldsOfItsOwn) {
  TypeStrings t;
  t.Parse(kDefineInt);
  C_Type* pair = t.Parse("(0,8)=s4a:(0,1),0,16;b:(0,1),16,16;;", "pair");
  ASSERT_NE(pair, nullptr);
  C_Type* copy = t.Parse("(0,8)", "alias");
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->GetName(), "alias");
  EXPECT_EQ(copy->GetFieldCount(), 2u);
  ASSERT_NE(copy->m_FirstField, nullptr);
  // The copy's first field is a different record with the same name, so changing the copy's fields
  // leaves the structure's fields untouched.
  EXPECT_NE(copy->m_FirstField, pair->m_FirstField);
  EXPECT_STREQ(copy->m_FirstField->name, "a");
  EXPECT_EQ(t.Bound(18), pair);
}

// Later strings refer to such a number (GNU writes "counter_t:t(0,19)" after
// "(0,19)=(0,20)=r(0,20);0;-1;"), so it is bound to the type it names.
TEST(TypeParser, ATypeDefinedAsAnotherIsBoundToIt) {
  TypeStrings t;
  C_Type* type = t.Parse(kDefineInt);
  // The defined number 12 is bound to the record already at 11 and no new one is made; 22 = kBase
  // + 12.
  EXPECT_EQ(t.Parse("(0,12)=(0,1)", "alias"), type);
  EXPECT_EQ(t.Bound(22), type);
  // The other type may be defined right there: both numbers name it.
  C_Type* byte = t.Parse("(0,14)=(0,13)=r(0,13);0;255;");
  ASSERT_NE(byte, nullptr);
  EXPECT_EQ(t.Bound(23), byte);
  EXPECT_EQ(t.Bound(24), byte);
  EXPECT_EQ(t.Parse("(0,14)"), byte);
  // One that cannot be read binds nothing.
  EXPECT_EQ(t.Parse("(0,15)=(0,16)"), nullptr);
  EXPECT_EQ(t.Bound(25), nullptr);
}

TEST(TypeParser, AFunctionTypeIsNotBound) {
  TypeStrings t;
  C_Type* result = t.Parse(kDefineInt);
  const uint32_t count = t.types.GetCount();
  // The function record is entered at the next index but left unbound at 20, so a later "(0,10)"
  // cannot find it; its name is "" even though "main" is passed.
  C_Type* function = t.Parse("(0,10)=f(0,1)", "main");
  ASSERT_NE(function, nullptr);
  EXPECT_EQ(function->GetKind(), kTypeFunction);
  EXPECT_EQ(function->GetFlags(), 8u);
  EXPECT_EQ(function->GetSize(), 32u);
  EXPECT_STREQ(function->GetName(), "");
  EXPECT_EQ(function->GetBaseType(), result);
  EXPECT_EQ(t.types.GetType(count), function);
  EXPECT_EQ(t.Bound(20), nullptr);
  EXPECT_EQ(t.Parse("(0,10)"), nullptr);
}

// When the pointer's key is the index it is about to get, it is entered before its
// target is read, so a target naming the pointer's own number finds the pointer.
TEST(TypeParser, PointerEnteredBeforeItsTargetWhenItsKeyIsTheCount) {
  TypeStrings t;
  const uint32_t count = t.types.GetCount();
  // With base count - 6 the key of "(0,6)" equals count, the index the next entry gets, so the
  // pointer is entered and bound before its target "(0,6)" is looked up and finds itself.
  t.parser.m_TypeBase = static_cast<int32_t>(count) - 6;
  C_Type* self = t.Parse("(0,6)=*(0,6)");
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(t.types.GetType(count), self);
  EXPECT_EQ(self->GetBaseType(), self);
  EXPECT_EQ(t.Bound(static_cast<int32_t>(count)), self);

  // Its target, defined inline, comes after it in the table.
  TypeStrings u;
  const uint32_t before = u.types.GetCount();
  u.parser.m_TypeBase = static_cast<int32_t>(before) - 6;
  // Here the pointer takes index before and its inline target, read afterwards, takes before + 1.
  C_Type* pointer = u.Parse("(0,6)=*(0,7)=r(0,7);0;255;");
  ASSERT_NE(pointer, nullptr);
  EXPECT_EQ(u.types.GetType(before), pointer);
  EXPECT_EQ(u.types.GetType(before + 1), pointer->GetBaseType());
}

TEST(TypeParser, PointerEnteredAfterItsTargetOtherwise) {
  TypeStrings t;
  const uint32_t count = t.types.GetCount();
  ASSERT_NE(static_cast<uint32_t>(kBase + 6), count);
  // Key 16 differs from count, so the target is looked up before the pointer is bound; it is not
  // yet bound, and the pointer is still made, with no base.
  C_Type* self = t.Parse("(0,6)=*(0,6)");
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(self->GetBaseType(), nullptr);  // the target was not bound yet: no failure
  EXPECT_EQ(t.Bound(16), self);

  // The inline target is entered at count + 1 before the pointer at count + 2; count itself holds
  // the first pointer.
  C_Type* pointer = t.Parse("(0,7)=*(0,8)=r(0,8);0;255;");
  ASSERT_NE(pointer, nullptr);
  EXPECT_EQ(t.types.GetType(count + 1), pointer->GetBaseType());
  EXPECT_EQ(t.types.GetType(count + 2), pointer);

  // A target that cannot be read still yields a pointer, bound at 19, with no base type.
  C_Type* broken = t.Parse("(0,9)=*k(0,1)");
  ASSERT_NE(broken, nullptr);
  EXPECT_EQ(broken->GetBaseType(), nullptr);
  EXPECT_EQ(t.Bound(19), broken);
}

TEST(TypeParser, ARangeAlreadyBoundIsAnsweredAgain) {
  TypeStrings t;
  C_Type* first = t.Parse(kDefineInt, "int");
  const uint32_t count = t.types.GetCount();
  // A range over an already bound number returns the first record, ignores the new name and adds
  // nothing.
  EXPECT_EQ(t.Parse("(0,1)=r(0,1);0;255;", "other"), first);
  EXPECT_EQ(t.types.GetCount(), count);
  // The bounds of the last range read are kept all the same.
  EXPECT_EQ(t.parser.m_LowerBoundary.m_Value, 0u);
  EXPECT_EQ(t.parser.m_UpperBoundary.m_Value, 255u);
  // -32768 is kept as its 32-bit pattern 0xFFFF8000, with mode 0.
  t.Parse("(0,2)=r(0,2);-32768;32767;");
  EXPECT_EQ(t.parser.m_LowerBoundary.m_Value, 0xFFFF8000u);
  EXPECT_EQ(t.parser.m_LowerBoundary.m_Mode, 0u);
  EXPECT_EQ(t.parser.m_UpperBoundary.m_Value, 32767u);
}

TEST(TypeParser, StructureFieldsInDeclarationOrder) {
  TypeStrings t;
  C_Type* integer = t.Parse(kDefineInt);
  // The member g defines (0,2) inline as a 0..255 range, which binds it at 12 while the structure
  // is being read.
  C_Type* bits = t.Parse("(0,8)=s2f:(0,1),0,3;g:(0,2)=r(0,2);0;255;,3,5;h:(0,1),8,8;;", "bits");
  ASSERT_NE(bits, nullptr);
  C_Type* byte = t.Bound(12);
  ASSERT_NE(byte, nullptr);
  EXPECT_EQ(bits->GetFieldCount(), 3u);
  const std::vector<Field> fields = FieldsOf(*bits);
  ASSERT_EQ(fields.size(), 3u);
  const Field expected[] = {
      {"f", integer, kSigned, 0, 3}, {"g", byte, kUnsigned, 3, 5}, {"h", integer, kSigned, 8, 8}};
  for (size_t i = 0; i < fields.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(fields[i].name, expected[i].name);
    EXPECT_EQ(fields[i].type, expected[i].type);
    EXPECT_EQ(fields[i].flags, expected[i].flags);
    EXPECT_EQ(fields[i].bitOffset, expected[i].bitOffset);
    EXPECT_EQ(fields[i].bitCount, expected[i].bitCount);
  }
}

// A member whose type cannot be read is counted without a field, and reading goes on
// inside that member's text: the rest of it becomes part of the next member's name.
TEST(TypeParser, AMemberThatFailsIsCountedWithoutAField) {
  TypeStrings t;
  C_Type* integer = t.Parse(kDefineInt);
  // Reading "c:" fails at 'k', and member reading resumes just past it, so "(0,1),16,16;b" becomes
  // one name with b's type and offset 32; the count of 3 from the text stands, but index 2 has no
  // field.
  C_Type* s = t.Parse("(0,8)=s6a:(0,1),0,16;c:k(0,1),16,16;b:(0,1),32,16;;", "s");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetFieldCount(), 3u);
  const std::vector<Field> fields = FieldsOf(*s);
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[0].name, "a");
  EXPECT_EQ(fields[1].name, "(0,1),16,16;b");
  EXPECT_EQ(fields[1].type, integer);
  EXPECT_EQ(fields[1].bitOffset, 32u);
  I_Type* type = nullptr;
  EXPECT_EQ(s->GetFieldByIndex(2, &type, nullptr, nullptr, nullptr, nullptr), DBGINFO_NOT_FOUND);
}

TEST(TypeParser, AStructureMayReferToItself) {
  TypeStrings t;
  // The structure is bound at 18 before its members are read, so the member pointer "(0,9)=*(0,8)"
  // finds it.
  C_Type* node = t.Parse("(0,8)=s4next:(0,9)=*(0,8),0,32;;", "node");
  ASSERT_NE(node, nullptr);
  ASSERT_NE(node->m_FirstField, nullptr);
  I_Type* next = node->m_FirstField->type;
  EXPECT_EQ(next->GetKind(), kTypePointer);
  EXPECT_EQ(next->GetBaseType(), node);
}

TEST(TypeParser, AFailingStructureStaysEnteredAndBound) {
  TypeStrings t;
  t.Parse(kDefineInt);
  const uint32_t count = t.types.GetCount();
  // A member with bit count 0 makes the parse fail, yet the structure is already entered at count
  // and bound at 18 with the one field read before it.
  EXPECT_EQ(t.Parse("(0,8)=s4a:(0,1),0,16;b:(0,1),0,0;;", "s"), nullptr);
  C_Type* s = t.Bound(18);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(t.types.GetType(count), s);
  EXPECT_STREQ(s->GetName(), "s");
  ASSERT_EQ(FieldsOf(*s).size(), 1u);
}

TEST(TypeParser, MemberFunctionsAreNotRead) {
  TypeStrings t;
  t.Parse(kDefineInt);
  // Reading stops at the first member written as "name::", leaving the cursor there with one field
  // counted.
  const char* text = "(0,8)=s4a:(0,1),0,16;get::(0,9)=##(0,1);:_ZN1A3getEv;2A.;;";
  C_Type* s = t.Parse(text, "A");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetFieldCount(), 1u);
  EXPECT_STREQ(t.rest, std::strstr(text, "get::"));
}

TEST(TypeParser, ThousandsOfMembers) {
  constexpr uint32_t kMembers = 5000;
  // The size is given in bytes: 10000 bytes make 80000 bits, which is 5000 members of 16 bits.
  std::string text = "(0,8)=s" + std::to_string(kMembers * 2);
  for (uint32_t i = 0; i < kMembers; ++i)
    text += "m" + std::to_string(i) + ":(0,1)," + std::to_string(i * 16) + ",16;";
  text += ";";
  TypeStrings t;
  t.Parse(kDefineInt);
  C_Type* s = t.Parse(text.c_str(), "big");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetSize(), kMembers * 16);
  EXPECT_EQ(s->GetFieldCount(), kMembers);
  const std::vector<Field> fields = FieldsOf(*s);
  ASSERT_EQ(fields.size(), kMembers);
  EXPECT_EQ(fields.back().name, "m4999");
  EXPECT_EQ(fields.back().bitOffset, (kMembers - 1) * 16);
}

TEST(TypeParser, CrossReferenceNameEndsAtItsColon) {
  const struct {
    const char* text;
    const char* rest;
  } cases[] = {
      {"(0,9)=xsnode:rest", "rest"},
      {"(0,9)=xsA<B::C>:rest", "rest"},
      {"(0,9)=xsmap<int,std::less<int> >:rest", "rest"},
      // Outside template arguments a "::" ends the name.
      {"(0,9)=xsouter::inner:rest", ":inner:rest"},
      {"(0,9)=xeA<B>::C:rest", ":C:rest"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TypeStrings t;
    // The record takes the name passed in, not the one in the text, and is bound at 19; the cursor
    // stops just past the colon that ends the referenced name.
    C_Type* type = t.Parse(c.text, "t");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetKind(), kTypeIncomplete);
    EXPECT_STREQ(type->GetName(), "t");
    EXPECT_EQ(t.Bound(19), type);
    EXPECT_STREQ(t.rest, c.rest);
  }
}

TEST(TypeParser, MalformedStringsFailWithinTheirText) {
  const char* const cases[] = {
      "",
      "=",
      "(0,1",
      "(0,1=r(0,1);0;1;",
      "(0;1)=r(0,1);0;1;",
      "(0,1)=",
      "(0,1)=@s8",
      "(0,1)=@",
      "(0,40)",
      "(0,1)=(0,2",
      "(0,1)=(0,2)",
      // Const, volatile, references, methods, members and the other unread descriptors.
      "(0,1)=k(0,2)",
      "(0,1)=B(0,2)",
      "(0,1)=&(0,2)",
      "(0,1)=#(0,2),(0,3);",
      "(0,1)=@(0,2),(0,3)",
      "(0,1)=R3;8;0;",
      "(0,1)=S(0,2)",
      "(0,1)=b(0,2);",
      "(0,1)=a",
      "(0,1)=ax",
      "(0,1)=ar0,0;1;-3",
      "(0,1)=ar0;0;1",
      "(0,1)=ar0;0,1;-3",
      "(0,1)=ar0;0;1;",
      "(0,1)=ark;0;1;-3",
      "(0,1)=ar0;",
      "(0,1)=r(0,1);0;1",
      "(0,1)=r(0,1;0;1;",
      "(0,1)=r(0,1);0,1;",
      "(0,1)=r(0,1)=k;0;1;",
      "(0,1)=x",
      "(0,1)=xs",
      "(0,1)=xsnode",
      "(0,1)=xsA<B::C>",
      "(0,1)=eA",
      "(0,1)=eA:1",
      "(0,1)=eA:1;",
      "(0,1)=e-1",
      "(0,1)=f",
      "(0,1)=fk",
      "(0,1)=s4",
      "(0,1)=s4a",
      "(0,1)=s4a:-3",
      "(0,1)=s4a:-3;0,8;;",
      "(0,1)=s4a:-3,0,16",
      "(0,1)=s4a:-3,0,0;;",
      "(0,1)=s4a:-3,0,8;",
      "(0,1)=s4a:k",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    TypeStrings t;
    // out is preset to a non-null address, so the check below proves ParseType clears it when it
    // fails.
    C_Type* out = reinterpret_cast<C_Type*>(&t);
    const char* cursor = text;
    EXPECT_EQ(t.parser.ParseType("n", cursor, &out), nullptr);
    EXPECT_EQ(out, nullptr);
    // Whatever fails, the cursor stays inside the string and the depth counter returns to 0.
    EXPECT_GE(cursor, text);
    EXPECT_LE(cursor, text + std::strlen(text));
    EXPECT_EQ(t.parser.m_TypeDepth, 0u);
  }
}

// An array of arrays nested N deep reads N + 1 type strings.
std::string NestedArrays(uint32_t depth) {
  // Each "ar0;0;1;" is an array with upper bound 1 whose element type is the text that follows;
  // "-3" binds at kBase - 3 = 7.
  std::string text = "(0,1)=";
  for (uint32_t i = 0; i < depth; ++i) text += "ar0;0;1;";
  return text + "-3";  // the built-in "double"
}

TEST(TypeParser, NestingPastTheLimitFails) {
  {
    TypeStrings t;
    // One level below the limit still succeeds: the walk through the base types must count exactly
    // depth arrays and end at key 7.
    const uint32_t depth = C_TypeParser::kMaxTypeDepth - 1;
    I_Type* type = t.Parse(NestedArrays(depth).c_str());
    uint32_t arrays = 0;
    // The arrays <= depth bound stops the walk if the chain of base types were to loop.
    for (; type != nullptr && type->GetKind() == kTypeArray && arrays <= depth; ++arrays)
      type = type->GetBaseType();
    EXPECT_EQ(arrays, depth);
    EXPECT_EQ(type, t.Bound(7));
  }
  for (const uint32_t depth : {C_TypeParser::kMaxTypeDepth, 100000u}) {
    SCOPED_TRACE(depth);
    TypeStrings t;
    EXPECT_EQ(t.Parse(NestedArrays(depth).c_str()), nullptr);
    EXPECT_EQ(t.parser.m_TypeDepth, 0u);
    // After a too-deep string the depth counter is back at 0, so the same parser reads the next
    // string normally.
    EXPECT_NE(t.Parse(kDefineInt), nullptr);  // the parser reads on afterwards
  }
}

TEST(TypeParser, ReadNumberAsStrtoulWithBaseZeroIn32Bits) {
  const struct {
    const char* text;
    uint32_t value;
    bool overflow;
    size_t read;
  } cases[] = {
      {"0", 0, false, 1},
      {"123;", 123, false, 3},
      {"0x1F,", 31, false, 4},
      {"0X1f", 31, false, 4},
      {"017", 15, false, 3},
      {"089", 0, false, 1},
      {"-1", 0xFFFFFFFF, false, 2},
      {"-0", 0, false, 2},
      {"+7", 7, false, 2},
      {" \t12", 12, false, 4},
      {"4294967295", 0xFFFFFFFF, false, 10},
      {"4294967296;", 0, true, 10},
      {"-4294967295", 1, false, 11},
      {"-4294967296", 0, true, 11},
      {"0x100000000", 0, true, 11},
      {"01000000000000000000000;", 0, true, 23},
      {"0x", 0, false, 1},
      {"0xg", 0, false, 1},
      // Without digits nothing is read, not even the blanks or the sign.
      {"", 0, false, 0},
      {";", 0, false, 0},
      {"-", 0, false, 0},
      {" -x", 0, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const char* cursor = c.text;
    // overflow starts as the opposite of the expected value, so each case proves ReadNumber writes
    // it.
    bool overflow = !c.overflow;
    EXPECT_EQ(C_TypeParser::ReadNumber(cursor, &overflow), c.value);
    EXPECT_EQ(overflow, c.overflow);
    EXPECT_EQ(static_cast<size_t>(cursor - c.text), c.read);
  }
}

TEST(TypeParser, TypeNumbers) {
  const struct {
    const char* text;
    bool ok;
    int32_t file;
    int32_t index;
    const char* rest;
  } cases[] = {
      {"(1,2)=", true, 1, 2, "="},     {"7=", true, 0, 7, "="},
      {"(0x10,010)", true, 16, 8, ""}, {"-3;", true, 0, -3, ";"},
      {"(,)", true, 0, 0, ""},         {"(1,2", false, 0, 0, nullptr},
      {"(1;2)", false, 0, 0, nullptr}, {"(1,2;", false, 0, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const char* cursor = c.text;
    C_TypeParser::TypeNumber number;
    ASSERT_EQ(C_TypeParser::ParseTypeNumber(cursor, number), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(number.file, c.file);
    EXPECT_EQ(number.index, c.index);
    EXPECT_STREQ(cursor, c.rest);
  }
}

}  // namespace
