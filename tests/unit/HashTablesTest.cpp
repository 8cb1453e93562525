// The generic hash tables under the symbol, function and INI tables, and the string
// hashes they are keyed by. Growth decides the visiting order, so the order tests use
// an identity hash on integer keys, where the bucket of every element can be worked
// out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

#include "memory/BlockArena.h"
#include "memory/DyLHashT.h"
#include "memory/ElfHash.h"
#include "memory/Lookup2Hash.h"
#include "memory/StLHashT.h"

namespace {

struct Item {
  uint32_t key;
  int deleted = 0;
};

void CountDeletion(void* element) { ++static_cast<Item*>(element)->deleted; }

uint32_t Identity(uint32_t key) { return key; }
uint32_t Scrambled(uint32_t key) { return key * 2654435761u; }

// Items keyed by their integer; the hash is a function of the key.
template <typename Base>
class KeyTable : public Base {
 public:
  explicit KeyTable(uint32_t initialSize, uint16_t loadFactor,
                    typename Base::Deleter deleter = nullptr, uint32_t (*hash)(uint32_t) = Identity)
      : Base(initialSize, loadFactor, deleter), m_hash(hash) {}
  // A table whose buckets and chains lie in storage.
  KeyTable(uint32_t initialSize, uint16_t loadFactor, uint32_t (*hash)(uint32_t),
           C_BlockArena& storage)
      : Base(initialSize, loadFactor, nullptr, &storage), m_hash(hash) {}

  uint32_t Hash(const void* element) const override {
    return m_hash(static_cast<const Item*>(element)->key);
  }
  bool IsEqual(const void* stored, const void* key) const override {
    return static_cast<const Item*>(stored)->key == static_cast<const Item*>(key)->key;
  }

  const Item* FindKey(uint32_t key) const {
    Item probe{key};
    return static_cast<const Item*>(this->Find(&probe));
  }
  std::vector<uint32_t> Keys() const {
    std::vector<uint32_t> keys;
    this->ForEachElement([&](void* e) { keys.push_back(static_cast<Item*>(e)->key); });
    return keys;
  }

 private:
  uint32_t (*m_hash)(uint32_t);
};

using DyLTable = KeyTable<C_DyLHashT>;
using StLTable = KeyTable<C_StLHashT>;

// Items with stable addresses.
class Items {
 public:
  Item* Make(uint32_t key) { return &m_items.emplace_back(Item{key}); }
  std::deque<Item>& All() { return m_items; }

