#include "InformationFileWriter.h"

namespace ocdtest {
namespace {
constexpr uint8_t kFiller = 0xA5;

void Put32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
}  // namespace

InformationFile Info(int layout, uint32_t count, const std::string& path) {
  InformationFile info;
  info.layout = layout;
  info.count = count;
  info.path = path;
  return info;
}

InformationFile Info(const std::string& path) { return Info(5, 2, path); }

std::vector<uint8_t> Bytes(const InformationFile& f) {
  std::vector<uint8_t> out(256, kFiller);
  Put32(out, f.count);
  // Small values: read by mistake as offset and length they still point into the file.
  if (f.layout == 4)
    for (int i = 0; i < 5; ++i) Put32(out, 7);
  Put32(out, f.pathOffset);
  Put32(out, f.length.value_or(static_cast<uint32_t>(f.path.size())));
  if (f.pathOffset < 100000) {
    out.resize(f.pathOffset, kFiller);
    out.insert(out.end(), f.path.begin(), f.path.end());
    if (f.terminated) out.push_back(0);
  }
  return out;
}

}  // namespace ocdtest
