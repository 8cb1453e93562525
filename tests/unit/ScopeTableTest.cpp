// The scope forest: placement of new scopes, the innermost-scope search, the symbol
// lookup through enclosing scopes, and the current-scope operations of the loaders.
// The configured case retry has a test executable of its own (tests/case_setting).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "database/ScopeTable.h"
#include "database/Type.h"

namespace {

constexpr uint32_t kOpen = DBGINFO_OPEN_END;

C_Symbol MakeSymbol(const char* name, uint32_t offset = 0) {
  C_Symbol symbol;
  symbol.m_Name = name;
  symbol.m_StorageClass = DBGINFO_SC_ABSOLUTE;
  symbol.m_AddressLow = offset;
  return symbol;
}

C_Symbol* NewSymbol(const char* name, uint32_t offset = 0) {
  return new C_Symbol(MakeSymbol(name, offset));
}

// A table as the load driver leaves it: the root, then the global scope as its sibling.
struct Table {
  C_ScopeTable table;
  C_Scope* global = table.AddScope(0, 0, kOpen, kOpen, 0);
};

TEST(ScopeTable, FreshTableAnswersTheRootAlsoThroughTheBankZeroRetry) {
  C_ScopeTable table;
  EXPECT_EQ(table.FindScope(0, 0), table.Root());
  EXPECT_EQ(table.FindScope(1, 0), table.Root());
  EXPECT_EQ(table.FindScope(0, 1), nullptr);
  EXPECT_EQ(table.Current(), table.Root());
}

TEST(ScopeTable, FindScopeAnswersTheInnermostScope) {
  Table t;
  EXPECT_EQ(t.global->m_Parent, nullptr);
  EXPECT_EQ(t.table.Root()->m_NextSibling, t.global);
  C_Scope* section = t.table.AddScope(0, 0x4000, 0, 0x7FFF, 0);
  EXPECT_EQ(section->m_Parent, t.global);

  struct Case {
    uint32_t bank, offset;
    C_Scope* want;
  };
  const Case cases[] = {
      {0, 0x4000, section},
      {0, 0x7FFF, section},
      {0, 0x8000, t.global},
      {0, 0x3FFF, t.global},
      {7, 0x5000, t.global},
      // The root contains (0, 0) and is searched before its siblings.
      {0, 0, t.table.Root()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bank << ":" << std::hex << c.offset);
    EXPECT_EQ(t.table.FindScope(c.bank, c.offset), c.want);
  }
}

TEST(ScopeTable, FindScopeRetriesWithBankZero) {
  C_ScopeTable table;
  C_Scope* low = table.AddScope(0, 0x100, 0, 0x1FF, 0);
  EXPECT_EQ(table.FindScope(3, 0x180), low);
}

TEST(ScopeTable, PlacesScopesAsSiblingsOrChildren) {
  Table t;
  // Disjoint ranges one after the other, no EndScope between: siblings in order.
  C_Scope* a = t.table.AddScope(0, 0x100, 0, 0x1FF, 1);
  C_Scope* b = t.table.AddScope(0, 0x200, 0, 0x2FF, 1);
  EXPECT_EQ(t.global->m_FirstChild, a);
  EXPECT_EQ(a->m_NextSibling, b);
  EXPECT_EQ(b->m_Parent, t.global);
  // Inside the current one: a child.
  C_Scope* inner = t.table.AddScope(0, 0x210, 0, 0x21F, 1);
  EXPECT_EQ(b->m_FirstChild, inner);
  EXPECT_EQ(inner->m_Parent, b);
  EXPECT_EQ(t.table.Current(), inner);
  // A range enclosing existing siblings does not adopt them.
  t.table.PopScope();
  t.table.PopScope();
  C_Scope* wide = t.table.AddScope(0, 0x000, 0, 0x3FF, 1);
  EXPECT_EQ(a->m_FirstChild, nullptr);
  EXPECT_EQ(b->m_NextSibling, wide);
  EXPECT_EQ(wide->m_FirstChild, nullptr);
}

TEST(ScopeTable, OpenEndedScopeContainsEveryLaterAddress) {
  Table t;
  C_Scope* open = t.table.BeginScope(0, 0x100, 2);
  EXPECT_EQ(open->m_End, (AddressPair{kOpen, kOpen}));
  EXPECT_EQ(open->m_FileIndex, 2);
  C_Scope* later = t.table.AddScope(9, 0, 9, 0x10, 2);
  EXPECT_EQ(later->m_Parent, open);
  EXPECT_EQ(t.table.FindScope(0xFFFFFFFF, 0xFFFFFFFF), open);

  // Once ended, the next range after it becomes a sibling.
  t.table.EndScope(9, 0x10);  // closes `later`
  EXPECT_EQ(t.table.Current(), open);
  t.table.EndScope(0, 0x1FF);
  EXPECT_EQ(open->m_End, (AddressPair{0, 0x1FF}));
  EXPECT_EQ(t.table.Current(), t.global);
  C_Scope* next = t.table.AddScope(0, 0x200, 0, 0x2FF, 2);
  EXPECT_EQ(open->m_NextSibling, next);
}

TEST(ScopeTable, ContainsIsInclusiveAtBothEnds) {
  C_SymbolArena arena;
  C_Scope scope({1, 0x10}, {2, 0x20}, 0, arena);
  struct Case {
    uint32_t bank, offset, want;
  };
  const Case cases[] = {
      {1, 0x10, 1}, {2, 0x20, 1}, {1, 0xFFFF, 1}, {2, 0, 1},
      {1, 0x0F, 0}, {2, 0x21, 0}, {0, 0x15, 0},   {3, 0x15, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(scope.Contains(c.bank, c.offset), c.want) << c.bank << ":" << c.offset;
}

TEST(ScopeTable, SetScopeEndKeepsTheScopeCurrentAndPopScopeLeavesIt) {
  Table t;
  C_Scope* open = t.table.BeginScope(0, 0x100, 0);
  EXPECT_EQ(t.table.SetScopeEnd(0, 0x1FF), open);
  EXPECT_EQ(open->m_End, (AddressPair{0, 0x1FF}));
  EXPECT_EQ(t.table.Current(), open);
  EXPECT_EQ(t.table.PopScope(), open);
  EXPECT_EQ(t.table.Current(), t.global);
}

TEST(ScopeTable, AddSymbolFilesIntoTheCurrentScope) {
  Table t;
  C_Scope* function = t.table.AddScope(0, 0x100, 0, 0x1FF, 0);
  EXPECT_EQ(t.table.AddSymbol(NewSymbol("count", 1)), 0xFFFF);
  EXPECT_EQ(t.table.AddSymbol(NewSymbol("Count", 2)), 0xFFFF);
  C_Symbol duplicate = MakeSymbol("count", 3);
  EXPECT_EQ(t.table.AddSymbol(&duplicate), 1);
  // The storage of the copy a scope did not take serves the next symbol; the ones filed
  // keep their values.
  EXPECT_EQ(t.table.AddSymbol(NewSymbol("later", 4)), 0xFFFF);
  EXPECT_EQ(function->SymbolCount(), 3u);
  EXPECT_EQ(function->FindOwnSymbol("count")->m_AddressLow, 1u);
  EXPECT_EQ(function->FindOwnSymbol("Count")->m_AddressLow, 2u);
  EXPECT_EQ(function->FindOwnSymbol("later")->m_AddressLow, 4u);
  EXPECT_EQ(t.global->FindOwnSymbol("count"), nullptr);

  int visited = 0;
  function->ForEachSymbol([&](const C_Symbol*) { ++visited; });
  EXPECT_EQ(visited, 3);
}

TEST(ScopeTable, FindSymbolClimbsToEnclosingScopesAndInnerHidesOuter) {
  Table t;
  t.table.AddSymbol(NewSymbol("shared", 1));
  t.table.AddSymbol(NewSymbol("outer", 2));
  C_Scope* inner = t.table.AddScope(0, 0x100, 0, 0x1FF, 0);
  t.table.AddSymbol(NewSymbol("shared", 3));

  EXPECT_EQ(static_cast<C_Symbol*>(inner->FindSymbol("shared"))->m_AddressLow, 3u);
  EXPECT_EQ(static_cast<C_Symbol*>(inner->FindSymbol("outer"))->m_AddressLow, 2u);
  EXPECT_EQ(static_cast<C_Symbol*>(t.global->FindSymbol("shared"))->m_AddressLow, 1u);
  EXPECT_EQ(t.global->FindSymbol("inner-only"), nullptr);
  EXPECT_EQ(inner->FindSymbol(nullptr), nullptr);
  // Siblings are not enclosing scopes: the root does not see the global scope.
  EXPECT_EQ(t.table.Root()->FindSymbol("outer"), nullptr);
}

TEST(ScopeTable, AddGlobalSymbolCopiesIntoEveryTopLevelScope) {
  Table t;
  C_Scope* nested = t.table.AddScope(0, 0x100, 0, 0x1FF, 0);
  t.table.EndScope(0, 0x1FF);
  t.table.EndScope(0, 0xFFFF);  // the global scope shrinks; nothing is current now
  C_Scope* other = t.table.AddScope(0x10, 0, 0x10, 0xFF, 0);
  ASSERT_EQ(t.global->m_NextSibling, other);
  // A scope that already has the name keeps its own; the refused copy is destroyed.
  t.global->InsertSymbol(NewSymbol("main", 7));

  C_Symbol main = MakeSymbol("main", 0x42);
  EXPECT_EQ(t.table.AddGlobalSymbol(main), 1u);
  for (C_Scope* scope : {t.table.Root(), other}) {
    C_Symbol* copy = scope->FindOwnSymbol("main");
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &main);
    EXPECT_EQ(copy->m_Name, main.m_Name);  // the name is shared, not copied
    EXPECT_EQ(copy->m_AddressLow, 0x42u);
  }
  EXPECT_EQ(t.global->FindOwnSymbol("main")->m_AddressLow, 7u);
  EXPECT_EQ(nested->SymbolCount(), 0u);
}

TEST(ScopeTable, AddFileSymbolCopiesOnlyIntoAScopeOfThatFile) {
  Table t;
  C_Scope* file = t.table.AddScope(0, 0x100, 0, kOpen, 3);
  C_Symbol local = MakeSymbol("local", 5);

  EXPECT_EQ(t.table.AddFileSymbol(local, 4), 1u);
  EXPECT_EQ(file->SymbolCount(), 0u);

  EXPECT_EQ(t.table.AddFileSymbol(local, 3), 1u);
  ASSERT_NE(file->FindOwnSymbol("local"), nullptr);
  EXPECT_NE(file->FindOwnSymbol("local"), &local);
  // A duplicate copy is refused and destroyed; the answer stays 1.
  EXPECT_EQ(t.table.AddFileSymbol(local, 3), 1u);
  EXPECT_EQ(file->SymbolCount(), 1u);
}

TEST(ScopeTable, OperationsWithoutACurrentScopeAreHarmless) {
  Table t;
  t.table.EndScope(0xFFFF, 0xFFFF);  // closes the top-level global scope
  ASSERT_EQ(t.table.Current(), nullptr);
  EXPECT_EQ(t.global->m_End, (AddressPair{0xFFFF, 0xFFFF}));

  t.table.EndScope(1, 1);
  EXPECT_EQ(t.table.SetScopeEnd(2, 2), nullptr);
  EXPECT_EQ(t.table.PopScope(), nullptr);
  EXPECT_EQ(t.global->m_End, (AddressPair{0xFFFF, 0xFFFF}));

  C_Symbol symbol = MakeSymbol("orphan");
  EXPECT_EQ(t.table.AddSymbol(&symbol), 0);  // the caller keeps it
  EXPECT_EQ(t.table.AddFileSymbol(symbol, 0), 1u);
  EXPECT_EQ(t.table.Root()->SymbolCount() + t.global->SymbolCount(), 0u);

  // Placement starts again at the root.
  C_Scope* again = t.table.AddScope(0, 0x10, 0, 0x20, 0);
  EXPECT_EQ(again->m_Parent, t.global);
  EXPECT_EQ(t.table.Current(), again);
}

TEST(ScopeTable, DumpWalksDepthFirstWithSymbols) {
  C_Type type("char", nullptr, kTypeChar, 2, 8);
  Table t;
  C_Scope* a = t.table.AddScope(0, 0x100, 0, 0x1FF, 0);
  C_Symbol* symbol = NewSymbol("flag", 0x120);
  symbol->m_Type = &type;
  t.table.AddSymbol(symbol);
  t.table.AddScope(0, 0x110, 0, 0x11F, 0);
  t.table.PopScope();
  t.table.AddScope(0, 0x200, 0, 0x2FF, 0);
  ASSERT_NE(a->m_FirstChild, nullptr);

  testing::internal::CaptureStdout();
  t.table.Dump();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Scope Table:\n"
            "Scope Begin/End Address:0:0,0:0\nSymbols:\n"
            "Scope Begin/End Address:0:0,ffffffff:ffffffff\nSymbols:\n"
            "Scope Begin/End Address:0:100,0:1ff\nSymbols:\n"
            "Symbol Name:flag\nSymbol Type: unsigned char\n"
            "Symbol Address:0:120 bitbegin: 0\n\n"
            "Scope Begin/End Address:0:110,0:11f\nSymbols:\n"
            "Scope Begin/End Address:0:200,0:2ff\nSymbols:\n");
}

// The forest as plain walks over first-child/next-sibling lists build and search it:
// the reference that the table, with its indexed sibling lists, must match scope for
// scope.
class ReferenceForest {
 public:
  static constexpr int kNone = -1;
  struct Node {
    AddressPair begin, end;
    int parent = kNone, firstChild = kNone, nextSibling = kNone;
  };

