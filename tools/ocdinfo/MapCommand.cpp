/*
 * Maps each bank's memory for the map command: the object file's program sections, the stab
 * functions, and the byte ranges that line records cover, written as indented text or as an SVG
 * picture. WalkMap gathers every bank that has a section, a line record or a function and works
 * out its figures and coverage runs. It then calls a MapWriter: Begin, then BeginBank, Add for
 * each entry and EndBank for each bank, then End. MemorySections and LineCoverage produce the
 * sorted inputs that WalkMap and CoveredBytes search with binary searches.
 */
#include "MapCommand.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <queue>
#include <set>

#include "Address.h"
#include "Commands.h"
#include "util/Ascii.h"

namespace {
// A section or a function of one bank and the bytes of it that line records cover.
struct Entry {
  const char* kind;  // "section" or "function"
  const char* name;
  uint32_t bank;
  uint64_t begin;
  uint64_t end;  // past the last byte
  // Bytes of the range from begin to end that the bank's coverage runs hold.
  uint64_t covered;
  bool inSection;  // a function that begins inside a section of its bank
};

struct BankFigures {
  uint32_t number = 0;
  std::size_t sections = 0;
  std::size_t functions = 0;
  uint64_t bytes = 0;           // of its sections
  uint64_t covered = 0;         // of those, covered by line records
  uint64_t coveredOutside = 0;  // bytes of line records outside its sections
  OffsetRange span;             // of everything the bank shows
};

// What the walk over the banks tells the text and the picture.
class MapWriter {
 public:
  virtual ~MapWriter() = default;
  // Called once before any bank, with the number of banks to come; SvgMap sizes the picture from
  // it.
  virtual void Begin(std::size_t /*banks*/) {}
  virtual void BeginBank(const BankFigures& bank) = 0;
  virtual void Add(const Entry& entry) = 0;
  virtual void EndBank(const BankFigures& bank, const std::vector<OffsetRange>& coverage) = 0;
  virtual void End() {}
};

// end is exclusive and the text shows the last byte: begin 0x100 and end 0x200 show 0x100 through
// 0x1ff, and an empty range shows begin alone. Offsets are cut to 32 bits for FormatPair.
std::string Range(uint32_t bank, uint64_t begin, uint64_t end) {
  const auto offset = [](uint64_t value) { return static_cast<uint32_t>(value); };
  if (end <= begin) return FormatPair(bank, offset(begin));
  return FormatPair(bank, offset(begin)) + "-" + FormatPair(bank, offset(end - 1));
}

// " (96.9%)", nothing for no bytes.
std::string Share(uint64_t covered, uint64_t bytes) {
  if (bytes == 0) return "";
  char text[16];
  // 31 covered bytes of 32 give 96.875, which the %.1f format prints as 96.9.
  std::snprintf(text, sizeof text, " (%.1f%%)", 100.0 * static_cast<double>(covered) /
                                                    static_cast<double>(bytes));
  return text;
}

std::string Describe(const BankFigures& bank) {
  std::string text = "bank " + FormatHex(bank.number).substr(2) + ": " +
                     std::to_string(bank.sections) + " sections of " +
                     std::to_string(bank.bytes) + " bytes, " + std::to_string(bank.functions) +
                     " functions; line records cover " + std::to_string(bank.covered) +
                     " bytes" + Share(bank.covered, bank.bytes);
  if (bank.coveredOutside != 0)
    text += ", and " + std::to_string(bank.coveredOutside) + " bytes outside the sections";
  return text;
}

std::string Describe(const Entry& entry) {
  return std::string(entry.kind) + " " + entry.name + " " +
         Range(entry.bank, entry.begin, entry.end) + ", " +
         std::to_string(entry.end - entry.begin) + " bytes; line records cover " +
         std::to_string(entry.covered) + Share(entry.covered, entry.end - entry.begin);
}

// Linear search by bank number; null when the database has no function group for that bank.
const C_FunctionGroup* GroupOf(C_DBGInfoDB& db, uint32_t bank) {
  for (const auto& group : db.m_FunctionTable.GetGroups())
    if (group->m_Key == bank) return group.get();
  return nullptr;
}

// Linear search by bank number; null when the line table has no bank of that number.
const C_Bank* LineBankOf(C_DBGInfoDB& db, uint32_t bank) {
  for (const auto& lines : db.m_SourceLineTable.Banks())
    if (lines->m_Number == bank) return lines.get();
  return nullptr;
}

void WalkMap(C_DBGInfoDB& db, const std::vector<MemorySection>& sections, MapWriter& writer) {
  // The set keeps the banks unique and in ascending order. A bank enters through a section,
  // through a line bank with at least one record, or through a function group with at least one
  // entry.
  std::set<uint32_t> banks;
  for (const MemorySection& section : sections) banks.insert(section.bank);
  for (const auto& lines : db.m_SourceLineTable.Banks())
    if (std::any_of(lines->m_Sections.begin(), lines->m_Sections.end(),
                    [](const auto& section) { return !section->m_Records.empty(); }))
      banks.insert(lines->m_Number);
  for (const auto& group : db.m_FunctionTable.GetGroups())
    if (!group->m_Entries.empty()) banks.insert(group->m_Key);

  writer.Begin(banks.size());
  for (const uint32_t number : banks) {
    const C_Bank* lines = LineBankOf(db, number);
    // Sorted, disjoint runs; empty for a bank without line records.
    const std::vector<OffsetRange> coverage = lines ? LineCoverage(*lines) : std::vector<OffsetRange>();
    // Compares banks only, so only the probe's bank matters. This relies on MemorySections having
    // sorted by bank first.
    const auto [first, last] = std::equal_range(
        sections.begin(), sections.end(), MemorySection{"", number, 0, 0},
        [](const MemorySection& a, const MemorySection& b) { return a.bank < b.bank; });
    const C_FunctionGroup* group = GroupOf(db, number);
    // A static empty vector gives a bank without a function group something to refer to that
    // outlives the loop body.
    static const std::vector<C_FunctionEntry*> kNone;
    const std::vector<C_FunctionEntry*>& functions = group ? group->m_Entries : kNone;

    // The section a function begins in, or none.
    const auto sectionOf = [&](const C_FunctionEntry& f) -> const MemorySection* {
      // Finds the first section of the bank that begins after the function. The section before it
      // holds the function when the function's begin lies below that section's end. This relies on
      // the bank's sections being sorted by begin.
      auto after = std::upper_bound(first, last, uint64_t{f.m_BeginOffset},
                                    [](uint64_t offset, const MemorySection& s) {
                                      return offset < s.begin;
                                    });
      if (after == first || f.m_BeginOffset >= std::prev(after)->end) return nullptr;
      return &*std::prev(after);
    };
    const auto function = [&](const C_FunctionEntry& f) {
      const uint64_t begin = f.m_BeginOffset;
      // The end offset is inclusive, so one is added: begin 0x100 and end 0x1ff give 256 bytes. An
      // end in another bank or before the begin gives an empty entry at begin.
      const uint64_t end = f.m_EndBank == number && f.m_EndOffset >= f.m_BeginOffset
                               ? uint64_t{f.m_EndOffset} + 1
                               : begin;
      return Entry{"function",        f.m_Name != nullptr ? f.m_Name : "??",
                   number,            begin,
                   end,               CoveredBytes(coverage, begin, end),
                   sectionOf(f) != nullptr};
    };

    BankFigures figures;
    figures.number = number;
    figures.sections = static_cast<std::size_t>(last - first);
    figures.functions = functions.size();
    // Starts empty so that the first extend sets both ends.
    figures.span = {UINT64_MAX, 0};
    const auto extend = [&figures](uint64_t begin, uint64_t end) {
      figures.span.begin = std::min(figures.span.begin, begin);
      figures.span.end = std::max(figures.span.end, end);
    };
    for (auto s = first; s != last; ++s) {
      figures.bytes += s->end - s->begin;
      figures.covered += CoveredBytes(coverage, s->begin, s->end);
      extend(s->begin, s->end);
    }
    uint64_t coveredAll = 0;
    for (const OffsetRange& run : coverage) {
      coveredAll += run.end - run.begin;
      extend(run.begin, run.end);
    }
    // Line-record bytes that lie in no section of the bank: all covered bytes less those counted
    // inside sections.
    figures.coveredOutside = coveredAll - figures.covered;
    for (const C_FunctionEntry* f : functions) {
      const Entry entry = function(*f);
      // An empty function still widens the span by one byte, so it has a place in the picture.
      extend(entry.begin, std::max(entry.end, entry.begin + 1));
    }

    writer.BeginBank(figures);
    // Each section is followed by the functions that begin in it, and the functions in no section
    // come after all sections. TextMap relies on this order to print its outside heading once per
    // bank.
    for (auto s = first; s != last; ++s) {
      writer.Add({"section", s->name.c_str(), number, s->begin, s->end,
                  CoveredBytes(coverage, s->begin, s->end), false});
      // lower_bound needs the group's entries in ascending begin offset. It skips to the first
      // function at or after the section's begin.
      auto f = std::lower_bound(functions.begin(), functions.end(), s->begin,
                                [](const C_FunctionEntry* e, uint64_t offset) {
                                  return e->m_BeginOffset < offset;
                                });
      for (; f != functions.end() && (*f)->m_BeginOffset < s->end; ++f)
        if (sectionOf(**f) == &*s) writer.Add(function(**f));
    }
    for (const C_FunctionEntry* f : functions)
      if (sectionOf(*f) == nullptr) writer.Add(function(*f));
    writer.EndBank(figures, coverage);
  }
  writer.End();
}

class TextMap : public MapWriter {
 public:
  explicit TextMap(std::ostream& out) : m_Out(out) {}
  void BeginBank(const BankFigures& bank) override {
    m_Out << Describe(bank) << '\n';
    // Reset for each bank, so each bank prints its own heading for functions outside sections.
    m_Outside = false;
  }
  void Add(const Entry& entry) override {
    // The first letter of kind tells "function" from "section".
    const bool function = entry.kind[0] == 'f';
    if (function && !entry.inSection && !m_Outside) {
      m_Out << "  outside the sections:\n";
      m_Outside = true;
    }
    // Sections indent by two blanks and functions in a section by four. Functions outside every
    // section come after the heading and get two plus two.
    m_Out << (function && entry.inSection ? "    " : "  ") << (m_Outside ? "  " : "")
          << Describe(entry) << '\n';
  }
  void EndBank(const BankFigures&, const std::vector<OffsetRange>&) override {}

