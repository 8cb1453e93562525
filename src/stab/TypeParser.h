// The stabs type-string reader of the binary stab sections. It turns type strings into
// records of the type table and binds the type numbers they define, so that later
// strings can refer to them. One recursive operation, ParseType, with one part per
// type constructor; every part reads through the cursor and stops at the string's NUL.
#ifndef DBGINFO_STAB_TYPEPARSER_H
#define DBGINFO_STAB_TYPEPARSER_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "stab/Boundary.h"
#include "util/Status.h"

class C_StringTable;
class C_Type;
class C_TypeTable;

// Type number to record: the built-in types at 0 to 10, stab type numbers at their
// index plus the type base of their section.
using TypeNumberMap = std::map<int32_t, C_Type*>;

class C_TypeParser {
 public:
  struct TypeNumber {
    int32_t file = -1;
    int32_t index = -1;  // (-1, -1) for a string that names no number
  };
  // Deepest nesting of type strings read; a string nested deeper fails like a malformed
  // one. Real strings stay far below it.
  static constexpr uint32_t kMaxTypeDepth = 256;
  // A range's size in bits picks its kind: the first limit above the size gives char,
  // int or long (kinds 3 to 5) for integers and float, double or long double (6 to 8)
  // for floating types; a size above all three gives kind 0. The limits fit the
  // targets' 8-bit char, 16-bit int and 32-bit long, and place the GNU i386 ranges too:
  // char, short and int land on 3, 4 and 5, float, double and long double (96 bits)
  // on 6, 7 and 8. A 16-bit DSP char counts as int-sized.
  static constexpr uint32_t kIntegerKindLimits[3] = {9, 17, 33};
  static constexpr uint32_t kFloatingKindLimits[3] = {33, 65, 129};

  // Names and records go to the given tables, which outlive the parser. The DSP chips
  // have 16-bit characters.
  C_TypeParser(C_TypeTable& types, C_StringTable& strings, bool wideCharacters = false);
  C_TypeParser(const C_TypeParser&) = delete;
  C_TypeParser& operator=(const C_TypeParser&) = delete;

  // Appends the eleven built-in types and binds type numbers 0 to 10 to them, after
  // forgetting every binding. Every run makes new records: the earlier ones stay in
  // the table but lose their numbers.
  Status InitialTypeTable();

  // Reads one type string from cursor, which moves past what was read and never past
  // the string's NUL. Answers the record the string denotes, or null when it cannot be
  // read; out, when given, is set to null. Records entered before a failure stay
  // entered and bound. A name handed in is not copied by every record that carries it:
  // it must live as long as the type table.
  C_Type* ParseType(const char* name, const char*& cursor, C_Type** out = nullptr);

  // "(file,index)" or a bare index with file 0; false when the "," or ")" is missing.
  static bool ParseTypeNumber(const char*& cursor, TypeNumber& number);
  // A number as strtoul reads it with base 0, in 32 bits: "0x" hexadecimal, a leading 0
  // octal, a minus sign negates. One that does not fit 32 bits reads as 0 and sets
  // overflow. Without digits it is 0 and the cursor stays.
  static uint32_t ReadNumber(const char*& cursor, bool* overflow = nullptr);

  // The record bound to key, or null.
  C_Type* BoundType(int32_t key) const;
  // Sets the base added to the type indexes of the section about to be read: the
  // number of records in the type table minus one.
  void StartSection();
  // Around the types of one stab string: what it bound is kept, or undone when the string
  // could not be read, so that no type number stays bound to part of a definition. The
  // records themselves stay in the table, which only ever grows.
  void BeginString();
  void EndString(bool keepBindings);
  // True when a record or a name could not be made or entered since BeginString: the
  // string failed for want of memory, not for its text.
  bool OutOfResources() const { return m_OutOfResources; }

  TypeNumberMap m_TypeNumberMap;
  int32_t m_TypeBase = 0;
  C_Boundary m_UpperBoundary;
  C_Boundary m_LowerBoundary;
  uint32_t m_TypeDepth = 0;  // ParseType calls in progress

 private:
  // The descriptor after the number and its "=" (or the string's start when it has no
  // number), as the parts below read it.
  C_Type* ParseTypeDefinition(const char* name, const TypeNumber& number, const char*& cursor);
  // A number without a definition: its record, or under a name a named copy of it.
  C_Type* ParseReference(const char* name, int32_t key);
  C_Type* ParsePointer(int32_t key, const char*& cursor);
  C_Type* ParseRange(const char* name, int32_t key, const char*& cursor);
  C_Type* ParseArray(int32_t key, const char*& cursor);
  // Reads over the enumerators; answers the enumeration's base, the built-in "int".
  C_Type* ParseEnum(const char*& cursor);
  C_Type* ParseStruct(const char* name, char descriptor, int32_t key, const char*& cursor);
  bool ParseFields(C_Type& record, const char*& cursor);
  bool ParseField(C_Type& record, const char* colon, const char*& cursor);
  C_Type* ParseCrossReference(const char* name, int32_t key, const char*& cursor);
  C_Type* MakeFunctionType(C_Type* result);
  C_Type* MakeVoidType(int32_t key);
  // Binds key to type, noting what it replaces while a string is being read.
  void SetBinding(int32_t key, C_Type* type);
  // Binds key to type when there is one; answers type.
  C_Type* Bind(int32_t key, C_Type* type);
  int32_t TypeKey(int32_t index) const;
  // Inserts and binds a record whose insertion is not checked.
  void EnterType(C_Type* type, int32_t key);
  // Inserts a record whose making and insertion are checked: a record that could not
  // be made is reported with message 2, a refused one with message 256. Null then.
  C_Type* InsertCheckedType(C_Type* type);
  // A pooled copy of length characters of text; null, reported, when the pool is out.
  const char* PoolText(const char* text, std::size_t length);

  C_TypeTable& m_Types;
  C_StringTable& m_Strings;
  bool m_WideCharacters;
  struct BindingChange {
    int32_t key;
    C_Type* previous;
    bool wasBound;
  };
  std::vector<BindingChange> m_Bindings;  // made by the string being read
  bool m_RecordingBindings = false;
  bool m_OutOfResources = false;
};

#endif
