#include "memory/HeapMem.h"

#include <cstddef>
#include <limits>
#include <new>
#include <optional>

namespace {
// Bytes to take for size bytes behind an aligned start; none when that many cannot be
// addressed (a 32-bit process asked for nearly 4 GiB).
std::optional<std::size_t> BlockBytes(uint32_t size, uint32_t align) {
  const uint64_t bytes = uint64_t{size} + align;
  if (bytes > std::numeric_limits<std::size_t>::max()) return std::nullopt;
  return static_cast<std::size_t>(bytes);
}

uint8_t* AlignedStart(uint8_t* raw, uint32_t align) {
  if (align == 0) return raw;
  const auto address = reinterpret_cast<std::uintptr_t>(raw);
  return raw + (align - address % align);
}
}  // namespace

uint32_t C_MidHeapMem::Alloc(uint32_t size, uint32_t align) {
  Free();
  const std::optional<std::size_t> bytes = BlockBytes(size, align);
  if (!bytes) return 0;
  m_pRaw.reset(new (std::nothrow) uint8_t[*bytes]);
  if (m_pRaw == nullptr) return 0;
  m_pStart = AlignedStart(m_pRaw.get(), align);
  m_Size = size;
  return 1;
}

void C_MidHeapMem::Free() {
  m_pRaw.reset();
  m_pStart = nullptr;
  m_Size = 0;
}

uint32_t C_BulkHeapMem::Alloc(uint32_t size, uint32_t align) {
  Free();
  const std::optional<std::size_t> bytes = BlockBytes(size, align);
  if (!bytes || !platform::MapAnonymous(*bytes, m_Mapping)) {
    Free();
    return 0;
  }
  if (*bytes >= kLargePageSize) platform::PreferLargePages(m_Mapping);
  m_pStart = AlignedStart(static_cast<uint8_t*>(m_Mapping.view), align);
  m_Size = size;
  return 1;
}

void C_BulkHeapMem::Free() {
  platform::UnmapAnonymous(m_Mapping);
  m_pStart = nullptr;
  m_Size = 0;
}

uint32_t C_AdaptiveHeapMem::Alloc(uint32_t size, uint32_t align) {
  m_pHolder.reset();
  if (size >= kBulkSize)
    m_pHolder.reset(new (std::nothrow) C_BulkHeapMem);
  else
    m_pHolder.reset(new (std::nothrow) C_MidHeapMem);
  if (m_pHolder == nullptr) return 0;
  return m_pHolder->Alloc(size, align);
}
