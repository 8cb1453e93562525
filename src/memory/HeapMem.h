// Holders of one aligned block of raw memory each. The stab section parser takes its
// work buffer from the adaptive holder, which serves large blocks from page-granular
// anonymous memory instead of the general heap.
#ifndef DBGINFO_MEMORY_HEAPMEM_H
#define DBGINFO_MEMORY_HEAPMEM_H

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/platform.h"

// The aligned start of a block lies 1 to align bytes past the raw address (a whole
// align step even when the raw address is aligned already), or at the raw address for
// align 0; the block is taken with align bytes of slack so that size bytes fit behind
// the start.
class I_HeapMem {
 public:
  // Releases the block held, then takes one for size bytes. 1 when a block is held
  // afterwards, 0 otherwise (the holder is then empty).
  virtual uint32_t Alloc(uint32_t size, uint32_t align) = 0;
  // Releases the block; the holder is empty afterwards.
  virtual void Free() = 0;
  // The aligned start of the block, or null when empty.
  virtual void* GetBuffer() const = 0;
  // Nonzero when a block is held.
  virtual uint32_t IsAllocated() const = 0;
  // The size asked of the last successful Alloc, without the slack; 0 when empty.
  virtual uint32_t GetSize() const = 0;
  virtual ~I_HeapMem() = default;
};

// A block from the ordinary heap.
class C_MidHeapMem final : public I_HeapMem {
 public:
  C_MidHeapMem() = default;
  C_MidHeapMem(const C_MidHeapMem&) = delete;
  C_MidHeapMem& operator=(const C_MidHeapMem&) = delete;
  ~C_MidHeapMem() override { Free(); }

  uint32_t Alloc(uint32_t size, uint32_t align) override;
  void Free() override;
  void* GetBuffer() const override { return m_pStart; }
  uint32_t IsAllocated() const override { return m_pStart != nullptr; }
  uint32_t GetSize() const override { return m_Size; }

 private:
  std::unique_ptr<uint8_t[]> m_pRaw;
  uint8_t* m_pStart = nullptr;
  uint32_t m_Size = 0;
};

// A block of anonymous read-write memory, mapped from the paging file on Windows.
// Blocks of kLargePageSize bytes and more ask for large pages, so that filling them
// takes a few page faults instead of one per small page.
class C_BulkHeapMem final : public I_HeapMem {
 public:
  static constexpr std::size_t kLargePageSize = 0x200000;

  C_BulkHeapMem() = default;
  C_BulkHeapMem(const C_BulkHeapMem&) = delete;
  C_BulkHeapMem& operator=(const C_BulkHeapMem&) = delete;
  ~C_BulkHeapMem() override { Free(); }

  uint32_t Alloc(uint32_t size, uint32_t align) override;
  void Free() override;
  void* GetBuffer() const override { return m_pStart; }
  uint32_t IsAllocated() const override { return m_pStart != nullptr; }
  uint32_t GetSize() const override { return m_Size; }

 private:
  platform::AnonymousMapping m_Mapping;  // handle and view
  uint8_t* m_pStart = nullptr;
  uint32_t m_Size = 0;
};

// Picks its source by size: blocks of kBulkSize bytes and more are mapped, smaller ones
// come from the heap.
class C_AdaptiveHeapMem final : public I_HeapMem {
 public:
  static constexpr uint32_t kBulkSize = 0x100000;

  C_AdaptiveHeapMem() = default;
  C_AdaptiveHeapMem(const C_AdaptiveHeapMem&) = delete;
  C_AdaptiveHeapMem& operator=(const C_AdaptiveHeapMem&) = delete;
  ~C_AdaptiveHeapMem() override { Free(); }

  uint32_t Alloc(uint32_t size, uint32_t align) override;
  void Free() override { m_pHolder.reset(); }
  void* GetBuffer() const override { return m_pHolder ? m_pHolder->GetBuffer() : nullptr; }
  uint32_t IsAllocated() const override { return GetBuffer() != nullptr; }
  uint32_t GetSize() const override { return m_pHolder ? m_pHolder->GetSize() : 0; }

  // The holder that serves the current block, or null when there is none.
  const I_HeapMem* GetHolder() const { return m_pHolder.get(); }

 private:
  std::unique_ptr<I_HeapMem> m_pHolder;
};

#endif
