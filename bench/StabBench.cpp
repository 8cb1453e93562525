// Loading binary stab sections: a generated program of 500 units with 403 stab records
// each (201,500 records: source files, type definitions, functions with parameters,
// lines, locals and nested blocks), one code section and one stab section per unit.
// Smaller programs of the same shape show that the load stays linear in the records.
//   build/bench/stab_bench
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "OcdWriter.h"
#include "TestFiles.h"
#include "database/DBGInfoDB.h"
#include "dbginfo/dbginfo.h"

namespace {
using namespace ocdtest;

constexpr uint8_t kFun = 0x24, kSline = 0x44, kSo = 0x64, kLsym = 0x80, kPsym = 0xA0,
                  kLbrac = 0xC0, kRbrac = 0xE0;
constexpr uint32_t kFunctionsPerUnit = 24;
constexpr uint32_t kExtraTypesPerUnit = 13;
constexpr uint32_t kRecordsPerUnit = 3 + 3 + kExtraTypesPerUnit + kFunctionsPerUnit * 16;
static_assert(kRecordsPerUnit == 403);
constexpr uint32_t kFunctionSize = 0x40;
constexpr uint32_t kUnitSize = kFunctionsPerUnit * kFunctionSize;
constexpr uint32_t kUnitsPerBank = 32;

uint32_t UnitAddress(uint32_t unit) {
  return (1 + unit / kUnitsPerBank) << 16 | (unit % kUnitsPerBank) * kUnitSize;
}

std::vector<StabSpec> UnitRecords(uint32_t unit, StringPool& strings) {
  const uint32_t base = UnitAddress(unit);
  std::vector<StabSpec> r;
  const auto add = [&](uint8_t type, const std::string& text, uint16_t desc, uint32_t value) {
    r.push_back({text.empty() ? 0 : strings.Add(text), type, 0, desc, value});
  };
  add(kSo, "/src/", 0, base);
  add(kSo, "unit" + std::to_string(unit) + ".c", 0, base);
  add(kLsym, "int:t(0,1)=r(0,1);-32768;32767;", 0, 0);
  add(kLsym, "point:T(0,2)=s4x:(0,1),0,16;y:(0,1),16,16;;", 0, 0);
  add(kLsym, "point_ptr:t(0,3)=*(0,2)", 0, 0);
  for (uint32_t t = 0; t < kExtraTypesPerUnit; ++t)
    add(kLsym, "small" + std::to_string(t) + ":t(0," + std::to_string(4 + t) + ")=r(0,1);0;" +
                   std::to_string(t + 1) + ";",
        0, 0);
  for (uint32_t f = 0; f < kFunctionsPerUnit; ++f) {
    const uint32_t start = base + f * kFunctionSize;
    const uint16_t line = static_cast<uint16_t>(10 + f * 10);
    add(kFun, "f" + std::to_string(unit) + "_" + std::to_string(f) + ":F(0,1)", 0, start);
    add(kPsym, "a:p(0,1)", 0, 4);
    add(kPsym, "p:p(0,3)", 0, 6);
    for (uint16_t l = 0; l < 6; ++l) add(kSline, "", static_cast<uint16_t>(line + l), l * 8u);
    add(kLsym, "i:(0,1)", 0, 2);
    add(kLsym, "pt:(0,2)", 0, 6);
    add(kLbrac, "", 0, 0);
    add(kLsym, "k:(0,1)", 0, 10);
    add(kLbrac, "", 0, 0x10);
    add(kRbrac, "", 0, 0x20);
    add(kRbrac, "", 0, kFunctionSize - 8);
  }
  add(kSo, "", 0, base + kUnitSize);
  return r;
}

// The generated programs by unit count, written once per process.
const std::string& ProgramPath(uint32_t units) {
  static ScratchDir dir;
  static std::map<uint32_t, std::string> paths;
  auto found = paths.find(units);
  if (found != paths.end()) return found->second;
  OcdWriter w;
  for (uint32_t unit = 0; unit < units; ++unit) {
    const std::string suffix = std::to_string(unit);
    w.AddProgramData(".text.u" + suffix, UnitAddress(unit), kUnitSize, unit + 1);
    StringPool strings;
    const std::vector<StabSpec> records = UnitRecords(unit, strings);
    const uint32_t table = w.AddStrings(".stabstr.u" + suffix, strings);
    w.AddStab(".stab.u" + suffix, table, records);
  }
  const std::string file = dir.File("stabs" + std::to_string(units) + ".ocd");
  w.Write(file);
  return paths.emplace(units, file).first->second;
}

void BM_LoadStabSections(benchmark::State& state) {
  const auto units = static_cast<uint32_t>(state.range(0));
  const std::string& path = ProgramPath(units);
  for (auto _ : state) {
    I_DBGInfoDB* db = nullptr;
    if (LoadDBGInfoDB(path.c_str(), "KX2A", &db) != DBGINFO_S_OK) {
      state.SkipWithError("load failed");
      break;
    }
    auto* loaded = static_cast<C_DBGInfoDB*>(db);
    // Every function must have been read, or the figure measures a failed walk.
    if (loaded->m_FunctionTable.GetCount() != units * kFunctionsPerUnit) {
      state.SkipWithError("functions missing: the stab sections were not read whole");
      db->Release();
      break;
    }
    state.PauseTiming();
    db->Release();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * units * kRecordsPerUnit);
}
BENCHMARK(BM_LoadStabSections)->Arg(100)->Arg(250)->Arg(500)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
