// Line-table sections: each maps the bytes of one program-data section, run by run,
// to source lines.
#include <cstring>
#include <string>
#include <unordered_map>

#include "database/SourceFileTable.h"
#include "database/SourceLineTable.h"
#include "loader/ElfLoader.h"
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

LineTableRecord ReadRecord(ByteView records, uint32_t index) {
  const uint64_t at = kLineRecordSize * uint64_t{index};
  return {*records.U32(at), *records.U32(at + 4), *records.U32(at + 8)};
}

// What the handler needs of a file name, worked out once per distinct name.
struct ResolvedName {
  bool readable = false;
  bool hasStabFile = false;
  bool found = false;  // in the source file table
  uint32_t fileIndex = 0;
  bool isC = false;  // the resolved path contains ".c"
};

void ReportSkip(uint32_t section, const char* what) {
  const std::string text = "line table of section " + std::to_string(section) + ": " + what;
  ReportMessage(kMsgError, text.c_str());
}
}  // namespace

uint32_t C_ElfLoader::TargetAddressFromSymbol(uint32_t targetIndex,
                                              const elf::SectionHeader& target) const {
  uint32_t base = target.address;
  // The target's name comes from the strings of the last section.
  const auto name = m_Image.StringAt(m_Image.SectionCount() - 1u, target.name);
  if (!name) return base;
  for (const SymbolTableDescriptor& table : m_SymbolTableDescriptors) {
    const auto symbols = m_Image.View().Sub(table.contentsOffset, table.size);
    const auto strings = m_Image.Contents(table.stringSectionIndex);
    if (!symbols || !strings) continue;
    const uint32_t count = table.size / elf::kSymbolSize;
    for (uint32_t i = 0; i < count; ++i) {
      const auto symbol = ElfImage::SymbolAt(*symbols, i);
      if (!symbol || symbol->sectionIndex != targetIndex) continue;
      if (strings->CString(symbol->name) == name) {
        base = symbol->value;  // a later table's match replaces an earlier one
        break;
      }
    }
  }
  return base;
}

uint32_t C_ElfLoader::LINETAB_Handler(const elf::SectionHeader& lineTable,
                                      const elf::SectionHeader& nameStrings) {
  const uint32_t targetIndex = lineTable.info;
  auto target = *m_Image.Section(targetIndex);
  if (target.address == 0xFFFFFFFF) {
    m_Image.SetSectionAddress(targetIndex, 0);
    target.address = 0;
  }
  const auto records = m_Image.Contents(lineTable);
  const auto names = m_Image.Contents(nameStrings);
  const uint32_t count = static_cast<uint32_t>(records->size() / kLineRecordSize);
  if (records->size() % kLineRecordSize != 0)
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
    return Fail("m_SourceLineTable->NewSection error!");

  std::unordered_map<uint32_t, ResolvedName> resolved;
  auto resolve = [&](uint32_t nameOffset) -> const ResolvedName& {
    auto [it, isNew] = resolved.try_emplace(nameOffset);
    if (!isNew) return it->second;
    ResolvedName& r = it->second;
    const auto name = names->CString(nameOffset);
    if (!name) return r;
    const std::string path = ResolveSourcePath(std::string(*name));
    r.readable = true;
    r.hasStabFile = HasStabFile(path) == 1;
    r.found = m_SourceFileTable->GetFileIndex(path.c_str(), &r.fileIndex) == DBGINFO_FOUND;
    r.isC = path.find(".c") != std::string::npos;
    return r;
  };

  const LineTableRecord first = ReadRecord(*records, 0);
  const ResolvedName& firstName = resolve(first.fileName);
  if (!firstName.readable) {
    ReportSkip(targetIndex, "the file name of its first record cannot be read, skipped");
    return kOk;
  }
  if (!firstName.found) return Fail("m_SourceFileTable->GetFileIndex error!");
  uint32_t currentLine = first.line;
  uint32_t runAddress = base + first.offset;
  uint32_t previousOffset = first.offset;
  uint32_t runSize = 0;
  uint32_t currentFile = firstName.fileIndex;

  for (uint32_t i = 1; i < count; ++i) {
    const LineTableRecord record = ReadRecord(*records, i);
    const ResolvedName& name = resolve(record.fileName);
    if (!name.readable) {
      ReportSkip(targetIndex, ("record " + std::to_string(i) + " has no readable file name").c_str());
      continue;
    }
    const uint32_t pendingFile = currentFile;
    if (name.hasStabFile) continue;  // that source is described by its stab file
    if (!name.found) return Fail("m_SourceFileTable->GetFileIndex error!");
    currentFile = name.fileIndex;
    runSize += record.offset - previousOffset;
    if (record.line == currentLine) {
      previousOffset = record.offset;
      continue;
    }
    if (currentLine != kNoLine)
      m_SourceLineTable->Insert(pendingFile, currentLine, runAddress >> 16, runAddress & 0xFFFF,
                                runSize, name.isC ? 1 : 0);
    runAddress += runSize;
    previousOffset = record.offset;
    runSize = 0;
    currentLine = record.line;
  }

  const uint32_t endOffset = IsFamily(9) ? target.size / 2 : target.size;
  const uint32_t remaining = endOffset - previousOffset;
  runSize += remaining <= kLastRunCap ? remaining : kLastRunCap;
  if (currentLine == kNoLine) return kOk;
  if (m_SourceLineTable->Insert(currentFile, currentLine, runAddress >> 16, runAddress & 0xFFFF,
                                runSize, 0) == nullptr)
    return Fail("m_SourceLineTable->Insert error!");
  return kOk;
}
