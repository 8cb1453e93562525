// The library's face to the host: the two exported load functions.
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>

#include "database/DBGInfoDB.h"
#include "dbginfo/dbginfo.h"
#include "loader/ChipFamily.h"
#include "loader/ChipInfoHolder.h"
#include "loader/ElfLoader.h"
#include "loader/InformationFile.h"
#include "util/MessageReporter.h"
#include "util/FilePath.h"

namespace {
constexpr uint64_t kChipInfoMemSpaceOffset = 28;  // the record's eighth 32-bit word

bool UsesInformationFile(int32_t family) { return family == 4 || family == 5; }

uint32_t LoadDatabase(const char* path, const char* chipName, I_DBGInfoDB** ppDB,
                      const void* pChipInfo) {
  C_ElfLoader loader;
  loader.m_ChipFamily = ClassifyChip(chipName);

  C_ChipInfoHolder& holder = C_ChipInfoHolder::Instance();
  holder.SetChipInfo(pChipInfo);
  if (const void* info = holder.GetChipInfo()) {
    uint32_t memSpace;
    std::memcpy(&memSpace, static_cast<const uint8_t*>(info) + kChipInfoMemSpaceOffset,
                sizeof memSpace);
    loader.m_DefaultMemSpace = memSpace;
  }
  if (const auto memSpace = FamilyDefaultMemSpace(loader.m_ChipFamily))
    loader.m_DefaultMemSpace = *memSpace;

  if (path == nullptr || std::strlen(path) >= kPathBufferSize) {
    ReportMessage(kMsgError, "program path is missing or too long");
    return DBGINFO_E_FAIL;
  }
  std::string programPath = path;
  if (UsesInformationFile(loader.m_ChipFamily) &&
      !ReadInformationFile(loader.m_ChipFamily, programPath))
    return DBGINFO_E_FAIL;

  std::unique_ptr<C_DBGInfoDB> db(new (std::nothrow) C_DBGInfoDB);
  if (!db) {
    if (ppDB != nullptr) *ppDB = nullptr;
    return DBGINFO_E_FAIL;
  }
  const std::string objectPath = FilePath::WithExtension(programPath, ".ocd");
  if (objectPath.size() >= kPathBufferSize) {
    ReportMessage(kMsgError, "object file path is too long");
    return DBGINFO_E_FAIL;
  }
  if (loader.Load(objectPath, *db) != C_ElfLoader::kOk) return DBGINFO_E_FAIL;
  if (ppDB != nullptr) *ppDB = db.release();
  return DBGINFO_S_OK;
}
}  // namespace

extern "C" {

DBGINFO_EXPORT uint32_t DBGINFO_CDECL LoadDBGInfoDB2(const char* path, const char* chipName,
                                                     I_DBGInfoDB** ppDB,
                                                     const void* pChipInfo) {
  // No exception may cross into the host.
  try {
    return LoadDatabase(path, chipName, ppDB, pChipInfo);
  } catch (...) {
    return DBGINFO_E_FAIL;
  }
}

DBGINFO_EXPORT uint32_t DBGINFO_CDECL LoadDBGInfoDB(const char* path, const char* chipName,
                                                    I_DBGInfoDB** ppDB) {
  return LoadDBGInfoDB2(path, chipName, ppDB, nullptr);
}
}
