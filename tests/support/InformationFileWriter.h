// Chip information files for tests: the header at byte 256 that names the real program.
#ifndef DBGINFO_TESTS_SUPPORT_INFORMATIONFILEWRITER_H
#define DBGINFO_TESTS_SUPPORT_INFORMATIONFILEWRITER_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ocdtest {

struct InformationFile {
  int layout = 5;  // 4: five further words follow the count
  uint32_t count = 2;
  std::string path;                // the real program path
  std::optional<uint32_t> length;  // written instead of the path's length
  uint32_t pathOffset = 400;
  bool terminated = true;  // the file ends right after the path (and its NUL)
};

// The layout of every family but 4 (count 2) naming path, unless told otherwise.
InformationFile Info(int layout, uint32_t count, const std::string& path);
InformationFile Info(const std::string& path);

// The file's bytes: filler up to byte 256, the count, the layout's words, the path.
std::vector<uint8_t> Bytes(const InformationFile& file);

}  // namespace ocdtest

#endif
