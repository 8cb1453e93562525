// Writes demo.ocd: a small program of two compilation units (main.c and util.c) and
// its data, with line tables, symbol tables and a stab section, as this system's
// toolchain lays them out (one code section per unit, each its own module), and its
// symbol file demo.dbi.
#include <cstdio>
#include <exception>
#include <string>

#include "OcdWriter.h"
#include "TestFiles.h"
#include "util/FilePath.h"

using namespace ocdtest;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo OUTPUT.ocd\n");
    return 2;
  }
  OcdWriter w;
  const uint32_t mainCode = w.AddProgramData(".text.main", 0x12000, 0x60, 1);
  const uint32_t utilCode = w.AddProgramData(".text.util", 0x12060, 0x20, 2);
  const uint32_t data = w.AddProgramData(".data", 0x30000, 0x10, 3);

  StringPool fileNames(StringPool::kNamesOnly);
  const uint32_t mainC = fileNames.Add("demo/main.c");
  const uint32_t utilC = fileNames.Add("demo/util.c");
  const uint32_t lineNames = w.AddStrings(".linenames", fileNames);
  w.AddLineTable(".line.main", mainCode, lineNames,
                 {{0x00, 5, mainC}, {0x08, 6, mainC}, {0x20, 8, mainC}, {0x48, 9, mainC}});
  w.AddLineTable(".line.util", utilCode, lineNames, {{0x00, 3, utilC}, {0x0C, 4, utilC}});

  StringPool names;
  const uint32_t strtab = w.AddStrings(".strtab", names);  // filled once every name is known
  std::vector<SymbolSpec> symbols = {
      {names.Add("main"), 0x12000, 0x60, GlobalSymbol(2), 0, static_cast<uint16_t>(mainCode)},
      {names.Add("util_add"), 0x12060, 0x20, GlobalSymbol(2), 0, static_cast<uint16_t>(utilCode)},
      {names.Add("counter"), 0x30000, 4, GlobalSymbol(1), 0, static_cast<uint16_t>(data)},
      {names.Add("_main"), 0x12000, 0, GlobalSymbol(), 0, static_cast<uint16_t>(mainCode)},
      {names.Add("_util_add"), 0x12060, 0, GlobalSymbol(), 0, static_cast<uint16_t>(utilCode)},
      {names.Add("_counter"), 0x30000, 0, GlobalSymbol(), 0, static_cast<uint16_t>(data)},
      {names.Add("L_loop"), 0x12020, 0, LocalSymbol(), 1, static_cast<uint16_t>(mainCode)},
  };
  w.AddSymbolTable(".symtab", strtab, symbols);
  w.At(strtab).data = names.Bytes();

  StringPool stabStrings;
  const uint32_t stabStr = w.AddStrings(".stabstr", stabStrings);
  const std::vector<StabSpec> stabs = {
      {0, 0, 0, 4, 0},
      {stabStrings.Add("main.c"), 0x64, 0, 0, 0x12000},
      {stabStrings.Add("int:t(0,1)=r(0,1);-32768;32767;"), 0x80, 0, 0, 0},
      {stabStrings.Add("main:F(0,1)"), 0x24, 0, 5, 0x12000},
      {0, 0x44, 0, 5, 0},
      {0, 0x44, 0, 6, 8},
      {0, 0x64, 0, 0, 0x12060},
  };
  w.AddStab(".stab", stabStr, stabs);
  w.At(stabStr).data = stabStrings.Bytes();

  // The symbol file beside it: two memory-mapped registers for everyone, one flag for the
  // code of main.c.
  const std::string symbolFile =
      "[Global]\nSymbolCount=2\nFileCount=1\n"
      "Symbol0=port_a, MBYTE, 0x10, 3\n"
      "Symbol1=timer, MWORD, 0x20, 3\n"
      "[File0]\nFilename=main.c\nSymbolCount=1\n"
      "Symbol0=main_flag, MBYTE, 0x30, 3\n";
  try {
    w.Write(argv[1]);
    WriteTextFile(FilePath::WithExtension(argv[1], "dbi"), symbolFile);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_demo: %s\n", e.what());
    return 1;
  }
  return 0;
}
