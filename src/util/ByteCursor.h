// Reads a run of little-endian fields from a ByteView. A read that does not fit sets a
// failure that sticks: every later read answers 0 and leaves the position alone, so a
// record's fields are read one after the other and checked once at the end.
#ifndef DBGINFO_UTIL_BYTECURSOR_H
#define DBGINFO_UTIL_BYTECURSOR_H

#include <cstddef>
#include <cstdint>

#include "util/ByteView.h"

class ByteCursor {
 public:
  explicit ByteCursor(ByteView view, uint64_t offset = 0) : m_View(view), m_Offset(offset) {
    m_Failed = offset > view.size();
  }

  uint8_t U8() { return Take<uint8_t>(); }
  uint16_t U16() { return Take<uint16_t>(); }
  uint32_t U32() { return Take<uint32_t>(); }
  void Skip(uint64_t count) {
    if (!m_Failed && m_View.Contains(m_Offset, count))
      m_Offset += count;
    else
      m_Failed = true;
  }

  // False once any read did not fit.
  bool Ok() const { return !m_Failed; }
  uint64_t Offset() const { return m_Offset; }

 private:
  template <typename T>
  T Take() {
    if (m_Failed || !m_View.Contains(m_Offset, sizeof(T))) {
      m_Failed = true;
      return 0;
    }
    const T value = LoadLittleEndian<T>(m_View.data() + m_Offset);
    m_Offset += sizeof(T);
    return value;
  }

  ByteView m_View;
  uint64_t m_Offset;
  bool m_Failed;
};

#endif