 private:
  std::ostream& m_Out;
  bool m_Outside = false;
};

// A row per bank: its line of figures, the sections, the functions below them and the
// runs that line records cover below those, along the bank's offsets.
class SvgMap : public MapWriter {
 public:
  explicit SvgMap(std::ostream& out) : m_Out(out) {}

  void Begin(std::size_t banks) override {
    // Two margins plus one row per bank: three banks give 10 * 2 + 3 * 90 = 290.
    const std::size_t height = kMargin * 2 + banks * kRowHeight;
    m_Out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\""
          << height << "\" viewBox=\"0 0 " << kWidth << ' ' << height
          << "\" font-family=\"sans-serif\" font-size=\"12\">\n"
          << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  }

  void BeginBank(const BankFigures& bank) override {
    m_Bank = bank;
    // An empty span would make X divide by zero, so it becomes 0 to 1.
    if (m_Bank.span.end <= m_Bank.span.begin) m_Bank.span = {0, 1};
    // Each bank is a group moved down one row height for each earlier bank. Its figures are data
    // attributes, and its description is the row's first line of text.
    m_Out << "<g class=\"bank\" transform=\"translate(0," << kMargin + m_Row * kRowHeight
          << ")\" data-bank=\"" << bank.number << "\" data-sections=\"" << bank.sections
          << "\" data-functions=\"" << bank.functions << "\" data-bytes=\"" << bank.bytes
          << "\" data-covered=\"" << bank.covered << "\">\n"
          << "<text x=\"" << kMargin << "\" y=\"14\">" << XmlText(Describe(bank)) << "</text>\n";
    ++m_Row;
  }

