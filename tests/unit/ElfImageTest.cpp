// Reading the object file into the image, and the bounds of what the image answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LoaderTestSupport.h"
#include "loader/ElfImage.h"

namespace {
using namespace ocdtest;

std::vector<uint8_t> ImageWithCode(uint32_t address) {
  OcdWriter w;
  w.AddProgramData(".text", address, 0x10, 1);
  return w.Build();
}

TEST(LoadElf, SecondReadReplacesTheFirstImage) {
  ScratchDir dir;
  const std::vector<uint8_t> first = ImageWithCode(0x100);
  std::vector<uint8_t> second = ImageWithCode(0x200);
  second.resize(second.size() + 7, 0xEE);  // a different length as well
  WriteFile(dir.File("a.ocd"), first);
  WriteFile(dir.File("b.ocd"), second);

  C_ElfLoader loader;
  ASSERT_EQ(loader.LoadELF(dir.File("a.ocd"), 0, static_cast<uint32_t>(first.size())),
            C_ElfLoader::kOk);
  ASSERT_EQ(loader.LoadELF(dir.File("b.ocd"), 0, static_cast<uint32_t>(second.size())),
            C_ElfLoader::kOk);
  const ByteView image = loader.m_Image.View();
  EXPECT_EQ(std::vector<uint8_t>(image.data(), image.data() + image.size()), second);
  EXPECT_EQ(loader.m_pElfHeader, image.data());
}

struct ReadFailure {
  const char* what;
  std::vector<uint8_t> bytes;
  const char* file;  // the file asked for; "missing.ocd" is never written
  int32_t startOffset;
  int64_t sizeChange;  // added to the file's true length
  const char* message;
};

TEST(LoadElf, FailuresAreReportedAndLeaveNothingBehind) {
  const std::vector<uint8_t> good = ImageWithCode(0x100);
  std::vector<uint8_t> wrongMagic = good;
  wrongMagic[0] = 0x7E;
  const ReadFailure cases[] = {
      {"file cannot be opened", good, "missing.ocd", 0, 0, "Error in open filename : %s\n"},
      {"seek fails", good, "prog.ocd", -1, 0, "IDE_FSEEK_ERROR\n"},
      {"not the magic", wrongMagic, "prog.ocd", 0, 0, "ERROR : No debug information\n"},
      {"image shorter than asked for", good, "prog.ocd", 0, 10, "IDE_FREAD_ERROR\n"},
  };
  for (const ReadFailure& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    WriteFile(dir.File("first.ocd"), good);
    WriteFile(dir.File("prog.ocd"), c.bytes);
    const std::string path = dir.File(c.file);
    C_DBGInfoDB db;
    C_ElfLoader loader;
    // A first image that the failure must release, and tables that it must forget.
    ASSERT_EQ(loader.LoadELF(dir.File("first.ocd"), 0, static_cast<uint32_t>(good.size())),
              C_ElfLoader::kOk);
    loader.m_ScopeTable = &db.m_ScopeTable;
    loader.m_StringTable = &db.m_StringTable;

    CapturedMessages messages;
    const auto size = static_cast<uint32_t>(static_cast<int64_t>(c.bytes.size()) + c.sizeChange);
    EXPECT_EQ(loader.LoadELF(path, c.startOffset, size), C_ElfLoader::kFail);
    std::string expected = c.message;
    if (const auto at = expected.find("%s"); at != std::string::npos) expected.replace(at, 2, path);
    EXPECT_EQ(messages.Text(), expected);
    EXPECT_FALSE(loader.m_Image.IsLoaded());
    EXPECT_EQ(loader.m_pElfHeader, nullptr);
    EXPECT_EQ(loader.m_ScopeTable, nullptr);
    EXPECT_EQ(loader.m_StringTable, nullptr);
  }
}

// The image is whatever the file holds; nothing it says may lead a read outside it.
class ElfImageBounds : public ::testing::Test {
 protected:
  void Use(const OcdWriter& w) { image.Own(w.Build()); }
  ElfImage image;
};

TEST_F(ElfImageBounds, StringNeedsItsNulInsideItsSection) {
  OcdWriter w;
  const uint32_t strings = w.Add(RawSection(".strings", 3, std::string("abc\0de", 6)));
  // The next section starts with a zero byte right after "de".
  w.Add(RawSection(".zeros", 3, std::string(4, '\0')));
  Use(w);
  EXPECT_EQ(image.StringAt(strings, 0), "abc");
  EXPECT_EQ(image.StringAt(strings, 4), std::nullopt);
  EXPECT_EQ(image.StringAt(strings, 6), std::nullopt);
  EXPECT_EQ(image.StringAt(99, 0), std::nullopt);
}

TEST_F(ElfImageBounds, ContentsOutsideTheImageAreAbsent) {
  OcdWriter w;
  const uint32_t text = w.AddProgramData(".text", 0, 8, 1);
  Use(w);
  elf::SectionHeader section = *image.Section(text);
  EXPECT_TRUE(image.Contents(section).has_value());
  section.offset = 0xFFFFFFF0;  // offset + size wraps in 32 bits
  section.size = 0x20;
  EXPECT_FALSE(image.Contents(section).has_value());
  section.offset = static_cast<uint32_t>(image.View().size()) - 4;
  section.size = 5;
  EXPECT_FALSE(image.Contents(section).has_value());
  section.size = 4;
  EXPECT_TRUE(image.Contents(section).has_value());
}

TEST_F(ElfImageBounds, SectionIndexAndTableAreChecked) {
  OcdWriter w;
  w.AddProgramData(".text", 0, 8, 1);
  w.sectionCountOverride = 0x4000;  // 0x4000 headers of 40 bytes: far beyond the file
  Use(w);
  EXPECT_FALSE(image.SectionTableFits());
  EXPECT_TRUE(image.Section(1).has_value());
  EXPECT_FALSE(image.Section(0x3FFF).has_value());
  EXPECT_FALSE(image.Section(0x4000).has_value());
}

TEST_F(ElfImageBounds, PartialSymbolEntryIsAbsent) {
  const std::vector<uint8_t> table = SymbolBytes({{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}});
  const ByteView cut(table.data(), table.size() - 1);
  const auto first = ElfImage::SymbolAt(cut, 0);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->name, 1u);
  EXPECT_EQ(first->value, 2u);
  EXPECT_EQ(first->info, 4u);
  EXPECT_EQ(first->other, 5u);
  EXPECT_EQ(first->sectionIndex, 6u);
  EXPECT_FALSE(ElfImage::SymbolAt(cut, 1).has_value());
  EXPECT_FALSE(ElfImage::SymbolAt(cut, 0x10000000).has_value());
}
}  // namespace
