#include "ini/CUIniFile.h"

#include <charconv>
#include <cstdio>
#include <new>

#include "ini/EncryptNewPC1.h"
#include "platform/platform.h"
#include "util/FilePath.h"

namespace {
constexpr const char* kErrorCaption = "Error";
// Where the missing-section text says it comes from; kept as the library has always
// printed it.
constexpr const char* kNoSectionOrigin = "CUIniFile.cpp:311";

std::string_view Text(const char* text) { return text != nullptr ? text : std::string_view(); }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimLeft(std::string_view text, bool (*drop)(char)) {
  while (!text.empty() && drop(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view TrimRight(std::string_view text, bool (*drop)(char)) {
  while (!text.empty() && drop(text.back())) text.remove_suffix(1);
  return text;
}

// A line without its comment and the newlines, tabs and blanks around it. Its text ends
// at a NUL byte, as it would in a C string.
std::string_view CleanLine(std::string_view line) {
  line = line.substr(0, line.find('\0'));
  const std::size_t semicolon = line.find(';');
  if (semicolon == 0) return std::string_view();
  line = line.substr(0, semicolon);
  auto blankOrNewline = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
  return TrimRight(TrimLeft(line, blankOrNewline), blankOrNewline);
}

bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A decimal string-to-integer conversion: leading white space, a sign, digits up to the
// first other character; 0 without digits; out of range clamped to the 32-bit limits.
int32_t ToInt(std::string_view text) {
  text = TrimLeft(text, IsCSpace);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    if (value > INT64_C(1) << 32) break;  // already out of range
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// A string-to-double conversion that ignores the process locale: the decimal point is
// always '.'. 0 when nothing converts.
double ToDouble(std::string_view text) {
  text = TrimLeft(text, IsCSpace);
  if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+')
    text.remove_prefix(1);
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() ? value : 0.0;
}

// "%e" without the process locale: six decimals and an exponent of two digits or more.
std::string FormatDouble(double value) {
  char buffer[64];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 6);
  return error == std::errc() ? std::string(buffer, end) : std::string();
}

bool ReadPlainFile(const char* path, std::string& text) {
  CipherFile file;
  if (!file.OpenRead(path) || file.Remaining() > text.max_size()) return false;
  text.resize(static_cast<std::size_t>(file.Remaining()));
  return file.Read(text.data(), text.size());
}
}  // namespace

C_CUIniFile::~C_CUIniFile() = default;

void C_CUIniFile::Release() { delete this; }

const char* C_CUIniFile::GetIniPath() { return m_Path.c_str(); }

void C_CUIniFile::SetIniPath(const char* path) { m_Path = Text(path); }

void C_CUIniFile::SetError(uint32_t code, const std::string& section, const std::string& key,
                           const std::string& value) {
  m_LastError = code;
  m_ErrorSection = section;
  m_ErrorKey = key;
  m_ErrorValue = value;
}

uint32_t C_CUIniFile::GetLastError() { return m_LastError; }

const char* C_CUIniFile::GetErrorText() {
  const std::string file = "'" + m_Path + "'";
  switch (m_LastError) {
    case kIniNoSection:
      m_ErrorText = "Unable to locate specified section [" + m_ErrorSection + "]\nin file " + file;
      break;
    case kIniNoKey:
      m_ErrorText = "Unable to locate specified label '" + m_ErrorKey + "' of section [" +
                    m_ErrorSection + "]\nin file " + file;
      break;
    case kIniNotAFile:
    case kIniNotADirectory:
      m_ErrorText =
          std::string(m_LastError == kIniNotAFile ? "Key value is not an existing file: '"
                                                  : "Key value is not an existing directory: '") +
          m_Path + ":[" + m_ErrorSection + "][" + m_ErrorKey + "]=" + m_ErrorValue + "'";
      break;
    default:
      m_ErrorText = "No error.";
      break;
  }
  return m_ErrorText.c_str();
}

std::string C_CUIniFile::Folder() const {
  const FilePath parts = FilePath::Split(m_Path);
  return parts.drive + parts.dir;
}

std::string C_CUIniFile::ResolvePath(const std::string& value) const {
  const bool rooted = platform::IsRootedPath(value) ||
                      (!value.empty() && (value.front() == '/' || value.front() == '\\'));
  return rooted ? value : Folder() + value;
}

int32_t C_CUIniFile::FindSection(const char* section) {
  const std::string name(Text(section));
  const auto found = m_SectionIndex.find(name);
  if (found == m_SectionIndex.end()) {
    SetError(kIniNoSection, name);
    return -1;
  }
  m_LastError = kIniNoError;
  return found->second->index;
}

int32_t C_CUIniFile::AddSection(const std::string& name) {
  const auto found = m_SectionIndex.find(name);
  if (found != m_SectionIndex.end()) return found->second->index;
  auto section = std::make_unique<Section>();
  section->name = name;
  section->index = static_cast<int32_t>(m_Sections.size());
  m_SectionIndex.emplace(name, section.get());
  m_Sections.push_back(std::move(section));
  return m_Sections.back()->index;
}

IniKeyRecord* C_CUIniFile::FindKeyAt(int32_t sectionIndex, const char* key) {
  if (sectionIndex < 0 || static_cast<std::size_t>(sectionIndex) >= m_Sections.size()) {
    SetError(kIniNoSection, "Section Index(" + std::to_string(sectionIndex) + ")");
    return nullptr;
  }
  const Section& section = *m_Sections[static_cast<std::size_t>(sectionIndex)];
  IniKeyRecord* record = section.keys.FindKey(Text(key));
  if (record == nullptr)
    SetError(kIniNoKey, section.name, std::string(Text(key)));
  else
    m_LastError = kIniNoError;
  return record;
}

uint32_t C_CUIniFile::ReadValue(const char* section, const char* key, std::string& out,
                                uint32_t check, uint32_t reportMode) {
  out.clear();
  const std::string sectionName(Text(section));
  const std::string keyName(Text(key));
  const auto found = m_SectionIndex.find(sectionName);
  if (found == m_SectionIndex.end()) {
    HandleMessage(kErrorCaption, "No section [" + sectionName + "] found!" + kNoSectionOrigin,
                  reportMode);
    SetError(kIniNoSection, sectionName);
    return 0;
  }
  const IniKeyRecord* record = found->second->keys.FindKey(keyName);
  if (record == nullptr) {
    SetError(kIniNoKey, sectionName, keyName);
    return 0;
  }
  const std::string value = record->value.value_or(std::string());
  if (check == kIniCheckNone) {
    out = value;
    m_LastError = kIniNoError;
    return 1;
  }
  const std::string path = ResolvePath(value);
  if (check == kIniCheckFile && (!platform::FileExists(path) || platform::IsDirectory(path))) {
    SetError(kIniNotAFile, sectionName, keyName, value);
    return 0;
  }
  if (check == kIniCheckDirectory && !platform::IsDirectory(path)) {
    SetError(kIniNotADirectory, sectionName, keyName, value);
    return 0;
  }
  out = path;
  m_LastError = kIniNoError;
  return 1;
}

const char* C_CUIniFile::GetString(const char* section, const char* key, uint32_t check,
                                   uint32_t reportMode) {
  return ReadValue(section, key, m_Value, check, reportMode) ? m_Value.c_str() : nullptr;
}

const IniStringList* C_CUIniFile::GetStringList(const char* section, const char* prefix,
                                                uint32_t check, uint32_t reportMode) {
  m_List.clear();
  for (uint32_t n = 1;; ++n) {
    const std::string key = std::string(Text(prefix)) + std::to_string(n);
    std::string value;
    if (ReadValue(section, key.c_str(), value, check, reportMode)) {
      m_List.push_back(std::move(value));
      continue;
    }
    if (m_LastError == kIniNoSection || m_LastError == kIniNoKey) break;
    // A value that fails its check is reported and skipped.
    HandleMessage(kErrorCaption, GetErrorText(), reportMode);
  }
  return m_List.empty() ? nullptr : &m_List;
}

int32_t C_CUIniFile::GetInt(const char* section, const char* key, int32_t fallback) {
  std::string value;
  return ReadValue(section, key, value, kIniCheckNone, kReportNothing) ? ToInt(value) : fallback;
}

double C_CUIniFile::GetDouble(const char* section, const char* key, double fallback) {
  std::string value;
  return ReadValue(section, key, value, kIniCheckNone, kReportNothing) ? ToDouble(value) : fallback;
}

uint32_t C_CUIniFile::SetString(const char* section, const char* key, const char* value,
                                uint32_t create, uint32_t relativeToFile, uint32_t) {
  int32_t index = FindSection(section);
  if (index < 0) {
    if (!create) return 0;
    index = AddSection(std::string(Text(section)));
  }
  std::string stored(Text(value));
  if (relativeToFile) {
    const std::string folder = Folder();
    const bool inFolder = !folder.empty() && stored.compare(0, folder.size(), folder) == 0;
    stored = (inFolder ? stored.substr(folder.size()) : stored) + "," + stored;
  }
  IniKeyRecord* record = FindKeyAt(index, key);
  if (record != nullptr)
    record->value = std::move(stored);
  else if (!create ||
           m_Sections[static_cast<std::size_t>(index)]->keys.AddKey(Text(key), stored) == nullptr)
    return 0;
  m_LastError = kIniNoError;
  return 1;
}

uint32_t C_CUIniFile::SetStringList(const char* section, const char* prefix,
                                    const IniStringList& list, uint32_t create,
                                    uint32_t relativeToFile, uint32_t unused) {
  const std::string base(Text(prefix));
  std::size_t n = 1;
  for (; n <= list.size(); ++n) {
    const std::string key = base + std::to_string(n);
    if (!SetString(section, key.c_str(), list[n - 1].c_str(), create, relativeToFile, unused))
      return 0;
  }
  // Keys left from a longer list go.
  while (DeleteKey(section, (base + std::to_string(n)).c_str())) ++n;
  return 1;
}

uint32_t C_CUIniFile::SetInt(const char* section, const char* key, int32_t value, uint32_t create) {
  return SetString(section, key, std::to_string(value).c_str(), create, 0, 0);
}

uint32_t C_CUIniFile::SetDouble(const char* section, const char* key, double value,
                                uint32_t create) {
  return SetString(section, key, FormatDouble(value).c_str(), create, 0, 0);
}

uint32_t C_CUIniFile::GetSectionCount() { return static_cast<uint32_t>(m_Sections.size()); }

const char* C_CUIniFile::GetSectionName(int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= m_Sections.size()) return nullptr;
  return m_Sections[static_cast<std::size_t>(index)]->name.c_str();
}

uint32_t C_CUIniFile::DeleteKey(const char* section, const char* key) {
  IniKeyRecord* record = FindKeyAt(FindSection(section), key);
  if (record == nullptr) return 0;
  record->value.reset();
  return 1;
}

uint32_t C_CUIniFile::DeleteSection(const char* section) {
  const int32_t index = FindSection(section);
  if (index < 0) return 0;
  m_SectionIndex.erase(m_Sections[static_cast<std::size_t>(index)]->name);
  m_Sections.erase(m_Sections.begin() + index);
  for (std::size_t i = static_cast<std::size_t>(index); i < m_Sections.size(); ++i)
    m_Sections[i]->index = static_cast<int32_t>(i);
  return 1;
}

const char* C_CUIniFile::GetKeyName(const char* section, int32_t n) {
  const auto found = m_SectionIndex.find(std::string(Text(section)));
  if (found == m_SectionIndex.end()) return nullptr;
  C_IniSymbolTab& keys = found->second->keys;
  if (n < 0 || static_cast<uint32_t>(n) >= keys.GetCount()) return nullptr;
  void* element = keys.First();
  for (int32_t i = 0; i < n && element != nullptr; ++i) element = keys.Next();
  return element != nullptr ? static_cast<IniKeyRecord*>(element)->key.c_str() : nullptr;
}

bool C_CUIniFile::Load() { return LoadFrom(m_Path.c_str()); }

bool C_CUIniFile::LoadFrom(const char* path) {
  if (path == nullptr) return false;
  try {
    std::string text;
    C_EncryptNewPC1 cipher;
    switch (cipher.DecryptToMemory(path, CipherSettings::Process().iniPassword.c_str(), text)) {
      case kEncryptOk:
        m_Decrypted = true;
        break;
      case kEncryptNotEncrypted:
        // A newer header that does not read under this installation's cipher values is
        // still no text.
        if (!ReadPlainFile(path, text) ||
            text.compare(0, sizeof C_EncryptNewPC1::kMagic, C_EncryptNewPC1::kMagic,
                         sizeof C_EncryptNewPC1::kMagic) == 0)
          return false;
        break;
      default:
        return false;
    }
    LoadText(text);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void C_CUIniFile::LoadText(std::string_view text) {
  Section* current = nullptr;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
    // Files are read in binary: a line ending of CR LF ends the line as LF does.
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    ParseLine(line, current);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
}

void C_CUIniFile::ParseLine(std::string_view line, Section*& current) {
  line = CleanLine(line);
  if (line.empty()) return;
  if (line.front() == '[' && line.back() == ']') {
    const std::string_view name =
        TrimRight(TrimLeft(line, [](char c) { return c == '['; }), [](char c) { return c == ']'; });
    current = m_Sections[static_cast<std::size_t>(AddSection(std::string(name)))].get();
    return;
  }
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos || current == nullptr) return;
  const std::string_view key = TrimRight(line.substr(0, equals), IsBlank);
  const std::string_view value = TrimLeft(line.substr(equals + 1), IsBlank);
  // The last value wins; the key keeps its first spelling.
  if (IniKeyRecord* record = current->keys.FindKey(key))
    record->value = std::string(value);
  else
    current->keys.AddKey(key, value);
}

bool C_CUIniFile::Save() {
  if (m_Decrypted) return false;
  std::FILE* file = std::fopen(m_Path.c_str(), "w");
  if (file == nullptr) return false;
  for (const auto& section : m_Sections) {
    std::fprintf(file, "[%s]\n", section->name.c_str());
    if (section->keys.GetCount() == 0) continue;
    section->keys.ForEachElement([file](const void* element) {
      const auto* record = static_cast<const IniKeyRecord*>(element);
      if (record->value)
        std::fprintf(file, "%s = %s\n", record->key.c_str(), record->value->c_str());
    });
    std::fputs("\n", file);
  }
  const bool written = std::ferror(file) == 0;
  return std::fclose(file) == 0 && written;
}
