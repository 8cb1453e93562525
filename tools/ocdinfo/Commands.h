// The tool's commands; each answers the tool's exit code.
#ifndef DBGINFO_TOOLS_OCDINFO_COMMANDS_H
#define DBGINFO_TOOLS_OCDINFO_COMMANDS_H

#include "Session.h"

// Each reads the parsed Options: the object file, the operands in declared order and the flags.
// Each returns the process exit status instead of exiting itself.
int RunSummary(const Options& options);
int RunFiles(const Options& options);
int RunLines(const Options& options);
int RunAddr2line(const Options& options);
int RunLine2addr(const Options& options);
int RunSymbols(const Options& options);
int RunScopes(const Options& options);
int RunTypes(const Options& options);
int RunPtype(const Options& options);
int RunFunctions(const Options& options);
int RunDump(const Options& options);
int RunMap(const Options& options);

#endif
