#include "database/ScopeTable.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "util/Profile.h"

namespace {
constexpr const char* kSettingsFileName = "DBGexe.cfg";
constexpr const char* kSettingsSection = "Special";
constexpr const char* kCaseTypeKey = "CaseType";

// Process-wide: every construction of a table reads it again.
int32_t g_CaseType = 0;

int32_t ReadCaseType() {
  const std::string host = platform::HostExecutableFileName();
  const std::size_t sep = host.find_last_of("\\/");
  const std::string folder = sep == std::string::npos ? std::string() : host.substr(0, sep + 1);
  return ProfileInt(folder + kSettingsFileName, kSettingsSection, kCaseTypeKey, 0);
}

// An address pair as one number with the same order.
uint64_t Key(AddressPair address) { return uint64_t{address.bank} << 32 | address.offset; }
}  // namespace

// The scopes of one sibling list in list order, under a tree in which every node keeps
// the lowest begin and the highest end of the scopes below it. A scope holds a range
// when its begin is at or below the range's begin and its end at or above the range's
// end; the search skips every node whose lowest begin or highest end rules that out
// for all its scopes, so it meets the scopes in list order and stops at the first one
// that holds the range. On lists sorted by address it touches a few paths of the tree;
// on any list it answers exactly what the walk answers.
class C_ScopeTable::SiblingIndex {
 public:
  // Indexes the list that starts with head.
  explicit SiblingIndex(C_Scope* head) {
    for (C_Scope* scope = head; scope != nullptr; scope = scope->m_NextSibling) Append(scope);
  }

  void Append(C_Scope* scope) {
    if (m_Members.size() == m_Leaves) Grow();
    m_Members.push_back(scope);
    Update(*scope);
  }

  // Takes the scope's current end.
  void Update(const C_Scope& scope) {
    std::size_t node = m_Leaves + scope.m_SiblingPosition;
    m_Nodes[node] = {Key(scope.m_Begin), Key(scope.m_End)};
    for (node /= 2; node > 0; node /= 2) Combine(node);
  }

  C_Scope* FirstHolding(uint32_t from, AddressPair begin, AddressPair end) const {
    const std::size_t found = Search(1, 0, m_Leaves, from, Key(begin), Key(end));
    return found == kNone ? nullptr : m_Members[found];
  }

  C_Scope* Last() const { return m_Members.back(); }

 private:
  struct Span {
    uint64_t lowestBegin;
    uint64_t highestEnd;
  };
  // The span of a leaf without a scope. Only the range from the highest address down to
  // the lowest gets past it, and every scope holds that range, so a search meets a
  // scope before it reaches such a leaf.
  static constexpr Span kEmpty{std::numeric_limits<uint64_t>::max(), 0};
  static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
  static constexpr std::size_t kFirstLeaves = 2 * kIndexedListLength;

  void Combine(std::size_t node) {
    const Span& left = m_Nodes[2 * node];
    const Span& right = m_Nodes[2 * node + 1];
    m_Nodes[node] = {std::min(left.lowestBegin, right.lowestBegin),
                     std::max(left.highestEnd, right.highestEnd)};
  }

  // Doubles the leaves; the tree is rebuilt, which appends pay for in amortized
  // constant time.
  void Grow() {
    const std::size_t leaves = m_Leaves == 0 ? kFirstLeaves : 2 * m_Leaves;
    std::vector<Span> nodes(2 * leaves, kEmpty);
    for (std::size_t i = 0; i < m_Members.size(); ++i) nodes[leaves + i] = m_Nodes[m_Leaves + i];
    m_Nodes.swap(nodes);
    m_Leaves = leaves;
    for (std::size_t node = m_Leaves - 1; node > 0; --node) Combine(node);
  }

  // The first position at or after `from` in the node's leaves first..first+count-1
  // whose scope holds begin..end, or kNone.
  std::size_t Search(std::size_t node, std::size_t first, std::size_t count, std::size_t from,
                     uint64_t begin, uint64_t end) const {
    const Span& span = m_Nodes[node];
    if (first + count <= from || span.lowestBegin > begin || span.highestEnd < end) return kNone;
    if (count == 1) return first;
    const std::size_t half = count / 2;
    const std::size_t left = Search(2 * node, first, half, from, begin, end);
    return left != kNone ? left : Search(2 * node + 1, first + half, half, from, begin, end);
  }

