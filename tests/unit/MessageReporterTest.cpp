/*
 * Checks that each message id prints its text with the argument put in and returns 0, and that an
 * id without a text prints "message id N not defined!" and returns DBGINFO_E_FAIL. A parameterized
 * suite walks a table of id, argument, expected output and result. Each test holds a
 * CapturedMessages for as long as it calls the reporter and compares its text afterwards. Two
 * further tests cover the id that takes a number and lines from different functions in one stream.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "TestFiles.h"
#include "dbginfo/dbginfo.h"
#include "util/MessageReporter.h"

namespace {
using namespace ocdtest;

struct MessageCase {
  uint16_t id;
  const char* argument;
  const char* printed;
  uint32_t result;
};
// Lets gtest show each case by id and argument in failure output; the argument is printed only
// when present, since several cases pass null.
void PrintTo(const MessageCase& c, std::ostream* os) {
  *os << "id " << c.id;
  if (c.argument != nullptr) *os << " '" << c.argument << "'";
}

class MessageTable : public ::testing::TestWithParam<MessageCase> {};

TEST_P(MessageTable, PrintsTheTextOfTheId) {
  const MessageCase& c = GetParam();
  // Made before the call so that what ReportMessage prints during this test is collected here.
  CapturedMessages messages;
  EXPECT_EQ(ReportMessage(c.id, c.argument), c.result);
  EXPECT_EQ(messages.Text(), c.printed);
}

INSTANTIATE_TEST_SUITE_P(
    Ids, MessageTable,
    ::testing::Values(
        MessageCase{1, "/tmp/prog.ocd", "Error in open filename : /tmp/prog.ocd\n", 0},
        MessageCase{5, "ELFDataPool", "IDE_FREAD_ERROR\n", 0},
        MessageCase{6, nullptr, "IDE_FSEEK_ERROR\n", 0},
        MessageCase{17, "Information Header Count error",
                    "commom header check error in Information Header Count error\n", 0},
        MessageCase{18, nullptr, "IDE_SWKIND_ERROR", 0},
        MessageCase{256, "LoadELF error!", "ERROR : LoadELF error!\n", 0},
        // An argument is never used as a format a second time.
        MessageCase{256, "a %s and a %d", "ERROR : a %s and a %d\n", 0},
        MessageCase{1, "/tmp/%n%s/x", "Error in open filename : /tmp/%n%s/x\n", 0},
        // Ids without a text, 2 on purpose (the allocation failures use it).
        MessageCase{2, nullptr, "message id 2 not defined!\n", DBGINFO_E_FAIL},
        MessageCase{7, nullptr, "message id 7 not defined!\n", DBGINFO_E_FAIL},
        MessageCase{258, nullptr, "message id 258 not defined!\n", DBGINFO_E_FAIL}));

// The kMsgErrorNumber format puts a blank before the number, so a text that already ends in one
// gives two: "section " with 2 prints "section  2".
TEST(MessageReporter, ErrorWithANumberKeepsBothBlanks) {
  CapturedMessages messages;
  // The text ends in a blank and the format adds another one.
  EXPECT_EQ(ReportMessage(kMsgErrorNumber, "Dispatcher error in section ", 2), 0u);
  EXPECT_EQ(ReportMessage(kMsgErrorNumber, "symbol st_shndx out of range in symbol : ", 17), 0u);
  EXPECT_EQ(messages.Text(),
            "ERROR : Dispatcher error in section  2\n"
            "ERROR : symbol st_shndx out of range in symbol :  17\n");
}

// ReportMessage and WriteMessageLine print into one stream, so the captured text follows call
// order; kMsgNoText takes the path of an id without a text and prints id 2's line.
TEST(MessageReporter, LinesFollowEachOtherInCallOrder) {
  CapturedMessages messages;
  ReportMessage(kMsgError, "first");
  WriteMessageLine("i = %d\n", 3);
  ReportMessage(kMsgNoText);
  EXPECT_EQ(messages.Text(), "ERROR : first\ni = 3\nmessage id 2 not defined!\n");
}
}  // namespace
