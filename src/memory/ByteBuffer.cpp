#include "memory/ByteBuffer.h"

#include <new>
#include <utility>

C_ByteBuffer::C_ByteBuffer(C_ByteBuffer&& other) noexcept
    : m_Data(std::exchange(other.m_Data, nullptr)),
      m_Size(std::exchange(other.m_Size, 0)),
      m_Mapping(std::exchange(other.m_Mapping, platform::AnonymousMapping{})) {}

C_ByteBuffer& C_ByteBuffer::operator=(C_ByteBuffer&& other) noexcept {
  if (this != &other) {
    Release();
    m_Data = std::exchange(other.m_Data, nullptr);
    m_Size = std::exchange(other.m_Size, 0);
    m_Mapping = std::exchange(other.m_Mapping, platform::AnonymousMapping{});
  }
  return *this;
}

bool C_ByteBuffer::Allocate(std::size_t size) {
  Release();
  if (size >= kMappedSize) {
    if (!platform::MapAnonymous(size, m_Mapping)) return false;
    platform::PreferLargePages(m_Mapping);
    m_Data = static_cast<uint8_t*>(m_Mapping.view);
  } else {
    m_Data = static_cast<uint8_t*>(
        ::operator new(size == 0 ? 1 : size, std::align_val_t{kAlignment}, std::nothrow));
    if (m_Data == nullptr) return false;
  }
  m_Size = size;
  return true;
}

void C_ByteBuffer::Release() {
  if (m_Mapping.view != nullptr)
    platform::UnmapAnonymous(m_Mapping);
  else if (m_Data != nullptr)
    ::operator delete(m_Data, std::align_val_t{kAlignment});
  m_Data = nullptr;
  m_Size = 0;
}
