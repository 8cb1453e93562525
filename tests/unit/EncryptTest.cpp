// The file cipher: both formats round trip, headers from untrusted files are read only as
// far as they are valid, and the password list changes in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "ini/EncryptNewPC1.h"

namespace {
using namespace ocdtest;

const CipherSettings kSettings = CipherSettings::BuiltIn();

std::string AllByteValues(int rounds) {
  std::string bytes;
  for (int r = 0; r < rounds; ++r)
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  return bytes;
}

std::string HeaderStrings(C_EncryptPC1& cipher, const std::string& path) {
  char buffer[512];
  if (cipher.GetHeaderStrings(path.c_str(), buffer, sizeof buffer) != kEncryptOk) return "<none>";
  std::string packed;
  for (const char* s = buffer; *s != '\0'; s += std::strlen(s) + 1) packed += std::string(s) + "|";
  return packed;
}

std::vector<std::string> FolderListing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class EncryptFiles : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, std::string_view bytes) {
    WriteTextFile(m_Dir.File(name), bytes);
    return m_Dir.File(name);
  }
  // text saved as plainName and encrypted by cipher into name.
  std::string Encrypt(C_EncryptPC1& cipher, const std::string& name, const std::string& text,
                      const char* password, const std::string& plainName = "plain.txt") {
    const std::string plain = Write(plainName, text);
    EXPECT_EQ(cipher.EncryptFile(plain.c_str(), m_Dir.File(name).c_str(), password, nullptr),
              kEncryptOk);
    std::filesystem::remove(plain);
    return m_Dir.File(name);
  }
  std::string Decrypted(C_EncryptPC1& cipher, const std::string& path, const char* password,
                        uint32_t expected = kEncryptOk) {
    std::string plain;
    EXPECT_EQ(cipher.DecryptToMemory(path.c_str(), password, plain), expected);
    return plain;
  }

  ScratchDir m_Dir;
};

TEST(PC1Cipher, BuffersRoundTripAndStartFreshEachCall) {
  C_EncryptPC1 cipher(kSettings);
  const std::string plain = AllByteValues(2);
  const auto* bytes = reinterpret_cast<const uint8_t*>(plain.data());
  std::vector<uint8_t> first(plain.size()), second(plain.size()), back(plain.size());
  cipher.EncryptBuffer(bytes, first.data(), static_cast<uint32_t>(plain.size()));
  cipher.EncryptBuffer(bytes, second.data(), static_cast<uint32_t>(plain.size()));
  EXPECT_EQ(first, second);
  EXPECT_NE(std::string(first.begin(), first.end()), plain);
  cipher.DecryptBuffer(first.data(), back.data(), static_cast<uint32_t>(back.size()));
  EXPECT_EQ(std::string(back.begin(), back.end()), plain);
}

