#include "database/LineBank.h"

#include <algorithm>

void C_Section::Append(LineRecord* record) {
  m_Records.push_back(record);
  if (m_LinesIndexed) m_Lines.insert(record->line);
}

bool C_Section::HasLine(uint32_t line) {
  if (!m_LinesIndexed) {
    for (const LineRecord* record : m_Records) m_Lines.insert(record->line);
    m_LinesIndexed = true;
  }
  return m_Lines.count(line) != 0;
}

const LineRecord* C_Section::Find(uint32_t offset) const {
  int64_t low = 0, high = static_cast<int64_t>(m_Records.size()) - 1;
  while (low <= high) {
    const int64_t middle = (low + high) / 2;
    const LineRecord* record = m_Records[middle];
    if (offset >= record->offset) {
      if (record->Covers(offset)) return record;
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return nullptr;
}

C_Section* C_Bank::AddSection(uint32_t begin, uint32_t end) {
  // After every section with the same begin.
  const auto at = std::upper_bound(
      m_Sections.begin(), m_Sections.end(), begin,
      [](uint32_t value, const std::unique_ptr<C_Section>& section) { return value < section->m_Begin; });
  auto section = std::make_unique<C_Section>(begin, end);
  m_Current = section.get();
  m_Sections.insert(at, std::move(section));
  return m_Current;
}

const LineRecord* C_Bank::Find(uint32_t offset) const {
  const int64_t count = static_cast<int64_t>(m_Sections.size());
  int64_t low = 0, high = count - 1, middle = 0;
  while (low <= high) {
    middle = (low + high) / 2;
    const C_Section& section = *m_Sections[middle];
    if (offset < section.m_Begin) {
      high = middle - 1;
    } else if (offset <= section.m_End) {
      if (const LineRecord* record = section.Find(offset)) return record;
      break;
    } else {
      low = middle + 1;
    }
  }
  if (count == 0) return nullptr;
  for (int64_t i = middle + 1; i < count && m_Sections[i]->m_Begin <= offset; ++i) {
    if (m_Sections[i]->m_End >= offset)
      if (const LineRecord* record = m_Sections[i]->Find(offset)) return record;
  }
  for (int64_t i = middle - 1; i >= 0; --i) {
    const C_Section& section = *m_Sections[i];
    if (section.m_Begin <= offset && offset <= section.m_End)
      if (const LineRecord* record = section.Find(offset)) return record;
  }
  return nullptr;
}
