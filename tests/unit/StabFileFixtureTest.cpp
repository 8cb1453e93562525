// The host's view of a real program whose debug information comes from assembler stab
// files (GCC's stabs of three C units, in a "Code_Release" folder): every function is
// found by name, and from its blocks' first addresses the scope the host finds holds the
// parameters and locals that the stab files declare there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LoaderTestSupport.h"
#include "database/FunctionTable.h"

namespace {
using namespace ocdtest;

const std::string kFixture = std::string(OCD_FIXTURES) + "/asmstabs";

class StabFileFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string release = dir.File("Code_Release");
    std::filesystem::create_directories(release);
    std::filesystem::copy_file(kFixture + ".ocd", release + "/asmstabs.ocd");
    std::string settings = "[Stab File]\n";
    int n = 0;
    for (const char* unit : {"main", "report", "stock"})
      settings += "File" + std::to_string(n++) + "=" + kFixture + "/" + unit + ".stab\n";
    WriteTextFile(release + "/setting.release", settings);
    I_DBGInfoDB* loaded = nullptr;
    ASSERT_EQ(LoadDBGInfoDB((release + "/asmstabs.ocd").c_str(), "KX2A", &loaded), DBGINFO_S_OK);
    db.reset(loaded);
  }

  ScratchDir dir;
  DatabaseHolder db;
};

TEST_F(StabFileFixture, EveryFunctionIsFoundByName) {
  auto& functions = static_cast<C_FunctionTable&>(*db->GetFunctionTable());
  ASSERT_GT(functions.GetCount(), 10u);
  for (const auto& group : functions.GetGroups())
    for (C_FunctionEntry* entry : group->m_Entries) {
      I_FunctionEntry* found = nullptr;
      ASSERT_EQ(functions.FindByName(entry->GetName(), &found), DBGINFO_FOUND) << entry->GetName();
      EXPECT_EQ(found, entry);
    }
}

TEST_F(StabFileFixture, ParametersAndLocalsFromEachBlock) {
  std::ifstream locals(kFixture + ".locals");
  ASSERT_TRUE(locals.is_open());
  std::string line;
  int blocks = 0;
  while (std::getline(locals, line)) {
    std::istringstream fields(line);
    std::string function, address, name;
    fields >> function >> address;
    SCOPED_TRACE(line);
    I_FunctionEntry* entry = nullptr;
    ASSERT_EQ(db->GetFunctionTable()->FindByName(function.c_str(), &entry), DBGINFO_FOUND);
    const uint32_t at = static_cast<uint32_t>(std::stoul(address, nullptr, 16));
    I_Scope* scope = db->GetScopeTable()->FindScope(at >> 16, at & 0xFFFF);
    ASSERT_NE(scope, nullptr);
    while (fields >> name) {
      I_Symbol* symbol = scope->FindSymbol(name.c_str());
      ASSERT_NE(symbol, nullptr) << name;
      EXPECT_STREQ(symbol->GetName(), name.c_str());
    }
    ++blocks;
  }
  EXPECT_GT(blocks, 10);
}
}  // namespace
