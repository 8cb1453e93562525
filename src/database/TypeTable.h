// Every data type of the program, by index and by name. Records are only appended
// and live as long as the table.
#ifndef DBGINFO_DATABASE_TYPETABLE_H
#define DBGINFO_DATABASE_TYPETABLE_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "database/Type.h"
#include "dbginfo/dbginfo.h"

class C_StringTable;

// Flags argument of a lookup that matches records with any flags.
constexpr uint32_t ANY_FLAGS = DBGINFO_ANY_FLAGS;

// Something a table may carry for the host; the loaders never give it one.
class C_TypeTableAttachment {
 public:
  virtual ~C_TypeTableAttachment() = default;
};

class C_TypeTable : public I_TypeTable {
 public:
  // Size in bits of the pointer types the table makes itself.
  static constexpr uint32_t kPointerSize = 32;

  C_TypeTable() = default;
  C_TypeTable(const C_TypeTable&) = delete;
  C_TypeTable& operator=(const C_TypeTable&) = delete;

  // The first record from index 0 with that name and exactly those flags; with
  // ANY_FLAGS and no such record, the first with that name. Nameless records never match.
  I_Type* FindType(const char* name, uint32_t flags) override;
  // Null when index is not below the count.
  I_Type* GetType(uint32_t index) override;
  // As FindType, from index 1: 0 means not found.
  uint32_t FindTypeIndex(const char* name, uint32_t flags) override;
  // The unsigned pointer type to target named "<target name>*", made when create is
  // set and none exists. Unnamed targets get a new "*" record every time.
  I_Type* GetPointerType(I_Type* target, uint32_t create) override;
  uint32_t GetAttachment(uint32_t index, void** attachment) override;
  // Destroys every record, then the attachment.
  virtual ~C_TypeTable();

  // Takes type and answers the new count (its index plus one); 0 for a null type.
  uint32_t Insert(C_Type* type);
  // Takes type without listing it: a record that only symbols and other records refer
  // to lives as long as the table. Answers type (null for null).
  C_Type* Keep(std::unique_ptr<C_Type> type);
  // Lists a record taken by Keep, as Insert does; the caller lists each one once.
  uint32_t List(C_Type* kept);
  uint32_t GetCount() const { return m_Count; }
  // A pool held before is destroyed when another one replaces it, so the database
  // hands in its own member pool once and nothing else ever calls this.
  void SetStringTable(C_StringTable* pool);
  // Records 1 to count - 1.
  void Dump() const;

  // What the stab reader knew of records it could not name, for tools that spell types;
  // the host sees none of it. A cross reference's written kind ('s', 'u' or 'e') and
  // name; the first named copy (typedef) made of a record.
  struct CrossReference {
    char kind;
    std::string name;
  };
  void NoteCrossReference(const C_Type& record, char kind, std::string_view name);
  void NoteTypedef(const C_Type& source, const C_Type& named);
  const CrossReference* CrossReferenceOf(const I_Type* record) const;
  const C_Type* TypedefOf(const I_Type* record) const;

 private:
  // Index of the first record from start that matches, or m_Count.
  uint32_t Find(const char* name, uint32_t flags, uint32_t start) const;

  std::unique_ptr<C_TypeTableAttachment> m_Attachment;  // outlives the records
  std::vector<std::unique_ptr<C_Type>> m_Store;  // every record, listed or kept
  std::vector<C_Type*> m_Types;                  // the listed ones, by index
  uint32_t m_Count = 0;
  C_StringTable* m_StringTable = nullptr;
  uint32_t m_PointerSize = kPointerSize;
  // The indexes of the records of each name, ascending: Find tests them in table
  // order against their current flags, so it answers as the scan of the whole list.
  // Names never change once made; the keys view the records' own name text.
  std::unordered_map<std::string_view, std::vector<uint32_t>> m_IndexesByName;
  std::unordered_map<const I_Type*, CrossReference> m_CrossReferences;
  std::unordered_map<const I_Type*, const C_Type*> m_Typedefs;
};

#endif
