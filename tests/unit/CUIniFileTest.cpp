// The INI reader: what a line means, sections and keys, lookups with their error codes
// and texts, the setters and Save, and files stored encrypted.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestFiles.h"
#include "ini/CUIniFile.h"
#include "ini/EncryptNewPC1.h"

namespace {
using namespace ocdtest;
using namespace std::string_literals;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

std::string Value(C_CUIniFile& ini, const char* section, const char* key) {
  const char* value = ini.GetString(section, key, kIniCheckNone, kReportNothing);
  return value != nullptr ? value : "<missing>";
}

class IniFiles : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, std::string_view text) {
    WriteTextFile(m_Dir.File(name), text);
    return m_Dir.File(name);
  }
  // An INI file of text, loaded.
  C_CUIniFile& Load(std::string_view text) {
    m_Ini.SetIniPath(Write("test.ini", text).c_str());
    EXPECT_TRUE(m_Ini.Load());
    return m_Ini;
  }

  ScratchDir m_Dir;
  C_CUIniFile m_Ini;
};

TEST_F(IniFiles, ValuesAndComments) {
  C_CUIniFile& ini = Load(
      "Orphan = before any section\n"
      "[Global]\n"
      "Three = 3\n"
      "Empty =\n"
      "Note = value   ; a note\n"
      "Cut = a;b\n"
      ";Commented = 1\n"
      "  ; Indented = 1\n"
      "\tTabs =\ttabbed\t\n"
      "Dup = first\n"
      "Dup = second\n"
      "NoEquals\n");
  const struct {
    const char* key;
    const char* value;
  } cases[] = {
      {"Three", "3"},
      {"THREE", "3"},
      {"Empty", ""},
      {"Note", "value"},
      {"Cut", "a"},
      {"Commented", "<missing>"},
      {"Indented", "<missing>"},
      {"Tabs", "tabbed"},
      {"Dup", "second"},
      {"NoEquals", "<missing>"},
      {"Orphan", "<missing>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Value(ini, "Global", c.key), c.value) << c.key;
  EXPECT_EQ(ini.GetSectionCount(), 1u);

  EXPECT_EQ(ini.GetInt("Global", "Three", 7), 3);
  EXPECT_EQ(ini.GetInt("Global", "Empty", 7), 0);
  EXPECT_EQ(ini.GetInt("Global", "Missing", 7), 7);
  EXPECT_EQ(ini.GetInt("Nowhere", "Three", 7), 7);
}

TEST_F(IniFiles, SectionNames) {
  C_CUIniFile& ini = Load(
      "[A]\nx=1\n"
      "[[Doubled]]\nk=1\n"
      "[ Blanks ]\nk=2\n"
      "[lower]\nk=3\n"
      "[A]\nz=3\n");
  EXPECT_EQ(ini.GetSectionCount(), 4u);
  EXPECT_STREQ(ini.GetSectionName(0), "A");
  EXPECT_STREQ(ini.GetSectionName(1), "Doubled");
  EXPECT_STREQ(ini.GetSectionName(2), " Blanks ");
  EXPECT_STREQ(ini.GetSectionName(3), "lower");
  EXPECT_EQ(ini.GetSectionName(4), nullptr);
  EXPECT_EQ(ini.GetSectionName(-1), nullptr);
  // A repeated header adds its keys to the first.
  EXPECT_EQ(Value(ini, "A", "x"), "1");
  EXPECT_EQ(Value(ini, "A", "z"), "3");
  EXPECT_EQ(ini.FindSection("Blanks"), -1);
  EXPECT_EQ(ini.FindSection("LOWER"), -1);
  EXPECT_EQ(ini.GetLastError(), kIniNoSection);
  EXPECT_EQ(ini.FindSection("lower"), 3);
  EXPECT_EQ(ini.GetLastError(), kIniNoError);
}

TEST_F(IniFiles, AKeyKeepsItsFirstSpellingAndTakesTheLastValue) {
  C_CUIniFile& ini = Load("[S]\nKey = 1\nKEY = 2\n");
  EXPECT_STREQ(ini.GetKeyName("S", 0), "Key");
  EXPECT_EQ(ini.GetKeyName("S", 1), nullptr);
  EXPECT_EQ(ini.GetKeyName("Nowhere", 0), nullptr);
  EXPECT_EQ(Value(ini, "S", "key"), "2");
}

TEST(IniText, BadLinesHaveDefinedMeanings) {
  const std::string longValue(70 * 1024, 'x');
  const struct {
    const char* label;
    std::string text;
    const char* section;
    const char* key;
    std::string value;
  } cases[] = {
      {"an unclosed header", "[A]\n[B\nk=v\n", "A", "k", "v"},
      {"an empty section name", "[]\nk=v\n", "", "k", "v"},
      {"brackets only", "[[]]\nk=v\n", "", "k", "v"},
      {"an empty key", "[A]\n = v\n", "A", "", "v"},
      {"a NUL byte ends the line", "[A]\nk=v\0junk\nm=2\n"s, "A", "k", "v"},
      {"the line after a NUL byte", "[A]\nk=v\0junk\nm=2\n"s, "A", "m", "2"},
      {"CR LF line ends", "[A]\r\nk = v\r\n", "A", "k", "v"},
      {"no newline at the end", "[A]\nk = v", "A", "k", "v"},
      {"a line of 70 KiB", "[A]\nlong=" + longValue + "\n", "A", "long", longValue},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    C_CUIniFile ini;
    ini.LoadText(c.text);
    EXPECT_EQ(Value(ini, c.section, c.key), c.value);
  }
}

TEST_F(IniFiles, StringListsStopAtTheFirstMissingNumber) {
  C_CUIniFile& ini = Load("[L]\nFile1=a\nFile2=b\nFile4=d\n[Empty]\n");
  const IniStringList* list = ini.GetStringList("L", "File", kIniCheckNone, kReportNothing);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(*list, (IniStringList{"a", "b"}));
  EXPECT_EQ(ini.GetStringList("Empty", "File", kIniCheckNone, kReportNothing), nullptr);
  EXPECT_EQ(ini.GetStringList("Nowhere", "File", kIniCheckNone, kReportNothing), nullptr);
}

TEST_F(IniFiles, PathChecksResolveBesideTheIniFile) {
  Write("data.txt", "x");
  std::filesystem::create_directory(m_Dir.File("sub"));
  C_CUIniFile& ini = Load("[P]\nFile1 = data.txt\nFile2 = missing.txt\nFile3 = sub\nFile4 = " +
                          m_Dir.File("data.txt") + "\n");
  const struct {
    const char* key;
    uint32_t check;
    std::string resolved;
    uint32_t error;
  } cases[] = {
      {"File1", kIniCheckFile, m_Dir.File("data.txt"), kIniNoError},
      {"File2", kIniCheckFile, "<missing>", kIniNotAFile},
      {"File3", kIniCheckFile, "<missing>", kIniNotAFile},
      {"File3", kIniCheckDirectory, m_Dir.File("sub"), kIniNoError},
      {"File1", kIniCheckDirectory, "<missing>", kIniNotADirectory},
      {"File4", kIniCheckFile, m_Dir.File("data.txt"), kIniNoError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const char* value = ini.GetString("P", c.key, c.check, kReportNothing);
    EXPECT_EQ(value != nullptr ? value : "<missing>", c.resolved);
    EXPECT_EQ(ini.GetLastError(), c.error);
  }

  // A list goes on past a value that fails its check, and reports it.
  CaptureStdout();
  const IniStringList* list = ini.GetStringList("P", "File", kIniCheckFile, kReportStandardOutput);
  EXPECT_EQ(GetCapturedStdout(),
            "Error: Key value is not an existing file: '" + m_Dir.File("test.ini") +
                ":[P][File2]=missing.txt'\nError: Key value is not an existing "
                "file: '" +
                m_Dir.File("test.ini") + ":[P][File3]=sub'\n");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(*list, (IniStringList{m_Dir.File("data.txt"), m_Dir.File("data.txt")}));
}

TEST_F(IniFiles, ErrorTexts) {
  C_CUIniFile& ini = Load("[Global]\nFile = missing.txt\nDir = missing\n");
  const std::string path = m_Dir.File("test.ini");
  const struct {
    const char* label;
    std::function<void()> lookup;
    std::string text;
  } cases[] = {
      {"found", [&] { ini.GetString("Global", "File", kIniCheckNone, kReportNothing); },
       "No error."},
      {"no section", [&] { ini.FindSection("Nope"); },
       "Unable to locate specified section [Nope]\nin file '" + path + "'"},
      {"no key", [&] { ini.GetString("Global", "nokey", kIniCheckNone, kReportNothing); },
       "Unable to locate specified label 'nokey' of section [Global]\nin file '" + path + "'"},
      {"not a file", [&] { ini.GetString("Global", "File", kIniCheckFile, kReportNothing); },
       "Key value is not an existing file: '" + path + ":[Global][File]=missing.txt'"},
      {"not a directory",
       [&] { ini.GetString("Global", "Dir", kIniCheckDirectory, kReportNothing); },
       "Key value is not an existing directory: '" + path + ":[Global][Dir]=missing'"},
      // Deleting looks the key up by the section's position, which names the section.
      {"delete in no section", [&] { ini.DeleteKey("Nope", "k"); },
       "Unable to locate specified section [Section Index(-1)]\nin file '" + path + "'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    c.lookup();
    EXPECT_EQ(ini.GetErrorText(), c.text);
  }
}

TEST_F(IniFiles, ReportModesDecideWhereTheMissingSectionIsTold) {
  C_CUIniFile& ini = Load("[Global]\n");
  std::string out;
  CaptureStdout();
  EXPECT_EQ(ini.ReadValue("Nope", "k", out, kIniCheckNone, kReportNothing), 0u);
  EXPECT_EQ(ini.ReadValue("Nope", "k", out, kIniCheckNone, kReportStandardOutput), 0u);
  // A missing key is not told at all.
  EXPECT_EQ(ini.ReadValue("Global", "k", out, kIniCheckNone, kReportStandardOutput), 0u);
  EXPECT_EQ(GetCapturedStdout(), "Error: No section [Nope] found!CUIniFile.cpp:311\n");
}

TEST_F(IniFiles, Setters) {
  C_CUIniFile& ini = Load("[Global]\nKey = old\n");
  EXPECT_EQ(ini.SetString("New", "k", "v", 0, 0, 0), 0u);
  EXPECT_EQ(ini.FindSection("New"), -1);
  EXPECT_EQ(ini.SetString("Global", "Other", "v", 0, 0, 0), 0u);
  EXPECT_EQ(ini.GetLastError(), kIniNoKey);
  EXPECT_EQ(ini.SetString("Global", "KEY", "new", 0, 0, 0), 1u);
  EXPECT_EQ(Value(ini, "Global", "Key"), "new");

  EXPECT_EQ(ini.SetInt("New", "Int", -42, 1), 1u);
  EXPECT_EQ(ini.FindSection("New"), 1);
  EXPECT_EQ(Value(ini, "New", "Int"), "-42");
  EXPECT_EQ(ini.SetDouble("New", "Double", 1.5, 1), 1u);
  EXPECT_EQ(Value(ini, "New", "Double"), "1.500000e+00");
  EXPECT_DOUBLE_EQ(ini.GetDouble("New", "Double", 9), 1.5);
  EXPECT_DOUBLE_EQ(ini.GetDouble("New", "Int", 9), -42);
  EXPECT_DOUBLE_EQ(ini.GetDouble("New", "Missing", 9), 9);

  const std::string beside = m_Dir.File("x.txt");
  EXPECT_EQ(ini.SetString("New", "Path", beside.c_str(), 1, 1, 0), 1u);
  EXPECT_EQ(Value(ini, "New", "Path"), "x.txt," + beside);
}

TEST_F(IniFiles, SaveWritesWhatIsLeftInTableOrder) {
  C_CUIniFile& ini = Load("[A]\nk = 1\nGone = 2\n[Empty]\n[B]\nItem1=a\nItem2=b\nItem3=c\n");
  EXPECT_EQ(ini.DeleteKey("A", "gone"), 1u);
  EXPECT_EQ(Value(ini, "A", "Gone"), "");
  EXPECT_EQ(ini.SetStringList("B", "Item", {"x"}, 0, 0, 0), 1u);
  ASSERT_TRUE(ini.Save());
  // No section has two records with values, so the table's order cannot show here.
  EXPECT_EQ(ReadTextFile(m_Dir.File("test.ini")), "[A]\nk = 1\n\n[Empty]\n[B]\nItem1 = x\n\n");
}

// Keys are listed and saved in the order of their buckets, as placed by the hash of the
// lower-cased key in 1024 buckets: not the file's order.
TEST_F(IniFiles, KeysComeInTheTablesOrder) {
  C_CUIniFile& ini = Load("[S]\nAlpha=1\nBeta=2\nGamma=3\nDelta=4\nEpsilon=5\n");
  std::string order;
  for (int32_t n = 0; const char* key = ini.GetKeyName("S", n); ++n)
    order += std::string(key) + " ";
  EXPECT_EQ(order, "Epsilon Gamma Delta Alpha Beta ");
  ASSERT_TRUE(ini.Save());
  EXPECT_EQ(ReadTextFile(m_Dir.File("test.ini")),
            "[S]\nEpsilon = 5\nGamma = 3\nDelta = 4\nAlpha = 1\nBeta = 2\n\n");
}

TEST_F(IniFiles, DeletingASectionMovesTheLaterOnesUp) {
  C_CUIniFile& ini = Load("[A]\n[B]\nk=1\n[C]\n");
  EXPECT_EQ(ini.DeleteSection("B"), 1u);
  EXPECT_EQ(ini.DeleteSection("B"), 0u);
  EXPECT_EQ(ini.FindSection("C"), 1);
  EXPECT_STREQ(ini.GetSectionName(1), "C");
  EXPECT_EQ(ini.GetSectionCount(), 2u);
  EXPECT_EQ(ini.AddSection("B"), 2);
  EXPECT_EQ(Value(ini, "B", "k"), "<missing>");
}

TEST_F(IniFiles, FilesThatCannotBeRead) {
  std::filesystem::create_directory(m_Dir.File("folder"));
  C_CUIniFile missing(m_Dir.File("missing.ini"));
  EXPECT_FALSE(missing.Load());
  EXPECT_FALSE(missing.LoadFrom(m_Dir.File("folder").c_str()));
  // Text that starts like an encrypted file but whose header does not read is not text.
  EXPECT_FALSE(missing.LoadFrom(Write("zenc.ini", "ZENC\n[A]\nk=v\n").c_str()));
  EXPECT_EQ(missing.GetSectionCount(), 0u);
}

class EncryptedIniFiles : public IniFiles {
 protected:
  // text encrypted under settings and password into name.
  std::string Encrypted(const std::string& text, const CipherSettings& settings,
                        const char* password) {
    const std::string plain = Write("plain.ini", text);
    C_EncryptNewPC1 cipher(settings);
    EXPECT_EQ(
        cipher.EncryptFile(plain.c_str(), m_Dir.File("symbols.dbi").c_str(), password, nullptr),
        kEncryptOk);
    std::filesystem::remove(plain);
    return m_Dir.File("symbols.dbi");
  }
};

TEST_F(EncryptedIniFiles, AreReadInMemoryAndNeverSaved) {
  const CipherSettings& settings = CipherSettings::Process();
  const std::string path =
      Encrypted("[Global]\nSymbolCount = 2\n", settings, settings.iniPassword.c_str());
  const std::string stored = ReadTextFile(path);
  C_CUIniFile ini(path);
  ASSERT_TRUE(ini.Load());
  EXPECT_EQ(ini.GetInt("Global", "SymbolCount", 0), 2);
  EXPECT_FALSE(ini.Save());
  EXPECT_EQ(ReadTextFile(path), stored);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_Dir.Path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(EncryptedIniFiles, AreRefusedUnderAnotherPasswordOrOtherCipherValues) {
  const CipherSettings& ours = CipherSettings::Process();
  CipherSettings otherTable = ours;
  otherTable.keyTable[0] ^= 0x01;
  CipherSettings otherHeader = ours;
  otherHeader.headerPassword += "x";
  const struct {
    const char* label;
    const CipherSettings* settings;
    const char* password;
  } cases[] = {
      {"another password", &ours, "not the INI password"},
      {"another key table", &otherTable, ours.iniPassword.c_str()},
      {"another header password", &otherHeader, ours.iniPassword.c_str()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    C_CUIniFile ini(Encrypted("[Global]\nk = v\n", *c.settings, c.password));
    EXPECT_FALSE(ini.Load());
    EXPECT_EQ(ini.GetSectionCount(), 0u);
  }
}
}  // namespace
