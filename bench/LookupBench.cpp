// Scope, symbol and function look-ups on a generated program of 50,000 functions:
// 500 code-section scopes under the global scope, 100 function scopes in each with 4
// local symbols (200,000 in all), 10,000 global symbols, and a function table of the
// same functions. Also building the scope forest, and loading an object file whose
// symbol table holds 200,000 symbols.
//   build/bench/lookup_bench
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "OcdWriter.h"
#include "TestFiles.h"
#include "database/DBGInfoDB.h"
#include "dbginfo/dbginfo.h"

namespace {
using namespace ocdtest;

constexpr uint32_t kOpen = DBGINFO_OPEN_END;
constexpr uint32_t kSections = 500;
constexpr uint32_t kFunctionsPerSection = 100;
constexpr uint32_t kFunctions = kSections * kFunctionsPerSection;
constexpr uint32_t kLocalsPerFunction = 4;
constexpr uint32_t kGlobals = 10000;
constexpr uint32_t kFunctionSize = 0x28;
constexpr uint32_t kSectionSize = kFunctionsPerSection * kFunctionSize;
constexpr uint32_t kSectionStride = 0x1000;
constexpr uint32_t kSectionsPerBank = 0x10000 / kSectionStride;
// Queries are drawn once and cycled, so the loops measure the look-ups alone.
constexpr std::size_t kQueries = 4096;

uint32_t SectionAddress(uint32_t section) {
  return (1 + section / kSectionsPerBank) << 16 | (section % kSectionsPerBank) * kSectionStride;
}

uint32_t FunctionAddress(uint32_t function) {
  return SectionAddress(function / kFunctionsPerSection) +
         (function % kFunctionsPerSection) * kFunctionSize;
}

struct Names {
  std::vector<std::string> functions, locals, globals;
};

// Symbols and functions keep pointers to their names: these live for the process.
const Names& GeneratedNames() {
  static const Names names = [] {
    Names n;
    for (uint32_t f = 0; f < kFunctions; ++f) {
      n.functions.push_back("function_" + std::to_string(f));
      for (uint32_t k = 0; k < kLocalsPerFunction; ++k)
        n.locals.push_back("local_" + std::to_string(f) + "_" + std::to_string(k));
    }
    for (uint32_t g = 0; g < kGlobals; ++g) n.globals.push_back("global_" + std::to_string(g));
    return n;
  }();
  return names;
}

C_Symbol MakeSymbol(const std::string& name, uint32_t address) {
  C_Symbol symbol;
  symbol.m_Name = name.c_str();
  symbol.m_StorageClass = DBGINFO_SC_ABSOLUTE;
  symbol.m_AddressHigh = address >> 16;
  symbol.m_AddressLow = address & 0xFFFF;
  return symbol;
}

// The global scope and the code-section scopes as the loader makes them.
void AddSectionScopes(C_ScopeTable& scopes) {
  scopes.AddScope(0, 0, kOpen, kOpen, 0);
  for (uint32_t s = 0; s < kSections; ++s) {
    const uint32_t begin = SectionAddress(s), end = begin + kSectionSize - 1;
    scopes.AddScope(begin >> 16, begin & 0xFFFF, end >> 16, end & 0xFFFF, 0);
  }
  scopes.PopScope();  // the global scope is current again
}

// Each function's scope is placed from the previous function's section (or the global
// scope), so its placement passes over the sections before its own and its section's
// earlier functions. The range is given up front and closed with EndScope: a scope
// opened with an open end (BeginScope) fits in no closed section scope and would land
// after the sections (BM_BuildForestOpenEnded builds that shape).
void AddFunctionScopes(C_ScopeTable& scopes, const Names* names) {
  for (uint32_t f = 0; f < kFunctions; ++f) {
    const uint32_t begin = FunctionAddress(f), end = begin + kFunctionSize - 1;
    scopes.AddScope(begin >> 16, begin & 0xFFFF, end >> 16, end & 0xFFFF, 1);
    if (names != nullptr) {
      for (uint32_t k = 0; k < kLocalsPerFunction; ++k) {
        auto* local = new C_Symbol(MakeSymbol(names->locals[f * kLocalsPerFunction + k], begin));
        if (scopes.AddSymbol(local) != C_DyLHashT::kInsertFiled) delete local;
      }
    }
    scopes.EndScope(end >> 16, end & 0xFFFF);
  }
}

struct Program {
  C_ScopeTable scopes;
  C_FunctionTable functions;
};

// Looked up through the host's non-const interfaces.
Program& GeneratedProgram() {
  static const std::unique_ptr<Program> program = [] {
    const Names& names = GeneratedNames();
    auto p = std::make_unique<Program>();
    AddSectionScopes(p->scopes);
    AddFunctionScopes(p->scopes, &names);
    for (uint32_t g = 0; g < kGlobals; ++g)
      p->scopes.AddGlobalSymbol(MakeSymbol(names.globals[g], FunctionAddress(g)));
    for (uint32_t f = 0; f < kFunctions; ++f) {
      const uint32_t begin = FunctionAddress(f), end = begin + kFunctionSize - 1;
      C_FunctionEntry* entry = p->functions.AddFunction(
          names.functions[f].c_str(), begin >> 16, begin & 0xFFFF, end >> 16, end & 0xFFFF,
          begin >> 16, begin & 0xFFFF, end >> 16, end & 0xFFFF, 10, 0, 0, 0);
      p->functions.InsertByName(entry);
    }
    return p;
  }();
  return *program;
}

struct Query {
  uint32_t bank, offset;
  const char* name;
};

// An address inside a random function, with one of that function's locals, a random
// global or the function's name.
enum class QueryName { kLocal, kGlobal, kFunction };
std::vector<Query> RandomQueries(QueryName kind) {
  const Names& names = GeneratedNames();
  std::mt19937 random(7);
  std::uniform_int_distribution<uint32_t> function(0, kFunctions - 1), offset(0, kFunctionSize - 1),
      local(0, kLocalsPerFunction - 1), global(0, kGlobals - 1);
  std::vector<Query> queries;
  for (std::size_t i = 0; i < kQueries; ++i) {
    const uint32_t f = function(random);
    const uint32_t address = FunctionAddress(f) + offset(random);
    const char* name = kind == QueryName::kLocal
                           ? names.locals[f * kLocalsPerFunction + local(random)].c_str()
                       : kind == QueryName::kGlobal ? names.globals[global(random)].c_str()
                                                    : names.functions[f].c_str();
    queries.push_back({address >> 16, address & 0xFFFF, name});
  }
  return queries;
}

// The innermost scope of every query must be its function's scope: otherwise the
// benchmark would measure something else.
bool FindsFunctionScopes(C_ScopeTable& scopes, const std::vector<Query>& queries) {
  for (const Query& q : queries) {
    auto* scope = static_cast<C_Scope*>(scopes.FindScope(q.bank, q.offset));
    if (scope == nullptr || scope->m_FileIndex != 1) return false;
  }
  return true;
}

void BM_BuildForest(benchmark::State& state) {
  for (auto _ : state) {
    auto scopes = std::make_unique<C_ScopeTable>();
    AddSectionScopes(*scopes);
    AddFunctionScopes(*scopes, nullptr);
    benchmark::DoNotOptimize(scopes.get());
    state.PauseTiming();
    scopes.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * (kSections + kFunctions));
}
BENCHMARK(BM_BuildForest)->Unit(benchmark::kMillisecond);

// As the stab section parser opens a unit: one file scope, then each function with an
// open end, closed before the next begins; all become children of the file scope.
void BM_BuildForestOpenEnded(benchmark::State& state) {
  for (auto _ : state) {
    auto scopes = std::make_unique<C_ScopeTable>();
    AddSectionScopes(*scopes);
    scopes->BeginScope(1, 0, 0);
    for (uint32_t f = 0; f < kFunctions; ++f) {
      const uint32_t begin = FunctionAddress(f), end = begin + kFunctionSize - 1;
      scopes->BeginScope(begin >> 16, begin & 0xFFFF, 0);
      scopes->EndScope(end >> 16, end & 0xFFFF);
    }
    benchmark::DoNotOptimize(scopes.get());
    state.PauseTiming();
    scopes.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kFunctions);
}
BENCHMARK(BM_BuildForestOpenEnded)->Unit(benchmark::kMillisecond);

void BM_FindScope(benchmark::State& state) {
  auto& scopes = GeneratedProgram().scopes;
  const std::vector<Query> queries = RandomQueries(QueryName::kLocal);
  if (!FindsFunctionScopes(scopes, queries)) state.SkipWithError("function scope not found");
  std::size_t i = 0;
  for (auto _ : state) {
    const Query& q = queries[i++ % kQueries];
    benchmark::DoNotOptimize(scopes.FindScope(q.bank, q.offset));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindScope);

// The host's question: the innermost scope of an address, then a name from there.
void FindScopeAndSymbol(benchmark::State& state, QueryName kind) {
  auto& scopes = GeneratedProgram().scopes;
  const std::vector<Query> queries = RandomQueries(kind);
  for (const Query& q : queries) {
    I_Scope* scope = scopes.FindScope(q.bank, q.offset);
    if (scope == nullptr || scope->FindSymbol(q.name) == nullptr) {
      state.SkipWithError("symbol not found");
      break;
    }
  }
  std::size_t i = 0;
  for (auto _ : state) {
    const Query& q = queries[i++ % kQueries];
    benchmark::DoNotOptimize(scopes.FindScope(q.bank, q.offset)->FindSymbol(q.name));
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_FindScopeAndLocal(benchmark::State& state) { FindScopeAndSymbol(state, QueryName::kLocal); }
BENCHMARK(BM_FindScopeAndLocal);

// Found two scopes up, in the global scope.
void BM_FindScopeAndGlobal(benchmark::State& state) {
  FindScopeAndSymbol(state, QueryName::kGlobal);
}
BENCHMARK(BM_FindScopeAndGlobal);

void BM_FindByAddress(benchmark::State& state) {
  auto& functions = GeneratedProgram().functions;
  const std::vector<Query> queries = RandomQueries(QueryName::kFunction);
  I_FunctionEntry* entry = nullptr;
  for (const Query& q : queries) {
    if (functions.FindByAddress(q.bank, q.offset, &entry) != DBGINFO_FOUND ||
        entry->GetName() != q.name) {
      state.SkipWithError("function not found by address");
      break;
    }
  }
  std::size_t i = 0;
  for (auto _ : state) {
    const Query& q = queries[i++ % kQueries];
    benchmark::DoNotOptimize(functions.FindByAddress(q.bank, q.offset, &entry));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindByAddress);

void BM_FindByName(benchmark::State& state) {
  auto& functions = GeneratedProgram().functions;
  const std::vector<Query> queries = RandomQueries(QueryName::kFunction);
  I_FunctionEntry* entry = nullptr;
  for (const Query& q : queries) {
    if (functions.FindByName(q.name, &entry) != DBGINFO_FOUND || entry->GetName() != q.name) {
      state.SkipWithError("function not found by name");
      break;
    }
  }
  std::size_t i = 0;
  for (auto _ : state) {
    const Query& q = queries[i++ % kQueries];
    benchmark::DoNotOptimize(functions.FindByName(q.name, &entry));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindByName);

// The object file for loading: 500 code sections of 250 modules (two sections each,
// module numbers fit the symbol entry's one byte), one symbol table with 200,000
// symbols, half global, half local to the module of their section.
constexpr uint32_t kFileSymbols = 200000;
constexpr uint32_t kModules = 250;

uint32_t ModuleOf(uint32_t section) { return 1 + section % kModules; }

// Symbol i lies in section i % kSections.
uint32_t FileSymbolAddress(uint32_t i) {
  return SectionAddress(i % kSections) + (i / kSections) % kSectionSize;
}

// Names end in a running number, like generated names do; a local's number counts
// within its section.
std::string FileSymbolName(uint32_t i) {
  if (i % 2 == 0) return "gvar" + std::to_string(i / 2);
  return "s" + std::to_string(i % kSections) + "_lvar" + std::to_string(i / kSections);
}

const std::string& SymbolFilePath() {
  static ScratchDir dir;
  static const std::string path = [] {
    OcdWriter w;
    std::vector<uint32_t> sections;
    for (uint32_t s = 0; s < kSections; ++s)
      sections.push_back(w.AddProgramData(".text.s" + std::to_string(s), SectionAddress(s),
                                          kSectionSize, ModuleOf(s)));
    // The names are distinct: written straight, without the pool's search for a copy.
    OcdWriter::Section names;
    names.name = ".strtab";
    names.type = OcdWriter::kSectionNameStringsType;
    names.data.push_back(0);
    std::vector<SymbolSpec> symbols;
    for (uint32_t i = 0; i < kFileSymbols; ++i) {
      const uint32_t section = i % kSections;
      const bool global = i % 2 == 0;
      const std::string name = FileSymbolName(i);
      symbols.push_back({static_cast<uint32_t>(names.data.size()), FileSymbolAddress(i), 0,
                         global ? GlobalSymbol() : LocalSymbol(),
                         static_cast<uint8_t>(global ? 0 : ModuleOf(section)),
                         static_cast<uint16_t>(sections[section])});
      names.data.insert(names.data.end(), name.begin(), name.end());
      names.data.push_back(0);
    }
    const uint32_t strings = w.Add(std::move(names));
    w.AddSymbolTable(".symtab", strings, symbols);
    const std::string file = dir.File("symbols.ocd");
    w.Write(file);
    return file;
  }();
  return path;
}

C_DBGInfoDB* LoadSymbolFile() {
  I_DBGInfoDB* db = nullptr;
  if (LoadDBGInfoDB(SymbolFilePath().c_str(), "KX2A", &db) != DBGINFO_S_OK) return nullptr;
  return static_cast<C_DBGInfoDB*>(db);
}

// A global and a local symbol from the end of the table, each found from the scope of
// its own address, as the host would.
bool HasFileSymbols(C_DBGInfoDB& db) {
  for (uint32_t i : {kFileSymbols - 2, kFileSymbols - 1}) {
    const uint32_t address = FileSymbolAddress(i);
    I_Scope* scope = db.m_ScopeTable.FindScope(address >> 16, address & 0xFFFF);
    if (scope == nullptr || scope->FindSymbol(FileSymbolName(i).c_str()) == nullptr) return false;
  }
  return true;
}

void BM_LoadSymbolTable(benchmark::State& state) {
  C_DBGInfoDB* sample = LoadSymbolFile();
  const bool loaded = sample != nullptr && HasFileSymbols(*sample);
  if (sample != nullptr) sample->Release();
  if (!loaded) {
    state.SkipWithError("the loaded database lacks the file's symbols");
    return;
  }
  for (auto _ : state) {
    C_DBGInfoDB* db = LoadSymbolFile();
    benchmark::DoNotOptimize(db);
    state.PauseTiming();
    if (db != nullptr) db->Release();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kFileSymbols);
}
BENCHMARK(BM_LoadSymbolTable)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