// One file made by this build, kept to catch any change of the format or the cipher:
// every file encrypted so far depends on them.
TEST_F(EncryptFiles, ReadsAndWritesTheRecordedNewerFormat) {
  const std::string text = "[Global]\nSymbolCount=1\nSymbol0=count, mword, 10, 2\n";
  // clang-format off
  const uint8_t recorded[] = {
      0x5A, 0x45, 0x4E, 0x43, 0x70, 0x9F, 0xE1, 0xCD, 0xD9, 0x80, 0xA1, 0xA8,
      0xF8, 0x18, 0xA6, 0x5F, 0xAF, 0x13, 0x4A, 0xFA, 0x76, 0x35, 0x93, 0x86,
      0x81, 0xD5, 0xB1, 0x2A, 0x94, 0x2E, 0x7D, 0x7D, 0x16, 0x58, 0xD4, 0xC0,
      0x1D, 0xD8, 0x9D, 0x2E, 0xD9, 0xE0, 0x38, 0x6E, 0xED, 0x38, 0xE3, 0x91,
      0x44, 0xD9, 0x5D, 0xF1, 0x94, 0x8A, 0xB8, 0x5A, 0x4C, 0xEA, 0x97, 0x29,
      0xB8, 0xFD, 0x9F, 0xFC, 0x4A, 0xE0, 0xD6, 0xE3, 0x0D, 0x14, 0xDB, 0x69,
      0x89, 0x42, 0x19, 0xA9, 0xF5, 0x58, 0xFF, 0xDD, 0x07, 0x51, 0xE5, 0x7B,
      0xAD, 0xC3, 0x65, 0x00, 0xF3, 0x73, 0x65, 0xED, 0x72, 0xAA, 0x9A, 0x9D,
      0x2A, 0xE9, 0x61, 0x8D, 0x54, 0xBA, 0xCE, 0x74, 0x57, 0xD5, 0xA0
  };
  // clang-format on
  const std::string recordedBytes(reinterpret_cast<const char*>(recorded), sizeof recorded);
  C_EncryptNewPC1 cipher(kSettings);
  const std::string path = Encrypt(cipher, "prog.enc", text, "QZK40217", "prog.dbi");
  EXPECT_EQ(ReadTextFile(path), recordedBytes);
  const std::string stored = Write("stored.enc", recordedBytes);
  EXPECT_EQ(Decrypted(cipher, stored, "QZK40217"), text);
  EXPECT_EQ(cipher.Name(), "prog.dbi");
}

struct RoundTripCase {
  const char* label;
  bool newer;
  const char* password;
  std::string text;
};
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.label; }

class RoundTrip : public EncryptFiles, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTrip, DecryptingGivesBackEveryByte) {
  const RoundTripCase& c = GetParam();
  C_EncryptNewPC1 newer(kSettings);
  C_EncryptPC1 older(kSettings);
  C_EncryptPC1& cipher = c.newer ? newer : older;
  const std::string path = Encrypt(cipher, c.newer ? "data.enc" : "data.zif", c.text, c.password);
  if (!c.text.empty()) {
    EXPECT_EQ(ReadTextFile(path).find(c.text), std::string::npos);
  }

