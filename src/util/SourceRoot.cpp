#include "util/SourceRoot.h"

#include <cstdlib>

#include "platform/platform.h"
#include "util/FileQuery.h"

namespace {
constexpr const char* kRootVariable = "DBGINFO_SOURCE_ROOT";

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::string& SetRoot() {
  static std::string root;
  return root;
}

std::string WithSeparator(std::string folder) {
  if (!folder.empty() && !IsSeparator(folder.back())) folder += platform::PathSeparator();
  return folder;
}
}  // namespace

std::string SourceRootOf(const std::string& moduleDirectory) {
  // The part that no cut may reach into: a drive ("C:") and a leading separator.
  std::size_t keep = moduleDirectory.size() >= 2 && moduleDirectory[1] == ':' ? 2 : 0;
  if (keep < moduleDirectory.size() && IsSeparator(moduleDirectory[keep])) ++keep;
  std::size_t end = moduleDirectory.size();
  while (end > keep && IsSeparator(moduleDirectory[end - 1])) --end;  // the trailing ones
  while (end > keep && !IsSeparator(moduleDirectory[end - 1])) --end;  // the last component
  return moduleDirectory.substr(0, end);
}

std::string SourceRoot() {
  if (!SetRoot().empty()) return SetRoot();
  if (const char* variable = std::getenv(kRootVariable); variable != nullptr && *variable != '\0')
    return WithSeparator(variable);
  return SourceRootOf(ModuleDirectory(true));
}

void SetSourceRoot(const std::string& root) { SetRoot() = WithSeparator(root); }
