// Byte buffers of every size class: aligned, writable over their whole size, and
// handed on by a move without being freed twice (the sanitizer build checks that).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>

#include "memory/ByteBuffer.h"

namespace {

TEST(ByteBuffer, EverySizeIsAlignedAndWritable) {
  for (const std::size_t size :
       {std::size_t{0}, std::size_t{1}, std::size_t{4095}, C_ByteBuffer::kMappedSize - 1,
        C_ByteBuffer::kMappedSize, C_ByteBuffer::kMappedSize + 4097}) {
    C_ByteBuffer buffer;
    ASSERT_TRUE(buffer.Allocate(size)) << size;
    ASSERT_NE(buffer.Data(), nullptr) << size;
    EXPECT_EQ(buffer.Size(), size);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.Data()) % C_ByteBuffer::kAlignment, 0u) << size;
    std::memset(buffer.Data(), 0x5A, size);
    if (size != 0) {
      EXPECT_EQ(buffer.Data()[size - 1], 0x5A);
    }
  }
}

TEST(ByteBuffer, MovesHandTheBytesOn) {
  for (const std::size_t size : {std::size_t{64}, C_ByteBuffer::kMappedSize}) {
    C_ByteBuffer first;
    ASSERT_TRUE(first.Allocate(size));
    first.Data()[0] = 7;
    C_ByteBuffer second(std::move(first));
    EXPECT_EQ(first.Data(), nullptr);
    EXPECT_EQ(first.Size(), 0u);
    EXPECT_EQ(second.Data()[0], 7);
    C_ByteBuffer third;
    ASSERT_TRUE(third.Allocate(16));  // released by the assignment
    third = std::move(second);
    EXPECT_EQ(third.Size(), size);
    EXPECT_EQ(third.Data()[0], 7);
    EXPECT_EQ(second.Data(), nullptr);
  }
}

}  // namespace
