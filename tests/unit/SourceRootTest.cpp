// The folder relative source names are resolved against: the module's folder without its
// last component, whatever its length, or a root the process names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "LoaderTestSupport.h"
#include "util/SourceRoot.h"

namespace {
using namespace ocdtest;

TEST(SourceRoot, TheModuleFolderWithoutItsLastComponent) {
  const struct {
    const char* module;
    const char* root;
  } cases[] = {
      {"/opt/kit/bin/", "/opt/kit/"},
      {"/opt/kit/newcomer/", "/opt/kit/"},  // not "/opt/kit/newco": whole components only
      {"/opt/kit/x/", "/opt/kit/"},
      {"/bin/", "/"},
      {"/", "/"},
      {"", ""},
      {"bin/", ""},
      {"C:\\Kit\\bin\\", "C:\\Kit\\"},
      {"C:\\bin\\", "C:\\"},
      {"C:\\", "C:\\"},
      {"//server//share//bin//", "//server//share//"},
  };
  for (const auto& c : cases) EXPECT_EQ(SourceRootOf(c.module), c.root) << c.module;
  const std::string deep = "/" + std::string(300, 'd') + "/bin/";
  EXPECT_EQ(SourceRootOf(deep), "/" + std::string(300, 'd') + "/");
}

class NamedSourceRoot : public ::testing::Test {
 protected:
  void TearDown() override {
    SetSourceRoot("");
    unsetenv("DBGINFO_SOURCE_ROOT");
  }
};

TEST_F(NamedSourceRoot, TheProcessOrTheEnvironmentNamesIt) {
  const std::string fromModule = SourceRootOf(ModuleDirectory(true));
  EXPECT_EQ(SourceRoot(), fromModule);
  setenv("DBGINFO_SOURCE_ROOT", "/srv/sources", 1);
  EXPECT_EQ(SourceRoot(), "/srv/sources/");
  SetSourceRoot("/work/tree/");
  EXPECT_EQ(SourceRoot(), "/work/tree/");  // the tool's option wins over the environment
  SetSourceRoot("");
  setenv("DBGINFO_SOURCE_ROOT", "", 1);
  EXPECT_EQ(SourceRoot(), fromModule);
}

TEST_F(NamedSourceRoot, ResolvesTheLineTablesNames) {
  SetSourceRoot("/srv/sources");
  OcdWriter w;
  const uint32_t text = w.AddProgramData(".text", 0x12000, 0x10, 1);
  StringPool names(StringPool::kNamesOnly);
  const uint32_t mainC = names.Add("demo/main.c");
  const uint32_t absolute = names.Add("/abs/util.c");
  const std::string longName = std::string(251, 'n') + ".c";  // 253 characters
  const uint32_t longOne = names.Add("d/" + longName);
  const uint32_t strings = w.AddStrings(".linenames", names);
  w.AddLineTable(".line", text, strings, {{0, 1, mainC}, {4, 2, absolute}, {8, 3, longOne}});
  DirectLoad load;
  ASSERT_EQ(load.Run(w), C_ElfLoader::kOk);
  EXPECT_EQ(SourceFiles(load.db.m_SourceFileTable),
            (std::vector<std::string>{"/srv/sources/demo/main.c", "/abs/util.c",
                                      "/srv/sources/d/" + longName}));
}
}  // namespace
