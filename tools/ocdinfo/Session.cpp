#include "Session.h"

#include <cstdio>

#include "dbginfo/dbginfo.h"
#include "util/Ascii.h"

int UsageError(const std::string& message) {
  std::fprintf(stderr, "ocdinfo: %s\n(ocdinfo --help shows the usage)\n", message.c_str());
  return kExitUsage;
}

Database LoadDatabase(const std::string& path, const std::string& chip) {
  I_DBGInfoDB* db = nullptr;
  if (LoadDBGInfoDB2(path.c_str(), chip.c_str(), &db, nullptr) != DBGINFO_S_OK || db == nullptr)
    return nullptr;
  // The tool links the library's own code, so the object is the library's database.
  return Database(static_cast<C_DBGInfoDB*>(db));
}

bool FindSourceFile(C_DBGInfoDB& db, const std::string& source, uint32_t& index) {
  if (db.m_SourceFileTable.GetFileIndex(source.c_str(), &index) == DBGINFO_FOUND) return true;
  const char* const* names = db.m_SourceFileTable.GetFileList();
  for (uint32_t i = 0; names[i] != nullptr; ++i) {
    const std::string name = names[i];
    if (EndsWithIgnoringAsciiCase(name, "/" + source) || EndsWithIgnoringAsciiCase(name, "\\" + source)) {
      index = i;
      return true;
    }
  }
  return false;
}

const char* SourceFileName(C_DBGInfoDB& db, uint32_t index) {
  const char* name = nullptr;
  if (db.m_SourceFileTable.GetFileName(index, &name) != DBGINFO_FOUND || name == nullptr)
    return "??";
  return name;
}
