#include "loader/ElfLoader.h"

#include <cstring>
#include <string>

#include "database/DBGInfoDB.h"
#include "platform/platform.h"
#include "stab/StabSectionParser.h"
#include "util/Ascii.h"
#include "util/FilePath.h"
#include "util/FileQuery.h"
#include "util/SourceRoot.h"
#include "util/MessageReporter.h"
#include "util/Trace.h"

namespace {
// Calls visit(entry, name, value) for every untyped symbol of every symbol table of
// image, in table order; a name without its NUL inside the strings is absent.
template <typename Visit>
void ForEachLabel(const ElfImage& image, Visit&& visit) {
  const uint16_t count = image.SectionCount();
  for (uint32_t i = 0; i < count; ++i) {
    const auto section = image.Section(i);
    if (!section || section->type != elf::kSymbolTable) continue;
    const auto symbols = image.Contents(*section);
    const auto strings = image.Contents(section->link);
    if (!symbols || !strings) continue;
    const uint32_t entries = section->size / elf::kSymbolSize;
    for (uint32_t e = 1; e < entries; ++e) {
      const auto symbol = ElfImage::SymbolAt(*symbols, e);
      if (!symbol || symbol->Type() != 0) continue;
      if (const auto name = strings->CString(symbol->name)) visit(e, *name, symbol->value);
    }
  }
}

// Damaged sections are skipped with a message; the rest of the file still loads.
void ReportSkippedSection(uint32_t index, const char* what) {
  const std::string text =
      "section " + std::to_string(index) + ": " + what + " lie outside the file, skipped";
  ReportMessage(kMsgError, text.c_str());
}

constexpr uint32_t kLinkNoScope = 32;        // family 6: program data that gets no scope
constexpr uint32_t kFamily6LowestScope = 0x4000;
}  // namespace

SectionKind SectionKindOfName(std::string_view name) {
  if (EqualsIgnoringAsciiCase(name, "ZebDspCODE")) return kSectionDspCode;
  if (EqualsIgnoringAsciiCase(name, "ZebDspDATA")) return kSectionDspData;
  if (StartsWithIgnoringAsciiCase(name, "C_")) return kSectionC;
  return kSectionOrdinary;
}

C_ElfLoader::C_ElfLoader() = default;

C_ElfLoader::~C_ElfLoader() { Reset(); }

void C_ElfLoader::ReleaseImage() {
  m_Image.Clear();
  m_pElfHeader = nullptr;
  std::vector<uint32_t>().swap(m_SectionKinds);
}

void C_ElfLoader::Reset() {
  ReleaseImage();
  m_StabFileReader.reset();
  m_StabParser.reset();
  m_TypeParser.reset();
  m_ScopeTable = nullptr;
  m_FunctionTable = nullptr;
  m_SourceFileTable = nullptr;
  m_SourceLineTable = nullptr;
  m_TypeTable = nullptr;
  m_CodeMemMap = nullptr;
  m_StringTable = nullptr;
  m_LoadReport = nullptr;
}

Status C_ElfLoader::Fail(const char* text) {
  ReportMessage(kMsgError, text);
  Reset();
  return kFail;
}

std::string_view C_ElfLoader::NameOf(const elf::SectionHeader& section) const {
  return m_Image.SectionName(section).value_or(std::string_view());
}

void C_ElfLoader::BindTables(C_DBGInfoDB& db) {
  m_ScopeTable = &db.m_ScopeTable;
  m_FunctionTable = &db.m_FunctionTable;
  m_SourceFileTable = &db.m_SourceFileTable;
  m_SourceLineTable = &db.m_SourceLineTable;
  m_TypeTable = &db.m_TypeTable;
  m_CodeMemMap = &db.m_CodeMemMap;
  m_StringTable = &db.m_StringTable;
  m_LoadReport = &db.m_LoadReport;
  // The two DSP families (3 and 4) have 16-bit characters.
  m_TypeParser = std::make_unique<C_TypeParser>(db.m_TypeTable, db.m_StringTable,
                                                IsFamily(3) || IsFamily(4));
  m_StabParser = std::make_unique<C_StabSectionParser>(db, *m_TypeParser, m_DefaultMemSpace,
                                                       m_DeferredGlobalSymbols);
  m_StabFileReader = std::make_unique<C_StabFileReader>(db, m_LabelValues);
}

