// Where the cipher's values come from: built in, the settings file beside the library, the
// environment; a malformed value is reported and changes nothing.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "TestFiles.h"
#include "ini/CipherSettings.h"

namespace {
using namespace ocdtest;

using Variables = std::map<std::string, std::string>;

CipherSettings::Environment EnvironmentOf(const Variables& variables) {
  return [variables](const char* name) -> std::optional<std::string> {
    const auto found = variables.find(name);
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
}

const std::array<uint8_t, 16> kFileTable = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                            0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
const std::array<uint8_t, 16> kEnvironmentTable = {0xF0, 0xE1, 0xD2, 0xC3, 0xB4, 0xA5, 0x96, 0x87,
                                                   0x78, 0x69, 0x5A, 0x4B, 0x3C, 0x2D, 0x1E, 0x0F};
constexpr const char* kFileSettings =
    "[Cipher]\n"
    "KeyTable = 00112233445566778899aabbccddeeff\n"
    "Mask = 0x1234\n"
    "IniPassword = FilePass\n"
    "HeaderPassword = FileHeader\n";

class CipherSettingsSources : public ::testing::Test {
 protected:
  std::string Config(const std::string& text) {
    WriteTextFile(m_Dir.File("dbginfo.cfg"), text);
    return m_Dir.File("dbginfo.cfg");
  }
  ScratchDir m_Dir;
};

TEST_F(CipherSettingsSources, BuiltInValuesWithoutFileOrEnvironment) {
  CapturedMessages messages;
  const CipherSettings settings =
      CipherSettings::Load(m_Dir.File("missing.cfg"), EnvironmentOf({}));
  const CipherSettings builtIn = CipherSettings::BuiltIn();
  EXPECT_EQ(settings.keyTable, builtIn.keyTable);
  EXPECT_EQ(settings.mask, builtIn.mask);
  EXPECT_EQ(settings.iniPassword, "QZK40217");
  EXPECT_EQ(settings.headerPassword, "QuVmXoRtKaLeP");
  EXPECT_EQ(messages.Text(), "");
}

TEST_F(CipherSettingsSources, TheFileOverridesTheBuiltInValues) {
  const CipherSettings settings = CipherSettings::Load(Config(kFileSettings), EnvironmentOf({}));
  EXPECT_EQ(settings.keyTable, kFileTable);
  EXPECT_EQ(settings.mask, 0x1234);
  EXPECT_EQ(settings.iniPassword, "FilePass");
  EXPECT_EQ(settings.headerPassword, "FileHeader");
}

TEST_F(CipherSettingsSources, TheEnvironmentWinsOverTheFileValueByValue) {
  const CipherSettings settings =
      CipherSettings::Load(Config(kFileSettings),
                           EnvironmentOf({{"DBGINFO_KeyTable", "F0E1D2C3B4A5968778695A4B3C2D1E0F"},
                                          {"DBGINFO_IniPassword", "EnvPass"},
                                          {"DBGINFO_Mask", ""}}));
  EXPECT_EQ(settings.keyTable, kEnvironmentTable);
  EXPECT_EQ(settings.iniPassword, "EnvPass");
  // Not set, or set empty: the file's values stay.
  EXPECT_EQ(settings.mask, 0x1234);
  EXPECT_EQ(settings.headerPassword, "FileHeader");
}

TEST_F(CipherSettingsSources, AMalformedValueIsReportedOnceAndChangesNothing) {
  const std::string longPassword(100, 'p');
  const struct {
    const char* label;
    std::string file;
    Variables environment;
    const char* message;
  } cases[] = {
      {"a short key table in the file",
       "[Cipher]\nKeyTable=0011\n",
       {},
       "ERROR : cipher setting KeyTable in CONFIG is not 32 hex digits; it is ignored\n"},
      {"a key table with a letter past F",
       "",
       {{"DBGINFO_KeyTable", std::string(31, '0') + "G"}},
       "ERROR : cipher setting DBGINFO_KeyTable is not 32 hex digits; it is ignored\n"},
      {"a mask of 17 bits",
       "",
       {{"DBGINFO_Mask", "0x1FFFF"}},
       "ERROR : cipher setting DBGINFO_Mask is not a hex number of at most 16 bits; it is "
       "ignored\n"},
      {"an INI password of 100 bytes",
       "",
       {{"DBGINFO_IniPassword", longPassword}},
       "ERROR : cipher setting DBGINFO_IniPassword is not a password of at most 99 bytes; it is "
       "ignored\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string config = Config(c.file);
    CapturedMessages messages;
    const CipherSettings settings = CipherSettings::Load(config, EnvironmentOf(c.environment));
    const CipherSettings builtIn = CipherSettings::BuiltIn();
    EXPECT_EQ(settings.keyTable, builtIn.keyTable);
    EXPECT_EQ(settings.mask, builtIn.mask);
    EXPECT_EQ(settings.iniPassword, builtIn.iniPassword);
    std::string expected = c.message;
    const std::size_t at = expected.find("CONFIG");
    if (at != std::string::npos) expected.replace(at, 6, config);
    EXPECT_EQ(messages.Text(), expected);
  }
}

TEST_F(CipherSettingsSources, AMalformedEnvironmentValueLeavesTheFilesValue) {
  CapturedMessages messages;
  const CipherSettings settings =
      CipherSettings::Load(Config(kFileSettings), EnvironmentOf({{"DBGINFO_Mask", "xyz"}}));
  EXPECT_EQ(settings.mask, 0x1234);
  EXPECT_NE(messages.Text().find("DBGINFO_Mask"), std::string::npos);
}
}  // namespace
