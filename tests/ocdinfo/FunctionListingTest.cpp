// ocdinfo functions: the function table bank by bank, with a name filter.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "FunctionCommands.h"

namespace {

struct Program {
  Program() {
    db.m_SourceFileTable.AddFile("/src/main.c");
    db.m_SourceFileTable.AddFile("/src/my util.c");
    // Out of address order and over two banks.
    db.m_FunctionTable.AddFunction("helper", 2, 0x40, 2, 0x7F, 2, 0x44, 2, 0x7C, 30, 1, 4, 4);
    C_FunctionEntry* main =
        db.m_FunctionTable.AddFunction("main", 1, 0x200, 1, 0x2FF, 1, 0x204, 1, 0x2FA, 12, 0, 6, 6);
    main->AddParameter("argc", &sint);
    main->AddParameter("flags", &uint);
    main->m_FrameFlag = 1;
    // Frame figures below the frame base.
    db.m_FunctionTable.AddFunction("init", 1, 0x100, 1, kFunctionEndUnknown, 1, 0x100, 1, 0x100, 0,
                                   7, 0xFFFFFFFD, 0x80000000);
    db.m_FunctionTable.AddFunction(nullptr, 0, 0x10, 0, 0x1F, 0, 0x10, 0, 0x1F, 0, 0, 0, 0);
  }

  std::string List(const char* pattern) {
    std::ostringstream out;
    if (pattern == nullptr) {
      PrintFunctions(out, db, nullptr);
    } else {
      const std::regex filter(pattern, std::regex::ECMAScript);
      PrintFunctions(out, db, &filter);
    }
    return out.str();
  }

  C_DBGInfoDB db;
  C_Type sint{"int", nullptr, kTypeInt, DBGINFO_TYPE_SIGNED, 16};
  C_Type uint{"int", nullptr, kTypeInt, DBGINFO_TYPE_UNSIGNED, 16};
};

TEST(FunctionListing, BanksInOrderEntriesByAddress) {
  Program p;
  // An unnamed function prints as "??", a file index the table lacks as "??".
  EXPECT_EQ(p.List(nullptr),
            "?\?() 0:0010-0:001f body 0:0010-0:001f line 0 local 0 frame 0 flag 0 file 0 "
            "/src/main.c\n"
            "init() 1:0100-1:ffffffff body 1:0100-1:0100 line 0 local -3 frame -2147483648 flag 0 "
            "file 7 "
            "??\n"
            "main(argc: int, flags: unsigned int) 1:0200-1:02ff body 1:0204-1:02fa line 12 "
            "local 6 frame 6 flag 1 file 0 /src/main.c\n"
            "helper() 2:0040-2:007f body 2:0044-2:007c line 30 local 4 frame 4 flag 0 file 1 "
            "/src/my util.c\n");
}

TEST(FunctionListing, FilterMatchesAnywhereInTheName) {
  Program p;
  struct Case {
    const char* pattern;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"in", {"init(", "main("}},
      {"^in", {"init("}},
      {"^$", {"?\?("}},
      {"nothing", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    std::istringstream lines(p.List(c.pattern));
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);)
      got.push_back(line.substr(0, line.find('(') + 1));
    EXPECT_EQ(got, c.names);
  }
}

}  // namespace
