// The tool's command line: the options of every command, the command and its operands.
//
// Options may come before or after the operands, "--" ends the options, a value follows
// its option as the next argument or after "=" ("--chip=KX1A"), or right after a short
// one ("-eFILE"), and short flags combine ("-fap"). The tool's own options (--chip,
// --trace, --source-root) are taken anywhere on the line. "COMMAND --help" and
// "help COMMAND" show one command's usage.
#ifndef DBGINFO_TOOLS_OCDINFO_COMMANDLINE_H
#define DBGINFO_TOOLS_OCDINFO_COMMANDLINE_H

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Session.h"

// Reads args (the program's name first) into options. Answers the exit status when the
// command line ends the run by itself: 0 after printing help on out, kExitUsage after
// reporting a usage error on err; nothing when options names a command to run. The
// chip defaults to $DBGINFO_CHIP, else KX2A; --source-root is applied at once.
std::optional<int> ParseCommandLine(const std::vector<std::string>& args, Options& options,
                                    std::ostream& out, std::ostream& err);

#endif
