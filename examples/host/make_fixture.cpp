// Writes the program that the minimal host loads in its tests: two code sections in
// different banks, a line table over the first one, an ELF symbol table with a global
// and a local symbol, and a .stab section describing one function; beside it its
// encrypted symbol file.
//
//   make_fixture OUTPUT.ocd
#include <cstdint>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "OcdWriter.h"
#include "TestFiles.h"
#include "ini/EncryptNewPC1.h"
#include "util/FilePath.h"

namespace {
using namespace ocdtest;

constexpr uint32_t kCodeAddress = 0x12000;  // bank 1, offset 0x2000
constexpr uint32_t kCodeSize = 0x40;
constexpr uint32_t kCodeModule = 1;
constexpr uint32_t kBank2Address = 0x24000;  // bank 2, offset 0x4000
constexpr uint32_t kBank2Size = 0x20;
constexpr uint32_t kBank2Module = 2;

// Stab record types used below.
constexpr uint8_t kStabFunction = 0x24;
constexpr uint8_t kStabSourceLine = 0x44;
constexpr uint8_t kStabSourceFile = 0x64;
constexpr uint8_t kStabLocal = 0x80;
constexpr uint8_t kStabParameter = 0xA0;
constexpr uint8_t kStabBlockBegin = 0xC0;
constexpr uint8_t kStabBlockEnd = 0xE0;

// The section pass reads every string of a line table's name section from offset 0,
// so the names come first, without the empty string a StringPool starts with.
uint32_t AddFileNames(OcdWriter& w, std::initializer_list<std::string_view> names) {
  OcdWriter::Section section;
  section.name = ".linenames";
  section.type = OcdWriter::kSectionNameStringsType;
  for (std::string_view name : names) {
    section.data.insert(section.data.end(), name.begin(), name.end());
    section.data.push_back(0);
  }
  return w.Add(std::move(section));
}

void WriteFixture(const char* path) {
  OcdWriter w;
  const uint32_t text = w.AddProgramData(".text", kCodeAddress, kCodeSize, kCodeModule);
  w.AddProgramData(".text_bank2", kBank2Address, kBank2Size, kBank2Module);

  const uint32_t names = AddFileNames(w, {"main.c", "util.c"});
  constexpr uint32_t kMainC = 0;  // offsets in the name section
  constexpr uint32_t kUtilC = 7;
  // Line 11 comes in two pieces, so a host can ask for its second address.
  w.AddLineTable(".linetab", text, names,
                 {{0x00, 10, kMainC},
                  {0x08, 11, kMainC},
                  {0x10, 3, kUtilC},
                  {0x18, 4, kUtilC},
                  {0x20, 12, kMainC},
                  {0x30, 11, kMainC}});

  StringPool symbolNames;
  const uint32_t globalName = symbolNames.Add("global_counter");
  const uint32_t localName = symbolNames.Add("local_flag");
  const uint32_t symbolStrings = w.AddStrings(".strtab", symbolNames);
  w.AddSymbolTable(
      ".symtab", symbolStrings,
      {{globalName, kCodeAddress + 0x10, 0, GlobalSymbol(), 0, static_cast<uint16_t>(text)},
       {localName, kCodeAddress + 0x20, 0, LocalSymbol(), static_cast<uint8_t>(kCodeModule),
        static_cast<uint16_t>(text)}});

  StringPool stabStrings;
  const uint32_t sourceName = stabStrings.Add("main.c");
  // Type numbers count from the types already in the table: "1" is defined first.
  const uint32_t intType = stabStrings.Add("int:t1=r1;-32768;32767;");
  const uint32_t functionName = stabStrings.Add("main:F1");
  const uint32_t parameterName = stabStrings.Add("argc:p1");
  const uint32_t stabStringSection = w.AddStrings(".stabstr", stabStrings);
  w.AddStab(".stab", stabStringSection,
            {{sourceName, kStabSourceFile, 0, 0, kCodeAddress},
             {intType, kStabLocal, 0, 0, 0},
             {functionName, kStabFunction, 0, 10, kCodeAddress},
             {parameterName, kStabParameter, 0, 0, 8},
             {0, kStabSourceLine, 0, 10, 0x00},
             {0, kStabSourceLine, 0, 11, 0x08},
             {0, kStabBlockBegin, 0, 0, 0},
             {0, kStabBlockEnd, 0, 0, 0x18},
             {0, kStabSourceFile, 0, 0, kCodeAddress + kCodeSize}});

  w.Write(path);
}

// The symbol file beside the program, encrypted as an installation ships it: a global
// symbol that only the decrypted file declares.
void WriteSymbolFile(const std::string& objectPath) {
  const std::string plain = objectPath + ".dbi.txt";
  WriteTextFile(plain, "[Global]\nSymbolCount=1\nSymbol0=host_port, MWORD, 0x40, 3\n");
  C_EncryptNewPC1 cipher;
  const std::string encrypted = FilePath::WithExtension(objectPath, "dbi");
  const uint32_t result = cipher.EncryptFile(plain.c_str(), encrypted.c_str(), nullptr, nullptr);
  std::remove(plain.c_str());
  if (result != kEncryptOk) throw std::runtime_error("cannot encrypt " + encrypted);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.ocd\n", argv[0]);
    return 2;
  }
  try {
    WriteFixture(argv[1]);
    WriteSymbolFile(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_fixture: %s\n", e.what());
    return 1;
  }
  return 0;
}