  void Add(const Entry& entry) override {
    const bool section = entry.kind[0] == 's';
    const double x = X(entry.begin);
    // At least one unit wide, so a zero-length function or a tiny section stays visible.
    const double width = std::max(1.0, X(entry.end) - x);
    char geometry[96];
    std::snprintf(geometry, sizeof geometry, "x=\"%.2f\" y=\"%d\" width=\"%.2f\" height=\"%d\"", x,
                  section ? kSectionY : kFunctionY, width, section ? kSectionHeight : kFunctionHeight);
    m_Out << "<rect class=\"" << entry.kind << "\" " << geometry << " fill=\""
          << (section ? "#c6dbef\" stroke=\"#3182bd" : "#fdae6b\" stroke=\"#e6550d")
          << "\" data-name=\"" << XmlText(entry.name) << "\" data-begin=\"" << entry.begin
          << "\" data-end=\"" << entry.end << "\" data-covered=\"" << entry.covered << "\"><title>"
          << XmlText(Describe(entry)) << "</title></rect>\n";
    // A name where its bar has room for it.
    if (section && width > 7.0 * static_cast<double>(std::strlen(entry.name)) + 4)
      m_Out << "<text x=\"" << x + 2 << "\" y=\"" << kSectionY + 12 << "\">"
            << XmlText(entry.name) << "</text>\n";
  }

