// Helpers shared by the loader's unit tests: running the load driver directly on an
// image with a chosen chip family, loading through the exported entry point, and
// reading back what the source file table holds.
#ifndef DBGINFO_TESTS_UNIT_LOADERTESTSUPPORT_H
#define DBGINFO_TESTS_UNIT_LOADERTESTSUPPORT_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "OcdWriter.h"
#include "TestFiles.h"
#include "database/DBGInfoDB.h"
#include "dbginfo/dbginfo.h"
#include "loader/ElfLoader.h"
#include "util/FileQuery.h"
#include "util/SourceRoot.h"

namespace ocdtest {

// The load driver run on an image in memory, as if it were the object file "prog.ocd"
// of a scratch folder (where a test may put stab or symbol files), with the loader and
// the database left for inspection afterwards.
class DirectLoad {
 public:
  explicit DirectLoad(int32_t family = 0) { loader.m_ChipFamily = family; }

  Status Run(std::vector<uint8_t> bytes) {
    image = std::move(bytes);
    return loader.LoadFromMemory(ByteView(image.data(), image.size()), path, db);
  }
  Status Run(const OcdWriter& writer) { return Run(writer.Build()); }

  ScratchDir dir;
  std::string path = dir.File("prog.ocd");
  std::vector<uint8_t> image;
  C_DBGInfoDB db;
  C_ElfLoader loader;  // declared after db: gone before the tables it points at
};

// The database handed out by the entry point, released when the holder goes.
struct ReleaseDatabase {
  void operator()(I_DBGInfoDB* db) const { db->Release(); }
};
using DatabaseHolder = std::unique_ptr<I_DBGInfoDB, ReleaseDatabase>;

// A value put into the out-pointer before a load that must not write it.
inline I_DBGInfoDB* UntouchedDatabase() {
  static int marker;
  return reinterpret_cast<I_DBGInfoDB*>(&marker);
}

// The paths of the source file table in index order.
inline std::vector<std::string> SourceFiles(I_SourceFileTable& table) {
  std::vector<std::string> files;
  const char* name = nullptr;
  for (uint32_t i = 0; table.GetFileName(i, &name) == DBGINFO_FOUND; ++i) files.push_back(name);
  return files;
}

// The folder that relative source names are resolved against.
inline std::string SourceBase() { return SourceRoot(); }

// A section of the given type whose contents are exactly bytes.
inline OcdWriter::Section RawSection(const std::string& name, uint32_t type,
                                     const std::string& bytes) {
  OcdWriter::Section s;
  s.name = name;
  s.type = type;
  s.data.assign(bytes.begin(), bytes.end());
  return s;
}

}  // namespace ocdtest

#endif
