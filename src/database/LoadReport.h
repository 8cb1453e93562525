// What a load read besides the object file, for the tool and for diagnosis. The host
// never sees it: it is not part of any interface.
#ifndef DBGINFO_DATABASE_LOADREPORT_H
#define DBGINFO_DATABASE_LOADREPORT_H

#include <cstdint>
#include <string>
#include <vector>

struct LoadReport {
  struct StabFile {
    std::string path;
    uint32_t directives = 0;  // directive lines read in its main pass
  };
  // The assembler stab files, in the order they were read.
  std::vector<StabFile> stabFiles;
  // The symbol file, when one was read, and the symbols it added.
  std::string symbolFile;
  uint32_t symbolsImported = 0;
};

#endif