Status C_ElfLoader::Load(const std::string& path, C_DBGInfoDB& db) {
  BindTables(db);
  const int32_t length = QueryFileLength(path);
  if (length < 0) return Fail("Input file not exist!");
  if (LoadELF(path, 0, static_cast<uint32_t>(length)) != kOk) return Fail("LoadELF error!");
  return LoadSections(path);
}

Status C_ElfLoader::LoadFromMemory(ByteView image, const std::string& path, C_DBGInfoDB& db) {
  BindTables(db);
  ReleaseImage();
  if (image.size() < sizeof elf::kMagic ||
      std::memcmp(image.data(), elf::kMagic, sizeof elf::kMagic) != 0) {
    ReportMessage(kMsgError, "No debug information");
    return Fail("LoadELF error!");
  }
  m_Image.Attach(image);
  if (AcceptImage() != kOk) return Fail("LoadELF error!");
  return LoadSections(path);
}

Status C_ElfLoader::AcceptImage() {
  // The header fields that every later step reads end at byte 56.
  if (m_Image.View().size() < elf::kHeaderSize) {
    ReportMessage(kMsgError, "file too short for an object file header");
    Reset();
    return kFail;
  }
  m_SymbolTableDescriptors.clear();
  m_pElfHeader = m_Image.View().data();
  return kOk;
}

Status C_ElfLoader::LoadSections(const std::string& path) {
  const uint16_t count = m_Image.SectionCount();
  if (count == 0) return Fail("this file has no sections!");
  // Every later walk reads section headers by index: they must all be in the image.
  if (!m_Image.SectionTableFits()) return Fail("section header table lies outside the file!");

  m_SectionOffsets.clear();
  m_SectionAddresses.clear();
  for (uint32_t i = 0; i < count; ++i) {
    const auto section = m_Image.Section(i);
    m_SectionOffsets.push_back(section ? section->offset : 0);
    m_SectionAddresses.push_back(section ? section->address : 0);
  }
  m_LabelValues.clear();  // made again when this program has stab files
  TraceLabels();
  m_ScopeTable->AddScope(0, 0, DBGINFO_OPEN_END, DBGINFO_OPEN_END, 0);
  // Failures inside the passes are reported by them; the database keeps what was
  // entered and the load still succeeds.
  C_FunctionTable& functions = *m_FunctionTable;  // a failing pass forgets the tables
  (void)LoadStabFiles(path);
  (void)ProcessSections(path);
  // Every named function can be found by name, also those of the stab sections, which
  // file them by address only; names entered first (the stab files') keep priority.
  functions.IndexAllNames();
  m_Image.Clear();
  m_pElfHeader = nullptr;
  return kOk;
}

Status C_ElfLoader::InitialTypeTable() {
  return m_TypeParser != nullptr ? m_TypeParser->InitialTypeTable() : kFail;
}

Status C_ElfLoader::PROGBITS_Stab_Handler(ByteView records, ByteView strings,
                                          uint32_t sectionIndex) {
  return m_StabParser != nullptr
             ? m_StabParser->PROGBITS_Stab_Handler(records, strings, sectionIndex)
             : kFail;
}

uint32_t C_ElfLoader::LoadStabFiles(const std::string& path) {
  if (m_StabFileReader == nullptr) return 0;
  // The label index costs a pass over every label: only a program with stab files needs it.
  if (m_LabelValues.empty() && !C_StabFileReader::GetStabFileList(path).empty()) IndexLabels();
  return m_StabFileReader->LoadStabFiles(path);
}

Status C_ElfLoader::ParseStabString(uint8_t recordType, uint16_t desc, uint32_t value,
                                    const char* string) {
  return m_StabParser != nullptr ? m_StabParser->ParseStabString(recordType, desc, value, string)
                                 : kFail;
}

C_Type* C_ElfLoader::ParseType(const char* name, const char*& cursor, C_Type** out) {
  if (out != nullptr) *out = nullptr;
  return m_TypeParser != nullptr ? m_TypeParser->ParseType(name, cursor, out) : nullptr;
}

C_Type* C_ElfLoader::BoundType(int32_t key) const {
  return m_TypeParser != nullptr ? m_TypeParser->BoundType(key) : nullptr;
}

