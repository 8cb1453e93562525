#include "ini/IniSymbolTab.h"

#include <memory>

#include "memory/Lookup2Hash.h"
#include "util/Ascii.h"

namespace {
void DeleteRecord(void* element) { delete static_cast<IniKeyRecord*>(element); }

uint32_t KeyHash(std::string_view key) {
  const std::string folded = AsciiLowerCase(key);
  return Lookup2Hash(folded.data(), static_cast<uint32_t>(folded.size()));
}
}  // namespace

C_IniSymbolTab::C_IniSymbolTab() : C_StLHashT(kInitialSize, kLoadFactor, DeleteRecord) {}

uint32_t C_IniSymbolTab::Hash(const void* element) const {
  return static_cast<const IniKeyRecord*>(element)->hash;
}

bool C_IniSymbolTab::IsEqual(const void* stored, const void* key) const {
  return EqualsIgnoringAsciiCase(static_cast<const IniKeyRecord*>(stored)->key,
                                 static_cast<const IniKeyRecord*>(key)->key);
}

IniKeyRecord* C_IniSymbolTab::FindKey(std::string_view key) const {
  const IniKeyRecord probe{std::string(key), std::nullopt, KeyHash(key)};
  return static_cast<IniKeyRecord*>(Find(&probe));
}

IniKeyRecord* C_IniSymbolTab::AddKey(std::string_view key, std::string_view value) {
  auto record = std::make_unique<IniKeyRecord>(
      IniKeyRecord{std::string(key), std::string(value), KeyHash(key)});
  if ((Insert(record.get()) & 0xFFFF) != kInsertFiled) return nullptr;
  ++m_Count;
  return record.release();
}
