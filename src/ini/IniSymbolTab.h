// The key table of one INI section: key records on the doubling hash table, placed by
// the lookup2 hash of the key folded to ASCII lower case and compared without regard to
// ASCII case, so a key is found in whatever case it is asked for.
#ifndef DBGINFO_INI_INISYMBOLTAB_H
#define DBGINFO_INI_INISYMBOLTAB_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "memory/StLHashT.h"

struct IniKeyRecord {
  std::string key;
  // Absent after the key was deleted: reads as empty and is not saved.
  std::optional<std::string> value;
  // Of the folded key, kept so that growing the table does not fold every key again.
  uint32_t hash;
};

class C_IniSymbolTab : public C_StLHashT {
 public:
  static constexpr uint32_t kInitialSize = 1000;
  static constexpr uint16_t kLoadFactor = 2;

  C_IniSymbolTab();

  uint32_t Hash(const void* element) const override;
  bool IsEqual(const void* stored, const void* key) const override;

  IniKeyRecord* FindKey(std::string_view key) const;
  // Files a new record; null when the table refuses it.
  IniKeyRecord* AddKey(std::string_view key, std::string_view value);
  // Records filed so far.
  uint32_t GetCount() const { return m_Count; }

 private:
  uint32_t m_Count = 0;
};

#endif
