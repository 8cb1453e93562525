// Chip families 4 and 5 name an information file, whose header at byte 256 names the
// real program.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "InformationFileWriter.h"
#include "LoaderTestSupport.h"

namespace {
using namespace ocdtest;

constexpr const char* kFamily4Chip = "KX7ADSP";
constexpr const char* kFamily5Chip = "NEWCHIP";  // matches no row

class InformationFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OcdWriter w;
    w.AddProgramData(".text", 0x100, 0x10, 1);
    w.Write(dir.File("real.ocd"));
  }

  // Loads through the information file; the database, when one is handed out, is
  // released at once.
  uint32_t Load(const char* chip, const InformationFile& info) {
    WriteFile(infoPath, Bytes(info));
    I_DBGInfoDB* raw = UntouchedDatabase();
    const uint32_t result = LoadDBGInfoDB(infoPath.c_str(), chip, &raw);
    if (result == DBGINFO_S_OK) {
      EXPECT_NE(raw, nullptr);
      DatabaseHolder db(raw);
    } else {
      EXPECT_EQ(raw, UntouchedDatabase());
    }
    return result;
  }

  ScratchDir dir;
  std::string infoPath = dir.File("prog.inf");
};

TEST_F(InformationFileTest, EachFamilyReadsItsOwnLayout) {
  const struct {
    const char* chip;
    int layout;
    uint32_t result;
  } cases[] = {
      {kFamily4Chip, 4, DBGINFO_S_OK},
      {kFamily5Chip, 5, DBGINFO_S_OK},
      {kFamily4Chip, 5, DBGINFO_E_FAIL},
      {kFamily5Chip, 4, DBGINFO_E_FAIL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.chip) + " reading layout " + std::to_string(c.layout));
    CapturedMessages messages;
    // The real path's extension is replaced like the host's would be.
    EXPECT_EQ(Load(c.chip, Info(c.layout, 2, dir.File("real.bin"))), c.result);
    if (c.result == DBGINFO_S_OK) {
      EXPECT_EQ(messages.Text(), "");
    }
  }
}

TEST_F(InformationFileTest, HeaderCountMustBeTwo) {
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"count 3", Bytes(Info(5, 3, dir.File("real.bin")))},
      {"count 1", Bytes(Info(5, 1, dir.File("real.bin")))},
      {"count 0x102", Bytes(Info(5, 0x102, dir.File("real.bin")))},
      {"no count: the file ends before byte 260", std::vector<uint8_t>(258, 2)},
  };
  for (const char* chip : {kFamily4Chip, kFamily5Chip}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(chip) + ", " + c.what);
      WriteFile(infoPath, c.bytes);
      CapturedMessages messages;
      I_DBGInfoDB* db = UntouchedDatabase();
      EXPECT_EQ(LoadDBGInfoDB(infoPath.c_str(), chip, &db), DBGINFO_E_FAIL);
      EXPECT_EQ(db, UntouchedDatabase());
      EXPECT_EQ(messages.Text(), "commom header check error in Information Header Count error\n");
    }
  }
}

TEST_F(InformationFileTest, MissingInformationFileIsReportedWithItsPath) {
  CapturedMessages messages;
  I_DBGInfoDB* db = UntouchedDatabase();
  const std::string missing = dir.File("missing.inf");
  EXPECT_EQ(LoadDBGInfoDB(missing.c_str(), kFamily5Chip, &db), DBGINFO_E_FAIL);
  EXPECT_EQ(db, UntouchedDatabase());
  EXPECT_EQ(messages.Text(), "Error in open filename : " + missing + "\n");
}

// The path buffer holds 256 bytes: a path of 255 characters and its NUL fit.
TEST_F(InformationFileTest, PathOfTheLongestLengthThatFitsLoads) {
  const std::size_t nameLength = 255 - dir.Path().size() - 1;
  if (nameLength < 5 || nameLength > 250) GTEST_SKIP() << "scratch folder path unsuitable";
  const std::string stem = dir.File(std::string(nameLength - 4, 'p'));
  ASSERT_EQ(stem.size() + 4, 255u);
  OcdWriter w;
  w.AddProgramData(".text", 0x100, 0x10, 1);
  w.Write(stem + ".ocd");
  CapturedMessages messages;
  EXPECT_EQ(Load(kFamily5Chip, Info(5, 2, stem + ".bin")), DBGINFO_S_OK);
  EXPECT_EQ(messages.Text(), "");
}

TEST_F(InformationFileTest, PathLongerThanTheBufferIsRefused) {
  for (const uint32_t length : {256u, 1000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(length);
    InformationFile info = Info(5, 2, std::string(300, 'p'));
    info.length = length;
    CapturedMessages messages;
    EXPECT_EQ(Load(kFamily5Chip, info), DBGINFO_E_FAIL);
    EXPECT_EQ(messages.Text(), "ERROR : path in the information file is too long\n");
  }
}

// The reads are not checked: what a short read does not reach keeps the path the
// host gave (the information file's own path).
TEST_F(InformationFileTest, ShortReadKeepsTheRestOfTheGivenPath) {
  // "<dir>/real" read over "<dir>/prog.inf" leaves "<dir>/real.inf": real.ocd is loaded.
  InformationFile cut = Info(5, 2, dir.File("real"));
  cut.length = static_cast<uint32_t>(infoPath.size());
  cut.terminated = false;
  {
    CapturedMessages messages;
    EXPECT_EQ(Load(kFamily5Chip, cut), DBGINFO_S_OK);
    EXPECT_EQ(messages.Text(), "");
  }

  // Nothing read at all: the object file beside the information file is the one.
  InformationFile beyond = Info(5, 2, dir.File("real.bin"));
  beyond.pathOffset = 200000;
  {
    CapturedMessages messages;
    EXPECT_EQ(Load(kFamily5Chip, beyond), DBGINFO_E_FAIL);
    EXPECT_EQ(messages.Text(), "ERROR : Input file not exist!\n");
  }
  OcdWriter w;
  w.AddProgramData(".text", 0x100, 0x10, 1);
  w.Write(dir.File("prog.ocd"));
  CapturedMessages messages;
  EXPECT_EQ(Load(kFamily5Chip, beyond), DBGINFO_S_OK);
  EXPECT_EQ(messages.Text(), "");
}
}  // namespace
