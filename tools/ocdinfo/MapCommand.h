// ocdinfo map: the program's memory at a glance, bank by bank, as text or as an SVG
// picture.
#ifndef DBGINFO_TOOLS_OCDINFO_MAPCOMMAND_H
#define DBGINFO_TOOLS_OCDINFO_MAPCOMMAND_H

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "database/DBGInfoDB.h"
#include "loader/ElfImage.h"

// A section of the object file that occupies target memory: program data that is not a
// stab section (the loader's own test), by bank, from begin to end (past the last byte)
// in offsets of that bank.
struct MemorySection {
  std::string name;
  uint32_t bank = 0;
  uint64_t begin = 0;
  uint64_t end = 0;
};
// Those of image, by bank and begin; empty sections left out.
std::vector<MemorySection> MemorySections(const ElfImage& image);

// A run of offsets [begin, end) of one bank.
struct OffsetRange {
  uint64_t begin = 0;
  uint64_t end = 0;
};
// The offsets that the line records of bank cover, as disjoint runs in ascending order;
// records that overlap or touch make one run. The bank's sections are merged as they
// are walked: the runs, not the records, are held.
std::vector<OffsetRange> LineCoverage(const C_Bank& bank);
// How many offsets of [begin, end) the runs hold.
uint64_t CoveredBytes(const std::vector<OffsetRange>& runs, uint64_t begin, uint64_t end);

// text with "&", "<", ">", quotes and apostrophes as XML entities; bytes that are not
// UTF-8 and the control characters that XML does not allow become U+FFFD.
std::string XmlText(std::string_view text);

// Each bank that has a section, a function or a line record, in ascending order: its
// sections with the functions that begin in each, the functions that begin in none, and
// how many bytes of each line records cover. As text (WriteMapText): a line per bank,
// section and function; as an SVG picture (WriteMapSvg): a row per bank, with a bar per
// section and function and the covered runs, each carrying its figures in data-*
// attributes and a title.
void WriteMapText(std::ostream& out, C_DBGInfoDB& db, const std::vector<MemorySection>& sections);
void WriteMapSvg(std::ostream& out, C_DBGInfoDB& db, const std::vector<MemorySection>& sections);

#endif
