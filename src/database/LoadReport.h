// What a load read besides the object file, for the tool and for diagnosis. The host
// never sees it: it is not part of any interface.
#ifndef DBGINFO_DATABASE_LOADREPORT_H
#define DBGINFO_DATABASE_LOADREPORT_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct LoadReport {
  // By file index, the names the line tables record for the files whose paths the load
  // resolved from them.
  std::map<uint32_t, std::string> recordedSourceNames;
  struct StabFile {
    std::string path;
    uint32_t directives = 0;  // directive lines read in its main pass
  };
  // The assembler stab files, in the order they were read.
  std::vector<StabFile> stabFiles;
  // Records of the stab sections left out because their strings could not be read, and
  // the message that named the first of them.
  uint32_t skippedRecords = 0;
  std::string firstSkipped;
  // The symbol file, when one was read, and the symbols it added.
  std::string symbolFile;
  uint32_t symbolsImported = 0;
};

#endif
