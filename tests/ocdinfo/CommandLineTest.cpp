// The tool's command line: the conventions users bring from other tools, and the
// messages of a line the tool cannot take.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "CommandLine.h"

namespace {
struct Parsed {
  std::optional<int> status;
  Options options;
  std::string out;
  std::string err;
};

Parsed Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "ocdinfo");
  Parsed parsed;
  std::ostringstream out, err;
  parsed.status = ParseCommandLine(args, parsed.options, out, err);
  parsed.out = out.str();
  parsed.err = err.str();
  return parsed;
}

// Every field of options that a command line sets, in one line.
std::string Fields(const Options& o) {
  std::ostringstream text;
  text << o.command;
  if (!o.operation.empty()) text << ' ' << o.operation;
  text << " chip=" << o.chip << " file=" << o.file << " operands=[";
  for (std::size_t i = 0; i < o.operands.size(); ++i) text << (i ? "|" : "") << o.operands[i];
  text << ']';
  if (o.trace) text << " trace";
  if (o.at) text << " at=" << FormatPair(o.at->bank, o.at->offset);
  if (o.expand) text << " expand";
  if (o.json) text << " json";
  if (o.commonRange) text << " range=" << std::hex << o.commonRange->begin << '-' << o.commonRange->end << std::dec;
  const AnswerStyle& a = o.answer;
  if (a.functions || a.addresses || a.pretty || a.basenames || a.json)
    text << " answer=" << (a.functions ? "f" : "") << (a.addresses ? "a" : "")
         << (a.pretty ? "p" : "") << (a.basenames ? "s" : "") << (a.json ? "j" : "");
  if (!o.svg.empty()) text << " svg=" << o.svg;
  if (o.password) text << " password=" << *o.password;
  return text.str();
}

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* chip = std::getenv("DBGINFO_CHIP")) m_Chip = chip;
    unsetenv("DBGINFO_CHIP");
  }
  void TearDown() override {
    if (m_Chip) setenv("DBGINFO_CHIP", m_Chip->c_str(), 1);
  }
  std::optional<std::string> m_Chip;
};

TEST_F(CommandLineTest, CommandsWithTheirOptionsAnywhere) {
  const struct {
    std::vector<std::string> args;
    std::string fields;
  } cases[] = {
      // The tool's options before the command, after it, and after the operands.
      {{"--chip", "KX1A", "--trace", "summary", "a.ocd"}, "summary chip=KX1A file=a.ocd operands=[] trace"},
      {{"summary", "a.ocd", "--chip=KX1A"}, "summary chip=KX1A file=a.ocd operands=[]"},
      {{"files", "--trace", "a.ocd"}, "files chip=KX2A file=a.ocd operands=[] trace"},
      // "--" makes an operand of what looks like an option.
      {{"symbols", "a.ocd", "--at", "1:2000", "--", "--at", "-x"},
       "symbols chip=KX2A file=a.ocd operands=[--at|-x] at=1:2000"},
      {{"symbols", "--at=0x12000", "a.ocd", "n1", "n2"},
       "symbols chip=KX2A file=a.ocd operands=[n1|n2] at=1:2000"},
      {{"ptype", "a.ocd", "unsigned int", "--expand", "--at", "12000"},
       "ptype chip=KX2A file=a.ocd operands=[unsigned int] at=1:2000 expand"},
      {{"functions", "a.ocd", "^ma"}, "functions chip=KX2A file=a.ocd operands=[^ma]"},
      {{"functions", "a.ocd"}, "functions chip=KX2A file=a.ocd operands=[]"},
      {{"dump", "a.ocd", "--json"}, "dump chip=KX2A file=a.ocd operands=[] json"},
      {{"map", "--svg=m.svg", "a.ocd"}, "map chip=KX2A file=a.ocd operands=[] svg=m.svg"},
      // GNU addr2line's options: combined flags, a value attached to its short option,
      // long options with "=", and those accepted without effect.
      {{"addr2line", "-fapsi", "-ea.ocd", "0x10", "1:2"},
       "addr2line chip=KX2A file=a.ocd operands=[0x10|1:2] answer=faps"},
      {{"addr2line", "0x10", "--exe=a.ocd", "--functions", "--demangle=gnu-v3", "--basenames",
        "--pretty-print", "--addresses", "--inlines"},
       "addr2line chip=KX2A file=a.ocd operands=[0x10] answer=faps"},
      {{"addr2line", "-C", "-e", "a.ocd", "--json", "--common-range", "100-1ff"},
       "addr2line chip=KX2A file=a.ocd operands=[] range=100-1ff answer=j"},
      {{"line2addr", "main.c:5", "-e", "a.ocd"}, "line2addr chip=KX2A file=a.ocd operands=[main.c:5]"},
      // crypt's operations, DEST of decrypt optional.
      {{"crypt", "decrypt", "s.dbi", "-p", "pw"}, "crypt decrypt chip=KX2A file= operands=[s.dbi] password=pw"},
      {{"crypt", "encrypt", "--password=pw", "s.dbi", "d.dbi"},
       "crypt encrypt chip=KX2A file= operands=[s.dbi|d.dbi] password=pw"},
      {{"crypt", "add-password", "f", "m", "n"}, "crypt add-password chip=KX2A file= operands=[f|m|n]"},
  };
  for (const auto& c : cases) {
    const Parsed parsed = Parse(c.args);
    EXPECT_FALSE(parsed.status) << c.fields << ": " << parsed.err;
    EXPECT_EQ(Fields(parsed.options), c.fields);
  }
}

