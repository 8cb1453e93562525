// Loading assembler stab files: a generated program of UNITS units, each a stab file of
// 40 functions (a function record, two parameters, eight lines, a local, a nested block)
// whose every value operand names one of the program's labels: 16 labels a function,
// all in one symbol table. Every directive looks its label up, so the figures show that
// the pass stays linear in directives and labels together.
//   build/bench/stabfile_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "OcdWriter.h"
#include "TestFiles.h"
#include "database/DBGInfoDB.h"
#include "loader/ElfLoader.h"

namespace {
using namespace ocdtest;

constexpr uint32_t kFunctionsPerUnit = 40;
constexpr uint32_t kFunctionSize = 0x40;
constexpr uint32_t kUnitSize = kFunctionsPerUnit * kFunctionSize;
constexpr uint32_t kUnitsPerBank = 16;

uint32_t UnitAddress(uint32_t unit) {
  return (1 + unit / kUnitsPerBank) << 16 | (unit % kUnitsPerBank) * kUnitSize;
}

struct Program {
  std::vector<uint8_t> image;
  std::string objectPath;
  uint32_t directives = 0;
};

// The stab file of a unit; its labels (name, value) are appended to labels.
struct Label {
  std::string name;
  uint32_t value;
  uint8_t module;
};

std::string UnitStabFile(uint32_t unit, std::vector<Label>& labels, uint32_t& directives) {
  const std::string u = "u" + std::to_string(unit) + "_";
  std::string text;
  auto line = [&](const std::string& directive) {
    text += "\t" + directive + "\n";
    ++directives;
  };
  auto label = [&](const std::string& name, uint32_t value) {
    labels.push_back({u + name, value, static_cast<uint8_t>(unit + 1)});
    return u + name;
  };
  const uint32_t base = UnitAddress(unit);
  line(".stabs \"unit" + std::to_string(unit) + ".c\",100,0,2," + label("Ltext0", base));
  line(".stabs \"int:t(0,1)=r(0,1);-32768;32767;\",128,0,0,0");
  for (uint32_t f = 0; f < kFunctionsPerUnit; ++f) {
    const uint32_t start = base + f * kFunctionSize;
    const std::string name = "f" + std::to_string(f);
    line(".stabs \"" + u + name + ":F(0,1)\",36,0,0," + label(name, start));
    line(".stabs \"a:p(0,1)\",160,0,0,4");
    line(".stabs \"b:p(0,1)\",160,0,0,6");
    const std::string block = label(name + "_B", start);
    for (uint32_t l = 0; l < 8; ++l)
      line(".stabn 68,0," + std::to_string(10 + l) + "," +
           label(name + "_M" + std::to_string(l), start + 4 * l) + "-" + block);
    line(".stabs \"i:(0,1)\",128,0,0,-2");
    line(".stabn 192,0,0," + block + "-" + block);
    line(".stabs \"k:(0,1)\",128,0,0,-4");
    line(".stabn 192,0,0," + label(name + "_I", start + 8) + "-" + block);
    line(".stabn 224,0,0," + label(name + "_J", start + 0x20) + "-" + block);
    line(".stabn 224,0,0," + label(name + "_E", start + 0x30) + "-" + block);
    label(name + "_X", start + 0x38);
    label(name + "_Y", start + 0x3C);
  }
  line(".stabs \"\",100,0,0," + label("Letext0", base + kUnitSize));
  return text;
}

// The generated programs by unit count, written once per process.
const Program& MakeProgram(uint32_t units) {
  static ScratchDir dir;
  static std::map<uint32_t, Program> programs;
  if (auto found = programs.find(units); found != programs.end()) return found->second;
  Program& program = programs[units];
  const std::string folder = dir.File("p" + std::to_string(units) + "/Code_Release");
  std::filesystem::create_directories(folder);
  std::vector<Label> labels;
  std::string settings = "[Stab File]\n";
  OcdWriter w;
  for (uint32_t unit = 0; unit < units; ++unit) {
    const std::string stab = folder + "/unit" + std::to_string(unit) + ".stab";
    WriteTextFile(stab, UnitStabFile(unit, labels, program.directives));
    settings += "File" + std::to_string(unit) + "=" + stab + "\n";
    w.AddProgramData(".text.u" + std::to_string(unit), UnitAddress(unit), kUnitSize,
                     (unit + 1) & 0xFF);
  }
  WriteTextFile(folder + "/setting.release", settings);
  StringPool names;
  std::vector<SymbolSpec> symbols;
  // Local labels of each unit's module, in the unit's code section.
  for (const Label& label : labels)
    symbols.push_back({names.Add(label.name), label.value, 0, 0, label.module,
                       static_cast<uint16_t>(label.module)});
  const uint32_t strtab = w.AddStrings(".strtab", names);
  w.AddSymbolTable(".symtab", strtab, symbols);
  program.image = w.Build();
  program.objectPath = folder + "/prog.ocd";
  return program;
}

void BM_LoadStabFiles(benchmark::State& state) {
  const auto units = static_cast<uint32_t>(state.range(0));
  const Program& program = MakeProgram(units);
  for (auto _ : state) {
    auto db = std::make_unique<C_DBGInfoDB>();
    C_ElfLoader loader;
    if (loader.LoadFromMemory(ByteView(program.image.data(), program.image.size()),
                              program.objectPath, *db) != Status::kOk ||
        db->m_FunctionTable.GetCount() != units * kFunctionsPerUnit) {
      state.SkipWithError("the stab files were not read whole");
      break;
    }
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * program.directives);
  state.counters["labels"] = static_cast<double>(units * kFunctionsPerUnit * 16 + 2 * units);
}
// Module numbers are one byte: at most 255 units.
BENCHMARK(BM_LoadStabFiles)->Arg(16)->Arg(32)->Arg(64)->Arg(128)->Arg(250)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
