// The file (or the bytes in memory) that one cipher operation reads or writes. Reads are
// checked against the size taken when it was opened and fail for good once one fails, so
// a length read from a header is used only when the bytes it claims are there.
#ifndef DBGINFO_INI_CIPHERFILE_H
#define DBGINFO_INI_CIPHERFILE_H

#include <cstdint>
#include <cstdio>
#include <string>

#include "util/ByteView.h"

class CipherFile {
 public:
  CipherFile() = default;
  // Reads bytes, which must outlive the object.
  explicit CipherFile(ByteView bytes) : m_Memory(bytes), m_Size(bytes.size()) {}
  ~CipherFile();
  CipherFile(const CipherFile&) = delete;
  CipherFile& operator=(const CipherFile&) = delete;

  // Binary modes; false when the file cannot be opened (a directory cannot be read).
  bool OpenRead(const std::string& path);
  bool OpenWrite(const std::string& path);

  // Exactly length bytes, or false with nothing more to read.
  bool Read(void* out, std::size_t length);
  bool Skip(uint64_t length);
  uint64_t Remaining() const { return m_Failed ? 0 : m_Size - m_Position; }
  // Up to capacity of the remaining bytes; 0 at the end or after a failure.
  std::size_t ReadSome(uint8_t* out, std::size_t capacity);

  bool Write(const void* data, std::size_t length);
  // False when a write or the closing failed.
  bool Close();

 private:
  std::FILE* m_File = nullptr;
  ByteView m_Memory;
  uint64_t m_Size = 0;
  uint64_t m_Position = 0;
  bool m_Failed = false;
};

#endif
