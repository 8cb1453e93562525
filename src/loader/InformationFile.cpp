#include "loader/InformationFile.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "util/MessageReporter.h"
#include "util/FilePath.h"

namespace {
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// A short read leaves the target as it was, as the original reader did.
uint32_t ReadWord(std::FILE* file, uint32_t previous) {
  uint8_t bytes[4];
  if (std::fread(bytes, 1, sizeof bytes, file) != sizeof bytes) return previous;
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
         uint32_t{bytes[3]} << 24;
}

constexpr int kFamilyWithExtraWords = 4;
constexpr int kExtraWords = 5;
}  // namespace

bool ReadInformationFile(int32_t family, std::string& path) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    ReportMessage(kMsgOpenFile, path.c_str());
    return false;
  }
  if (std::fseek(file.get(), kInformationHeaderOffset, SEEK_SET) != 0) {
    ReportMessage(kMsgSeekError);
    return false;
  }
  if (ReadWord(file.get(), 0) != kInformationHeaderCount) {
    ReportMessage(kMsgHeaderCheck, "Information Header Count error");
    return false;
  }
  if (family == kFamilyWithExtraWords)
    for (int i = 0; i < kExtraWords; ++i) ReadWord(file.get(), 0);
  const uint32_t offset = ReadWord(file.get(), 0);
  const uint32_t length = ReadWord(file.get(), 0);
  // The original buffer holds 256 bytes: a longer path cannot be taken.
  if (length >= kPathBufferSize) {
    ReportMessage(kMsgError, "path in the information file is too long");
    return false;
  }
  if (std::fseek(file.get(), static_cast<long>(offset), SEEK_SET) != 0) {
    ReportMessage(kMsgSeekError);
    return false;
  }
  std::vector<char> buffer(kPathBufferSize, '\0');
  std::copy(path.begin(), path.end(), buffer.begin());
  // A short read replaces only the start of the previous contents.
  (void)std::fread(buffer.data(), 1, length + 1, file.get());
  buffer.back() = '\0';
  path = buffer.data();
  return true;
}