  std::vector<C_Scope*> m_Members;
  std::size_t m_Leaves = 0;   // a power of two, at least the member count
  std::vector<Span> m_Nodes;  // node 1 is the top; node n has children 2n and 2n + 1
};

C_ScopeTable::C_ScopeTable()
    : m_Root(new C_Scope({0, 0}, {0, 0}, 0, m_SymbolArena)), m_Current(m_Root) {
  g_CaseType = ReadCaseType();
}

int32_t C_ScopeTable::CaseType() { return g_CaseType; }

C_ScopeTable::~C_ScopeTable() {
  // Iteratively: a forest of many thousand siblings must not exhaust the stack.
  std::vector<C_Scope*> pending{m_Root};
  while (!pending.empty()) {
    C_Scope* scope = pending.back();
    pending.pop_back();
    if (scope == nullptr) continue;
    pending.push_back(scope->m_FirstChild);
    pending.push_back(scope->m_NextSibling);
    delete scope;
  }
}

C_Scope* C_ScopeTable::ListHead(const C_Scope* member) const {
  return member->m_Parent != nullptr ? member->m_Parent->m_FirstChild : m_Root;
}

C_ScopeTable::SiblingIndex* C_ScopeTable::IndexOf(const C_Scope* member) const {
  if (m_SiblingIndexes.empty()) return nullptr;
  const auto found = m_SiblingIndexes.find(ListHead(member));
  return found != m_SiblingIndexes.end() ? found->second.get() : nullptr;
}

C_Scope* C_ScopeTable::FirstHolding(C_Scope* from, AddressPair begin, AddressPair end) const {
  // Most often the current scope itself takes a new one.
  if (from->m_Begin <= begin && end <= from->m_End) return from;
  if (const SiblingIndex* index = IndexOf(from))
    return index->FirstHolding(from->m_SiblingPosition, begin, end);
  for (C_Scope* scope = from; scope != nullptr; scope = scope->m_NextSibling)
    if (scope->m_Begin <= begin && end <= scope->m_End) return scope;
  return nullptr;
}

C_Scope* C_ScopeTable::LastSibling(C_Scope* member) const {
  if (const SiblingIndex* index = IndexOf(member)) return index->Last();
  while (member->m_NextSibling != nullptr) member = member->m_NextSibling;
  return member;
}

void C_ScopeTable::AppendSibling(C_Scope* last, C_Scope* scope) {
  last->m_NextSibling = scope;
  scope->m_Parent = last->m_Parent;
  scope->m_SiblingPosition = last->m_SiblingPosition + 1;
  const uint32_t length = scope->m_SiblingPosition + 1;
  if (length < kIndexedListLength) return;
  C_Scope* head = ListHead(scope);
  // Without memory for its index a list is walked: the answers stay the same.
  try {
    if (length == kIndexedListLength) {
      m_SiblingIndexes.emplace(head, std::make_unique<SiblingIndex>(head));
    } else if (SiblingIndex* index = IndexOf(scope)) {
      index->Append(scope);
    }
  } catch (const std::bad_alloc&) {
    m_SiblingIndexes.erase(head);
  }
}

void C_ScopeTable::SetEnd(C_Scope* scope, AddressPair end) {
  scope->m_End = end;
  if (SiblingIndex* index = IndexOf(scope)) index->Update(*scope);
}

// At each level the first sibling that contains the address; then its children.
C_Scope* C_ScopeTable::FindScopeIn(AddressPair address) const {
  C_Scope* result = nullptr;
  for (C_Scope* level = m_Root; level != nullptr; level = result->m_FirstChild) {
    C_Scope* holder = FirstHolding(level, address, address);
    if (holder == nullptr) break;
    result = holder;
  }
  return result;
}

