#include "memory/DyLHashT.h"

#include <algorithm>
#include <new>

#include "memory/BlockArena.h"
#include "memory/HashGrowth.h"

namespace {

uint32_t PowerOfTwoAtLeast(uint32_t n) {
  uint32_t power = 2;
  while (power < n) power <<= 1;
  return power;
}

}  // namespace

C_DyLHashT::C_DyLHashT(uint32_t initialSize, uint16_t loadFactor, Deleter deleter,
                       C_BlockArena* storage)
    : m_LoadFactor(loadFactor == 0 ? 1 : loadFactor), m_Deleter(deleter), m_Storage(storage) {
  if (initialSize == 0) initialSize = 1;
  if (initialSize > kMaxBuckets) initialSize = kMaxBuckets;
  m_InitialSegments =
      static_cast<uint16_t>(((PowerOfTwoAtLeast(initialSize) - 1) >> kSegmentShift) + 1);
}

// Most tables of a load never hold an element (a scope without symbols): the buckets
// are made for the first insertion, which gives every answer an eager table would.
bool C_DyLHashT::AllocateBuckets() {
  m_Directory.reset(new (std::nothrow) Segment*[m_InitialSegments]());
  if (m_Directory == nullptr) return false;
  for (uint32_t s = 0; s < m_InitialSegments; ++s) {
    m_Directory[s] = NewSegment();
    if (m_Directory[s] == nullptr) {
      for (uint32_t t = 0; t < s; ++t) FreeSegment(m_Directory[t]);
      m_Directory.reset();
      return false;  // no buckets
    }
  }
  m_SegmentsAllocated = m_InitialSegments;
  m_BucketsAllocated = m_InitialSegments * kSegmentSize;
  m_LevelBuckets = m_BucketsAllocated;
  m_DoubleBuckets = 2 * m_LevelBuckets;
  m_LowMask = m_LevelBuckets - 1;
  m_HighMask = m_DoubleBuckets - 1;
  m_Threshold = hashgrowth::ScaledThreshold(m_LevelBuckets, m_LoadFactor);
  return true;
}

C_DyLHashT::~C_DyLHashT() {
  if (m_Deleter != nullptr) ForEachElement(m_Deleter);
  if (m_Storage != nullptr) return;  // the segments and nodes go with the storage
  for (uint32_t s = 0; s < m_SegmentsAllocated; ++s) FreeSegment(m_Directory[s]);
  while (m_NodeBlocks != nullptr) {
    Node* block = m_NodeBlocks;
    m_NodeBlocks = block->next;
    delete[] block;
  }
}

uint32_t C_DyLHashT::BucketOf(uint32_t hash) const {
  const uint32_t bucket = hash & m_LowMask;
  return bucket < m_SplitNext ? hash & m_HighMask : bucket;
}

// Makes room for buckets M .. 2M - 1 by doubling the segments.
bool C_DyLHashT::GrowDirectory() {
  if (m_DoubleBuckets > kMaxBuckets) return false;
  const uint32_t from = m_SegmentsAllocated;
  const uint32_t to = 2 * from;
  std::unique_ptr<Segment*[]> directory(new (std::nothrow) Segment*[to]());
  if (directory == nullptr) return false;
  for (uint32_t s = from; s < to; ++s) {
    directory[s] = NewSegment();
    if (directory[s] == nullptr) {
      for (uint32_t t = from; t < s; ++t) FreeSegment(directory[t]);
      return false;
    }
  }
  std::copy(m_Directory.get(), m_Directory.get() + from, directory.get());
  m_Directory = std::move(directory);
  m_SegmentsAllocated = static_cast<uint16_t>(to);
  m_BucketsAllocated = to * kSegmentSize;
  return true;
}

