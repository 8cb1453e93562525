// A byte buffer of a size fixed when it is made, not zero-filled first. Large buffers
// are anonymous mappings that ask for large pages (filling them takes few page faults);
// small ones come from the heap.
#ifndef DBGINFO_MEMORY_BYTEBUFFER_H
#define DBGINFO_MEMORY_BYTEBUFFER_H

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

class C_ByteBuffer {
 public:
  static constexpr std::size_t kAlignment = 16;
  // From this size on a buffer is a mapping of its own.
  static constexpr std::size_t kMappedSize = 2 * 1024 * 1024;

  C_ByteBuffer() = default;
  C_ByteBuffer(C_ByteBuffer&& other) noexcept;
  C_ByteBuffer& operator=(C_ByteBuffer&& other) noexcept;
  C_ByteBuffer(const C_ByteBuffer&) = delete;
  C_ByteBuffer& operator=(const C_ByteBuffer&) = delete;
  ~C_ByteBuffer() { Release(); }

  // Replaces the buffer by one of size bytes, aligned to kAlignment (a buffer of 0
  // bytes has a start too); false, and no buffer, when there is no memory for it.
  bool Allocate(std::size_t size);
  void Release();

  uint8_t* Data() const { return m_Data; }
  std::size_t Size() const { return m_Size; }

 private:
  uint8_t* m_Data = nullptr;
  std::size_t m_Size = 0;
  platform::AnonymousMapping m_Mapping;  // empty for a heap buffer
};

#endif
