// ocdinfo: inspects the debug information of a built program (".ocd").
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Commands.h"
#include "CryptCommand.h"
#include "util/MessageReporter.h"
#include "platform/platform.h"

namespace {
struct Command {
  const char* name;
  int (*run)(const Options&);
};

// Commands are matched by exact name in table order; the matching entry's function is called with
// the parsed options, and its result becomes the process's exit status.
constexpr Command kCommands[] = {
    {"summary", RunSummary},     {"files", RunFiles},         {"lines", RunLines},
    {"addr2line", RunAddr2line}, {"line2addr", RunLine2addr}, {"functions", RunFunctions},
    {"scopes", RunScopes},       {"symbols", RunSymbols},     {"types", RunTypes},
    {"ptype", RunPtype},         {"dump", RunDump},           {"map", RunMap},
    {"crypt", RunCrypt},
};
}  // namespace

int main(int argc, char** argv) {
  // Standard output carries the answers; the library's messages go to stderr.
  SetMessageSink(stderr);

  Options options;
  const std::vector<std::string> args(argv, argv + argc);
  // A status from ParseCommandLine ends the program with that value before any command runs; an
  // empty one means the options were filled in and a command should run.
  if (const auto status = ParseCommandLine(args, options, std::cout, std::cerr)) return *status;
  // Trace output is turned on before the command runs, so it covers the whole command.
  if (options.trace) platform::SetDebugOutputEnabled(true);
  for (const Command& command : kCommands)
    if (options.command == command.name) return command.run(options);
  return UsageError("unknown command " + options.command);
}