  EXPECT_EQ(Decrypted(cipher, path, c.password), c.text);
  char output[4096];
  std::snprintf(output, sizeof output, "%s", m_Dir.File("out.bin").c_str());
  ASSERT_EQ(cipher.DecryptFile(path.c_str(), output, sizeof output, c.password, nullptr),
            kEncryptOk);
  // The older format always writes ".zmd" beside the source.
  EXPECT_EQ(output, m_Dir.File(c.newer ? "out.bin" : "data.zmd"));
  EXPECT_EQ(ReadTextFile(output), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, RoundTrip,
    ::testing::Values(RoundTripCase{"newer, password", true, "pw", AllByteValues(300)},
                      RoundTripCase{"newer, none", true, nullptr, "plain text\r\n"},
                      RoundTripCase{"newer, empty file", true, "pw", ""},
                      RoundTripCase{"older, password", false, "pw", AllByteValues(3)},
                      RoundTripCase{"older, none", false, nullptr, "plain text\r\n"}));

TEST_F(EncryptFiles, ProgressGrowsInWholePercentagesAndEndsAt100) {
  struct Recorder : I_EncryptProgress {
    void Start() override { events.push_back(-1); }
    void Percent(uint32_t percent) override { events.push_back(static_cast<int>(percent)); }
    std::vector<int> events;
  };
  C_EncryptNewPC1 cipher(kSettings);
  for (const std::size_t size : {0u, 7u, 1000u, 200001u}) {
    SCOPED_TRACE(size);
    const std::string plain = Write("plain.bin", std::string(size, 'x'));
    Recorder encrypting;
    ASSERT_EQ(cipher.EncryptFile(plain.c_str(), m_Dir.File("p.enc").c_str(), nullptr, &encrypting),
              kEncryptOk);
    Recorder decrypting;
    char output[4096] = "";
    ASSERT_EQ(cipher.DecryptFile(m_Dir.File("p.enc").c_str(), output, sizeof output, nullptr,
                                 &decrypting),
              kEncryptOk);
    for (const Recorder* r : {&encrypting, &decrypting}) {
      ASSERT_GE(r->events.size(), 2u);
      EXPECT_EQ(r->events.front(), -1);
      EXPECT_EQ(r->events.back(), 100);
      for (std::size_t i = 2; i < r->events.size(); ++i) EXPECT_GT(r->events[i], r->events[i - 1]);
      // From 100 bytes on, every whole percentage is reached on its own byte.
      if (size >= 100) {
        EXPECT_EQ(r->events.size(), 101u);
      }
    }
  }
}

TEST_F(EncryptFiles, HeaderStringsAndTheirSize) {
  C_EncryptNewPC1 cipher(kSettings);
  const std::string none = Encrypt(cipher, "none.enc", "x", nullptr);
  const std::string two = Encrypt(cipher, "two.enc", "x", "ab");
  ASSERT_EQ(cipher.AddPassword(two.c_str(), "ab", "cde"), kEncryptOk);

  uint16_t count = 99;
  uint32_t size = 99;
  EXPECT_TRUE(cipher.IsEncrypted(none.c_str(), &count, &size));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(size, 2u);
  EXPECT_TRUE(cipher.IsEncrypted(two.c_str(), &count, &size));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(size, 3u + 4u + 2u);

  char buffer[16];
  std::memset(buffer, 'z', sizeof buffer);
  ASSERT_EQ(cipher.GetHeaderStrings(two.c_str(), buffer, sizeof buffer), kEncryptOk);
  EXPECT_EQ(std::string(buffer, 8), std::string("ab\0cde\0\0", 8));
  ASSERT_EQ(cipher.GetHeaderStrings(none.c_str(), buffer, sizeof buffer), kEncryptOk);
  EXPECT_EQ(std::string(buffer, 2), std::string("\0\0", 2));
  EXPECT_EQ(cipher.GetHeaderStrings(two.c_str(), buffer, 7), kEncryptBufferTooSmall);
  EXPECT_EQ(cipher.GetHeaderStrings(m_Dir.File("missing").c_str(), buffer, sizeof buffer),
            kEncryptSourceUnreadable);
  const std::string plain = Write("plain.txt", "[Global]\n");
  EXPECT_EQ(cipher.GetHeaderStrings(plain.c_str(), buffer, sizeof buffer), kEncryptNotEncrypted);
  // A file that cannot be opened is not known to be encrypted.
  EXPECT_FALSE(cipher.IsEncrypted(m_Dir.File("missing").c_str(), nullptr, nullptr));
}

TEST_F(EncryptFiles, AnyListedPasswordOpensTheDataEncipheredUnderTheFirst) {
  C_EncryptNewPC1 cipher(kSettings);
  const std::string path = Encrypt(cipher, "doc.enc", "the text", "first");
  ASSERT_EQ(cipher.AddPassword(path.c_str(), "first", "second"), kEncryptOk);
  EXPECT_EQ(Decrypted(cipher, path, "second"), "the text");
  EXPECT_EQ(Decrypted(cipher, path, "first"), "the text");
  Decrypted(cipher, path, "third", kEncryptPasswordRefused);
  Decrypted(cipher, path, nullptr, kEncryptPasswordRefused);
  Decrypted(cipher, path, "", kEncryptPasswordRefused);
}

TEST_F(EncryptFiles, WithoutAPasswordTheListIsEmptyAndAnyCallDecrypts) {
  C_EncryptNewPC1 cipher(kSettings);
  const std::string path = Encrypt(cipher, "doc.enc", "the text", nullptr);
  EXPECT_EQ(HeaderStrings(cipher, path), "");
  EXPECT_EQ(Decrypted(cipher, path, nullptr), "the text");
  EXPECT_EQ(Decrypted(cipher, path, "whatever"), "the text");
}

TEST_F(EncryptFiles, AddingAndRemovingPasswords) {
  C_EncryptNewPC1 cipher(kSettings);
  const std::string path = Encrypt(cipher, "doc.enc", "the text", "first");
  ASSERT_EQ(cipher.AddPassword(path.c_str(), "first", "second"), kEncryptOk);
  ASSERT_EQ(cipher.AddPassword(path.c_str(), "first", "third"), kEncryptOk);
  EXPECT_EQ(HeaderStrings(cipher, path), "first|second|third|");

  const std::string before = ReadTextFile(path);
  const std::string tooLong(100, 'p');
  const struct {
    const char* label;
    bool add;
    const char* master;
    const char* password;
    uint32_t result;
  } refused[] = {
      {"add under a wrong master", true, "second", "fourth", kEncryptPasswordRefused},
      {"add without a master", true, nullptr, "fourth", kEncryptPasswordRefused},
      {"add one already listed", true, "first", "third", kEncryptAlreadyListed},
      {"add an empty one", true, "first", "", kEncryptPasswordRefused},
      {"add one of 100 bytes", true, "first", tooLong.c_str(), kEncryptPasswordRefused},
      {"remove under a wrong master", false, "third", "second", kEncryptPasswordRefused},
      {"remove one not listed", false, "first", "fourth", kEncryptPasswordNotListed},
      {"remove the first", false, "first", "first", kEncryptPasswordNotListed},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.add ? cipher.AddPassword(path.c_str(), c.master, c.password)
                    : cipher.RemovePassword(path.c_str(), c.master, c.password),
              c.result);
    EXPECT_EQ(ReadTextFile(path), before);
  }

