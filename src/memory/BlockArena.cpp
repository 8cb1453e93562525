#include "memory/BlockArena.h"

#include <new>
#include <utility>

bool C_BlockArena::AddRegion(std::size_t atLeast) {
  std::size_t size = m_NextRegionSize;
  while (size < atLeast) {
    if (size > SIZE_MAX / 2) return false;
    size *= 2;
  }
  try {
    m_Regions.reserve(m_Regions.size() + 1);
  } catch (const std::bad_alloc&) {
    return false;
  }
  C_ByteBuffer region;
  if (!region.Allocate(size)) return false;
  m_Next = region.Data();
  m_Left = size;
  m_Regions.push_back(std::move(region));
  if (m_NextRegionSize < kLargestRegion) m_NextRegionSize *= 2;
  return true;
}

void* C_BlockArena::Allocate(std::size_t bytes) {
  if (bytes > SIZE_MAX - kAlignment) return nullptr;
  const std::size_t size = Rounded(bytes == 0 ? 1 : bytes);
  if (size > m_Left && !AddRegion(size)) return nullptr;
  void* run = m_Next;
  m_Next += size;
  m_Left -= size;
  return run;
}

void C_BlockArena::GiveBackLast(const void* run, std::size_t bytes) {
  const std::size_t size = Rounded(bytes == 0 ? 1 : bytes);
  if (run == nullptr || static_cast<const uint8_t*>(run) + size != m_Next) return;
  m_Next -= size;
  m_Left += size;
}