TEST_F(CommandLineTest, ChipFromTheEnvironmentUnlessGiven) {
  setenv("DBGINFO_CHIP", "KX9A", 1);
  EXPECT_EQ(Parse({"summary", "a.ocd"}).options.chip, "KX9A");
  EXPECT_EQ(Parse({"summary", "a.ocd", "--chip", "KX1A"}).options.chip, "KX1A");
  setenv("DBGINFO_CHIP", "", 1);
  EXPECT_EQ(Parse({"summary", "a.ocd"}).options.chip, "KX2A");
}

TEST_F(CommandLineTest, UsageErrorsSayWhatAndWhereToLook) {
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{}, "ocdinfo: no command given\n(ocdinfo --help shows the usage)\n"},
      {{"frob", "a.ocd"}, "ocdinfo: unknown command 'frob'\n(ocdinfo --help shows the usage)\n"},
      // The value of a tool's option is not taken for the command.
      {{"--chip", "KX1A", "frob"}, "ocdinfo: unknown command 'frob'\n(ocdinfo --help shows the usage)\n"},
      {{"help", "frob"}, "ocdinfo: unknown command 'frob'\n(ocdinfo --help shows the usage)\n"},
      {{"summary"}, "ocdinfo: FILE is required\n(ocdinfo summary --help shows the usage)\n"},
      {{"summary", "a.ocd", "b.ocd"},
       "ocdinfo: The following argument was not expected: b.ocd\n"
       "(ocdinfo summary --help shows the usage)\n"},
      {{"symbols", "a.ocd", "--at", "zz"},
       "ocdinfo: --at: not an address: 'zz' (0x12000, 12000 or bank:offset)\n"
       "(ocdinfo symbols --help shows the usage)\n"},
      {{"symbols", "a.ocd", "--at"},
       "ocdinfo: --at: 1 required ADDR missing\n(ocdinfo symbols --help shows the usage)\n"},
      {{"addr2line", "0x10"}, "ocdinfo: --exe is required\n(ocdinfo addr2line --help shows the usage)\n"},
      {{"addr2line", "-e", "a.ocd", "-x"},
       "ocdinfo: The following argument was not expected: -x\n"
       "(ocdinfo addr2line --help shows the usage)\n"},
      {{"addr2line", "-e", "a.ocd", "--common-range", "100"},
       "ocdinfo: --common-range: not a range: '100' (BEGIN-END, hex offsets)\n"
       "(ocdinfo addr2line --help shows the usage)\n"},
      {{"line2addr", "-e", "a.ocd"},
       "ocdinfo: LOCATION is required\n(ocdinfo line2addr --help shows the usage)\n"},
      {{"dump", "a.ocd"}, "ocdinfo: --json is required\n(ocdinfo dump --help shows the usage)\n"},
      {{"crypt", "s.dbi"}, "ocdinfo: A subcommand is required\n(ocdinfo crypt --help shows the usage)\n"},
      {{"crypt", "encrypt", "s.dbi"},
       "ocdinfo: DEST is required\n(ocdinfo crypt encrypt --help shows the usage)\n"},
  };
  for (const auto& c : cases) {
    const Parsed parsed = Parse(c.args);
    EXPECT_EQ(parsed.status, kExitUsage) << c.err;
    EXPECT_EQ(parsed.err, c.err);
    EXPECT_EQ(parsed.out, "");
  }
}

TEST_F(CommandLineTest, HelpOfTheToolAndOfEachCommand) {
  const Parsed tool = Parse({"--help"});
  EXPECT_EQ(tool.status, kExitOk);
  EXPECT_EQ(tool.err, "");
  EXPECT_EQ(Parse({"help"}).out, tool.out);
  for (const char* command : {"summary", "addr2line", "crypt", "map"}) {
    const Parsed help = Parse({"help", command});
    EXPECT_EQ(help.status, kExitOk);
    EXPECT_NE(tool.out.find(std::string("\n  ") + command + " "), std::string::npos) << command;
    EXPECT_NE(help.out.find(std::string("\nUsage: ocdinfo ") + command + " "), std::string::npos);
    EXPECT_EQ(Parse({command, "--help"}).out, help.out);
  }
  // Options accepted for GNU addr2line's sake say what they do here.
  const std::string addr2line = Parse({"addr2line", "-h"}).out;
  for (const char* option : {"-s,--basenames", "-i,--inlines", "-C,--demangle"})
    EXPECT_NE(addr2line.find(option), std::string::npos) << option;
  EXPECT_NE(Parse({"crypt", "decrypt", "--help"}).out.find("\nUsage: ocdinfo crypt decrypt "),
            std::string::npos);
}
}  // namespace