  ReferenceForest() { nodes.push_back({{0, 0}, {0, 0}}); }

  void Add(AddressPair begin, AddressPair end) {
    const int added = static_cast<int>(nodes.size());
    nodes.push_back({begin, end});
    for (int at = current != kNone ? current : 0;;) {
      Node& node = nodes[at];
      if (node.begin <= begin && end <= node.end) {
        if (node.firstChild == kNone) {
          node.firstChild = added;
          nodes[added].parent = at;
          break;
        }
        at = node.firstChild;
      } else {
        if (node.nextSibling == kNone) {
          node.nextSibling = added;
          nodes[added].parent = node.parent;
          break;
        }
        at = node.nextSibling;
      }
    }
    current = added;
  }
  void End(AddressPair end) {
    if (current == kNone) return;
    nodes[current].end = end;
    current = nodes[current].parent;
  }
  void SetEnd(AddressPair end) {
    if (current != kNone) nodes[current].end = end;
  }
  void Pop() {
    if (current != kNone) current = nodes[current].parent;
  }
  int Find(AddressPair address) const {
    const int found = FindIn(address);
    return found != kNone ? found : FindIn({0, address.offset});
  }

  std::vector<Node> nodes;
  int current = 0;

 private:
  int FindIn(AddressPair address) const {
    int result = kNone;
    for (int at = 0; at != kNone;) {
      const Node& node = nodes[at];
      if (node.begin <= address && address <= node.end) {
        result = at;
        at = node.firstChild;
      } else {
        at = node.nextSibling;
      }
    }
    return result;
  }
};

// Random forests over a small address space, so that ranges overlap, nest, come in and
// out of order, are empty or inverted, open-ended or changed after siblings followed.
class RandomForest {
 public:
  static constexpr uint32_t kLastOffset = 600;

