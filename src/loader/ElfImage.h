// The object file read whole into memory, and the layouts of its header, section
// headers and symbol entries. Every read goes through a bounds-checked ByteView: a
// header, section, symbol or string that does not lie inside the image is absent.
#ifndef DBGINFO_LOADER_ELFIMAGE_H
#define DBGINFO_LOADER_ELFIMAGE_H

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "memory/HeapMem.h"
#include "util/ByteView.h"

namespace elf {
constexpr uint8_t kMagic[4] = {0x7F, 'E', 'L', 'F'};
// This variant keeps its header fields 4 bytes later than a standard 32-bit ELF.
constexpr uint64_t kSectionTableOffsetField = 36;
constexpr uint64_t kSectionCountField = 52;
constexpr uint64_t kSectionNameIndexField = 54;
constexpr uint64_t kHeaderSize = 56;
constexpr uint64_t kSectionHeaderSize = 40;
constexpr uint64_t kSymbolSize = 16;

constexpr uint32_t kProgramData = 1;
constexpr uint32_t kSymbolTable = 2;
constexpr uint32_t kLineTable = 25;

constexpr uint16_t kUndefinedSection = 0;
constexpr uint16_t kAbsoluteSection = 0xFFF1;
constexpr uint16_t kCommonSection = 0xFFF2;
constexpr uint16_t kNoSection = 0xFFFF;

struct SectionHeader {
  uint32_t name = 0;
  uint32_t type = 0;
  uint32_t flags = 0;
  uint32_t address = 0;
  uint32_t offset = 0;
  uint32_t size = 0;
  uint32_t link = 0;
  uint32_t info = 0;
};

struct Symbol {
  uint32_t name = 0;
  uint32_t value = 0;
  uint32_t size = 0;
  uint8_t info = 0;
  uint8_t other = 0;
  uint16_t sectionIndex = 0;
  uint8_t Type() const { return info & 0x0F; }
  uint8_t Binding() const { return info >> 4; }
};
}  // namespace elf

// The image is read-only: it views either bytes of its own (read from the file) or
// bytes that the caller keeps alive for the load.
class ElfImage {
 public:
  bool IsLoaded() const { return m_View.data() != nullptr; }
  void Clear();
  // Takes the bytes read from a file.
  void Own(std::vector<uint8_t> bytes);
  // A block of size bytes that the image views, for the caller to fill (not zero-filled
  // first); null, and no image, when there is no memory for it.
  uint8_t* Reserve(uint32_t size);
  // Views bytes that outlive the load.
  void Attach(ByteView bytes);
  ByteView View() const { return m_View; }

  // Header fields; 0 when the image is shorter than the header.
  uint32_t SectionTableOffset() const;
  uint16_t SectionCount() const;
  uint16_t SectionNameIndex() const;
  // True when all section headers lie inside the image.
  bool SectionTableFits() const;

  uint64_t SectionHeaderOffset(uint32_t index) const {
    return SectionTableOffset() + elf::kSectionHeaderSize * uint64_t{index};
  }
  // The header at an image offset, absent when it does not lie inside the image.
  std::optional<elf::SectionHeader> SectionAt(uint64_t headerOffset) const;
  // Header of section index; absent when the index is out of range or the header
  // lies outside the image.
  std::optional<elf::SectionHeader> Section(uint32_t index) const;
  // The contents of a section, absent when they do not lie inside the image.
  std::optional<ByteView> Contents(const elf::SectionHeader& section) const;
  std::optional<ByteView> Contents(uint32_t index) const;
  // The NUL-terminated string at offset in the contents of section index.
  std::optional<std::string_view> StringAt(uint32_t sectionIndex, uint32_t offset) const;
  // The section's name from the section-name strings.
  std::optional<std::string_view> SectionName(const elf::SectionHeader& section) const;

  static std::optional<elf::Symbol> SymbolAt(ByteView table, uint32_t index);

  // Gives section index another address for the rest of the load, as if its header
  // had been rewritten.
  void SetSectionAddress(uint32_t index, uint32_t address);

 private:
  std::vector<uint8_t> m_Storage;
  C_AdaptiveHeapMem m_Buffer;
  ByteView m_View;
  std::map<uint64_t, uint32_t> m_AddressByHeader;  // keyed by the header's offset
};

#endif
