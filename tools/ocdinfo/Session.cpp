/*
 * Loads the library's database for the tool, reads the object file whole for commands that inspect
 * its sections, and turns a user's source file name into indexes of the source file table. While
 * the load runs, the library's message sink points at a temporary file, so that the tool's own
 * "ocdinfo: PATH: ..." line comes first and the library's messages follow it on stderr. The sink
 * is set back to stderr before that replay, and later library messages go straight there. Chip
 * families that have an information file take the object path from it before the ".ocd" file is
 * opened.
 */
#include "Session.h"

#include <cstdio>
#include <fstream>
#include <vector>
#include <memory>

#include "LoadFailure.h"
#include "dbginfo/dbginfo.h"
#include "loader/ChipFamily.h"
#include "loader/InformationFile.h"
#include "util/Ascii.h"
#include "util/FilePath.h"
#include "util/MessageReporter.h"

int UsageError(const std::string& message) {
  std::fprintf(stderr, "ocdinfo: %s\n(ocdinfo --help shows the usage)\n", message.c_str());
  return kExitUsage;
}

Database LoadDatabase(const std::string& path, const std::string& chip) {
  // The library's messages are held back until the tool has said which file failed and
  // why; they follow on stderr, also after a load that succeeded.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> messages(std::tmpfile(), std::fclose);
  // When no temporary file can be made, the sink is left where it was and the load still runs; its
  // messages then simply are not held back.
  if (messages) SetMessageSink(messages.get());
  I_DBGInfoDB* db = nullptr;
  // A load counts only when the call reports DBGINFO_S_OK and also hands back a non-null object.
  const bool loaded =
      LoadDBGInfoDB2(path.c_str(), chip.c_str(), &db, nullptr) == DBGINFO_S_OK && db != nullptr;
  // The sink goes back to stderr before the temporary file is read back and closed, so no later
  // message is written into a closed stream.
  SetMessageSink(stderr);
  if (!loaded)
    std::fprintf(stderr, "ocdinfo: %s: %s\n", path.c_str(), DescribeLoadFailure(path, chip).c_str());
  if (messages) {
    // The write position is at the end of the temporary file, so it must be rewound before its
    // messages can be copied to stderr in 4096-byte blocks.
    std::rewind(messages.get());
    char block[4096];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, messages.get())) > 0;)
      std::fwrite(block, 1, n, stderr);
  }
  if (!loaded) return nullptr;
  // The tool links the library's own code, so the object is the library's database.
  return Database(static_cast<C_DBGInfoDB*>(db));
}

bool ReadObjectFile(const std::string& path, const std::string& chip, ElfImage& image) {
  const int32_t family = ClassifyChip(chip.c_str());
  std::string objectPath = path;
  // For families 4 and 5, ReadInformationFile may replace objectPath, and a failure there ends the
  // read before any file is opened.
  if ((family == 4 || family == 5) && !ReadInformationFile(family, objectPath)) return false;
  // The file is opened at its end so that tellg gives its size in bytes.
  std::ifstream in(FilePath::WithExtension(objectPath, ".ocd"), std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  // A negative tellg means it failed; a size above UINT32_MAX cannot be passed to Reserve.
  if (size < 0 || size > UINT32_MAX) return false;
  uint8_t* const bytes = image.Reserve(static_cast<uint32_t>(size));
  if (bytes == nullptr) return false;
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes), size)) {
    // After a short read the image is cleared, so it is not left holding part of a file.
    image.Clear();
    return false;
  }
  // Reading the bytes is not enough: there must be at least an ELF header, and the section table
  // must lie inside the file.
  return image.View().size() >= elf::kHeaderSize && image.SectionTableFits();
}

std::vector<uint32_t> FindSourceFiles(C_DBGInfoDB& db, const std::string& source) {
  const auto& recorded = db.m_LoadReport.recordedSourceNames;
  // Tried in turn: the whole path, then the name the object file records for that index, then a
  // tail after "/" or "\". For example, "main.c" matches "src/main.c" but not "domain.c".
  const auto matches = [&](uint32_t index, const std::string& name) {
    if (EqualsIgnoringAsciiCase(name, source)) return true;
    const auto written = recorded.find(index);
    if (written != recorded.end() && EqualsIgnoringAsciiCase(written->second, source)) return true;
    return EndsWithIgnoringAsciiCase(name, "/" + source) ||
           EndsWithIgnoringAsciiCase(name, "\\" + source);
  };
  std::vector<uint32_t> found;
  const char* const* names = db.m_SourceFileTable.GetFileList();
  // The file list ends at a null entry.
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
