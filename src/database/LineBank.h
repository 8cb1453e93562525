// The address side of the line table: a bank holds sections sorted by begin offset,
// a section holds its line records in filing (ascending offset) order.
#ifndef DBGINFO_DATABASE_LINEBANK_H
#define DBGINFO_DATABASE_LINEBANK_H

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "database/LineRecord.h"

class C_Section {
 public:
  C_Section(uint32_t begin, uint32_t end) : m_Begin(begin), m_End(end) {}
  virtual ~C_Section() = default;

  void Append(LineRecord* record);
  bool HasLine(uint32_t line);
  // The record covering offset (binary search over the records), or null.
  const LineRecord* Find(uint32_t offset) const;

  uint32_t m_Begin;
  uint32_t m_End;  // inclusive; 0xFFFFFFFF while the section is open
  std::vector<LineRecord*> m_Records;

 private:
  // Line numbers filed here, so that a first-only insertion does not scan the section;
  // made by the first question (most sections are never asked) and kept from then on.
  std::unordered_set<uint32_t> m_Lines;
  bool m_LinesIndexed = false;
};

class C_Bank {
 public:
  explicit C_Bank(uint32_t number) : m_Number(number) {}
  virtual ~C_Bank() = default;

  // Inserts a new section after the last one whose begin is not above begin and
  // makes it current.
  C_Section* AddSection(uint32_t begin, uint32_t end);
  // The record covering offset: the binary search's section first, then the later
  // sections, then the earlier ones (sections may nest and overlap).
  const LineRecord* Find(uint32_t offset) const;

  uint32_t m_Number;
  std::vector<std::unique_ptr<C_Section>> m_Sections;
  C_Section* m_Current = nullptr;
};

#endif
