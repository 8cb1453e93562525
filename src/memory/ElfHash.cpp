#include "memory/ElfHash.h"

uint32_t ElfHash(const char* name) {
  uint32_t h = 0;
  if (name == nullptr) return h;
  for (; *name != '\0'; ++name) {
    const auto c = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(*name)));
    h = (h << 4) + c;
    // The top four bits are folded into bits 4..7 and cleared (nothing when they are 0).
    h ^= (h >> 24) & 0xF0u;
    h &= 0x0FFFFFFFu;
  }
  return h;
}
