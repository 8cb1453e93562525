// Storage that lives exactly as long as its owner and goes back in one step: runs
// carved in order from regions that double in size up to a bound (adaptive holders: the
// large ones are mappings that ask for large pages). Nothing is constructed or
// destroyed here: the users place their objects.
#ifndef DBGINFO_MEMORY_BLOCKARENA_H
#define DBGINFO_MEMORY_BLOCKARENA_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "memory/HeapMem.h"

class C_BlockArena {
 public:
  static constexpr std::size_t kAlignment = 16;
  // Large enough for a Windows heap to serve each region as a block of its own and give
  // it back to the system when it is freed: smaller regions left holes among the heap's
  // small blocks that raised the peak memory of a host loading again and again.
  static constexpr std::size_t kFirstRegion = 512 * 1024;
  static constexpr std::size_t kLargestRegion = 4 * 1024 * 1024;

  C_BlockArena() = default;
  C_BlockArena(const C_BlockArena&) = delete;
  C_BlockArena& operator=(const C_BlockArena&) = delete;

  // bytes of storage aligned to kAlignment, or null when no memory is left.
  void* Allocate(std::size_t bytes);
  // Gives back run, which must be the last Allocate of bytes: the next one reuses it.
  void GiveBackLast(const void* run, std::size_t bytes);

 private:
  static std::size_t Rounded(std::size_t bytes) {
    return (bytes + kAlignment - 1) & ~(kAlignment - 1);
  }
  bool AddRegion(std::size_t atLeast);

  std::vector<std::unique_ptr<C_AdaptiveHeapMem>> m_Regions;
  uint8_t* m_Next = nullptr;
  std::size_t m_Left = 0;
  std::size_t m_NextRegionSize = kFirstRegion;
};

#endif
