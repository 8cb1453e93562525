// ocdinfo map: the runs that line records cover, the bytes of each range they cover, the
// map of a database filled through its tables, and the text the picture holds.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "MapCommand.h"

namespace {
std::string Runs(const std::vector<OffsetRange>& runs) {
  std::string text;
  for (const OffsetRange& run : runs)
    text += (text.empty() ? "" : " ") + std::to_string(run.begin) + "-" + std::to_string(run.end);
  return text;
}

TEST(MemoryMap, LineCoverageMergesTheSectionsOfABank) {
  C_SourceLineTable lines;
  // Records are (file, line, bank, offset, size); sections overlap and nest.
  lines.NewSection(1, 0, 0xFF);
  lines.Insert(0, 1, 1, 10, 4, 0);   // 10-14
  lines.Insert(0, 2, 1, 14, 2, 0);   // touches the one before: 10-16
  lines.Insert(0, 3, 1, 40, 0, 0);   // no bytes
  lines.Insert(0, 4, 1, 50, 10, 0);  // 50-60
  lines.NewSection(1, 12, 0x7F);
  lines.Insert(0, 5, 1, 12, 8, 0);   // overlaps 10-16: 10-20
  lines.Insert(0, 6, 1, 55, 10, 0);  // overlaps 50-60: 50-65
  lines.Insert(0, 7, 1, 100, 1, 0);
  lines.NewSection(2, 0, 0xFF);
  lines.Insert(0, 8, 2, 0, 3, 0);
  ASSERT_EQ(lines.Banks().size(), 2u);
  const std::vector<OffsetRange> runs = LineCoverage(*lines.Banks()[0]);
  EXPECT_EQ(Runs(runs), "10-20 50-65 100-101");
  EXPECT_EQ(Runs(LineCoverage(*lines.Banks()[1])), "0-3");

  const struct {
    uint64_t begin, end, covered;
  } ranges[] = {
      {0, 10, 0}, {0, 11, 1}, {15, 55, 10}, {19, 100, 16}, {0, 200, 26}, {64, 101, 2}, {65, 100, 0},
  };
  for (const auto& r : ranges)
    EXPECT_EQ(CoveredBytes(runs, r.begin, r.end), r.covered) << r.begin << "-" << r.end;
}

TEST(MemoryMap, XmlTextEscapesAndReplacesWhatXmlCannotHold) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"main", "main"},
      {"a<b>&\"c\"'d'", "a&lt;b&gt;&amp;&quot;c&quot;&apos;d&apos;"},
      {"tab\tnew\nline", "tab\tnew\nline"},
      {std::string("nul\0bell\a", 9), "nul\xEF\xBF\xBD" "bell\xEF\xBF\xBD"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"caf\xE9.c", "caf\xEF\xBF\xBD.c"},                   // a Latin-1 byte
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},             // an overlong '/'
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {"\xEF\xBF\xBE", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // U+FFFE
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // above U+10FFFF
      {"cut \xE2\x82", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},     // a sequence the text ends in
  };
  for (const auto& c : cases) EXPECT_EQ(XmlText(c.in), c.out) << c.in;
}

// Two banks: one with two sections, a function in each, one between them and line
// records partly inside; one with line records and no section.
TEST(MemoryMap, EachBankWithItsSectionsFunctionsAndCoveredBytes) {
  C_DBGInfoDB db;
  db.m_SourceLineTable.NewSection(1, 0, 0xFFFF);
  db.m_SourceLineTable.Insert(0, 1, 1, 0x100, 0x30, 0);
  db.m_SourceLineTable.Insert(0, 2, 1, 0x1F0, 0x20, 0);  // 0x10 of them after the section
  db.m_SourceLineTable.Insert(0, 3, 1, 0x300, 0x10, 0);
  db.m_SourceLineTable.NewSection(4, 0, 0xFF);
  db.m_SourceLineTable.Insert(0, 4, 4, 0x10, 0x8, 0);
  db.m_FunctionTable.AddFunction("init", 1, 0x100, 1, 0x17F, 1, 0x100, 1, 0x17F, 1, 0, 0, 0);
  db.m_FunctionTable.AddFunction("gap", 1, 0x280, 1, 0x28F, 1, 0x280, 1, 0x28F, 1, 0, 0, 0);
  db.m_FunctionTable.AddFunction("run", 1, 0x300, 1, 0x31F, 1, 0x300, 1, 0x31F, 1, 0, 0, 0);
  const std::vector<MemorySection> sections = {{".text", 1, 0x100, 0x200}, {".more", 1, 0x300, 0x380}};

  std::ostringstream text;
  WriteMapText(text, db, sections);
  EXPECT_EQ(text.str(),
            "bank 1: 2 sections of 384 bytes, 3 functions; line records cover 80 bytes (20.8%), "
            "and 16 bytes outside the sections\n"
            "  section .text 1:0100-1:01ff, 256 bytes; line records cover 64 (25.0%)\n"
            "    function init 1:0100-1:017f, 128 bytes; line records cover 48 (37.5%)\n"
            "  section .more 1:0300-1:037f, 128 bytes; line records cover 16 (12.5%)\n"
            "    function run 1:0300-1:031f, 32 bytes; line records cover 16 (50.0%)\n"
            "  outside the sections:\n"
            "    function gap 1:0280-1:028f, 16 bytes; line records cover 0 (0.0%)\n"
            "bank 4: 0 sections of 0 bytes, 0 functions; line records cover 0 bytes, and 8 bytes "
            "outside the sections\n");

  // The picture holds the same figures, each line of the text as a title.
  std::ostringstream svg;
  WriteMapSvg(svg, db, sections);
  const std::string picture = svg.str();
  std::istringstream lines(text.str());
  for (std::string line; std::getline(lines, line);) {
    const std::string title = line.substr(line.find_first_not_of(' '));
    if (title.rfind("outside", 0) == 0) continue;
    EXPECT_NE(picture.find(title), std::string::npos) << title;
  }
  EXPECT_NE(picture.find("data-bank=\"4\""), std::string::npos);
}
}  // namespace
