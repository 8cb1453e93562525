/*
 * Prints the function table as text, one line per entry, keeping only the entries whose name a
 * regular expression matches anywhere when one is given. RunFunctions compiles the pattern before
 * it loads the database, so a bad pattern is a usage error and the file is never read.
 * PrintFunctions builds the type names once and hands each kept entry to PrintFunction.
 */
#include "FunctionCommands.h"

#include <iostream>

#include "Address.h"
#include "Commands.h"
#include "TypePrinter.h"

namespace {
void PrintFunction(std::ostream& out, C_DBGInfoDB& db, const TypeNames& names,
                   const C_FunctionEntry& f) {
  out << (f.m_Name != nullptr ? f.m_Name : "??") << '(';
  for (std::size_t i = 0; i < f.m_Parameters.size(); ++i) {
    const C_FunctionEntry::Parameter& p = f.m_Parameters[i];
    out << (i == 0 ? "" : ", ") << (p.name != nullptr ? p.name : "?") << ": "
        << TypeName(p.type, names);
  }
  out << ") " << FormatPair(f.m_BeginBank, f.m_BeginOffset) << '-'
      << FormatPair(f.m_EndBank, f.m_EndOffset) << " body "
      << FormatPair(f.m_BodyBeginBank, f.m_BodyBeginOffset) << '-'
      << FormatPair(f.m_BodyEndBank, f.m_BodyEndOffset) << " line " << f.m_Line
      // The frame figures are offsets from the frame base, negative below it.
      << " local " << static_cast<int32_t>(f.m_LocalSize) << " frame "
      << static_cast<int32_t>(f.m_FrameSize) << " flag " << f.m_FrameFlag << " file "
      << f.m_FileIndex << ' ' << SourceFileName(db, f.m_FileIndex) << '\n';
}
}  // namespace

void PrintFunctions(std::ostream& out, C_DBGInfoDB& db, const std::regex* filter) {
  const TypeNames names(db.m_TypeTable);
  for (const auto& group : db.m_FunctionTable.GetGroups())
    for (const C_FunctionEntry* entry : group->m_Entries)
      if (filter == nullptr ||
          std::regex_search(entry->m_Name != nullptr ? entry->m_Name : "", *filter))
        PrintFunction(out, db, names, *entry);
}

int RunFunctions(const Options& options) {
  std::optional<std::regex> filter;
  if (!options.operands.empty()) {
    try {
      filter.emplace(options.operands[0], std::regex::ECMAScript);
    } catch (const std::regex_error& error) {
      return UsageError("not a regular expression: '" + options.operands[0] + "' (" +
                        error.what() + ")");
    }
  }
  Database db = LoadDatabase(options.file, options.chip);
  if (!db) return kExitLoadFailed;
  PrintFunctions(std::cout, *db, filter ? &*filter : nullptr);
  return kExitOk;
}