 private:
  std::deque<Item> m_items;
};

uint32_t Low16(uint32_t status) { return status & 0xFFFF; }

template <typename Table>
void InsertKeys(Table& table, Items& items, uint32_t from, uint32_t to) {
  for (uint32_t key = from; key <= to; ++key)
    ASSERT_EQ(Low16(table.Insert(items.Make(key))), 0xFFFFu) << key;
}

// Keys 0..last in the order of buckets key & mask, ascending within a bucket.
std::vector<uint32_t> BucketOrder(uint32_t last, uint32_t mask) {
  std::vector<uint32_t> order;
  for (uint32_t bucket = 0; bucket <= mask; ++bucket)
    for (uint32_t key = bucket; key <= last; key += mask + 1) order.push_back(key);
  return order;
}

// ---- Behaviour shared by both tables -------------------------------------------------

template <typename Table>
class BothTables : public ::testing::Test {};
using TableTypes = ::testing::Types<DyLTable, StLTable>;
TYPED_TEST_SUITE(BothTables, TableTypes);

TYPED_TEST(BothTables, DuplicateIsRefusedAndTheFirstStays) {
  TypeParam table(100, 2);
  Item first{7}, second{7}, other{8};
  EXPECT_EQ(table.Find(&first), nullptr);
  EXPECT_EQ(Low16(table.Insert(&first)), 0xFFFFu);
  EXPECT_EQ(Low16(table.Insert(&second)), 1u);
  EXPECT_EQ(table.Find(&second), &first);
  EXPECT_EQ(table.Find(&other), nullptr);
  EXPECT_EQ(table.Keys(), std::vector<uint32_t>{7});
  table.ForEach(nullptr);  // a null visitor does nothing
}

TYPED_TEST(BothTables, DeleterRunsOncePerFiledElementAtDestruction) {
  Items items;
  Item duplicate{5};
  {
    TypeParam table(1, 1, CountDeletion, Scrambled);
    InsertKeys(table, items, 0, 2999);  // enough to grow either table several times
    EXPECT_EQ(Low16(table.Insert(&duplicate)), 1u);
    for (const Item& item : items.All()) EXPECT_EQ(item.deleted, 0);
  }
  for (const Item& item : items.All()) EXPECT_EQ(item.deleted, 1) << item.key;
  EXPECT_EQ(duplicate.deleted, 0);  // stayed the caller's
}

TYPED_TEST(BothTables, EveryElementIsFoundAndVisitedOnceAfterGrowth) {
  for (auto hash : {Identity, Scrambled}) {
    Items items;
    TypeParam table(100, 2, nullptr, hash);
    const uint32_t last = 20000;  // several levels or doublings
    InsertKeys(table, items, 0, last);
    for (const Item& item : items.All()) ASSERT_EQ(table.FindKey(item.key), &item) << item.key;
    EXPECT_EQ(table.FindKey(last + 1), nullptr);
    std::map<uint32_t, int> visits;
    for (uint32_t key : table.Keys()) ++visits[key];
    EXPECT_EQ(visits.size(), last + 1);
    for (const auto& [key, count] : visits) ASSERT_EQ(count, 1) << key;
  }
}

// ---- C_DyLHashT ---------------------------------------------------------------------

// Keys 0..last in plain buckets of key & mask, except that key sits in a bucket of its
// own after all of them: the first split of a level has just moved it out of bucket 0.
std::vector<uint32_t> AfterFirstSplit(uint32_t last, uint32_t mask, uint32_t key) {
  std::vector<uint32_t> order = BucketOrder(last, mask);
  std::erase(order, key);
  order.push_back(key);
  return order;
}

// 100 raises to one segment of 256 buckets; with load factor 2 the threshold is 512.
// With sequential keys every split moves exactly one element, so the lower count stays
// just above the threshold and each insertion of the level splits one bucket.
TEST(DyLHashT, SplitsFollowTheLowerCountLevelByLevel) {
  Items items;
  DyLTable table(100, 2);
  InsertKeys(table, items, 0, 512);  // the last finds exactly 512: no split
  EXPECT_EQ(table.Keys(), BucketOrder(512, 255));
  InsertKeys(table, items, 513, 513);  // finds 513: bucket 0 splits, 256 leaves it
  EXPECT_EQ(table.Keys(), AfterFirstSplit(513, 255, 256));

  // Key 768 splits bucket 255, the last of the level: the table now orders like 512
  // plain buckets, every element counts below M, and the threshold is 1024.
  InsertKeys(table, items, 514, 768);
  EXPECT_EQ(table.Keys(), BucketOrder(768, 511));
  InsertKeys(table, items, 769, 1024);  // the last finds exactly 1024
  EXPECT_EQ(table.Keys(), BucketOrder(1024, 511));
  InsertKeys(table, items, 1025, 1025);
  EXPECT_EQ(table.Keys(), AfterFirstSplit(1025, 511, 512));
}

// A small case worked by hand: M = 256, threshold 256 (load factor 1).
TEST(DyLHashT, SplitMovesElementsInChainOrderToTheNewBucket) {
  std::vector<uint32_t> fillers;  // all in bucket 255, never split here
  for (uint32_t j = 0; j < 251; ++j) fillers.push_back(255 + 256 * j);

  Items items;
  DyLTable table(1, 1);
  for (uint32_t key : {0u, 256u, 512u, 1u, 257u, 768u}) table.Insert(items.Make(key));
  for (uint32_t key : fillers) table.Insert(items.Make(key));
  // 257 elements below M now. Each step: (split happens?) then where the key goes.
  table.Insert(items.Make(258));   // split 0: 256 and 768 move to 256; 258 to bucket 2
  table.Insert(items.Make(1025));  // lower count back at 256: no split; 1025 to bucket 1
  table.Insert(items.Make(1280));  // split 1: 257 moves to 257; 1280 is past p: bucket 256
  table.Insert(items.Make(2));     // 1280 counts above M: 256 below, no split; 2 to bucket 2

  std::vector<uint32_t> expected = {0, 512, 1, 1025, 258, 2};
  expected.insert(expected.end(), fillers.begin(), fillers.end());
  expected.insert(expected.end(), {256, 768, 1280, 257});
  EXPECT_EQ(table.Keys(), expected);
  for (const Item& item : items.All()) EXPECT_EQ(table.FindKey(item.key), &item) << item.key;
}

// Buckets and chains in a block arena: the same answers, order and limit as on the heap.
TEST(DyLHashT, TableInStorageAnswersAsOneOnTheHeap) {
  for (auto hash : {Identity, Scrambled}) {
    C_BlockArena storage;
    Items items;
    DyLTable heap(1, 1, nullptr, hash);
    DyLTable stored(1, 1, hash, storage);
    // Past the last bucket (65536 at load factor 1), so both end refusing.
    for (uint32_t key = 0; key < 140000; ++key) {
      Item* item = items.Make(key % 100000);
      ASSERT_EQ(Low16(stored.Insert(item)), Low16(heap.Insert(item))) << key;
    }
    EXPECT_EQ(Low16(stored.Insert(items.Make(200000))), 0u);
    EXPECT_EQ(stored.Keys(), heap.Keys());
    for (uint32_t key = 0; key < 100000; key += 997) EXPECT_EQ(stored.FindKey(key), heap.FindKey(key));
  }
}

TEST(DyLHashT, RefusesOnceAllBucketsAreInUseAndTheThresholdIsPassed) {
  {
    SCOPED_TRACE("made at the limit: 65536 buckets, threshold 65536");
    Items items;
    DyLTable table(70000, 1);
    InsertKeys(table, items, 0, 65536);  // the last finds exactly 65536
    Item more{65537}, again{3};
    EXPECT_EQ(Low16(table.Insert(&more)), 0u);
    EXPECT_EQ(Low16(table.Insert(&again)), 0u);  // refused before the duplicate check
    EXPECT_EQ(table.FindKey(65537), nullptr);
    EXPECT_EQ(table.FindKey(3), &items.All()[3]);
  }
  {
    SCOPED_TRACE("grown from one segment");
    Items items;
    DyLTable table(1, 1);
    uint32_t filed = 0;
    while (filed < 200000 && Low16(table.Insert(items.Make(filed))) == 0xFFFF) ++filed;
    // The table reaches 65536 buckets before 65537 elements are filed; from then on
    // every element counts below M, the threshold is 65536, and the insertion that
    // finds 65537 is refused.
    EXPECT_EQ(filed, 65537u);
    Item more{filed + 1};
    EXPECT_EQ(Low16(table.Insert(&more)), 0u);
    EXPECT_EQ(table.Keys().size(), filed);
    EXPECT_EQ(table.FindKey(filed), nullptr);
    EXPECT_EQ(table.FindKey(filed - 1), &items.All()[filed - 1]);
  }
}

// ---- C_StLHashT ---------------------------------------------------------------------

std::vector<uint32_t> CursorKeys(StLTable& table) {
  std::vector<uint32_t> keys;
  for (void* e = table.First(); e != nullptr; e = table.Next())
    keys.push_back(static_cast<Item*>(e)->key);
  return keys;
}

// 1000 raises to 1024 buckets; with load factor 2 the threshold is 2048.
TEST(StLHashT, DoublesOnTheInsertionThatFindsMoreThan2048) {
  Items items;
  StLTable table(1000, 2);
  InsertKeys(table, items, 0, 2048);  // the last finds exactly 2048
  EXPECT_EQ(CursorKeys(table), BucketOrder(2048, 1023));

  InsertKeys(table, items, 2049, 2049);
  EXPECT_EQ(CursorKeys(table), BucketOrder(2049, 2047));
  for (const Item& item : items.All()) EXPECT_EQ(table.FindKey(item.key), &item) << item.key;
}

// Worked by hand: 2 buckets, threshold 4.
TEST(StLHashT, DoublingKeepsChainOrderOfStayingAndMovingElements) {
  Items items;
  StLTable table(2, 2);
  for (uint32_t key : {0u, 2u, 4u, 6u, 1u}) table.Insert(items.Make(key));
  EXPECT_EQ(CursorKeys(table), (std::vector<uint32_t>{0, 2, 4, 6, 1}));
  table.Insert(items.Make(3));  // finds 5: 4 buckets; 2 and 6 leave bucket 0 for bucket 2
  EXPECT_EQ(CursorKeys(table), (std::vector<uint32_t>{0, 4, 1, 2, 6, 3}));
  EXPECT_EQ(table.Keys(), CursorKeys(table));
}

TEST(StLHashT, CursorVisitsEveryElementOnceInBucketOrder) {
  StLTable empty(1000, 2);
  EXPECT_EQ(empty.First(), nullptr);
  EXPECT_EQ(empty.Next(), nullptr);

  Items items;
  StLTable table(16, 2, nullptr, Scrambled);
  InsertKeys(table, items, 0, 99);
  const std::vector<uint32_t> walked = CursorKeys(table);
  EXPECT_EQ(walked, table.Keys());  // bucket order, chains from their heads
  std::vector<uint32_t> sorted = walked;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, BucketOrder(99, 0));  // each key once
  EXPECT_EQ(table.Next(), nullptr);       // stays at the end
  void* first = table.First();            // and First starts over
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(static_cast<Item*>(first)->key, walked.front());
}