  void EndBank(const BankFigures& bank, const std::vector<OffsetRange>& coverage) override {
    // One green bar per coverage run below the functions, each with its range as its title.
    for (const OffsetRange& run : coverage) {
      const double x = X(run.begin);
      char geometry[96];
      std::snprintf(geometry, sizeof geometry, "x=\"%.2f\" y=\"%d\" width=\"%.2f\" height=\"%d\"",
                    x, kLinesY, std::max(1.0, X(run.end) - x), kLinesHeight);
      m_Out << "<rect class=\"lines\" " << geometry << " fill=\"#31a354\" data-begin=\""
            << run.begin << "\" data-end=\"" << run.end << "\"><title>line records "
            << Range(bank.number, run.begin, run.end) << "</title></rect>\n";
    }
    // The axis labels show the first and last offset of the span that X uses, which may be the
    // substituted 0 to 1.
    m_Out << "<text x=\"" << kMargin << "\" y=\"" << kAxisY << "\" font-size=\"10\">"
          << FormatPair(bank.number, static_cast<uint32_t>(m_Bank.span.begin)) << "</text>\n"
          << "<text x=\"" << kWidth - kMargin << "\" y=\"" << kAxisY
          << "\" font-size=\"10\" text-anchor=\"end\">"
          << FormatPair(bank.number, static_cast<uint32_t>(m_Bank.span.end - 1)) << "</text>\n"
          << "</g>\n";
  }

  void End() override { m_Out << "</svg>\n"; }

 private:
  static constexpr int kWidth = 1000, kMargin = 10, kRowHeight = 90;
  static constexpr int kSectionY = 22, kSectionHeight = 18, kFunctionY = 44, kFunctionHeight = 12;
  static constexpr int kLinesY = 60, kLinesHeight = 8, kAxisY = 80;

  // Maps an offset linearly onto the 980 units between the margins: with a span of 0 to 0x1000,
  // offset 0x800 lands at 10 + 980 * 0.5 = 500.
  double X(uint64_t offset) const {
    const double span = static_cast<double>(m_Bank.span.end - m_Bank.span.begin);
    return kMargin + (kWidth - 2 * kMargin) * static_cast<double>(offset - m_Bank.span.begin) / span;
  }

  std::ostream& m_Out;
  BankFigures m_Bank;
  std::size_t m_Row = 0;
};
}  // namespace

std::vector<MemorySection> MemorySections(const ElfImage& image) {
  std::vector<MemorySection> sections;
  for (uint32_t i = 0; i < image.SectionCount(); ++i) {
    const auto section = image.Section(i);
    // Only program-data sections that hold bytes are mapped, and any whose name begins with .stab,
    // in any case, is left out.
    if (!section || section->type != elf::kProgramData || section->size == 0) continue;
    const std::string_view name = image.SectionName(*section).value_or("");
    if (StartsWithIgnoringAsciiCase(name, ".stab")) continue;
    // The low 16 bits of the address are the offset and the rest is the bank: address 0x20100 of
    // size 0x80 becomes bank 2, 0x100 to 0x180. The end is not cut to 16 bits.
    const uint64_t begin = section->address & 0xFFFF;
    sections.push_back({std::string(name), section->address >> 16, begin, begin + section->size});
  }
  // Sorted by bank, then by begin: the equal_range and upper_bound calls in WalkMap depend on this
  // order.
  std::sort(sections.begin(), sections.end(), [](const MemorySection& a, const MemorySection& b) {
    return a.bank != b.bank ? a.bank < b.bank : a.begin < b.begin;
  });
  return sections;
}

std::vector<OffsetRange> LineCoverage(const C_Bank& bank) {
  // The sections' records are each in ascending offset order: a merge of the sections
  // meets every record in ascending order.
  struct Cursor {
    uint64_t offset;
    std::size_t section;
    std::size_t record;
  };
  // later puts the larger offset first, so the queue's top is the record with the smallest offset.
  const auto later = [](const Cursor& a, const Cursor& b) { return a.offset > b.offset; };
  std::priority_queue<Cursor, std::vector<Cursor>, decltype(later)> next(later);
  for (std::size_t s = 0; s < bank.m_Sections.size(); ++s)
    if (!bank.m_Sections[s]->m_Records.empty())
      next.push({bank.m_Sections[s]->m_Records[0]->offset, s, 0});
  std::vector<OffsetRange> runs;
  while (!next.empty()) {
    Cursor cursor = next.top();
    next.pop();
    const std::vector<LineRecord*>& records = bank.m_Sections[cursor.section]->m_Records;
    const LineRecord& record = *records[cursor.record];
    const uint64_t begin = record.offset, end = begin + record.size;
    // Zero-size records add nothing. A record that begins at or before the last run's end extends
    // that run, so records at 0x10 of size 4 and at 0x14 of size 2 make one run from 0x10 to 0x16.
    if (end > begin) {
      if (!runs.empty() && begin <= runs.back().end)
        runs.back().end = std::max(runs.back().end, end);
      else
        runs.push_back({begin, end});
    }
    // The cursor moves to its section's next record and goes back into the queue; a section is
    // done when its records run out.
    if (++cursor.record < records.size()) {
      cursor.offset = records[cursor.record]->offset;
      next.push(cursor);
    }
  }
  // The runs come out ascending, disjoint and not touching, as CoveredBytes requires.
  return runs;
}

