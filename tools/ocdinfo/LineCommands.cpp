// ocdinfo files, lines, addr2line and line2addr: source files and lines.
#include <charconv>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Address.h"
#include "CodeSymbols.h"
#include "Commands.h"

namespace {
// Options shared by the lookups: "-e FILE" and "--common-range BEGIN-END".
struct LookupOptions {
  std::string file;
  bool commonRange = false;
  uint32_t rangeBegin = 0;
  uint32_t rangeEnd = 0;
  std::vector<std::string> rest;
};

// Takes the lookup options out of the arguments; false (with a message) on misuse.
bool ParseLookupOptions(const std::vector<std::string>& args, LookupOptions& out,
                        const std::vector<std::string>& flags, std::vector<std::string>& seen) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-e" || arg == "--exe") {
      if (++i >= args.size()) return UsageError(arg + " needs a file"), false;
      out.file = args[i];
    } else if (arg == "--common-range") {
      if (++i >= args.size() || !ParseRange(args[i], out.rangeBegin, out.rangeEnd))
        return UsageError("--common-range needs BEGIN-END (hex offsets)"), false;
      out.commonRange = true;
    } else if (arg.size() > 1 && arg[0] == '-' && !ParseAddress(arg)) {
      bool known = false;
      for (const std::string& flag : flags) known = known || arg == flag;
      if (!known) return UsageError("unknown option " + arg), false;
      seen.push_back(arg);
    } else {
      out.rest.push_back(arg);
    }
  }
  if (out.file.empty()) return UsageError("-e FILE.ocd is required"), false;
  return true;
}

bool Has(const std::vector<std::string>& seen, const char* flag) {
  for (const std::string& s : seen)
    if (s == flag) return true;
  return false;
}

Database LoadForLookup(const LookupOptions& lookup, const Options& options) {
  Database db = LoadDatabase(lookup.file, options.chip);
  if (db && lookup.commonRange)
    db->m_SourceLineTable.SetCommonRange(lookup.rangeBegin, lookup.rangeEnd);
  return db;
}

struct AnswerStyle {
  bool function = false;  // -f
  bool address = false;   // -a
  bool pretty = false;    // -p
  bool json = false;      // --json
};

// The function of an address: the stab function that holds it, else the code symbol
// closest at or below it in its section; null when there is neither.
const char* FunctionName(C_DBGInfoDB& db, const CodeSymbols* symbols,
                         const TargetAddress& address) {
  I_FunctionEntry* function = nullptr;
  db.m_FunctionTable.FindByAddress(address.bank, address.offset, &function);
  if (function != nullptr && function->GetName() != nullptr) return function->GetName();
  if (symbols == nullptr || address.bank > 0xFFFF || address.offset > 0xFFFF) return nullptr;
  return symbols->NameAt(address.bank << 16 | address.offset);
}

// One answer of addr2line, in the GNU layout or as a JSON object. symbols is null when
// the answer names no function.
void PrintAnswer(C_DBGInfoDB& db, const CodeSymbols* symbols, const std::string& input,
                 const TargetAddress& address, const AnswerStyle& style) {
  uint32_t file = 0, line = 0;
  const bool found = db.m_SourceLineTable.GetLineByAddress(address.bank, address.offset, &file,
                                                           &line, nullptr, nullptr,
                                                           nullptr) == DBGINFO_FOUND;
  const char* function =
      style.function || style.json ? FunctionName(db, symbols, address) : nullptr;
  const char* fileName = found ? SourceFileName(db, file) : "??";
  if (!found) line = 0;

  if (style.json) {
    nlohmann::ordered_json answer;
    answer["input"] = input;
    answer["address"] = FormatAddress(address);
    answer["bank"] = address.bank;
    answer["offset"] = address.offset;
    answer["function"] = function != nullptr ? nlohmann::ordered_json(function) : nullptr;
    answer["file"] = found ? nlohmann::ordered_json(fileName) : nullptr;
    answer["line"] = line;
    // Paths and names are bytes of the object file, not necessarily UTF-8.
    const std::string text =
        answer.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    std::printf("%s\n", text.c_str());
    return;
  }
  // Assembled by hand and written at once: this runs for every address of a session.
  std::string text;
  if (style.address) {
    text += FormatAddress(address);
    text += style.pretty ? ": " : "\n";
  }
  if (style.function) {
    text += function != nullptr ? function : "??";
    text += style.pretty ? " at " : "\n";
  }
  text += fileName;
  text += ':';
  char digits[16];
  text.append(digits, std::to_chars(digits, digits + sizeof digits, line).ptr);
  text += '\n';
  std::fwrite(text.data(), 1, text.size(), stdout);
}
}  // namespace

int RunFiles(const Options& options) {
  if (options.arguments.size() != 1) return UsageError("files takes one FILE.ocd");
  Database db = LoadDatabase(options.arguments[0], options.chip);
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
  if (options.arguments.size() != 1) return UsageError("lines takes one FILE.ocd");
  Database db = LoadDatabase(options.arguments[0], options.chip);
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
  LookupOptions lookup;
  std::vector<std::string> flags;
  if (!ParseLookupOptions(options.arguments, lookup, {"-f", "-a", "-p", "--json"}, flags))
    return kExitUsage;
  Database db = LoadForLookup(lookup, options);
  if (!db) return kExitLoadFailed;

  AnswerStyle style;
  style.function = Has(flags, "-f");
  style.address = Has(flags, "-a");
  style.pretty = Has(flags, "-p");
  style.json = Has(flags, "--json");
  // Without the object file's symbol tables only the stab functions name code.
  std::optional<CodeSymbols> symbols;
  if (style.function || style.json) {
    ElfImage image;
    if (ReadObjectFile(lookup.file, options.chip, image)) symbols.emplace(image);
  }
  int status = kExitOk;
  auto answer = [&](const std::string& input) {
    const auto address = ParseAddress(input);
    if (!address) {
      std::fprintf(stderr, "ocdinfo: not an address: '%s'\n", input.c_str());
      status = kExitLoadFailed;
    } else {
      PrintAnswer(*db, symbols ? &*symbols : nullptr, input, *address, style);
    }
  };
  if (!lookup.rest.empty()) {
    for (const std::string& input : lookup.rest) answer(input);
  } else {
    // Answers are written with stdio; the C++ input stream needs no sync with it.
    std::ios::sync_with_stdio(false);
    std::string input;
    while (std::getline(std::cin, input)) {
      if (input.find_first_not_of(" \t\r") != std::string::npos) answer(input);
      // A program that drives the tool as a coprocess waits for each answer before it
      // sends the next address; a batch on stdin has the next lines buffered already and
      // gets its answers in large blocks.
      if (std::cin.rdbuf()->in_avail() <= 0) std::fflush(stdout);
    }
  }
  return status;
}

int RunLine2addr(const Options& options) {
  LookupOptions lookup;
  std::vector<std::string> flags;
  if (!ParseLookupOptions(options.arguments, lookup, {}, flags)) return kExitUsage;
  if (lookup.rest.size() != 1) return UsageError("line2addr takes one SOURCE:LINE");
  const std::string& spec = lookup.rest[0];
  const std::size_t colon = spec.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == spec.size())
    return UsageError("line2addr takes SOURCE:LINE");
  const std::string source = spec.substr(0, colon);
  char* end = nullptr;
  const unsigned long line = std::strtoul(spec.c_str() + colon + 1, &end, 10);
  if (*end != '\0' || line > UINT32_MAX) return UsageError("not a line number: " + spec);

  Database db = LoadForLookup(lookup, options);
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
