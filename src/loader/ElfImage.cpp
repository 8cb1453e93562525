#include "loader/ElfImage.h"

#include <utility>

#include "util/ByteCursor.h"

void ElfImage::Clear() {
  std::vector<uint8_t>().swap(m_Storage);
  m_Buffer.Free();
  m_View = ByteView();
  m_AddressByHeader.clear();
}

void ElfImage::Own(std::vector<uint8_t> bytes) {
  Clear();
  m_Storage = std::move(bytes);
  m_View = ByteView(m_Storage.data(), m_Storage.size());
}

uint8_t* ElfImage::Reserve(uint32_t size) {
  Clear();
  if (m_Buffer.Alloc(size, 0) == 0) return nullptr;
  auto* bytes = static_cast<uint8_t*>(m_Buffer.GetBuffer());
  m_View = ByteView(bytes, size);
  return bytes;
}

void ElfImage::Attach(ByteView bytes) {
  Clear();
  m_View = bytes;
}

uint32_t ElfImage::SectionTableOffset() const {
  return View().U32(elf::kSectionTableOffsetField).value_or(0);
}

uint16_t ElfImage::SectionCount() const {
  return View().U16(elf::kSectionCountField).value_or(0);
}

uint16_t ElfImage::SectionNameIndex() const {
  return View().U16(elf::kSectionNameIndexField).value_or(0);
}

bool ElfImage::SectionTableFits() const {
  return View().Contains(SectionTableOffset(), elf::kSectionHeaderSize * SectionCount());
}

std::optional<elf::SectionHeader> ElfImage::SectionAt(uint64_t headerOffset) const {
  ByteCursor c(View(), headerOffset);
  elf::SectionHeader s;
  s.name = c.U32();
  s.type = c.U32();
  s.flags = c.U32();
  s.address = c.U32();
  s.offset = c.U32();
  s.size = c.U32();
  s.link = c.U32();
  s.info = c.U32();
  c.Skip(elf::kSectionHeaderSize - 32);
  if (!c.Ok()) return std::nullopt;
  if (const auto moved = m_AddressByHeader.find(headerOffset); moved != m_AddressByHeader.end())
    s.address = moved->second;
  return s;
}

std::optional<elf::SectionHeader> ElfImage::Section(uint32_t index) const {
  if (index >= SectionCount()) return std::nullopt;
  return SectionAt(SectionHeaderOffset(index));
}

std::optional<ByteView> ElfImage::Contents(const elf::SectionHeader& section) const {
  return View().Sub(section.offset, section.size);
}

std::optional<ByteView> ElfImage::Contents(uint32_t index) const {
  const auto section = Section(index);
  if (!section) return std::nullopt;
  return Contents(*section);
}

std::optional<std::string_view> ElfImage::StringAt(uint32_t sectionIndex, uint32_t offset) const {
  const auto strings = Contents(sectionIndex);
  if (!strings) return std::nullopt;
  return strings->CString(offset);
}

std::optional<std::string_view> ElfImage::SectionName(const elf::SectionHeader& section) const {
  return StringAt(SectionNameIndex(), section.name);
}

std::optional<elf::Symbol> ElfImage::SymbolAt(ByteView table, uint32_t index) {
  const auto r = table.Record<elf::kSymbolSize>(elf::kSymbolSize * uint64_t{index});
  if (!r) return std::nullopt;
  elf::Symbol s;
  s.name = r->Field<uint32_t, 0>();
  s.value = r->Field<uint32_t, 4>();
  s.size = r->Field<uint32_t, 8>();
  s.info = r->Field<uint8_t, 12>();
  s.other = r->Field<uint8_t, 13>();
  s.sectionIndex = r->Field<uint16_t, 14>();
  return s;
}

void ElfImage::SetSectionAddress(uint32_t index, uint32_t address) {
  if (index < SectionCount()) m_AddressByHeader[SectionHeaderOffset(index)] = address;
}