// ---- String hashes ------------------------------------------------------------------

// The standard mix, written out here from its published definition.
uint32_t MixedC(uint32_t a, uint32_t b, uint32_t c) {
  const int shifts[9] = {13, 8, 13, 12, 16, 5, 3, 10, 15};
  uint32_t* regs[3] = {&a, &b, &c};
  for (int i = 0; i < 9; ++i) {
    uint32_t& x = *regs[i % 3];
    const uint32_t& y = *regs[(i + 1) % 3];
    const uint32_t& z = *regs[(i + 2) % 3];
    // Each line is x -= y; x -= z; x ^= z shifted, left when x is b, else right.
    x -= y;
    x -= z;
    x ^= (i % 3 == 1) ? (z << shifts[i]) : (z >> shifts[i]);
  }
  return c;
}

TEST(Lookup2Hash, EmptyStringIsTheMixOfTheStartingValues) {
  EXPECT_EQ(Lookup2Hash(""), MixedC(0x9E3779B9, 0x9E3779B9, 0x12345678));
  EXPECT_EQ(Lookup2Hash(""), 0x3DF641A9u);
  EXPECT_EQ(Lookup2Hash(nullptr), 0x3DF641A9u);
}

// Expected values from an independent Python transcription of the published algorithm.
// The same transcription with unsigned bytes gives the values in the comments: a byte
// of 0x80 or more changes the hash unless it is the top byte of its word.
TEST(Lookup2Hash, KnownValues) {
  const struct {
    const char* text;
    uint32_t hash;
  } cases[] = {
      {"abcdefghijkl", 0xE7F9A00E},              // one whole group, empty tail
      {"abcdefghijklm", 0x76720168},             // one group and one tail byte
      {"\xE9t\xE9", 0x6A3FC5B8},                 // tail bytes of a; unsigned 0x3EAC57D6
      {"\xE9ghijklmnopq", 0x3954554F},           // in a whole group; unsigned 0xB1649742
      {"abcdefghijklmnopqrst\xE9", 0x82C1B68B},  // tail byte of c; unsigned 0xA618BA47
      {"caf\xE9", 0x9667B8D8},                   // top byte of a: same as unsigned
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Lookup2Hash(c.text), c.hash);
    EXPECT_EQ(Lookup2Hash(c.text, static_cast<uint32_t>(std::strlen(c.text))), c.hash);
  }
}

TEST(ElfHash, SignedCharacters) {
  const struct {
    const char* name;
    uint32_t hash;
  } cases[] = {
      {"", 0},
      {nullptr, 0},
      {"abc", 0x6783},
      {"main", 0x737FE},
      {"\xE9", 0x0FFFFF19},    // as -23; unsigned it would be 0xE9
      {"printf", 0x077905A6},  // the standard ELF value: ASCII hashes alike
      // Long enough to fold the top nibble back in (Python transcription).
      {"interrupt_vector_table_entry", 0x05654999},
      {"\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9", 0x088886F9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name == nullptr ? "(null)" : c.name);
    EXPECT_EQ(ElfHash(c.name), c.hash);
  }
}

}  // namespace
