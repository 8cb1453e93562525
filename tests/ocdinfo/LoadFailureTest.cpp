// What the tool says about a file the library does not load: each way a load fails, on
// files made for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "InformationFileWriter.h"
#include "LoadFailure.h"
#include "OcdWriter.h"
#include "Session.h"
#include "TestFiles.h"
#include "loader/ChipFamily.h"

namespace {
using namespace ocdtest;

std::string Text(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

std::string KnownChipsLine() {
  std::string line = "\nknown chip names (a chip name begins with one of them):";
  for (const std::string& name : KnownChipNames()) line += " " + name;
  return line;
}

class LoadFailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OcdWriter good;
    good.AddProgramData(".text", 0x10000, 0x10, 1);
    good.Write(dir.File("good.ocd"));
    OcdWriter noSections;
    noSections.sectionCountOverride = 0;
    noSections.Write(dir.File("nosections.ocd"));
    OcdWriter tableOutside;
    tableOutside.AddProgramData(".text", 0x10000, 0x10, 1);
    tableOutside.sectionTableOffsetOverride = 0x7FFFFF00;
    tableOutside.Write(dir.File("outside.ocd"));
    WriteTextFile(dir.File("text.ocd"), "not an object file\n");
    WriteTextFile(dir.File("short.ocd"), "\x7F" "ELF0123");
    WriteTextFile(dir.File("zero.bin"), std::string(300, '\0'));
    WriteTextFile(dir.File("tiny.inf"), "0123456789");
    WriteTextFile(dir.File("names-good.inf"), Text(Bytes(Info(dir.File("good")))));
    WriteTextFile(dir.File("names-missing.inf"), Text(Bytes(Info(dir.File("gone.elf")))));
  }

  ScratchDir dir;
};

TEST_F(LoadFailureTest, EachFileTheLibraryReadsAndWhatIsWrongWithIt) {
  const std::string d = dir.Path() + "/";
  const struct {
    std::string path;
    std::string chip;
    std::string reason;
  } cases[] = {
      {d + "missing.ocd", "KX2A", "no such file"},
      {d + "missing.elf", "KX2A",
       "not an .ocd file; the library reads " + d + "missing.ocd instead, which does not exist"},
      {d + "missing", "KX1A",
       "not an .ocd file; the library reads " + d + "missing.ocd instead, which does not exist"},
      {d + "text.elf", "KX2A",
       "not an .ocd file; the library reads " + d +
           "text.ocd instead: not an object file (it does not begin with the ELF magic bytes "
           "7f 45 4c 46)"},
      {d + "text.ocd", "KX2A",
       "not an object file (it does not begin with the ELF magic bytes 7f 45 4c 46)"},
      {d + "short.ocd", "KX2A", "too short for an object file header (8 bytes of 56)"},
      {d + "nosections.ocd", "KX2A", "an object file without sections"},
      {d + "outside.ocd", "KX2A", "an object file whose section header table lies outside it"},
      {d + "dir.ocd", "KX2A", "a folder, not a file"},
      {d + std::string(300, 'x') + ".ocd", "KX2A",
       "the path is too long for the library (" + std::to_string(d.size() + 304) +
           " bytes; it takes 255)"},
      // The chip families that read a chip information file first.
      {d + "zero.bin", "KX7ADSP",
       "chip KX7ADSP reads the file as a chip information file: not one (the word at byte 256 "
       "is 0x00000000, not 2)"},
      {d + "tiny.inf", "KX7ADSP",
       "chip KX7ADSP reads the file as a chip information file: too short for one (10 bytes; "
       "its header is at byte 256)"},
      {d + "zero.bin", "NEWCHIP",
       "'NEWCHIP' is no known chip name, so the file is read as a chip information file: not "
       "one (the word at byte 256 is 0x00000000, not 2)" +
           KnownChipsLine()},
      {d + "missing.inf", "kx",
       "'kx' is no known chip name, so the file is read as a chip information file: no such "
       "file" + KnownChipsLine()},
      {d + "names-missing.inf", "NEWCHIP",
       "'NEWCHIP' is no known chip name, so the file is read as a chip information file, "
       "which names the object file " + d + "gone.ocd: no such file" + KnownChipsLine()},
  };
  std::filesystem::create_directory(d + "dir.ocd");
  for (const auto& c : cases) {
    EXPECT_EQ(DescribeLoadFailure(c.path, c.chip), c.reason) << c.path;
    // The description is of a load that fails.
    EXPECT_FALSE(LoadDatabase(c.path, c.chip)) << c.path;
  }
}

TEST_F(LoadFailureTest, KnownChipNamesAreThoseTheLibraryKnows) {
  for (const std::string& name : KnownChipNames())
    EXPECT_NE(ClassifyChip(name.c_str()), kDefaultChipFamily) << name;
  // The files above load for a known chip and through an information file that names them.
  EXPECT_TRUE(LoadDatabase(dir.File("good.ocd"), "KX2A"));
  EXPECT_TRUE(LoadDatabase(dir.File("names-good.inf"), "NEWCHIP"));
}
}  // namespace