  ASSERT_EQ(cipher.RemovePassword(path.c_str(), "first", "second"), kEncryptOk);
  EXPECT_EQ(HeaderStrings(cipher, path), "first|third|");
  Decrypted(cipher, path, "second", kEncryptPasswordRefused);
  EXPECT_EQ(Decrypted(cipher, path, "third"), "the text");
  // The work files went where the file went: nothing is left beside it.
  EXPECT_EQ(FolderListing(m_Dir.Path()), std::vector<std::string>{"doc.enc"});
  EXPECT_EQ(cipher.AddPassword(m_Dir.File("missing").c_str(), "a", "b"), kEncryptSourceUnreadable);
  const std::string plain = Write("plain.txt", "[Global]\n");
  EXPECT_EQ(cipher.RemovePassword(plain.c_str(), "a", "b"), kEncryptNotEncrypted);
}

TEST_F(EncryptFiles, APasswordAddedToAnEmptyListEnciphersTheDataAnew) {
  C_EncryptNewPC1 cipher(kSettings);
  const std::string path = Encrypt(cipher, "doc.enc", AllByteValues(3), nullptr, "doc.bin");
  const std::string before = ReadTextFile(path);
  EXPECT_EQ(cipher.RemovePassword(path.c_str(), "any", "thing"), kEncryptOk);
  EXPECT_EQ(ReadTextFile(path), before);

  ASSERT_EQ(cipher.AddPassword(path.c_str(), nullptr, "new"), kEncryptOk);
  EXPECT_EQ(HeaderStrings(cipher, path), "new|");
  Decrypted(cipher, path, nullptr, kEncryptPasswordRefused);
  EXPECT_EQ(Decrypted(cipher, path, "new"), AllByteValues(3));
  EXPECT_EQ(cipher.Name(), "doc.bin");
  EXPECT_EQ(FolderListing(m_Dir.Path()), std::vector<std::string>{"doc.enc"});
}

