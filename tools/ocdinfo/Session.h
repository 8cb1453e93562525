// One run of the tool: its options and the database it loaded.
#ifndef DBGINFO_TOOLS_OCDINFO_SESSION_H
#define DBGINFO_TOOLS_OCDINFO_SESSION_H

#include <optional>
#include <string>
#include <vector>

#include "Address.h"
#include "database/DBGInfoDB.h"
#include "loader/ElfImage.h"

// How addr2line writes an answer.
struct AnswerStyle {
  bool functions = false;  // -f: the function's name before the place
  bool addresses = false;  // -a: the address first
  bool pretty = false;     // -p: one line per answer
  bool basenames = false;  // -s: the file's name without its folders
  bool json = false;       // --json: one JSON object per answer
};

// The command line as the tool reads it (CommandLine.h).
struct Options {
  std::string command;    // its name
  std::string operation;  // crypt's: encrypt, decrypt, check, add-password, remove-password
  std::string chip;
  bool trace = false;
  std::string file;                   // FILE.ocd, or -e FILE.ocd for the lookups
  std::vector<std::string> operands;  // those after FILE: names, REGEX, addresses,
                                      // SOURCE:LINE; crypt's files and passwords
  std::optional<TargetAddress> at;    // symbols, ptype --at
  bool expand = false;                // ptype --expand
  bool json = false;                  // dump --json
  struct Range {
    uint32_t begin = 0;
    uint32_t end = 0;
  };
  std::optional<Range> commonRange;      // addr2line, line2addr --common-range
  AnswerStyle answer;                    // addr2line
  std::string svg;                       // map --svg
  std::optional<std::string> password;   // crypt -p
};

// Exit codes of the tool.
constexpr int kExitOk = 0;
constexpr int kExitLoadFailed = 1;
constexpr int kExitNotFound = 1;  // an address, symbol or type asked for is not there
constexpr int kExitUsage = 2;

// Prints message and the usage hint on stderr; answers kExitUsage.
int UsageError(const std::string& message);

// Loads path through the library's exported entry point; null when the load failed.
// A failed load is reported on stderr as "ocdinfo: PATH: " and what failed
// (DescribeLoadFailure); the library's own messages follow, after any load.
struct DatabaseDeleter {
  void operator()(C_DBGInfoDB* db) const { db->Release(); }
};
using Database = std::unique_ptr<C_DBGInfoDB, DatabaseDeleter>;
Database LoadDatabase(const std::string& path, const std::string& chip);

// Reads the object file that the library reads for path (through the information file
// of the chip families that have one) whole into image; false when it cannot be read or
// its section headers do not lie inside it.
bool ReadObjectFile(const std::string& path, const std::string& chip, ElfImage& image);

// The indexes of the source files a user's name means, in index order: its path, the name
// the object file records for it, or a tail of its path after a separator (letter case
// ignored throughout).
std::vector<uint32_t> FindSourceFiles(C_DBGInfoDB& db, const std::string& source);
// The path of a source file, "??" for an index the table does not hold.
const char* SourceFileName(C_DBGInfoDB& db, uint32_t index);

#endif