// Moves the elements of bucket p that the high mask places elsewhere, in chain order,
// to the end of bucket p + M; the ones that stay keep their order.
void C_DyLHashT::SplitNextBucket() {
  const uint32_t target = m_SplitNext + m_LevelBuckets;
  Node** tail = &Head(target);
  while (*tail != nullptr) tail = &(*tail)->next;

  Node** link = &Head(m_SplitNext);
  while (*link != nullptr) {
    Node* node = *link;
    if ((node->hash & m_HighMask) == m_SplitNext) {
      link = &node->next;
      continue;
    }
    *link = node->next;
    node->next = nullptr;
    *tail = node;
    tail = &node->next;
    --m_LowerCount;
    ++m_UpperCount;
  }

  if (++m_SplitNext < m_LevelBuckets) return;
  // The level is complete: every bucket below M has been split.
  m_LevelBuckets = m_DoubleBuckets;
  m_DoubleBuckets = 2 * m_LevelBuckets;
  m_LowMask = m_HighMask;
  m_HighMask = m_HighMask * 2 + 1;
  m_Threshold = hashgrowth::DoubledThreshold(m_Threshold);
  m_LowerCount += m_UpperCount;
  m_UpperCount = 0;
  m_SplitNext = 0;
}

C_DyLHashT::Segment* C_DyLHashT::NewSegment() {
  if (m_Storage == nullptr) return new (std::nothrow) Segment;
  void* run = m_Storage->Allocate(sizeof(Segment));
  return run != nullptr ? new (run) Segment : nullptr;
}

// A segment from the storage stays there (it is not handed out again).
void C_DyLHashT::FreeSegment(Segment* segment) {
  if (m_Storage == nullptr) delete segment;
}

C_DyLHashT::Node* C_DyLHashT::NewNode(void* element, uint32_t hash) {
  if (m_NodesLeft == 0) {
    const uint32_t size =
        m_NodeBlockSize == 0 ? kFirstNodeBlock : std::min(2 * m_NodeBlockSize, kLargestNodeBlock);
    // One node more than the block hands out: the link to the block before.
    Node* block = nullptr;
    if (m_Storage == nullptr) {
      block = new (std::nothrow) Node[size + 1];
    } else if (void* run = m_Storage->Allocate(sizeof(Node) * (size + 1))) {
      block = new (run) Node[size + 1];
    }
    if (block == nullptr) return nullptr;
    block->next = m_NodeBlocks;
    m_NodeBlocks = block;
    m_NodeBlockSize = size;
    m_NodesLeft = size;
  }
  Node* node = m_NodeBlocks + m_NodesLeft--;
  *node = Node{element, nullptr, hash};
  return node;
}

uint32_t C_DyLHashT::Insert(void* element, uint32_t hash) {
  if (m_BucketsAllocated == 0 && !AllocateBuckets()) return kInsertRefused;

  if (m_LowerCount > m_Threshold) {
    if (m_BucketsAllocated < m_DoubleBuckets && !GrowDirectory()) return kInsertRefused;
    SplitNextBucket();
  }

  const uint32_t bucket = BucketOf(hash);
  Node** tail = &Head(bucket);
  for (; *tail != nullptr; tail = &(*tail)->next)
    if ((*tail)->hash == hash && IsEqual((*tail)->element, element)) return kInsertDuplicate;

  Node* node = NewNode(element, hash);
  if (node == nullptr) return kInsertRefused;
  *tail = node;
  if (bucket != (hash & m_LowMask))
    ++m_UpperCount;
  else
    ++m_LowerCount;
  return kInsertFiled;
}

void* C_DyLHashT::Find(const void* key) const {
  if (m_BucketsAllocated == 0) return nullptr;
  const uint32_t hash = Hash(key);
  for (const Node* node = Head(BucketOf(hash)); node != nullptr; node = node->next)
    if (node->hash == hash && IsEqual(node->element, key)) return node->element;
  return nullptr;
}

void C_DyLHashT::ForEach(Visitor visitor) const {
  if (visitor == nullptr) return;
  ForEachElement(visitor);
}
