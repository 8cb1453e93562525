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

std::vector<uint32_t> FindSourceFiles(C_DBGInfoDB& db, const std::string& source) {
  const auto& recorded = db.m_LoadReport.recordedSourceNames;
  const auto matches = [&](uint32_t index, const std::string& name) {
    if (EqualsIgnoringAsciiCase(name, source)) return true;
    const auto written = recorded.find(index);
    if (written != recorded.end() && EqualsIgnoringAsciiCase(written->second, source)) return true;
    return EndsWithIgnoringAsciiCase(name, "/" + source) ||
           EndsWithIgnoringAsciiCase(name, "\\" + source);
  };
  std::vector<uint32_t> found;
  const char* const* names = db.m_SourceFileTable.GetFileList();
  for (uint32_t i = 0; names[i] != nullptr; ++i)
    if (matches(i, names[i])) found.push_back(i);
  return found;
}

const char* SourceFileName(C_DBGInfoDB& db, uint32_t index) {
  const char* name = nullptr;
  if (db.m_SourceFileTable.GetFileName(index, &name) != DBGINFO_FOUND || name == nullptr)
    return "??";
  return name;
}