void C_ElfLoader::IndexLabels() {
  m_LabelValues.clear();
  ForEachLabel(m_Image, [this](uint32_t, std::string_view name, uint32_t value) {
    m_LabelValues.emplace(name, value);
  });
}

void C_ElfLoader::TraceLabels() const {
  if (!platform::DebugOutputActive()) return;
  ForEachLabel(m_Image, [](uint32_t entry, std::string_view name, uint32_t value) {
    TraceLine("%u : %s , 0x%x \n", entry, name.data(), value);
  });
}

void C_ElfLoader::AddCodeSectionScope(const elf::SectionHeader& section, bool trace) {
  const uint32_t begin = section.address;
  const uint32_t end =
      IsFamily(9) ? section.address + section.size / 2 - 1 : section.address + section.size - 1;
  C_Scope* scope = m_ScopeTable->AddScope(begin >> 16, begin & 0xFFFF, end >> 16, end & 0xFFFF, 0);
  if (trace) TraceLine("addr, ASM beg =0x%x, end=0x%x\n", begin & 0xFFFF, end & 0xFFFF);
  if (scope != nullptr) m_ModuleMap[section.info].push_back(scope);
}

Status C_ElfLoader::RegisterLineTableNames(uint32_t sectionIndex) {
  const auto names = m_Image.Contents(sectionIndex);
  if (!names) {
    ReportSkippedSection(sectionIndex, "line-table file names");
    return kOk;
  }
  for (uint64_t pos = 0; pos < names->size();) {
    const auto name = names->CString(pos);
    if (!name) break;  // the last name has no NUL inside the section: absent
    pos += name->size() + 1;
    const char* pooled = m_StringTable->AllocString(ResolveSourcePath(std::string(*name)).c_str());
    if (pooled == nullptr) return Fail("m_StringTable->AllocMemory error!");
    if (HasStabFile(pooled) == 1) continue;  // described by its assembler stab file
    const uint32_t index = m_SourceFileTable->AddFile(pooled);
    m_LoadReport->recordedSourceNames.emplace(index, *name);
    TraceLine("file table : %u, %s\n", index, pooled);
    if (m_SourceLineTable->AddFileLineTable() != 1)
      return Fail("m_SourceLineTable->AddFileLineTable error!");
  }
  return kOk;
}

void C_ElfLoader::ClassifySections() {
  const uint16_t count = m_Image.SectionCount();
  m_SectionKinds.assign(count, kSectionOrdinary);
  for (uint32_t i = 0; i < count; ++i) {
    const auto section = m_Image.Section(i);
    m_SectionKinds[i] = section ? SectionKindOfName(NameOf(*section)) : kSectionOrdinary;
    if (m_SectionKinds[i] == kSectionC) m_CSectionList.push_back(i);
  }
}

Status C_ElfLoader::ProcessSections(const std::string& path) {
  if (InitialTypeTable() != kOk) return Fail("InitialTypeTable error!");
  const uint16_t count = m_Image.SectionCount();
  m_LineNameMarks.assign(count, 0);

  for (uint32_t i = 0; i < count; ++i) {
    const auto section = m_Image.Section(i);
    if (!section) continue;
    if (section->type == elf::kLineTable && section->link < count) m_LineNameMarks[section->link] = 1;
    if (!IsFamily(6) && section->type == elf::kProgramData && section->size != 0)
      AddCodeSectionScope(*section, true);
  }

  for (uint32_t i = 0; i < count; ++i)
    if (m_LineNameMarks[i] == 1 && RegisterLineTableNames(i) != kOk) return kFail;

  ClassifySections();

  if (IsFamily(6)) {
    for (uint32_t i = 0; i < count; ++i) {
      const auto section = m_Image.Section(i);
      if (section && section->type == elf::kProgramData && section->size != 0 &&
          section->link != kLinkNoScope && m_SectionKinds[i] != kSectionC &&
          section->address >= kFamily6LowestScope)
        AddCodeSectionScope(*section, false);
    }
  }

  for (uint32_t i = 0; i < count; ++i) {
    if (Dispatcher(m_Image.SectionHeaderOffset(i), i) != kOk) {
      ReportMessage(kMsgErrorNumber, "Dispatcher error in section ", static_cast<int>(i));
      Reset();
      return kFail;
    }
  }

  // A failed import has reset the loader: the tables are gone, and the deferred symbols
  // are not entered.
  if (ImportIniSymbols(path) != kOk) {
    Reset();
    return kFail;
  }

  if (IsFamily(6)) {
    for (const auto& symbol : m_StabParser->DeferredStabSymbols())
      m_ScopeTable->AddGlobalSymbol(*symbol);
    for (const auto& symbol : m_DeferredGlobalSymbols) m_ScopeTable->AddGlobalSymbol(*symbol);
  }
  return kOk;
}

