// ocdinfo: inspects the debug information of a built program (".ocd").
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Commands.h"
#include "CryptCommand.h"
#include "util/MessageReporter.h"
#include "util/SourceRoot.h"
#include "platform/platform.h"

namespace {
constexpr const char* kDefaultChip = "KX2A";

constexpr const char* kUsage =
    "usage: ocdinfo [--chip NAME] [--trace] COMMAND ARGS...\n"
    "\n"
    "commands:\n"
    "  summary FILE.ocd   chip family, sections and the size of every table\n"
    "  files FILE.ocd     index and path of each source file, and the name the object\n"
    "                     file records for it when the path was resolved from it\n"
    "  lines FILE.ocd     every line record by bank and section: file:line bank:offset size\n"
    "  functions FILE.ocd [REGEX]\n"
    "                     every function (or those whose name REGEX matches): parameters,\n"
    "                     begin-end, body range, line, frame figures (signed), file\n"
    "  scopes FILE.ocd    the scope forest: each scope (range, file index, symbol count)\n"
    "                     with its symbols by name, as symbols lists them, then its children\n"
    "  symbols FILE.ocd [--at ADDR] [NAME...]\n"
    "                     each NAME as the host finds it from the innermost scope at ADDR\n"
    "                     (default: the first top-level scope, the one that 0:0 finds);\n"
    "                     without names every symbol there and in the enclosing scopes\n"
    "  types FILE.ocd     every type: index, kind, size in bits, flags, spelling\n"
    "  ptype FILE.ocd [--expand] [--at ADDR] NAME\n"
    "                     one type by name (\"unsigned NAME\" for the unsigned one; \"struct\n"
    "                     NAME\", \"union NAME\", \"enum NAME\" for one of that kind): a C-like\n"
    "                     declaration, structures with a member a line and its bits; kind,\n"
    "                     size, flags, base type, bounds, member count. Not a type: the\n"
    "                     variable as symbols finds it, then its type. --expand adds the\n"
    "                     definition found by name of each named cross reference (incomplete\n"
    "                     type) that the type is or its members point to\n"
    "  dump --json FILE.ocd\n"
    "                     the whole database as one JSON document\n"
    "  addr2line -e FILE.ocd [-f] [-a] [-p] [--json] [ADDR...]\n"
    "                     source line (and function) of each address; addresses are hex\n"
    "                     (0x12000, 12000) or bank:offset, read from stdin when none given.\n"
    "                     The function: the stab function holding the address, else the\n"
    "                     symbol-table symbol closest at or below it in its section (.L\n"
    "                     labels skipped), as GNU addr2line answers\n"
    "  line2addr -e FILE.ocd SOURCE:LINE\n"
    "                     every address of a source line in every file SOURCE names (path,\n"
    "                     name as recorded, or tail): bank:offset size file\n"
    "  --common-range BEGIN-END   (lookups) offsets shared by all banks, looked up in bank 0\n"
    "  crypt encrypt SOURCE DEST [-p PASSWORD]\n"
    "  crypt decrypt SOURCE [DEST] [-p PASSWORD]\n"
    "  crypt check FILE\n"
    "  crypt add-password FILE MASTER NEW\n"
    "  crypt remove-password FILE MASTER PASSWORD\n"
    "                     the file cipher in the newer format (\".zif\" files also in the\n"
    "                     older one); decrypt prints the output path: DEST may be a folder,\n"
    "                     a file or missing (the stored name beside SOURCE); MASTER is the\n"
    "                     first password of the list (any text when the list is empty)\n"
    "\n"
    "options:\n"
    "  --chip NAME   chip model (default: $DBGINFO_CHIP, else KX2A)\n"
    "  --trace       debugger output lines of the loader on stderr\n"
    "  --source-root DIR\n"
    "                the folder relative source names are resolved against (default:\n"
    "                $DBGINFO_SOURCE_ROOT, else the folder above the tool's own)\n"
    "  --help        this text\n"
    "\n"
    "exit status: 0 success, 1 the load failed or something asked for is not there,\n"
    "2 usage error; crypt: 10 + the cipher's result (11 the source cannot be opened or,\n"
    "for add-password, the password is listed already; 12 the output cannot be written;\n"
    "13 the work file cannot be written; 14 password refused; 15 not in the list;\n"
    "16 not encrypted; 17 the output path is too long)\n";

struct Command {
  const char* name;
  int (*run)(const Options&);
};

constexpr Command kCommands[] = {
    {"summary", RunSummary},     {"files", RunFiles},         {"lines", RunLines},
    {"addr2line", RunAddr2line}, {"line2addr", RunLine2addr}, {"functions", RunFunctions},
    {"scopes", RunScopes},       {"symbols", RunSymbols},     {"types", RunTypes},
    {"ptype", RunPtype},         {"dump", RunDump},           {"crypt", RunCrypt},
};
}  // namespace

int main(int argc, char** argv) {
  // Standard output carries the answers; the library's messages go to stderr.
  SetMessageSink(stderr);

  Options options;
  const char* chip = std::getenv("DBGINFO_CHIP");
  options.chip = chip != nullptr && *chip != '\0' ? chip : kDefaultChip;
  const Command* command = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return kExitOk;
    }
    if (arg == "--trace") {
      options.trace = true;
    } else if (arg == "--chip") {
      if (++i >= argc) return UsageError("--chip needs a chip name");
      options.chip = argv[i];
    } else if (arg.rfind("--chip=", 0) == 0) {
      options.chip = arg.substr(7);
    } else if (arg == "--source-root") {
      if (++i >= argc) return UsageError("--source-root needs a folder");
      SetSourceRoot(argv[i]);
    } else if (arg.rfind("--source-root=", 0) == 0) {
      SetSourceRoot(arg.substr(14));
    } else if (arg.size() > 1 && arg[0] == '-' && command == nullptr) {
      return UsageError("unknown option " + arg);
    } else if (command == nullptr) {
      for (const Command& c : kCommands)
        if (arg == c.name) command = &c;
      if (command == nullptr) return UsageError("unknown command " + arg);
    } else {
      options.arguments.push_back(arg);
    }
  }
  if (command == nullptr) return UsageError("no command given");
  if (options.trace) platform::SetDebugOutputEnabled(true);
  return command->run(options);
}
