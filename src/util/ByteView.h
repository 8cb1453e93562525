// A bounds-checked, read-only window on untrusted bytes. Every read states its offset
// and width; a read that does not lie wholly inside the window answers "absent"
// instead of touching memory outside it. Offsets are 64-bit so that offset + count *
// size never wraps.
#ifndef DBGINFO_UTIL_BYTEVIEW_H
#define DBGINFO_UTIL_BYTEVIEW_H

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

// The little-endian T at bytes, whatever the host's byte order or the alignment.
template <typename T>
T LoadLittleEndian(const uint8_t* bytes) {
  T value;
  std::memcpy(&value, bytes, sizeof(T));
  if constexpr (std::endian::native == std::endian::big) {
    T swapped = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
      swapped = static_cast<T>(swapped << 8 | ((value >> (8 * i)) & 0xFF));
    value = swapped;
  }
  return value;
}

// A fixed-size record of a view, whose bounds were checked once when it was taken; its
// fields are read at offsets that the compiler checks against the record's size.
template <std::size_t N>
class FixedRecord {
 public:
  explicit FixedRecord(const uint8_t* bytes) : m_Bytes(bytes) {}

  // The little-endian field of type T at byte At.
  template <typename T, std::size_t At>
  T Field() const {
    static_assert(At + sizeof(T) <= N, "field outside the record");
    return LoadLittleEndian<T>(m_Bytes + At);
  }

 private:
  const uint8_t* m_Bytes;
};

class ByteView {
 public:
  ByteView() = default;
  ByteView(const uint8_t* data, uint64_t size) : m_data(data), m_size(size) {}

  const uint8_t* data() const { return m_data; }
  uint64_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }

  bool Contains(uint64_t offset, uint64_t length) const {
    return offset <= m_size && length <= m_size - offset;
  }

  // The sub-window [offset, offset + length), or absent when it does not fit.
  std::optional<ByteView> Sub(uint64_t offset, uint64_t length) const {
    if (!Contains(offset, length)) return std::nullopt;
    return ByteView(m_data + offset, length);
  }

  std::optional<uint8_t> U8(uint64_t offset) const { return Read<uint8_t>(offset); }
  std::optional<uint16_t> U16(uint64_t offset) const { return Read<uint16_t>(offset); }
  std::optional<uint32_t> U32(uint64_t offset) const { return Read<uint32_t>(offset); }

  // The N bytes at offset as a record, or absent when they do not fit.
  template <std::size_t N>
  std::optional<FixedRecord<N>> Record(uint64_t offset) const {
    if (!Contains(offset, N)) return std::nullopt;
    return FixedRecord<N>(m_data + offset);
  }

  // The NUL-terminated string at offset; absent unless its NUL lies inside the window.
  std::optional<std::string_view> CString(uint64_t offset) const {
    if (offset >= m_size) return std::nullopt;
    const void* nul = std::memchr(m_data + offset, 0, m_size - offset);
    if (nul == nullptr) return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(m_data + offset),
                            static_cast<const uint8_t*>(nul) - (m_data + offset));
  }

 private:
  template <typename T>
  std::optional<T> Read(uint64_t offset) const {
    if (!Contains(offset, sizeof(T))) return std::nullopt;
    return LoadLittleEndian<T>(m_data + offset);
  }

  const uint8_t* m_data = nullptr;
  uint64_t m_size = 0;
};

#endif