Status C_ElfLoader::Dispatcher(uint64_t headerOffset, uint32_t sectionIndex) {
  const auto section = m_Image.SectionAt(headerOffset);
  if (!section) return kOk;
  switch (section->type) {
    case elf::kProgramData:
      return DispatchStab(*section, sectionIndex);
    case elf::kSymbolTable:
      return DispatchSymbolTable(*section, sectionIndex);
    case elf::kLineTable:
      return DispatchLineTable(*section, sectionIndex);
    default:
      return kOk;
  }
}

Status C_ElfLoader::DispatchStab(const elf::SectionHeader& section, uint32_t sectionIndex) {
  if (!StartsWithIgnoringAsciiCase(NameOf(section), ".stab")) return kOk;
  const auto records = m_Image.Contents(section);
  const auto strings = m_Image.Contents(section.info);
  if (!records || !strings) {
    ReportSkippedSection(sectionIndex, "stab records or their strings");
    return kOk;
  }
  if (PROGBITS_Stab_Handler(*records, *strings, sectionIndex) != kOk)
    return Fail("PROGBITS_Stab_Handler error!");
  return kOk;
}

Status C_ElfLoader::DispatchSymbolTable(const elf::SectionHeader& section, uint32_t sectionIndex) {
  const auto symbols = m_Image.Contents(section);
  const auto strings = m_Image.Contents(section.link);
  if (section.link >= m_SectionOffsets.size() || !symbols || !strings) {
    ReportSkippedSection(sectionIndex, "symbol table or its strings");
    return kOk;
  }
  m_SymbolTableDescriptors.push_back(
      {section.offset, section.size, m_SectionOffsets[section.link], *symbols, *strings});
  if (SYMTAB_Handler(*symbols, *strings) != kOk) return Fail("SYMTAB_Handler error!");
  return kOk;
}

Status C_ElfLoader::DispatchLineTable(const elf::SectionHeader& section, uint32_t sectionIndex) {
  const auto target = m_Image.Section(section.info);
  if (!target || target->type != elf::kProgramData) return kOk;
  if (section.info < m_SectionKinds.size() && m_SectionKinds[section.info] == kSectionC)
    return kOk;
  const auto records = m_Image.Contents(section);
  const auto names = m_Image.Contents(section.link);
  if (!records || !names) {
    ReportSkippedSection(sectionIndex, "line table or its file names");
    return kOk;
  }
  // The first record's file name, as written (not resolved).
  if (const auto nameOffset = records->U32(8)) {
    if (const auto name = names->CString(*nameOffset);
        name && HasStabFile(std::string(*name)) == 1)
      return kOk;
  }
  if (LINETAB_Handler({section.info, *target, *records, *names}) != kOk)
    return Fail("LINETAB_Handler error!");
  return kOk;
}

int C_ElfLoader::HasStabFile(const std::string& path) const {
  const auto cached = m_StabFileCache.find(path);
  if (cached != m_StabFileCache.end()) return cached->second;
  const FilePath parts = FilePath::Split(path);
  const int exists =
      platform::FileExists(FilePath::Make(parts.drive, parts.dir, parts.name, ".stab")) ? 1 : 0;
  m_StabFileCache.emplace(path, exists);
  return exists;
}

const std::string& C_ElfLoader::SourceRootFolder() const {
  if (!m_SourceRootKnown) {
    m_SourceRoot = SourceRoot();
    m_SourceRootKnown = true;
  }
  return m_SourceRoot;
}

std::string C_ElfLoader::ResolveSourcePath(const std::string& name) const {
  const FilePath parts = FilePath::Split(name);
  if (!parts.drive.empty() || platform::IsRootedPath(name)) return name;
  const std::string& base = SourceRootFolder();
  if (parts.name == "kvxkernel")
    return base + "include" + platform::PathSeparator() + "kvxkernel.kvx";
  return base + parts.dir + parts.name + parts.ext;
}