I_Scope* C_ScopeTable::FindScope(uint32_t bank, uint32_t offset) {
  if (C_Scope* scope = FindScopeIn({bank, offset})) return scope;
  return FindScopeIn({0, offset});
}

C_Scope* C_ScopeTable::AddScope(uint32_t beginBank, uint32_t beginOffset, uint32_t endBank,
                                uint32_t endOffset, uint16_t fileIndex) {
  auto* scope =
      new (std::nothrow) C_Scope({beginBank, beginOffset}, {endBank, endOffset}, fileIndex,
                                 m_SymbolArena);
  if (scope == nullptr) return nullptr;
  // From the current scope on along its sibling list, the first scope that holds the
  // new range takes it among its children (directly when it has none); when none does,
  // it goes to the end of the list. With no current scope (only after malformed input
  // closed a top-level scope) placement starts again at the root.
  C_Scope* at = m_Current != nullptr ? m_Current : m_Root;
  for (;;) {
    C_Scope* holder = FirstHolding(at, scope->m_Begin, scope->m_End);
    if (holder == nullptr) {
      AppendSibling(LastSibling(at), scope);
      break;
    }
    if (holder->m_FirstChild == nullptr) {
      holder->m_FirstChild = scope;
      scope->m_Parent = holder;
      break;
    }
    at = holder->m_FirstChild;
  }
  m_Current = scope;
  return scope;
}

C_Scope* C_ScopeTable::BeginScope(uint32_t beginBank, uint32_t beginOffset, uint16_t fileIndex) {
  return AddScope(beginBank, beginOffset, DBGINFO_OPEN_END, DBGINFO_OPEN_END, fileIndex);
}

void C_ScopeTable::EndScope(uint32_t endBank, uint32_t endOffset) {
  if (m_Current == nullptr) return;
  SetEnd(m_Current, {endBank, endOffset});
  m_Current = m_Current->m_Parent;
}

C_Scope* C_ScopeTable::SetScopeEnd(uint32_t endBank, uint32_t endOffset) {
  if (m_Current != nullptr) SetEnd(m_Current, {endBank, endOffset});
  return m_Current;
}

C_Scope* C_ScopeTable::PopScope() {
  C_Scope* was = m_Current;
  if (m_Current != nullptr) m_Current = m_Current->m_Parent;
  return was;
}

uint16_t C_ScopeTable::AddSymbol(C_Symbol* symbol) {
  if (m_Current == nullptr) return static_cast<uint16_t>(C_DyLHashT::kInsertRefused);
  return m_Current->InsertSymbol(symbol);
}

uint32_t C_ScopeTable::AddGlobalSymbol(const C_Symbol& symbol) {
  const uint32_t hash = C_SymbolTable::HashOf(symbol.m_Name);
  for (C_Scope* scope = m_Root; scope != nullptr; scope = scope->m_NextSibling)
    scope->InsertCopy(symbol, hash);
  return 1;
}

uint32_t C_ScopeTable::AddFileSymbol(const C_Symbol& symbol, uint16_t fileIndex) {
  if (m_Current != nullptr && m_Current->m_FileIndex == fileIndex)
    m_Current->InsertCopy(symbol, C_SymbolTable::HashOf(symbol.m_Name));
  return 1;
}

void C_ScopeTable::Dump() const {
  std::printf("Scope Table:\n");
  // Depth first, a scope's children before its next sibling; a stack instead of
  // recursion, since sibling lists can be thousands long.
  std::vector<const C_Scope*> pending{m_Root};
  while (!pending.empty()) {
    const C_Scope* scope = pending.back();
    pending.pop_back();
    if (scope == nullptr) continue;
    std::printf("Scope Begin/End Address:%x:%x,%x:%x\n", scope->m_Begin.bank, scope->m_Begin.offset,
                scope->m_End.bank, scope->m_End.offset);
    std::printf("Symbols:\n");
    scope->ForEachSymbol([](const C_Symbol* symbol) { C_SymbolTable::Dump(*symbol); });
    pending.push_back(scope->m_NextSibling);
    pending.push_back(scope->m_FirstChild);
  }
}
