// The block arena: aligned runs that never overlap, across regions and for runs larger
// than a region, and the give-back of the last run only.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "memory/BlockArena.h"

namespace {

struct Written {
  uint8_t* bytes;
  std::size_t size;
  uint8_t mark;
};

TEST(BlockArena, RunsAreAlignedWritableAndDisjointAcrossRegions) {
  C_BlockArena arena;
  std::vector<Written> runs;
  // Small and odd sizes fill several regions; the seventh run is larger than any region.
  const std::size_t sizes[] = {1, 7, 16, 24, 1000, 48, 5};
  for (int round = 0; round < 3000; ++round) {
    const std::size_t size =
        round == 6 ? C_BlockArena::kLargestRegion * 2 + 3 : sizes[round % (sizeof sizes / sizeof sizes[0])];
    auto* bytes = static_cast<uint8_t*>(arena.Allocate(size));
    ASSERT_NE(bytes, nullptr) << round;
    ASSERT_EQ(reinterpret_cast<uintptr_t>(bytes) % C_BlockArena::kAlignment, 0u) << round;
    const auto mark = static_cast<uint8_t>(round * 31 + 1);
    std::memset(bytes, mark, size);
    runs.push_back({bytes, size, mark});
  }
  // A run that overlapped a later one would have been overwritten.
  for (const Written& run : runs)
    for (std::size_t i = 0; i < run.size; i += run.size > 64 ? run.size / 64 : 1)
      ASSERT_EQ(run.bytes[i], run.mark);
}

TEST(BlockArena, OnlyTheLastRunIsGivenBack) {
  C_BlockArena arena;
  void* first = arena.Allocate(40);
  void* second = arena.Allocate(40);
  arena.GiveBackLast(first, 40);  // not the last: kept
  void* third = arena.Allocate(40);
  EXPECT_NE(third, first);
  EXPECT_NE(third, second);
  arena.GiveBackLast(third, 40);
  EXPECT_EQ(arena.Allocate(40), third);
  arena.GiveBackLast(nullptr, 40);  // nothing to give back
  EXPECT_NE(arena.Allocate(1), nullptr);
}

}  // namespace
