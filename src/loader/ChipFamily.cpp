#include "loader/ChipFamily.h"

#include <algorithm>
#include <string_view>

#include "util/Ascii.h"

namespace {
struct ChipPrefix {
  const char* name;  // compared over its whole length
  int32_t family;
};

// Order matters: the first match wins, so "KY5AX" must precede "KY5A".
constexpr ChipPrefix kChipPrefixes[] = {
    {"KX1A", 6},    {"KX2A", 0},    {"KX3A", 1},  {"KY3A", 1},  {"KX4A", 1},   {"KY5AX", 1},
    {"KY2A", 1},    {"KX5A", 2},    {"KY5A", 2},  {"KX6AB", 2}, {"KY6A", 2},   {"ZEBDSP", 3},
    {"KX7ADSP", 4}, {"KX8A", 7},    {"KX9A", 8},  {"KY9A", 8},  {"KXBA", 9},   {"KYBA", 9},
    {"KXCA", 10},   {"KYCA", 11},   {"KYDA", 11},
};

}  // namespace

int32_t ClassifyChip(const char* chipName) {
  if (chipName == nullptr) return kDefaultChipFamily;
  for (const ChipPrefix& row : kChipPrefixes)
    if (StartsWithIgnoringAsciiCase(chipName, row.name)) return row.family;
  return kDefaultChipFamily;
}

std::vector<std::string> KnownChipNames() {
  std::vector<std::string> names;
  for (const ChipPrefix& row : kChipPrefixes) names.emplace_back(row.name);
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<uint32_t> FamilyDefaultMemSpace(int32_t family) {
  switch (family) {
    case 0: case 7: case 8: case 10: return 0x10040000;
    case 1: case 2: case 5: return 0x10030000;
    case 6: return 0x10070000;
    case 9: return 0x10010000;
    case 11: return 0x10050000;
    default: return std::nullopt;
  }
}
