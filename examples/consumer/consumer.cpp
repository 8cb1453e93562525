// The smallest program that links the library: lists the source files of a program.
//   consumer PROGRAM.ocd CHIP
#include <dbginfo/dbginfo.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s PROGRAM.ocd CHIP\n", argv[0]);
    return 2;
  }
  I_DBGInfoDB* db = nullptr;
  if (LoadDBGInfoDB(argv[1], argv[2], &db) != DBGINFO_S_OK) return 1;
  I_SourceFileTable* files = db->GetSourceFileTable();
  const char* path = nullptr;
  for (uint32_t i = 0; files->GetFileName(i, &path) == DBGINFO_FOUND; ++i)
    std::printf("%s\n", path);
  db->Release();
  return 0;
}
