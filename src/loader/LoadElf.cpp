#include <cstring>
#include <new>

#include "loader/ElfLoader.h"
#include "util/MessageReporter.h"

uint32_t C_ElfLoader::LoadELF(const std::string& path, int32_t startOffset, uint32_t size) {
  // Every failure reports its message (with at most one text argument) and resets.
  auto fail = [this](unsigned message, const char* argument = nullptr) {
    ReportMessage(message, argument);
    Reset();
    return kFail;
  };
  ReleaseImage();
  m_pFile = std::fopen(path.c_str(), "rb");
  if (m_pFile == nullptr) return fail(kMsgOpenFile, path.c_str());
  try {
    m_Image.Bytes().resize(size);
  } catch (const std::bad_alloc&) {
    return fail(kMsgNoText);
  }
  if (std::fseek(m_pFile, startOffset, SEEK_SET) != 0) return fail(kMsgSeekError);
  uint8_t magic[sizeof elf::kMagic] = {};
  if (std::fread(magic, 1, sizeof magic, m_pFile) != sizeof magic ||
      std::memcmp(magic, elf::kMagic, sizeof magic) != 0)
    return fail(kMsgError, "No debug information");
  if (std::fseek(m_pFile, startOffset, SEEK_SET) != 0) return fail(kMsgSeekError);
  if (std::fread(m_Image.Bytes().data(), 1, size, m_pFile) != size)
    return fail(kMsgReadError, "ELFDataPool");
  std::fclose(m_pFile);
  m_pFile = nullptr;
  // The header fields that every later step reads end at byte 56.
  if (size < elf::kHeaderSize) return fail(kMsgError, "file too short for an object file header");
  m_SymbolTableDescriptors.clear();
  m_pElfHeader = m_Image.Bytes().data();
  return kOk;
}