TEST_F(EncryptFiles, EncryptingRefusesAPasswordNoReaderWouldAccept) {
  C_EncryptNewPC1 cipher(kSettings);
  const std::string plain = Write("plain.txt", "x");
  const std::string longest(99, 'p'), tooLong(100, 'p');
  EXPECT_EQ(
      cipher.EncryptFile(plain.c_str(), m_Dir.File("a.enc").c_str(), longest.c_str(), nullptr),
      kEncryptOk);
  EXPECT_EQ(Decrypted(cipher, m_Dir.File("a.enc"), longest.c_str()), "x");
  EXPECT_EQ(
      cipher.EncryptFile(plain.c_str(), m_Dir.File("b.enc").c_str(), tooLong.c_str(), nullptr),
      kEncryptPasswordRefused);
  EXPECT_FALSE(std::filesystem::exists(m_Dir.File("b.enc")));
}

TEST_F(EncryptFiles, TheNewerFormatNamesItsOutputFromTheDestinationAndTheStoredName) {
  C_EncryptNewPC1 cipher(kSettings);
  std::filesystem::create_directory(m_Dir.File("enc"));
  std::filesystem::create_directory(m_Dir.File("out"));
  const std::string source = Encrypt(cipher, "enc/notes.zen", "text", nullptr, "notes.txt");
  const struct {
    std::string destination;
    std::string output;
  } cases[] = {
      {"", "enc/notes.txt"},
      {m_Dir.File("out/"), "out/notes.txt"},
      {m_Dir.File("out/plain"), "out/plain.txt"},
      {m_Dir.File("out/plain.ini"), "out/plain.ini"},
      {"plain.ini", "enc/plain.ini"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.destination);
    char output[4096];
    std::snprintf(output, sizeof output, "%s", c.destination.c_str());
    ASSERT_EQ(cipher.DecryptFile(source.c_str(), output, sizeof output, nullptr, nullptr),
              kEncryptOk);
    EXPECT_EQ(output, m_Dir.File(c.output));
    EXPECT_EQ(ReadTextFile(output), "text");
  }
}

TEST_F(EncryptFiles, DecryptingNeverWritesOverItsSourceOrPastTheCallersBuffer) {
  C_EncryptNewPC1 cipher(kSettings);
  // Stored as "notes.txt" and kept under that name: the default output is the source.
  std::filesystem::create_directory(m_Dir.File("src"));
  const std::string source = Encrypt(cipher, "notes.txt", "text", nullptr, "src/notes.txt");
  const std::string before = ReadTextFile(source);
  char output[4096] = "";
  EXPECT_EQ(cipher.DecryptFile(source.c_str(), output, sizeof output, nullptr, nullptr),
            kEncryptOutputUnwritable);
  EXPECT_EQ(ReadTextFile(source), before);
  const std::string plain = Write("plain.txt", "x");
  EXPECT_EQ(cipher.EncryptFile(plain.c_str(), plain.c_str(), nullptr, nullptr),
            kEncryptOutputUnwritable);
  EXPECT_EQ(ReadTextFile(plain), "x");

  char small[8] = "";
  EXPECT_EQ(cipher.DecryptFile(source.c_str(), small, sizeof small, nullptr, nullptr),
            kEncryptBufferTooSmall);
  EXPECT_EQ(FolderListing(m_Dir.Path()),
            (std::vector<std::string>{"notes.txt", "plain.txt", "src"}));
}

TEST_F(EncryptFiles, OnlyZifFilesFallBackToTheOlderFormat) {
  C_EncryptPC1 older(kSettings);
  C_EncryptNewPC1 newer(kSettings);
  const std::string zif = Encrypt(older, "data.zif", "old text", "pw");
  const std::string other = Write("data.txt", ReadTextFile(zif));
  uint16_t count = 0;
  EXPECT_TRUE(newer.IsEncrypted(zif.c_str(), &count, nullptr));
  EXPECT_EQ(count, 1);
  EXPECT_FALSE(newer.IsEncrypted(other.c_str(), nullptr, nullptr));
  EXPECT_EQ(Decrypted(newer, zif, "pw"), "old text");
  Decrypted(newer, other, "pw", kEncryptNotEncrypted);
  const std::string plain = Write("plain.txt", "[Global]\nFileCount=0\n");
  EXPECT_FALSE(newer.IsEncrypted(plain.c_str(), nullptr, nullptr));
}

