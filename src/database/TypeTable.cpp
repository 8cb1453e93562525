#include "database/TypeTable.h"

#include <algorithm>
#include <new>
#include <string>

#include "database/StringTable.h"

C_TypeTable::~C_TypeTable() = default;

uint32_t C_TypeTable::Find(const char* name, uint32_t flags, uint32_t start) const {
  if (name == nullptr) return m_Count;
  const auto named = m_IndexesByName.find(name);
  if (named == m_IndexesByName.end()) return m_Count;
  const std::vector<uint32_t>& indexes = named->second;
  const auto first = std::lower_bound(indexes.begin(), indexes.end(), start);
  for (auto i = first; i != indexes.end(); ++i)
    if (m_Types[*i]->m_Flags == flags) return *i;
  if (flags == ANY_FLAGS && first != indexes.end()) return *first;
  return m_Count;
}

I_Type* C_TypeTable::FindType(const char* name, uint32_t flags) {
  const uint32_t index = Find(name, flags, 0);
  return index < m_Count ? m_Types[index] : nullptr;
}

I_Type* C_TypeTable::GetType(uint32_t index) { return index < m_Count ? m_Types[index] : nullptr; }

uint32_t C_TypeTable::FindTypeIndex(const char* name, uint32_t flags) {
  const uint32_t index = Find(name, flags, 1);
  return index < m_Count ? index : 0;
}

I_Type* C_TypeTable::GetPointerType(I_Type* target, uint32_t create) {
  if (target == nullptr) return nullptr;
  const char* targetName = target->GetName();
  const std::string name = targetName != nullptr ? std::string(targetName) + "*" : "*";
  if (targetName != nullptr) {
    if (I_Type* found = FindType(name.c_str(), DBGINFO_TYPE_UNSIGNED)) return found;
  }
  if (create == 0) return nullptr;

  auto* base = dynamic_cast<C_Type*>(target);
  if (base == nullptr || m_StringTable == nullptr) return nullptr;
  const char* pooledName = m_StringTable->AllocString(name.c_str());
  if (pooledName == nullptr) return nullptr;
  auto* pointer = new (std::nothrow)
      C_Type(pooledName, base, kTypePointer, DBGINFO_TYPE_UNSIGNED, m_PointerSize);
  if (pointer == nullptr) return nullptr;
  Insert(pointer);
  return pointer;
}

uint32_t C_TypeTable::GetAttachment(uint32_t index, void** attachment) {
  if (index == 0 && attachment != nullptr) *attachment = m_Attachment.get();
  return 0;
}

uint32_t C_TypeTable::Insert(C_Type* type) {
  if (type == nullptr) return 0;
  return List(Keep(std::unique_ptr<C_Type>(type)));
}

C_Type* C_TypeTable::Keep(std::unique_ptr<C_Type> type) {
  if (type == nullptr) return nullptr;
  m_Store.push_back(std::move(type));
  return m_Store.back().get();
}

uint32_t C_TypeTable::List(C_Type* kept) {
  if (kept == nullptr) return 0;
  m_Types.push_back(kept);
  if (kept->m_Name != nullptr) m_IndexesByName[kept->m_Name].push_back(m_Count);
  return ++m_Count;
}

void C_TypeTable::SetStringTable(C_StringTable* pool) {
  // Handing in the pool already held must not destroy it.
  if (pool == m_StringTable) return;
  if (pool != nullptr) delete m_StringTable;
  m_StringTable = pool;
}

void C_TypeTable::Dump() const {
  for (uint32_t i = 1; i < m_Count; ++i) m_Types[i]->Dump();
}

void C_TypeTable::NoteCrossReference(const C_Type& record, char kind, std::string_view name) {
  m_CrossReferences[&record] = {kind, std::string(name)};
}

void C_TypeTable::NoteTypedef(const C_Type& source, const C_Type& named) {
  m_Typedefs.emplace(&source, &named);  // the first name stays
}

const C_TypeTable::CrossReference* C_TypeTable::CrossReferenceOf(const I_Type* record) const {
  const auto found = m_CrossReferences.find(record);
  return found != m_CrossReferences.end() ? &found->second : nullptr;
}

const C_Type* C_TypeTable::TypedefOf(const I_Type* record) const {
  const auto found = m_Typedefs.find(record);
  return found != m_Typedefs.end() ? found->second : nullptr;
}
