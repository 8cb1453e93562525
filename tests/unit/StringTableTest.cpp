// The database's string pool: blocks of 10240 bytes that stay searchable while they
// keep at least 10 free bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <string_view>
#include <vector>

#include "database/StringTable.h"

namespace {

bool AllZero(const void* storage, std::size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(storage);
  for (std::size_t i = 0; i < size; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

TEST(StringTable, ConsecutiveStringsAreAdjacent) {
  C_StringTable pool;
  char* first = pool.AllocString("abc");
  char* second = pool.AllocString("de");
  char* empty = pool.AllocString("");
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first, "abc");
  EXPECT_EQ(second, first + 4);  // right after the first one's NUL
  EXPECT_STREQ(second, "de");
  EXPECT_EQ(empty, second + 3);
  EXPECT_STREQ(empty, "");
  // A piece of a longer text gets a NUL of its own.
  const std::string_view line = "name:type";
  char* piece = pool.AllocString(line.substr(0, 4));
  EXPECT_EQ(piece, empty + 1);
  EXPECT_STREQ(piece, "name");
  // Fresh storage is zero.
  auto* raw = static_cast<uint8_t*>(pool.AllocMemory(100));
  EXPECT_EQ(raw, reinterpret_cast<uint8_t*>(piece + 5));
  EXPECT_TRUE(AllZero(raw, 100));
}

// A block stays open for later requests only while at least 10 bytes are free.
TEST(StringTable, KeepThresholdDecidesWhetherABlockIsSearchedAgain) {
  const struct {
    const char* what;
    std::vector<uint32_t> fill;  // requests that leave the first block with few bytes
    uint32_t next;               // the next request
    bool adjacent;               // served right after the fill from the same block
  } cases[] = {
      {"new block left with 10 free", {10230}, 10, true},
      {"new block left with 9 free", {10231}, 1, false},
      {"open block left with 10 free", {100, 10130}, 10, true},
      {"open block left with 9 free", {100, 10131}, 1, false},
      {"open block with 10 free, 11 asked", {10230}, 11, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    C_StringTable pool;
    uint8_t* end = nullptr;
    for (const uint32_t size : c.fill) {
      auto* at = static_cast<uint8_t*>(pool.AllocMemory(size));
      ASSERT_NE(at, nullptr);
      if (end != nullptr) {
        EXPECT_EQ(at, end);
      }
      end = at + size;
    }
    auto* next = static_cast<uint8_t*>(pool.AllocMemory(c.next));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next == end, c.adjacent);
    std::memset(next, 0xCD, c.next);  // the sanitizer build checks the bounds
  }
}

TEST(StringTable, RequestOfAWholeBlockGetsItsOwn) {
  for (const uint32_t size : {C_StringTable::kDefaultBlockSize, 20000u}) {
    SCOPED_TRACE(size);
    C_StringTable pool;
    auto* small = static_cast<uint8_t*>(pool.AllocMemory(2));
    auto* whole = static_cast<uint8_t*>(pool.AllocMemory(size));
    ASSERT_NE(whole, nullptr);
    EXPECT_TRUE(AllZero(whole, size));
    std::memset(whole, 0xEE, size);
    // The pooled block is still the one that serves short requests.
    EXPECT_EQ(pool.AllocMemory(3), small + 2);
  }
}

// The open list is searched from its head; a block found behind another one leaves
// the list without losing the ones around it.
TEST(StringTable, BlockFoundBehindAnotherLeavesTheOpenList) {
  C_StringTable pool;
  auto* a = static_cast<uint8_t*>(pool.AllocMemory(10220));  // block A: 20 free
  auto* b = static_cast<uint8_t*>(pool.AllocMemory(10214));  // block B: 26 free, at the head
  EXPECT_EQ(pool.AllocMemory(11), b + 10214);                // B: 15 free
  EXPECT_EQ(pool.AllocMemory(16), a + 10220);                // only A fits: 4 free, full
  EXPECT_EQ(pool.AllocMemory(12), b + 10225);                // B again: 3 free, full
  auto* c = static_cast<uint8_t*>(pool.AllocMemory(1));      // neither is searched
  EXPECT_NE(c, a + 10236);
  EXPECT_NE(c, b + 10237);
  EXPECT_EQ(pool.AllocMemory(1), c + 1);
}

TEST(StringTable, SettingsApplyToLaterRequests) {
  C_StringTable pool;
  EXPECT_EQ(pool.SetBlockSize(64), 64u);
  EXPECT_EQ(pool.SetKeepThreshold(0), 0u);
  auto* first = static_cast<uint8_t*>(pool.AllocMemory(60));
  EXPECT_EQ(pool.AllocMemory(4), first + 60);               // with threshold 0 a block stays open
  auto* own = static_cast<uint8_t*>(pool.AllocMemory(64));  // a whole block: its own
  std::memset(own, 1, 64);
  auto* next = static_cast<uint8_t*>(pool.AllocMemory(1));
  EXPECT_NE(next, nullptr);
  EXPECT_NE(next, own + 64);
}
}  // namespace