// Newer headers written word by word, enciphered as the format wants them.
class HeaderBuilder {
 public:
  HeaderBuilder& Raw(std::string_view bytes) {
    m_Bytes += bytes;
    return *this;
  }
  HeaderBuilder& Magic() { return Raw("ZENC"); }
  HeaderBuilder& Record(uint16_t type, uint32_t length, uint16_t checkError = 0) {
    const auto low = static_cast<uint16_t>(length), high = static_cast<uint16_t>(length >> 16);
    const uint16_t words[4] = {static_cast<uint16_t>(0u - type - low - high + checkError), type,
                               low, high};
    std::string bytes;
    for (uint16_t w : words) bytes += Word(w);
    return Enciphered(bytes);
  }
  HeaderBuilder& Masked(uint16_t value) {
    return Raw(Word(static_cast<uint16_t>(~value ^ kSettings.mask)));
  }
  HeaderBuilder& Enciphered(std::string_view text) {
    std::string out(text.size(), '\0');
    m_Cipher.EncryptBuffer(reinterpret_cast<const uint8_t*>(text.data()),
                           reinterpret_cast<uint8_t*>(out.data()),
                           static_cast<uint32_t>(text.size()));
    return Raw(out);
  }
  HeaderBuilder& String(const std::string& text) {
    return Record(C_EncryptNewPC1::kRecordString, static_cast<uint32_t>(text.size()) + 2)
        .Masked(static_cast<uint16_t>(text.size()))
        .Enciphered(text);
  }
  HeaderBuilder& End() { return Record(C_EncryptNewPC1::kRecordEnd, 4).Raw("data"); }
  const std::string& Bytes() const { return m_Bytes; }

 private:
  static std::string Word(uint16_t w) {
    return {static_cast<char>(w & 0xFF), static_cast<char>(w >> 8)};
  }
  std::string m_Bytes;
  C_EncryptPC1 m_Cipher{kSettings};
};

struct HeaderCase {
  const char* label;
  std::string bytes;
  bool valid;
};
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.label; }

class NewerHeaders : public EncryptFiles, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(NewerHeaders, AreValidOnlyUpToACheckedEndRecord) {
  const HeaderCase& c = GetParam();
  const std::string path = Write("file.enc", c.bytes);
  C_EncryptNewPC1 cipher(kSettings);
  EXPECT_EQ(cipher.IsEncrypted(path.c_str(), nullptr, nullptr), c.valid);
  std::string plain;
  EXPECT_EQ(cipher.DecryptToMemory(path.c_str(), nullptr, plain) == kEncryptNotEncrypted, !c.valid);
}

const uint16_t kName = C_EncryptNewPC1::kRecordName;
const uint16_t kCount = C_EncryptNewPC1::kRecordCount;
const uint16_t kString = C_EncryptNewPC1::kRecordString;

