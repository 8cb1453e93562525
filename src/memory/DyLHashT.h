// A dynamic linear hash table of untyped element pointers. Buckets live in segments of
// 256 in a directory of up to 256 segments; the table grows by splitting one bucket per
// insertion, so no insertion pays for rehashing the whole table. A derived class
// supplies the hash and the equality of elements.
#ifndef DBGINFO_MEMORY_DYLHASHT_H
#define DBGINFO_MEMORY_DYLHASHT_H

#include <cstdint>
#include <memory>

class C_BlockArena;

class C_DyLHashT {
 public:
  using Deleter = void (*)(void* element);
  using Visitor = void (*)(void* element);

  // Insert answers in its low 16 bits; the high bits carry nothing.
  static constexpr uint32_t kInsertFiled = 0xFFFF;
  static constexpr uint32_t kInsertDuplicate = 1;
  static constexpr uint32_t kInsertRefused = 0;  // no buckets, no memory or at the size limit

  static constexpr uint32_t kSegmentSize = 256;
  static constexpr uint32_t kSegmentShift = 8;
  static constexpr uint32_t kSegmentMask = kSegmentSize - 1;
  static constexpr uint32_t kDirectorySize = 256;
  static constexpr uint32_t kMaxBuckets = kSegmentSize * kDirectorySize;  // 65536

  // initialSize is raised to a whole number of segments (100 gives 256 buckets);
  // loadFactor 0 counts as 1. The buckets are made by the first insertion; when they
  // cannot be allocated, that insertion is refused and the table finds nothing.
  // With storage, the segments and chain nodes come from it and go with it, not with
  // the table; storage must outlive the table.
  C_DyLHashT(uint32_t initialSize, uint16_t loadFactor, Deleter deleter,
             C_BlockArena* storage = nullptr);
  C_DyLHashT(const C_DyLHashT&) = delete;
  C_DyLHashT& operator=(const C_DyLHashT&) = delete;

  virtual uint32_t Hash(const void* element) const = 0;
  virtual bool IsEqual(const void* stored, const void* key) const = 0;
  // Applies the deleter to every element.
  virtual ~C_DyLHashT();

  // kInsertFiled, kInsertDuplicate (the stored one stays) or kInsertRefused (the
  // element stays the caller's).
  uint32_t Insert(void* element) { return Insert(element, Hash(element)); }
  // The same with hash, which must be Hash(element): a caller that files copies of one
  // element in many tables hashes it once.
  uint32_t Insert(void* element, uint32_t hash);
  // The first stored element equal to key, or null.
  void* Find(const void* key) const;
  // Calls visitor with each element, bucket by bucket, each chain from its head.
  void ForEach(Visitor visitor) const;

  // The same walk with any callable.
  template <typename Visit>
  void ForEachElement(Visit&& visit) const {
    for (uint32_t s = 0; s < m_SegmentsAllocated; ++s)
      for (const Node* head : m_Directory[s]->heads)
        for (const Node* node = head; node != nullptr; node = node->next) visit(node->element);
  }

 private:
  // A chain node keeps its element's hash: a split moves nodes without hashing again,
  // and a search compares keys only where the hashes agree.
  struct Node {
    void* element;
    Node* next;
    uint32_t hash;
  };
  struct Segment {
    Node* heads[kSegmentSize] = {};
  };
  // Nodes come from blocks of the table's own, each twice the last up to a bound, and
  // are freed with the table: a table of a few elements holds a small block.
  static constexpr uint32_t kFirstNodeBlock = 8;
  static constexpr uint32_t kLargestNodeBlock = 1024;

  Node*& Head(uint32_t bucket) const {
    return m_Directory[bucket >> kSegmentShift]->heads[bucket & kSegmentMask];
  }
  uint32_t BucketOf(uint32_t hash) const;
  bool AllocateBuckets();
  bool GrowDirectory();
  void SplitNextBucket();
  Node* NewNode(void* element, uint32_t hash);
  Segment* NewSegment();
  void FreeSegment(Segment* segment);

  // As many entries as segments are allocated; it doubles with them.
  std::unique_ptr<Segment*[]> m_Directory;
  // The newest block first; each block's first node links to the block before it.
  Node* m_NodeBlocks = nullptr;
  uint32_t m_NodeBlockSize = 0;
  uint32_t m_NodesLeft = 0;
  uint16_t m_InitialSegments = 1;
  uint16_t m_SegmentsAllocated = 0;
  uint32_t m_BucketsAllocated = 0;
  uint32_t m_LevelBuckets = 0;  // M: buckets at the start of the current level
  uint32_t m_DoubleBuckets = 0;
  uint32_t m_LowMask = 0;
  uint32_t m_HighMask = 0;
  uint32_t m_SplitNext = 0;   // buckets below it have been split in this level
  uint32_t m_LowerCount = 0;  // elements in buckets below M
  uint32_t m_UpperCount = 0;  // elements in buckets M and above
  uint32_t m_Threshold = 0;
  uint16_t m_LoadFactor;
  Deleter m_Deleter;
  C_BlockArena* m_Storage;
};

#endif
