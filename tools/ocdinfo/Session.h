// One run of the tool: its options and the database it loaded.
#ifndef DBGINFO_TOOLS_OCDINFO_SESSION_H
#define DBGINFO_TOOLS_OCDINFO_SESSION_H

#include <string>
#include <vector>

#include "database/DBGInfoDB.h"
#include "loader/ElfImage.h"

struct Options {
  std::string chip;
  bool trace = false;
  std::vector<std::string> arguments;  // what follows the command name
};

// Exit codes of the tool.
constexpr int kExitOk = 0;
constexpr int kExitLoadFailed = 1;
constexpr int kExitNotFound = 1;  // an address, symbol or type asked for is not there
constexpr int kExitUsage = 2;

// Prints message and the usage hint on stderr; answers kExitUsage.
int UsageError(const std::string& message);

// Loads path through the library's exported entry point; null when the load failed
// (the library's messages are on stderr then).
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
