// ocdinfo files, lines, addr2line and line2addr: source files and lines.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Address.h"
#include "CodeSymbols.h"
#include "Commands.h"

namespace {
Database LoadForLookup(const Options& options) {
  Database db = LoadDatabase(options.file, options.chip);
  if (db && options.commonRange)
    db->m_SourceLineTable.SetCommonRange(options.commonRange->begin, options.commonRange->end);
  return db;
}

// The object file's code symbols, for addresses that no stab function holds. The file
// is read together with the database; its symbol tables are sorted out only when an
// answer first needs them (most programs never do).
class FallbackSymbols {
 public:
  explicit FallbackSymbols(const Options& options)
      : m_Readable(ReadObjectFile(options.file, options.chip, m_Image)) {}

  const char* NameAt(uint32_t address) {
    if (!m_Readable) return nullptr;
    if (!m_Symbols) m_Symbols.emplace(m_Image);
    return m_Symbols->NameAt(address);
  }

 private:
  ElfImage m_Image;
  bool m_Readable;
  std::optional<CodeSymbols> m_Symbols;
};

// The function of an address: the stab function that holds it, else the code symbol
// closest at or below it in its section; null when there is neither.
const char* FunctionName(C_DBGInfoDB& db, FallbackSymbols* symbols, const TargetAddress& address) {
  I_FunctionEntry* function = nullptr;
  db.m_FunctionTable.FindByAddress(address.bank, address.offset, &function);
  if (function != nullptr && function->GetName() != nullptr) return function->GetName();
  if (symbols == nullptr || address.bank > 0xFFFF || address.offset > 0xFFFF) return nullptr;
  return symbols->NameAt(address.bank << 16 | address.offset);
}

// The name of a path without its folders.
const char* BaseName(const char* path) {
  for (const char* c = path; *c != '\0'; ++c)
    if (*c == '/' || *c == '\\') path = c + 1;
  return path;
}

// One answer of addr2line, in the GNU layout or as a JSON object, added to out: the place
// of address, or "??:0" when input is no address. symbols is null when the answer names
// no function.
void AddAnswer(C_DBGInfoDB& db, FallbackSymbols* symbols, std::string_view input,
               const std::optional<TargetAddress>& address, const AnswerStyle& style,
               std::string& out) {
  uint32_t file = 0, line = 0;
  const bool found = address && db.m_SourceLineTable.GetLineByAddress(
                                    address->bank, address->offset, &file, &line, nullptr,
                                    nullptr, nullptr) == DBGINFO_FOUND;
  const char* function = address && (style.functions || style.json)
                             ? FunctionName(db, symbols, *address)
                             : nullptr;
  const char* fileName = found ? SourceFileName(db, file) : "??";
  if (found && style.basenames) fileName = BaseName(fileName);
  if (!found) line = 0;

  if (style.json) {
    using Json = nlohmann::ordered_json;
    Json answer;
    answer["input"] = std::string(input);
    answer["address"] = address ? Json(FormatAddress(*address)) : Json(nullptr);
    answer["bank"] = address ? Json(address->bank) : Json(nullptr);
    answer["offset"] = address ? Json(address->offset) : Json(nullptr);
    answer["function"] = function != nullptr ? Json(function) : Json(nullptr);
    answer["file"] = found ? Json(fileName) : Json(nullptr);
    answer["line"] = line;
    // Paths and names are bytes of the object file, not necessarily UTF-8.
    out += answer.dump(-1, ' ', false, Json::error_handler_t::replace);
    out += '\n';
    return;
  }
  // Assembled by hand: this runs for every address of a session.
  if (style.addresses) {
    out += address ? FormatAddress(*address) : "??";
    out += style.pretty ? ": " : "\n";
  }
  if (style.functions) {
    out += function != nullptr ? function : "??";
    out += style.pretty ? " at " : "\n";
  }
  out += fileName;
  out += ':';
  char digits[16];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, line).ptr);
  out += '\n';
}

void WriteOut(std::string& out) {
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
  out.clear();
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\n';
}
}  // namespace

int RunFiles(const Options& options) {
  Database db = LoadDatabase(options.file, options.chip);
  if (!db) return kExitLoadFailed;
  const char* const* names = db->m_SourceFileTable.GetFileList();
  const auto& recorded = db->m_LoadReport.recordedSourceNames;
  for (uint32_t i = 0; names[i] != nullptr; ++i) {
    const auto name = recorded.find(i);
    if (name != recorded.end() && name->second != names[i])
      std::printf("%u %s (recorded as %s)\n", i, names[i], name->second.c_str());
    else
      std::printf("%u %s\n", i, names[i]);
  }
  return kExitOk;
}

