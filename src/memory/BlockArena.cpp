#include "memory/BlockArena.h"

#include <new>
#include <utility>

bool C_BlockArena::AddRegion(std::size_t atLeast) {
  std::size_t size = m_NextRegionSize;
  // Room for the run after aligning the region's start.
  while (size < atLeast + kAlignment) {
    if (size > UINT32_MAX / 2) return false;
    size *= 2;
  }
  try {
    m_Regions.reserve(m_Regions.size() + 1);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Taken at the region's size exactly (a mapping of whole large pages) and aligned
  // here: only a heap block can start off the alignment.
  auto region = std::unique_ptr<C_AdaptiveHeapMem>(new (std::nothrow) C_AdaptiveHeapMem);
  if (region == nullptr || region->Alloc(static_cast<uint32_t>(size), 0) == 0) return false;
  auto* const start = static_cast<uint8_t*>(region->GetBuffer());
  const std::size_t lead =
      (kAlignment - reinterpret_cast<uintptr_t>(start) % kAlignment) % kAlignment;
  m_Next = start + lead;
  m_Left = size - lead;
  m_Regions.push_back(std::move(region));
  if (m_NextRegionSize < kLargestRegion) m_NextRegionSize *= 2;
  return true;
}

void* C_BlockArena::Allocate(std::size_t bytes) {
  if (bytes > SIZE_MAX - 2 * kAlignment) return nullptr;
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
