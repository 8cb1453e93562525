// Classification of a chip model name into a chip family and the family's default
// memory-space code.
#ifndef DBGINFO_LOADER_CHIPFAMILY_H
#define DBGINFO_LOADER_CHIPFAMILY_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

constexpr int32_t kDefaultChipFamily = 5;  // a name that matches no row
constexpr uint32_t kNoMemSpace = 0xFFFFFFFF;

// The family of chipName: case-insensitive prefix tests in table order.
int32_t ClassifyChip(const char* chipName);

// The names ClassifyChip knows, sorted; a chip name is known when it begins with one.
std::vector<std::string> KnownChipNames();

// The family's default memory-space code; absent for the DSP families 3 and 4,
// which keep the chip information record's value.
std::optional<uint32_t> FamilyDefaultMemSpace(int32_t family);

#endif
