// Reading the object file into memory: the only step of a load that touches the file.
#include <cstdio>
#include <cstring>
#include <memory>

#include "loader/ElfLoader.h"
#include "util/MessageReporter.h"

namespace {
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
}  // namespace

Status C_ElfLoader::LoadELF(const std::string& path, int32_t startOffset, uint32_t size) {
  // Every failure reports its message (with at most one text argument) and resets.
  auto fail = [this](unsigned message, const char* argument = nullptr) {
    ReportMessage(message, argument);
    Reset();
    return kFail;
  };
  ReleaseImage();
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (file == nullptr) return fail(kMsgOpenFile, path.c_str());
  // The one allocation the format reports (message 2). Not zero-filled: the read
  // below fills it or the load fails.
  uint8_t* const bytes = m_Image.Reserve(size);
  if (bytes == nullptr) return fail(kMsgNoText);
  if (std::fseek(file.get(), startOffset, SEEK_SET) != 0) return fail(kMsgSeekError);
  uint8_t magic[sizeof elf::kMagic] = {};
  if (std::fread(magic, 1, sizeof magic, file.get()) != sizeof magic ||
      std::memcmp(magic, elf::kMagic, sizeof magic) != 0)
    return fail(kMsgError, "No debug information");
  if (std::fseek(file.get(), startOffset, SEEK_SET) != 0) return fail(kMsgSeekError);
  if (std::fread(bytes, 1, size, file.get()) != size) return fail(kMsgReadError, "ELFDataPool");
  return AcceptImage();
}
