// A host loads and releases databases all day: every fixture, loaded through the entry
// point and released fifty times in one process, leaves nothing behind (the sanitizer
// build's leak checker fails the run otherwise) and answers the same every time.
#include <gtest/gtest.h>

#include <string>

#include "LoaderTestSupport.h"

namespace {
using namespace ocdtest;

constexpr int kRounds = 50;

TEST(RepeatedLoads, EveryFixtureFiftyTimes) {
  for (const char* name : {"lines-O0", "lines-O2", "many-O0", "stabs-O0", "stabs-O2", "asmstabs"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string(OCD_FIXTURES) + "/" + name + ".ocd";
    uint32_t firstCount = 0;
    for (int round = 0; round < kRounds; ++round) {
      I_DBGInfoDB* loaded = nullptr;
      ASSERT_EQ(LoadDBGInfoDB(path.c_str(), "KX2A", &loaded), DBGINFO_S_OK);
      DatabaseHolder db(loaded);
      I_Type* last = nullptr;
      uint32_t count = 0;
      while (db->GetTypeTable()->GetType(count) != nullptr) last = db->GetTypeTable()->GetType(count++);
      ASSERT_NE(last, nullptr);
      if (round == 0) firstCount = count;
      EXPECT_EQ(count, firstCount);
    }
  }
}
}  // namespace
