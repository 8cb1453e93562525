#include "database/StringTable.h"

#include <cstring>

C_StringTable::~C_StringTable() = default;

char* C_StringTable::AllocString(std::string_view text) {
  const std::size_t length = text.size();
  if (length >= UINT32_MAX) return nullptr;
  auto* copy = static_cast<char*>(AllocMemory(static_cast<uint32_t>(length + 1)));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, text.data(), length);
  copy[length] = '\0';
  return copy;
}
