// Writes the two programs on which a listing that held its whole output in memory grew
// far beyond the load:
//   wide.ocd   a global whose structure, defined in its own stab string, has a million
//              fields (a type record's string holds at most 64 KiB; a global's has no
//              such bound)
//   deep.ocd   one function whose blocks nest 200,000 deep
//   build/bench/make_crafted_programs OUTDIR
#include <cstdio>
#include <string>
#include <vector>

#include "OcdWriter.h"

namespace {
using namespace ocdtest;

constexpr uint8_t kGsym = 0x20, kFun = 0x24, kSo = 0x64, kLsym = 0x80, kLbrac = 0xC0, kRbrac = 0xE0;
constexpr uint32_t kFields = 1000000;
constexpr uint32_t kDepth = 200000;
constexpr uint32_t kCode = 0x10000;

void Write(const std::string& path, const std::vector<std::pair<uint8_t, std::string>>& stabs,
           const std::vector<uint32_t>& values) {
  OcdWriter w;
  w.AddProgramData(".text", kCode, 0x8000, 1);
  StringPool strings;
  std::vector<StabSpec> records;
  for (std::size_t i = 0; i < stabs.size(); ++i)
    records.push_back({stabs[i].second.empty() ? 0 : strings.Add(stabs[i].second), stabs[i].first,
                       0, 0, values[i]});
  const uint32_t table = w.AddStrings(".stabstr", strings);
  w.AddStab(".stab", table, records);
  w.Write(path);
}

void WriteWide(const std::string& path) {
  std::string fields;
  for (uint32_t i = 0; i < kFields; ++i)
    fields += "f" + std::to_string(i) + ":(0,1)," + std::to_string(i * 32) + ",32;";
  Write(path,
        {{kSo, "wide.c"},
         {kLsym, "int:t(0,1)=r(0,1);-2147483648;2147483647;"},
         {kGsym, "wide:G(0,2)=s" + std::to_string(kFields * 4) + fields + ";"},
         {kSo, ""}},
        {kCode, 0, 0, kCode + 0x100});
}

void WriteDeep(const std::string& path) {
  std::vector<std::pair<uint8_t, std::string>> stabs = {
      {kSo, "deep.c"}, {kLsym, "int:t(0,1)=r(0,1);0;255;"}, {kFun, "deep:F(0,1)"}};
  std::vector<uint32_t> values = {kCode, 0, kCode};
  for (uint32_t i = 0; i < kDepth; ++i) {
    stabs.push_back({kLbrac, ""});
    values.push_back(i / 8);
  }
  for (uint32_t i = kDepth; i-- > 0;) {
    stabs.push_back({kRbrac, ""});
    values.push_back(0x7000 - i / 8);
  }
  stabs.push_back({kSo, ""});
  values.push_back(kCode + 0x8000);
  Write(path, stabs, values);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  WriteWide(dir + "/wide.ocd");
  WriteDeep(dir + "/deep.ocd");
  return 0;
}
