// The heap holders: where blocks come from, where their aligned start lies, and that a
// holder holds at most one block. Writing every byte of a block lets the sanitizer
// build catch a block taken without its alignment slack.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "memory/HeapMem.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

// Anonymous mappings start on a page boundary, and pages are at least this large.
constexpr uintptr_t kMinPageSize = 4096;

uintptr_t Address(const I_HeapMem& holder) {
  return reinterpret_cast<uintptr_t>(holder.GetBuffer());
}

void ExpectEmpty(const I_HeapMem& holder) {
  EXPECT_EQ(holder.GetBuffer(), nullptr);
  EXPECT_EQ(holder.GetSize(), 0u);
  EXPECT_EQ(holder.IsAllocated(), 0u);
}

// Every byte of the block is writable and keeps what was written.
void ExpectUsable(const I_HeapMem& holder, uint32_t size) {
  auto* bytes = static_cast<uint8_t*>(holder.GetBuffer());
  ASSERT_NE(bytes, nullptr);
  std::memset(bytes, 0xA5, size);
  if (size != 0) {
    EXPECT_EQ(bytes[0], 0xA5);
    EXPECT_EQ(bytes[size - 1], 0xA5);
  }
}

template <typename Holder>
class HeapHolder : public ::testing::Test {};
using Holders = ::testing::Types<C_MidHeapMem, C_BulkHeapMem, C_AdaptiveHeapMem>;
TYPED_TEST_SUITE(HeapHolder, Holders);

TYPED_TEST(HeapHolder, StartsEmpty) {
  TypeParam holder;
  ExpectEmpty(holder);
}

TYPED_TEST(HeapHolder, AlignedStartLiesWithinOneStepOfAlignment) {
  const struct {
    uint32_t size;
    uint32_t align;
  } cases[] = {{100, 0}, {100, 16}, {1000, 24}, {0x10000, 4096}, {1, 1}, {0, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE("size " + std::to_string(c.size) + ", align " + std::to_string(c.align));
    TypeParam holder;
    ASSERT_EQ(holder.Alloc(c.size, c.align), 1u);
    EXPECT_NE(holder.IsAllocated(), 0u);
    EXPECT_EQ(holder.GetSize(), c.size);
    if (c.align != 0) {
      EXPECT_EQ(Address(holder) % c.align, 0u);
    }
    ExpectUsable(holder, c.size);
  }
}

TYPED_TEST(HeapHolder, AllocReplacesTheBlockAndFreeEmpties) {
  TypeParam holder;
  ASSERT_EQ(holder.Alloc(64, 8), 1u);
  ASSERT_EQ(holder.Alloc(256, 32), 1u);
  EXPECT_EQ(holder.GetSize(), 256u);
  EXPECT_EQ(Address(holder) % 32, 0u);
  ExpectUsable(holder, 256);
  holder.Free();
  ExpectEmpty(holder);
  holder.Free();  // freeing an empty holder is harmless
  ExpectEmpty(holder);
}

// A mapping starts on a page boundary, so the start shows the rule for an address that
// is aligned already: a whole step past it, not the address itself.
TEST(BulkHeapMem, AlignedRawAddressMovesAWholeStep) {
  const uint32_t aligns[] = {16, 4096};
  for (const uint32_t align : aligns) {
    SCOPED_TRACE("align " + std::to_string(align));
    C_BulkHeapMem holder;
    ASSERT_EQ(holder.Alloc(0x2000, align), 1u);
    EXPECT_EQ(Address(holder) % kMinPageSize, align % kMinPageSize);
    EXPECT_EQ(Address(holder) % align, 0u);
    ExpectUsable(holder, 0x2000);
  }
  C_BulkHeapMem unaligned;
  ASSERT_EQ(unaligned.Alloc(0x2000, 0), 1u);
  EXPECT_EQ(Address(unaligned) % kMinPageSize, 0u);
}

TEST(AdaptiveHeapMem, OneMebibyteAndMoreIsMapped) {
  const struct {
    uint32_t size;
    bool mapped;
  } cases[] = {{0x10000, false}, {0xFFFFF, false}, {0x100000, true}, {0x180000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE("size " + std::to_string(c.size));
    C_AdaptiveHeapMem holder;
    ASSERT_EQ(holder.Alloc(c.size, 0), 1u);
    const I_HeapMem* inner = holder.GetHolder();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(dynamic_cast<const C_BulkHeapMem*>(inner) != nullptr, c.mapped);
    EXPECT_EQ(dynamic_cast<const C_MidHeapMem*>(inner) != nullptr, !c.mapped);
    EXPECT_EQ(holder.GetBuffer(), inner->GetBuffer());
    EXPECT_EQ(holder.GetSize(), c.size);
    ExpectUsable(holder, c.size);
  }
}

TEST(AdaptiveHeapMem, ReAllocSwitchesSourceAndFreeForgetsIt) {
  C_AdaptiveHeapMem holder;
  ASSERT_EQ(holder.Alloc(0x100000, 16), 1u);
  ASSERT_NE(dynamic_cast<const C_BulkHeapMem*>(holder.GetHolder()), nullptr);
  ASSERT_EQ(holder.Alloc(0x10000, 16), 1u);
  ASSERT_NE(dynamic_cast<const C_MidHeapMem*>(holder.GetHolder()), nullptr);
  EXPECT_EQ(holder.GetSize(), 0x10000u);
  holder.Free();
  EXPECT_EQ(holder.GetHolder(), nullptr);
  ExpectEmpty(holder);
}

#ifndef _WIN32
// With no address space left, a mapping cannot be made: Alloc answers 0 and the block
// held before is gone. The child process runs out of address space, not the tests.
TEST(BulkHeapMemDeathTest, FailedAllocLeavesTheHolderEmpty) {
  const auto run = [] {
    C_BulkHeapMem holder;
    if (holder.Alloc(0x1000, 16) != 1) _exit(2);
    const rlimit none{0, 0};
    setrlimit(RLIMIT_AS, &none);
    const bool failed = holder.Alloc(0x100000, 16) == 0;
    const bool empty =
        holder.GetBuffer() == nullptr && holder.GetSize() == 0 && holder.IsAllocated() == 0;
    _exit(failed && empty ? 0 : 1);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
