// Line-table sections: each maps the bytes of one program-data section, run by run,
// to source lines.
#include <cstring>
#include <string>
#include <unordered_map>

#include "database/SourceFileTable.h"
#include "database/SourceLineTable.h"
#include "loader/ElfLoader.h"
#include "util/ByteCursor.h"
#include "util/MessageReporter.h"

namespace {
constexpr uint64_t kLineRecordSize = 12;
constexpr uint32_t kNoLine = 0xFFFFFFFF;
constexpr uint32_t kAddressFromSymbol = 0x10;  // link bit of a target placed by a symbol
constexpr uint32_t kLastRunCap = 4;

struct LineTableRecord {
  uint32_t offset;
  uint32_t line;
  uint32_t fileName;
};

// Record index of a walk bounded by the number of whole records.
LineTableRecord ReadRecord(ByteView records, uint32_t index) {
  ByteCursor c(records, kLineRecordSize * uint64_t{index});
  LineTableRecord r;
  r.offset = c.U32();
  r.line = c.U32();
  r.fileName = c.U32();
  return r;
}

void ReportSkip(uint32_t section, const char* what) {
  const std::string text = "line table of section " + std::to_string(section) + ": " + what;
  ReportMessage(kMsgError, text.c_str());
}

// The run of bytes of one source line being collected.
struct Run {
  uint32_t line;
  uint32_t address;
  uint32_t previousOffset;
  uint32_t size;
  uint32_t file;  // of the latest record read
};

// One more record of the section: the run goes on while the line stays; a new line
// files the pending run (under the file it began in) and starts the next.
void AdvanceRun(C_SourceLineTable& lines, Run& run, const LineTableRecord& record,
                uint32_t fileIndex, bool endsInC) {
  const uint32_t pendingFile = run.file;
  run.file = fileIndex;
  run.size += record.offset - run.previousOffset;
  run.previousOffset = record.offset;
  if (record.line == run.line) return;
  if (run.line != kNoLine)
    lines.Insert(pendingFile, run.line, run.address >> 16, run.address & 0xFFFF, run.size,
                 endsInC ? 1 : 0);
  run.address += run.size;
  run.size = 0;
  run.line = record.line;
}

}  // namespace

C_ElfLoader::ResolvedName C_ElfLoader::ResolveLineTableName(ByteView names,
                                                            uint32_t nameOffset) const {
  ResolvedName r;
  const auto name = names.CString(nameOffset);
  if (!name) return r;
  const std::string path = ResolveSourcePath(std::string(*name));
  r.readable = true;
  r.hasStabFile = HasStabFile(path) == 1;
  r.found = m_SourceFileTable->GetFileIndex(path.c_str(), &r.fileIndex) == DBGINFO_FOUND;
  r.isC = path.find(".c") != std::string::npos;
  return r;
}

uint32_t C_ElfLoader::TargetAddressFromSymbol(uint32_t targetIndex,
                                              const elf::SectionHeader& target) const {
  uint32_t base = target.address;
  // The target's name comes from the strings of the last section.
  const auto name = m_Image.StringAt(m_Image.SectionCount() - 1u, target.name);
  if (!name) return base;
  for (const SymbolTableDescriptor& table : m_SymbolTableDescriptors) {
    const uint32_t count = table.size / elf::kSymbolSize;
    for (uint32_t i = 0; i < count; ++i) {
      const auto symbol = ElfImage::SymbolAt(table.symbols, i);
      if (!symbol || symbol->sectionIndex != targetIndex) continue;
      if (table.strings.CString(symbol->name) == name) {
        base = symbol->value;  // a later table's match replaces an earlier one
        break;
      }
    }
  }
  return base;
}

Status C_ElfLoader::LINETAB_Handler(const LineTableSection& section) {
  const uint32_t targetIndex = section.targetIndex;
  elf::SectionHeader target = section.target;
  if (target.address == 0xFFFFFFFF) {
    m_Image.SetSectionAddress(targetIndex, 0);
    target.address = 0;
  }
  const ByteView records = section.records;
  const uint32_t count = static_cast<uint32_t>(records.size() / kLineRecordSize);
  if (records.size() % kLineRecordSize != 0)
    ReportSkip(targetIndex, "a partial record at its end is ignored");
  if (count == 0) return kOk;
  if (target.size == 0) {
    ReportSkip(targetIndex, "its target section is empty, skipped");
    return kOk;
  }

  uint32_t base = target.address;
  if ((target.link & kAddressFromSymbol) != 0) base = TargetAddressFromSymbol(targetIndex, target);
  const uint32_t sizeInUnits = IsFamily(9) ? (target.size + 1) / 2 : target.size;
  if (m_SourceLineTable->NewSection(base >> 16, base & 0xFFFF, (base + sizeInUnits - 1) & 0xFFFF) !=
      0)
    return ReportError("m_SourceLineTable->NewSection error!");

  std::unordered_map<uint32_t, ResolvedName> resolved;
  auto resolve = [&](uint32_t nameOffset) -> const ResolvedName& {
    auto [it, isNew] = resolved.try_emplace(nameOffset);
    if (isNew) it->second = ResolveLineTableName(section.names, nameOffset);
    return it->second;
  };

  const LineTableRecord first = ReadRecord(records, 0);
  const ResolvedName& firstName = resolve(first.fileName);
  if (!firstName.readable) {
    ReportSkip(targetIndex, "the file name of its first record cannot be read, skipped");
    return kOk;
  }
  if (!firstName.found) return ReportError("m_SourceFileTable->GetFileIndex error!");
  Run run{first.line, base + first.offset, first.offset, 0, firstName.fileIndex};

  for (uint32_t i = 1; i < count; ++i) {
    const LineTableRecord record = ReadRecord(records, i);
    const ResolvedName& name = resolve(record.fileName);
    if (!name.readable) {
      ReportSkip(targetIndex, ("record " + std::to_string(i) + " has no readable file name").c_str());
      continue;
    }
    if (name.hasStabFile) continue;  // that source is described by its stab file
    if (!name.found) return ReportError("m_SourceFileTable->GetFileIndex error!");
    AdvanceRun(*m_SourceLineTable, run, record, name.fileIndex, name.isC);
  }

  const uint32_t endOffset = IsFamily(9) ? target.size / 2 : target.size;
  const uint32_t remaining = endOffset - run.previousOffset;
  run.size += remaining <= kLastRunCap ? remaining : kLastRunCap;
  if (run.line == kNoLine) return kOk;
  if (m_SourceLineTable->Insert(run.file, run.line, run.address >> 16, run.address & 0xFFFF,
                                run.size, 0) == nullptr)
    return ReportError("m_SourceLineTable->Insert error!");
  return kOk;
}
