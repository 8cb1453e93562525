// Memory over repeated loads: every fixture loaded through the entry point and released,
// 500 rounds in one process. The counters give the resident set after the first
// round and after the last: a leak or a cache that grows shows as a difference.
//   build/bench/repeated_load_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "dbginfo/dbginfo.h"

namespace {
constexpr const char* kFixtures[] = {"lines-O0", "lines-O2", "many-O0",
                                     "stabs-O0", "stabs-O2", "asmstabs"};

// Resident set size in KiB, from the kernel's view of this process.
double ResidentKiB() {
  long pages = 0, resident = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  const int read = std::fscanf(statm, "%ld %ld", &pages, &resident);
  std::fclose(statm);
  return read == 2 ? resident * 4.0 : 0;
}

bool LoadEveryFixture() {
  for (const char* name : kFixtures) {
    const std::string path = std::string(OCD_FIXTURES) + "/" + name + ".ocd";
    I_DBGInfoDB* db = nullptr;
    if (LoadDBGInfoDB(path.c_str(), "KX2A", &db) != DBGINFO_S_OK) return false;
    db->Release();
  }
  return true;
}

void BM_RepeatedLoads(benchmark::State& state) {
  double afterFirst = 0;
  int64_t rounds = 0;
  for (auto _ : state) {
    if (!LoadEveryFixture()) {
      state.SkipWithError("a fixture did not load");
      break;
    }
    if (++rounds == 1) afterFirst = ResidentKiB();
  }
  state.counters["rss_first_KiB"] = afterFirst;
  state.counters["rss_last_KiB"] = ResidentKiB();
  state.counters["rounds"] = static_cast<double>(rounds);
}
BENCHMARK(BM_RepeatedLoads)->Iterations(500)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