INSTANTIATE_TEST_SUITE_P(
    Crafted, NewerHeaders,
    ::testing::Values(
        HeaderCase{"the magic alone", HeaderBuilder().Magic().Bytes(), false},
        HeaderCase{"an end record alone", HeaderBuilder().Magic().End().Bytes(), true},
        HeaderCase{"no magic", HeaderBuilder().Raw("ZEN!").End().Bytes(), false},
        HeaderCase{"a bad check word",
                   HeaderBuilder().Magic().Record(257, 4, 1).Raw("data").Bytes(), false},
        HeaderCase{"a count record of 1 byte",
                   HeaderBuilder()
                       .Magic()
                       .Record(kName, 5)
                       .Enciphered("a.ini")
                       .Record(kCount, 1)
                       .Masked(1)
                       .String("pw")
                       .End()
                       .Bytes(),
                   false},
        HeaderCase{"a name, a count and a string",
                   HeaderBuilder()
                       .Magic()
                       .Record(kName, 5)
                       .Enciphered("a.ini")
                       .Record(kCount, 2)
                       .Masked(1)
                       .String("pw")
                       .End()
                       .Bytes(),
                   true},
        HeaderCase{"an unknown record, skipped",
                   HeaderBuilder().Magic().Record(300, 3).Raw("abc").End().Bytes(), true},
        HeaderCase{"an unknown record longer than the file",
                   HeaderBuilder().Magic().Record(300, 0xFFFFFFFF).End().Bytes(), false},
        HeaderCase{"a name longer than the file",
                   HeaderBuilder().Magic().Record(kName, 0xFFFFFFFF).End().Bytes(), false},
        HeaderCase{"a name of 256 bytes",
                   HeaderBuilder()
                       .Magic()
                       .Record(kName, 256)
                       .Enciphered(std::string(256, 'n'))
                       .End()
                       .Bytes(),
                   false},
        HeaderCase{"a string of 99 bytes",
                   HeaderBuilder().Magic().String(std::string(99, 'p')).End().Bytes(), true},
        HeaderCase{"a string of 100 bytes",
                   HeaderBuilder().Magic().String(std::string(100, 'p')).End().Bytes(), false},
        HeaderCase{"a string record longer than its string",
                   HeaderBuilder()
                       .Magic()
                       .Record(kString, 10)
                       .Masked(3)
                       .Enciphered("abc")
                       .Raw("1234567")
                       .End()
                       .Bytes(),
                   false},
        HeaderCase{"a string longer than the file",
                   HeaderBuilder().Magic().Record(kString, 52).Masked(50).Enciphered("ab").Bytes(),
                   false},
        HeaderCase{"no end record",
                   HeaderBuilder()
                       .Magic()
                       .Record(kName, 5)
                       .Enciphered("a.ini")
                       .Record(kCount, 2)
                       .Masked(0)
                       .Raw("data")
                       .Bytes(),
                   false}));

TEST_F(EncryptFiles, OlderHeadersEndWithTheFile) {
  C_EncryptPC1 cipher(kSettings);
  const struct {
    const char* label;
    std::string bytes;
    bool valid;
  } cases[] = {
      {"empty", "", false},
      {"one byte", "x", false},
      {"a count of 0", HeaderBuilder().Masked(0).Raw("data").Bytes(), true},
      {"a huge count", HeaderBuilder().Masked(60000).Masked(2).Enciphered("pw").Bytes(), false},
      {"a string of 100 bytes",
       HeaderBuilder().Masked(1).Masked(100).Enciphered(std::string(100, 'p')).Bytes(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = Write("file.zif", c.bytes);
    EXPECT_EQ(cipher.IsEncrypted(path.c_str(), nullptr, nullptr), c.valid);
  }
}

TEST_F(EncryptFiles, AFileMadeUnderOtherCipherValuesIsNotEncryptedHere) {
  CipherSettings otherTable = kSettings, otherMask = kSettings, otherHeader = kSettings;
  otherTable.keyTable[5] ^= 0x40;
  otherMask.mask ^= 0x0100;
  otherHeader.headerPassword = "AnotherOne";
  C_EncryptNewPC1 ours(kSettings);
  for (const CipherSettings* other : {&otherTable, &otherMask, &otherHeader}) {
    C_EncryptNewPC1 theirs(*other);
    const std::string path = Encrypt(theirs, "file.enc", "their text", "pw");
    EXPECT_FALSE(ours.IsEncrypted(path.c_str(), nullptr, nullptr));
    Decrypted(ours, path, "pw", kEncryptNotEncrypted);
  }
}
}  // namespace
