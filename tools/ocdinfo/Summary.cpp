// ocdinfo summary: chip family, sections, and the size of every table.
#include <cinttypes>
#include <cstdio>

#include "Commands.h"
#include "loader/ChipFamily.h"
#include "loader/ElfImage.h"

namespace {
void PrintSections(const ElfImage& image) {
  // The table is printed even when it has no rows.
  std::printf("sections: %u\n", image.SectionCount());
  std::printf("  %5s %-24s %5s %10s %10s %5s %5s\n", "index", "name", "type", "address", "size",
              "link", "info");
  for (uint32_t i = 0; i < image.SectionCount(); ++i) {
    const auto section = image.Section(i);
    // A header that lies outside the file still gets its own row, so the indexes in the listing
    // stay those of the section table.
    if (!section) {
      std::printf("  %5u (header outside the file)\n", i);
      continue;
    }
    // A section whose name cannot be read from the string table shows as "?".
    const std::string name(image.SectionName(*section).value_or("?"));
    std::printf("  %5u %-24s %5u 0x%08" PRIx32 " 0x%08" PRIx32 " %5u %5u\n", i, name.c_str(),
                section->type, section->address, section->size, section->link, section->info);
  }
}

// What the load read besides the object file.
void PrintReport(const LoadReport& report) {
  std::printf("stab files: %zu\n", report.stabFiles.size());
  for (const LoadReport::StabFile& file : report.stabFiles)
    std::printf("  %s: %u directives\n", file.path.c_str(), file.directives);
  std::printf("skipped stab records: %u\n", report.skippedRecords);
  // Only the first skipped record is kept as text; the count covers all of them.
  if (report.skippedRecords != 0) std::printf("  first: %s\n", report.firstSkipped.c_str());
  if (report.symbolFile.empty())
    std::printf("symbol file: none\n");
  else
    std::printf("symbol file: %s: %u symbols\n", report.symbolFile.c_str(),
                report.symbolsImported);
}

// Counts root, its siblings and everything nested under them, with a stack instead of recursion.
// Null child and sibling links are pushed as well and skipped when popped. The order of visits
// does not matter, since only totals are kept.
void CountScopes(const C_Scope* scope, std::size_t& scopes, std::size_t& symbols) {
  std::vector<const C_Scope*> pending{scope};
  while (!pending.empty()) {
    const C_Scope* s = pending.back();
    pending.pop_back();
    if (s == nullptr) continue;
    ++scopes;
    symbols += s->SymbolCount();
    pending.push_back(s->m_FirstChild);
    pending.push_back(s->m_NextSibling);
  }
}
}  // namespace

int RunSummary(const Options& options) {
  const std::string& path = options.file;
  Database db = LoadDatabase(path, options.chip);
  if (!db) return kExitLoadFailed;

  const int32_t family = ClassifyChip(options.chip.c_str());
  std::printf("file: %s\n", path.c_str());
  std::printf("chip: %s (family %d)\n", options.chip.c_str(), family);

  // The same object file the library read, listed from its section headers.
  ElfImage image;
  // When the object file cannot be read, the sections listing is left out and no error is printed;
  // the tables are still listed.
  if (ReadObjectFile(path, options.chip, image)) PrintSections(image);

  std::size_t files = 0;
  // The list ends at a null entry, like the one FindSourceFiles walks.
  for (const char* const* name = db->m_SourceFileTable.GetFileList(); *name != nullptr; ++name)
    ++files;
  std::size_t scopes = 0, symbols = 0;
  // The counters start at zero here, because CountScopes only adds to them.
  CountScopes(db->m_ScopeTable.Root(), scopes, symbols);
  std::printf("tables:\n");
  std::printf("  source files: %zu\n", files);
  std::printf("  per-file line tables: %d\n", db->m_SourceLineTable.GetFileTableCount());
  std::printf("  line records: %zu\n", db->m_SourceLineTable.RecordCount());
  std::printf("  functions: %u\n", db->m_FunctionTable.GetCount());
  std::printf("  scopes: %zu\n", scopes);
  std::printf("  symbols: %zu\n", symbols);
  std::printf("  types: %u\n", db->m_TypeTable.GetCount());
  PrintReport(db->m_LoadReport);
  return kExitOk;
}