int RunLines(const Options& options) {
  Database db = LoadDatabase(options.file, options.chip);
  if (!db) return kExitLoadFailed;
  for (const auto& bank : db->m_SourceLineTable.Banks()) {
    for (const auto& section : bank->m_Sections) {
      std::printf("bank %x section %04x-%04x\n", bank->m_Number, section->m_Begin,
                  section->m_End);
      for (const LineRecord* r : section->m_Records)
        std::printf("  %s:%u %s %u\n", SourceFileName(*db, r->fileIndex), r->line,
                    FormatPair(r->bank, r->offset).c_str(), r->size);
    }
  }
  return kExitOk;
}

int RunAddr2line(const Options& options) {
  Database db = LoadForLookup(options);
  if (!db) return kExitLoadFailed;

  const AnswerStyle& style = options.answer;
  // Without the object file's symbol tables only the stab functions name code.
  std::optional<FallbackSymbols> symbols;
  if (style.functions || style.json) symbols.emplace(options);
  // As GNU addr2line, every input gets an answer and the status stays 0.
  constexpr std::size_t kLargeOutput = 32 * 1024;
  std::string out;
  auto answer = [&](std::string_view input) {
    const auto address = ParseAddress(input);
    if (!address)
      std::fprintf(stderr, "ocdinfo: not an address: '%.*s'\n", static_cast<int>(input.size()),
                   input.data());
    AddAnswer(*db, symbols ? &*symbols : nullptr, input, address, style, out);
    if (out.size() >= kLargeOutput) WriteOut(out);
  };
  if (!options.operands.empty()) {
    for (const std::string& input : options.operands) answer(input);
    WriteOut(out);
    return kExitOk;
  }
  // Addresses, separated by blanks or line ends, are taken from what standard input has
  // buffered, block by block. A program that drives the tool as a coprocess waits for
  // each answer before it sends the next address: the answers are written whenever the
  // input has nothing more buffered, before the tool waits for it. A batch on stdin gets
  // its answers in large blocks.
  std::ios::sync_with_stdio(false);
  std::streambuf& in = *std::cin.rdbuf();
  std::string pending;  // an address whose end has not been read yet
  std::vector<char> block(16 * 1024);
  for (;;) {
    std::streamsize available = in.in_avail();
    if (available <= 0) {
      WriteOut(out);
      if (in.sgetc() == std::char_traits<char>::eof()) break;  // waits for input
      available = std::max<std::streamsize>(in.in_avail(), 1);
    }
    const auto count = static_cast<std::size_t>(
        in.sgetn(block.data(), std::min<std::streamsize>(available, block.size())));
    if (count == 0) break;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (!IsBlank(block[i])) continue;
      if (!pending.empty()) {
        pending.append(block.data() + begin, i - begin);
        answer(pending);
        pending.clear();
      } else if (i > begin) {
        answer(std::string_view(block.data() + begin, i - begin));
      }
      begin = i + 1;
    }
    pending.append(block.data() + begin, count - begin);
  }
  if (!pending.empty()) answer(pending);
  WriteOut(out);
  return kExitOk;
}

int RunLine2addr(const Options& options) {
  const std::string& location = options.operands.at(0);
  const std::size_t colon = location.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == location.size())
    return UsageError("line2addr takes SOURCE:LINE, not '" + location + "'");
  const std::string source = location.substr(0, colon);
  char* end = nullptr;
  const unsigned long line = std::strtoul(location.c_str() + colon + 1, &end, 10);
  if (*end != '\0' || line > UINT32_MAX) return UsageError("not a line number: " + location);

  Database db = LoadForLookup(options);
  if (!db) return kExitLoadFailed;
  const std::vector<uint32_t> files = FindSourceFiles(*db, source);
  if (files.empty()) {
    std::fprintf(stderr, "ocdinfo: no source file '%s'\n", source.c_str());
    return kExitLoadFailed;
  }
  // Every file the name means answers, each address with its file.
  bool any = false;
  for (const uint32_t file : files) {
    uint32_t bank = 0, offset = 0, size = 0;
    if (db->m_SourceLineTable.GetAddressByLine(file, static_cast<uint32_t>(line), &bank, &offset,
                                               &size) != DBGINFO_FOUND)
      continue;
    any = true;
    do {
      std::printf("%s %u %s\n", FormatPair(bank, offset).c_str(), size,
                  SourceFileName(*db, file));
    } while (db->m_SourceLineTable.GetNextAddress(&bank, &offset, &size) == DBGINFO_FOUND);
  }
  if (!any) {
    std::fprintf(stderr, "ocdinfo: no code for line %lu of '%s'\n", line, source.c_str());
    return kExitLoadFailed;
  }
  return kExitOk;
}
