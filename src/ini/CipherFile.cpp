/*
 * Reads and writes either an opened file or a view of bytes in memory: when m_File is null, Read
 * copies from m_Memory at m_Position. Every read and skip is first measured against Remaining,
 * which drops to zero once m_Failed is set, so one failure blocks every later non-empty read or
 * skip. Writes go only to a file opened for writing, and Close reports any earlier write failure.
 */
#include "ini/CipherFile.h"

#include <cstring>

#include "platform/platform.h"

CipherFile::~CipherFile() {
  if (m_File != nullptr) std::fclose(m_File);
}

bool CipherFile::OpenRead(const std::string& path) {
  // The length is taken before opening so that Remaining has a size to check reads against; a
  // negative length makes the open fail.
  const int64_t size = platform::FileLength(path);
  if (size < 0) return false;
  m_File = std::fopen(path.c_str(), "rb");
  if (m_File == nullptr) return false;
  m_Size = static_cast<uint64_t>(size);
  return true;
}

bool CipherFile::OpenWrite(const std::string& path) {
  m_File = std::fopen(path.c_str(), "wb");
  return m_File != nullptr;
}

bool CipherFile::Read(void* out, std::size_t length) {
  // Asking for more than remains marks the object failed, so Remaining is 0 from then on.
  if (length > Remaining()) {
    m_Failed = true;
    return false;
  }
  if (length == 0) return true;
  if (m_File == nullptr) {
    std::memcpy(out, m_Memory.data() + m_Position, length);
  } else if (std::fread(out, 1, length, m_File) != length) {
    m_Failed = true;
    return false;
  }
  m_Position += length;
  return true;
}

bool CipherFile::Skip(uint64_t length) {
  if (length > Remaining()) {
    m_Failed = true;
    return false;
  }
  // Seeks in steps that a 32-bit long holds.
  for (uint64_t left = length; m_File != nullptr && left > 0;) {
    // Example: a skip of 3 GiB seeks 1 GiB three times. In memory mode the loop does not run and
    // only the position moves.
    const uint64_t step = left < (1u << 30) ? left : (1u << 30);
    if (std::fseek(m_File, static_cast<long>(step), SEEK_CUR) != 0) {
      m_Failed = true;
      return false;
    }
    left -= step;
  }
  m_Position += length;
  return true;
}

std::size_t CipherFile::ReadSome(uint8_t* out, std::size_t capacity) {
  const uint64_t remaining = Remaining();
  // Example: with 10 bytes left and a capacity of 4096 it reads 10; a failed Read gives 0.
  const std::size_t wanted = remaining < capacity ? static_cast<std::size_t>(remaining) : capacity;
  return wanted != 0 && Read(out, wanted) ? wanted : 0;
}

bool CipherFile::Write(const void* data, std::size_t length) {
  if (m_File == nullptr || m_Failed) return false;
  if (std::fwrite(data, 1, length, m_File) != length) m_Failed = true;
  return !m_Failed;
}

bool CipherFile::Close() {
  if (m_File == nullptr) return !m_Failed;
  // The handle is dropped even when fclose fails, so neither a second Close nor the destructor
  // closes it again.
  const bool closed = std::fclose(m_File) == 0;
  m_File = nullptr;
  return closed && !m_Failed;
}
