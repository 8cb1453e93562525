/*
 * Works out, after a failed load, which file stopped the library and why, by repeating the
 * library's steps with plain file checks. Reason checks the path length and classifies the chip.
 * For the families that read a chip information file, it checks that file's header and lets the
 * library read the program path from it. It then checks the object file, which is that path with
 * the extension .ocd. Each check returns an empty string when it passes, or the first problem it
 * finds, and that problem ends the search.
 */
#include "LoadFailure.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>

#include "loader/ChipFamily.h"
#include "loader/ElfImage.h"
#include "loader/InformationFile.h"
#include "platform/platform.h"
#include "util/FilePath.h"
#include "util/MessageReporter.h"

namespace {
constexpr int32_t kInformationFileFamily = 4;  // KX7ADSP; also every unknown name (5)
constexpr const char* kNoFile = "no such file";

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// What keeps path from being opened for reading; empty when nothing does.
std::string OpenProblem(const std::string& path) {
  if (platform::IsDirectory(path)) return "a folder, not a file";
  // Cleared so that a failed open which sets no errno does not report an earlier error.
  errno = 0;
  // The temporary File opens the path and closes it again at once; only whether it opened matters.
  if (File(std::fopen(path.c_str(), "rb"))) return "";
  if (errno == ENOENT) return kNoFile;
  return std::string("cannot be opened (") + std::strerror(errno) + ")";
}

// The first count bytes of path, fewer when it is shorter.
std::vector<uint8_t> Head(const std::string& path, std::size_t count) {
  std::vector<uint8_t> bytes(count);
  const File file(std::fopen(path.c_str(), "rb"));
  // The vector shrinks to the count fread returned, so a short file gives fewer bytes and a file
  // that cannot be opened gives none.
  bytes.resize(file ? std::fread(bytes.data(), 1, count, file.get()) : 0);
  return bytes;
}

std::string ObjectFileProblem(const std::string& path) {
  if (std::string problem = OpenProblem(path); !problem.empty()) return problem;
  const int64_t length = platform::FileLength(path);
  if (length > INT32_MAX) return "larger than the 2 GiB that the library reads";
  std::vector<uint8_t> header = Head(path, elf::kHeaderSize);
  if (header.size() < sizeof elf::kMagic ||
      std::memcmp(header.data(), elf::kMagic, sizeof elf::kMagic) != 0)
    return "not an object file (it does not begin with the ELF magic bytes 7f 45 4c 46)";
  if (header.size() < elf::kHeaderSize)
    return "too short for an object file header (" + std::to_string(header.size()) +
           " bytes of " + std::to_string(elf::kHeaderSize) + ")";
  ElfImage image;
  // The image is built from the header bytes alone. Only the section count and the offset just
  // past the last section header are asked of it, and that offset is checked against the file's
  // real length.
  image.Own(std::move(header));
  if (image.SectionCount() == 0) return "an object file without sections";
  if (image.SectionHeaderOffset(image.SectionCount()) > static_cast<uint64_t>(length))
    return "an object file whose section header table lies outside it";
  return "";
}

std::string InformationFileProblem(const std::string& path) {
  if (std::string problem = OpenProblem(path); !problem.empty()) return problem;
  const std::vector<uint8_t> head = Head(path, kInformationHeaderOffset + 4);
  if (head.size() < kInformationHeaderOffset + 4)
    return "too short for one (" + std::to_string(head.size()) + " bytes; its header is at byte " +
           std::to_string(kInformationHeaderOffset) + ")";
  uint32_t count = 0;
  // The four bytes at the header offset are read as a little-endian word: bytes 01 00 00 00 give
  // 1.
  for (int i = 3; i >= 0; --i) count = count << 8 | head[kInformationHeaderOffset + i];
  if (count != kInformationHeaderCount) {
    char text[96];
    std::snprintf(text, sizeof text, "not one (the word at byte %" PRIu64 " is 0x%08" PRIx32
                  ", not %" PRIu32 ")",
                  kInformationHeaderOffset, count, kInformationHeaderCount);
    return text;
  }
  return "";
}

// The library's reading of the information file at path, its messages kept out of sight.
bool ProgramPathOf(int32_t family, std::string& path) {
  // The library's messages go to a scratch file while it reads. The sink is set back to stderr
  // before that file is closed as the function returns. If no scratch file can be made, the sink
  // is not changed for the read.
  const File scratch(std::tmpfile());
  if (scratch) SetMessageSink(scratch.get());
  const bool read = ReadInformationFile(family, path);
  SetMessageSink(stderr);
  return read;
}

std::string Reason(const std::string& path, const std::string& chip) {
  // A path of kPathBufferSize bytes or more is refused; the longest one accepted is one byte
  // shorter, as the message says.
  if (path.size() >= kPathBufferSize)
    return "the path is too long for the library (" + std::to_string(path.size()) +
           " bytes; it takes " + std::to_string(kPathBufferSize - 1) + ")";
  const int32_t family = ClassifyChip(chip.c_str());
  std::string program = path;
  std::string lead;
  if (family == kDefaultChipFamily || family == kInformationFileFamily) {
    lead = family == kDefaultChipFamily
               ? "'" + chip + "' is no known chip name, so the file is read as a chip information file"
               : "chip " + chip + " reads the file as a chip information file";
    if (const std::string problem = InformationFileProblem(path); !problem.empty())
      return lead + ": " + problem;
    if (!ProgramPathOf(family, program))
      return lead + ": the program path it names cannot be read";
  }
  const std::string object = FilePath::WithExtension(program, ".ocd");
  std::string problem = ObjectFileProblem(object);
  // Every check on the object file passed and the load still failed, so no more specific reason is
  // known.
  if (problem.empty()) problem = "the library did not load it";
  if (!lead.empty()) return lead + ", which names the object file " + object + ": " + problem;
  // With no information file and a path that already has the extension .ocd, the object file is
  // the path itself, and the problem needs no more context.
  if (object == path) return problem;
  return "not an .ocd file; the library reads " + object + " instead" +
         (problem == kNoFile ? ", which does not exist" : ": " + problem);
}
}  // namespace

std::string DescribeLoadFailure(const std::string& path, const std::string& chip) {
  std::string text = Reason(path, chip);
  // The second line, which lists the known chip names, is added only when ClassifyChip returns the
  // default family.
  if (ClassifyChip(chip.c_str()) == kDefaultChipFamily) {
    text += "\nknown chip names (a chip name begins with one of them):";
    for (const std::string& name : KnownChipNames()) text += " " + name;
  }
  return text;
}
