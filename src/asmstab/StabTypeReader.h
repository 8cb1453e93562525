// The type reader of the assembler stab files. The notation is that of the binary stab
// sections, read by rules of its own: type numbers are the pair as written, pointers
// are 16 bits, ranges take their shape from a table of bound patterns, every record
// carries the name of the symbol or member being read, and nothing is listed in the
// type table unless the caller asks for it.
#ifndef DBGINFO_ASMSTAB_STABTYPEREADER_H
#define DBGINFO_ASMSTAB_STABTYPEREADER_H

#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "asmstab/StabTextCursor.h"

class C_StringTable;
class C_Type;
class C_TypeTable;

class C_StabTypeReader {
 public:
  struct TypeNumber {
    int64_t file = 0;
    int64_t index = 0;
    auto operator<=>(const TypeNumber&) const = default;
  };
  // Deepest nesting of type strings read; a string nested deeper fails like a malformed
  // one. Real strings stay far below it.
  static constexpr uint32_t kMaxTypeDepth = 256;
  // Field records per element that one type string may make in all: an array whose
  // elements do not fit what is left gets none (its size and bounds stay as written), so
  // neither a damaged bound nor arrays nested in a short string make millions of them.
  static constexpr int64_t kMaxArrayFields = 65536;

  // Records go to types (kept, not listed), names to strings; both outlive the reader.
  C_StabTypeReader(C_TypeTable& types, C_StringTable& strings);
  C_StabTypeReader(const C_StabTypeReader&) = delete;
  C_StabTypeReader& operator=(const C_StabTypeReader&) = delete;

  // The type at the cursor, which moves past what was read (at most one past the end).
  // Every record made carries name (null: no name), copied into the string pool once;
  // arrays carry their element's name with the element count behind it. Null when the
  // string denotes no type; records made before a failure stay made.
  C_Type* ReadStabType(StabTextCursor& cursor, const char* name);

  // An optional "-", then octal digits after a leading "0", else decimal ones, in 64
  // bits. Fails on overflow. terminator '\0' means none: the cursor stays on the
  // character that stopped the digits. Otherwise that character must be the terminator
  // or the end of the string, and the cursor moves past it. A failing number leaves the
  // cursor on the character that stopped its digits. No digits read as 0.
  static bool ReadStabNumber(StabTextCursor& cursor, char terminator, int64_t& value);
  // "(file,index)" or a bare index with file 0.
  static bool ReadTypeNumber(StabTextCursor& cursor, TypeNumber& number);

  // The record bound to the pair: the first binding of a pair is the one that counts.
  C_Type* FindBoundType(int64_t file, int64_t index) const;
  // Type numbers belong to one stab file; the caller forgets them between files.
  void ClearBindings();
  // Lists a record this reader made in the type table, once; a record already listed,
  // or made by someone else, is left alone.
  void ListInTypeTable(C_Type* record);

  // Every record this reader has made, in the order made.
  const std::vector<C_Type*>& MadeRecords() const { return m_Made; }
  // ReadStabType calls in progress.
  uint32_t Depth() const { return m_Depth; }

 private:
  // The name the records of one type string carry, copied into the pool when the first
  // record needs it: a string that only refers to known types costs no pool space.
  struct GivenName {
    bool given = false;
    std::string_view text;
    const char* pooled = nullptr;
  };

  C_Type* ReadType(StabTextCursor& cursor, GivenName& name);
  C_Type* ReadStabRange(StabTextCursor& cursor, GivenName& name,
                        const std::optional<TypeNumber>& defined);
  C_Type* ReadStabEnum(GivenName& name);
  C_Type* ReadStabStruct(StabTextCursor& cursor, GivenName& name, uint16_t kind);
  bool ReadStabFields(StabTextCursor& cursor, C_Type& record);
  void ReadStabField(StabTextCursor& cursor, C_Type& record, std::size_t colon);
  C_Type* ReadStabArray(StabTextCursor& cursor, GivenName& name);
  C_Type* ReadCrossReference(StabTextCursor& cursor, GivenName& name);

  // A new record, kept by the type table for its lifetime but not listed.
  C_Type* Make(const char* name, C_Type* base, uint16_t kind, uint32_t flags, uint32_t size);
  // Binds the number being defined, if any, to record when there is one; answers record.
  C_Type* Bind(const std::optional<TypeNumber>& number, C_Type* record);
  const char* PooledName(GivenName& name);
  // A pooled copy of text; the pool running out throws std::bad_alloc.
  const char* PoolText(std::string_view text);

  C_TypeTable& m_Types;
  C_StringTable& m_Strings;
  // A map with insert-if-absent answers as the list searched from the front would.
  std::map<TypeNumber, C_Type*> m_Bindings;
  std::vector<C_Type*> m_Made;
  // Made and not yet listed; a set so that listing does not search the table.
  std::unordered_set<const C_Type*> m_Unlisted;
  uint32_t m_Depth = 0;
  // Element fields the string being read may still make.
  int64_t m_FieldBudget = kMaxArrayFields;
  // "[0]", "[1]", ... pooled once for every array.
  std::vector<const char*> m_ElementNames;
  // Cross references whose structure reader is running (see ReadCrossReference).
  uint32_t m_CrossReferenceDepth = 0;
};

#endif