  explicit RandomForest(uint32_t seed) : m_Random(seed) {}

  AddressPair Address() {
    if (Percent(3)) return {kOpen, kOpen};
    if (Percent(3)) return {Pick(0, 2), kOpen};
    return {Pick(0, 2), Pick(0, kLastOffset)};
  }

  // Mostly the next range after the previous one, as parsers add them in address order.
  std::pair<AddressPair, AddressPair> Range() {
    AddressPair begin = Address();
    if (Percent(60) && m_Next.offset < kLastOffset) begin = m_Next;
    AddressPair end{begin.bank, begin.offset + Pick(0, 3)};
    if (Percent(5)) end = {kOpen, kOpen};
    if (Percent(5)) end = {begin.bank, kOpen};
    if (Percent(8)) end = Address();  // may be inverted
    m_Next = {begin.bank, end.offset + 1};
    return {begin, end};
  }

  uint32_t Pick(uint32_t low, uint32_t high) {
    return std::uniform_int_distribution<uint32_t>(low, high)(m_Random);
  }
  bool Percent(uint32_t percent) { return Pick(0, 99) < percent; }

 private:
  std::mt19937 m_Random;
  AddressPair m_Next{0, 0};
};

// The addresses asked after building: the whole small space and its edges.
std::vector<AddressPair> AddressesToAsk() {
  std::vector<AddressPair> addresses{{kOpen, kOpen}, {kOpen, 0}};
  for (uint32_t bank = 0; bank <= 3; ++bank) {
    for (uint32_t offset = 0; offset <= RandomForest::kLastOffset + 4; ++offset)
      addresses.push_back({bank, offset});
    addresses.push_back({bank, kOpen});
  }
  return addresses;
}

std::size_t LongestSiblingList(const ReferenceForest& forest) {
  std::size_t longest = 0;
  for (const ReferenceForest::Node& node : forest.nodes) {
    std::size_t length = 0;
    for (int at = node.firstChild; at != ReferenceForest::kNone; at = forest.nodes[at].nextSibling)
      ++length;
    longest = std::max(longest, length);
  }
  return longest;
}

TEST(ScopeTable, IndexedPlacementAndLookupMatchThePlainWalks) {
  constexpr uint32_t kForests = 150;
  constexpr int kOperations = 600;
  std::size_t longest = 0;
  for (uint32_t seed = 0; seed < kForests; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    RandomForest random(seed);
    ReferenceForest reference;
    C_ScopeTable table;
    std::vector<C_Scope*> made{table.Root()};  // made[i] is the reference's node i
    const auto madeOf = [&](int node) {
      return node == ReferenceForest::kNone ? nullptr : made[node];
    };

    const auto add = [&](AddressPair begin, AddressPair end) {
      reference.Add(begin, end);
      made.push_back(table.AddScope(begin.bank, begin.offset, end.bank, end.offset, 0));
    };
    const auto begin = [&](AddressPair at) {
      reference.Add(at, {kOpen, kOpen});
      made.push_back(table.BeginScope(at.bank, at.offset, 0));
    };
    const auto end = [&](AddressPair at) {
      reference.End(at);
      table.EndScope(at.bank, at.offset);
    };

    for (int step = 0; step < kOperations; ++step) {
      const uint32_t choice = random.Pick(0, 99);
      if (choice < 40) {
        const auto [first, last] = random.Range();
        add(first, last);
      } else if (choice < 48) {
        begin(random.Range().first);
      } else if (choice < 50) {
        // Functions one after the other, as a parser files them: each opened (with its
        // range or an open end) and closed before the next.
        for (uint32_t n = random.Pick(10, 60); n > 0; --n) {
          const auto [first, last] = random.Range();
          random.Percent(50) ? add(first, last) : begin(first);
          end(last);
        }
      } else if (choice < 62) {
        end(random.Address());
      } else if (choice < 72) {
        const AddressPair end = random.Address();
        reference.SetEnd(end);
        table.SetScopeEnd(end.bank, end.offset);
      } else if (choice < 82) {
        reference.Pop();
        table.PopScope();
      } else {  // a look-up between changes
        const AddressPair address = random.Address();
        ASSERT_EQ(table.FindScope(address.bank, address.offset), madeOf(reference.Find(address)))
            << "step " << step << " at " << address.bank << ":" << address.offset;
      }
      ASSERT_EQ(table.Current(), madeOf(reference.current)) << "step " << step;
    }

    for (std::size_t i = 0; i < made.size(); ++i) {
      const ReferenceForest::Node& node = reference.nodes[i];
      ASSERT_EQ(made[i]->m_Parent, madeOf(node.parent)) << "scope " << i;
      ASSERT_EQ(made[i]->m_FirstChild, madeOf(node.firstChild)) << "scope " << i;
      ASSERT_EQ(made[i]->m_NextSibling, madeOf(node.nextSibling)) << "scope " << i;
      ASSERT_EQ(made[i]->m_End, node.end) << "scope " << i;
    }
    for (const AddressPair& address : AddressesToAsk())
      ASSERT_EQ(table.FindScope(address.bank, address.offset), madeOf(reference.Find(address)))
          << address.bank << ":" << address.offset;
    longest = std::max(longest, LongestSiblingList(reference));
  }
  // Lists long enough to be indexed, and for their indexes to grow after they were made.
  EXPECT_GT(longest, 3 * C_ScopeTable::kIndexedListLength);
}

}  // namespace