uint64_t CoveredBytes(const std::vector<OffsetRange>& runs, uint64_t begin, uint64_t end) {
  uint64_t covered = 0;
  // Starts at the first run that ends after begin. With runs 0x10-0x16 and 0x20-0x30 and the range
  // 0x14-0x24, it adds 2 and then 4, for 6.
  auto run = std::upper_bound(runs.begin(), runs.end(), begin,
                              [](uint64_t offset, const OffsetRange& r) { return offset < r.end; });
  for (; run != runs.end() && run->begin < end; ++run)
    covered += std::min(end, run->end) - std::max(begin, run->begin);
  return covered;
}

std::string XmlText(std::string_view text) {
  // U+FFFD in UTF-8, put in place of each byte that cannot be carried.
  static constexpr const char* kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      switch (lead) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
          // Control characters other than tab, line feed and carriage return are not allowed in
          // XML 1.0 text, so they are replaced.
          if (lead < 0x20 && lead != '\t' && lead != '\n' && lead != '\r')
            out += kReplacement;
          else
            out += static_cast<char>(lead);
      }
      ++i;
      continue;
    }
    // A UTF-8 sequence: its length from the lead byte, then continuation bytes, no
    // overlong form, no surrogate, nothing above U+10FFFF, and not U+FFFE or U+FFFF.
    const std::size_t length = lead >= 0xF5 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    // The lead byte's payload bits: the mask keeps the low 7 - length bits, so 5 for a two-byte
    // lead.
    uint32_t code = lead & (0xFF >> (length + 1));
    // A sequence cut off by the end of the text is invalid.
    bool valid = length != 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      code = code << 6 | (next & 0x3F);
    }
    static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    valid = valid && code >= kLeast[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF) &&
            code != 0xFFFE && code != 0xFFFF;
    // Only the lead byte is replaced, and the scan resumes at the next byte, so E0 80 80 (an
    // overlong zero) becomes three replacement characters.
    if (!valid) {
      out += kReplacement;
      ++i;
      continue;
    }
    out.append(text.substr(i, length));
    i += length;
  }
  return out;
}

void WriteMapText(std::ostream& out, C_DBGInfoDB& db, const std::vector<MemorySection>& sections) {
  TextMap writer(out);
  WalkMap(db, sections, writer);
}

void WriteMapSvg(std::ostream& out, C_DBGInfoDB& db, const std::vector<MemorySection>& sections) {
  SvgMap writer(out);
  WalkMap(db, sections, writer);
}

int RunMap(const Options& options) {
  Database db = LoadDatabase(options.file, options.chip);
  if (!db) return kExitLoadFailed;
  std::vector<MemorySection> sections;
  {
    // The object file again, for its sections; it is let go before the map is written.
    ElfImage image;
    // If the object file cannot be read, the section list stays empty and the map shows only the
    // banks that line records and functions give.
    if (ReadObjectFile(options.file, options.chip, image)) sections = MemorySections(image);
  }
  if (options.svg.empty()) {
    WriteMapText(std::cout, *db, sections);
    return kExitOk;
  }
  if (options.svg == "-") {
    WriteMapSvg(std::cout, *db, sections);
    return kExitOk;
  }
  // Binary, so line ends are written exactly as given.
  std::ofstream out(options.svg, std::ios::binary);
  if (out) WriteMapSvg(out, *db, sections);
  // Closed before the check so that a failure to write the last buffered bytes is reported too.
  out.close();
  if (!out) {
    std::fprintf(stderr, "ocdinfo: %s: cannot be written (%s)\n", options.svg.c_str(),
                 std::strerror(errno));
    return kExitLoadFailed;
  }
  return kExitOk;
}
