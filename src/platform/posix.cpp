// POSIX implementation of the platform layer.
#include <dlfcn.h>
#include <link.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "platform/platform.h"

namespace platform {
namespace {

struct MessageText {
  unsigned id;
  const char* text;
};

constexpr MessageText kMessages[] = {
#define DBGINFO_MESSAGE(id, text) {id, text},
#include "messages.def"
#undef DBGINFO_MESSAGE
};

bool TraceRequestedByEnvironment() {
  const char* value = std::getenv("DBGINFO_TRACE");
  return value != nullptr && std::strcmp(value, "1") == 0;
}

bool g_debugOutput = TraceRequestedByEnvironment();

std::string SelfExecutable() {
  char buffer[4096];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return std::string();
  return std::string(buffer, static_cast<std::size_t>(length));
}

}  // namespace

void DebugOutput(const char* text) {
  if (g_debugOutput) std::fputs(text, stderr);
}

void SetDebugOutputEnabled(bool enabled) { g_debugOutput = enabled; }

bool DebugOutputActive() { return g_debugOutput; }

bool LoadMessageText(unsigned id, std::string& text) {
  for (const MessageText& message : kMessages) {
    if (message.id == id) {
      text = message.text;
      return true;
    }
  }
  return false;
}

std::string OwnModuleFileName() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&OwnModuleFileName), &info) == 0 ||
      info.dli_fname == nullptr)
    return std::string();
  std::string name = info.dli_fname;
  // An executable linked with the library statically reports the name it was
  // started under; make it absolute like a library's.
  if (!name.empty() && name[0] != '/') name = SelfExecutable();
  return name;
}

std::string HostExecutableFileName() { return SelfExecutable(); }

bool FileExists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsSameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

int64_t FileLength(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  if (access(path.c_str(), R_OK) != 0) return -1;
  return static_cast<int64_t>(info.st_size);
}

bool FileTimes(const std::string& path, uint64_t* creation, uint64_t* access,
               uint64_t* write) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  // 100 ns units since 1601-01-01, as Windows counts.
  constexpr uint64_t kEpochDifference = 11644473600ULL;
  auto convert = [](const timespec& t) {
    return (static_cast<uint64_t>(t.tv_sec) + kEpochDifference) * 10000000ULL +
           static_cast<uint64_t>(t.tv_nsec) / 100;
  };
  if (creation != nullptr) *creation = convert(info.st_ctim);
  if (access != nullptr) *access = convert(info.st_atim);
  if (write != nullptr) *write = convert(info.st_mtim);
  return true;
}

bool IsRootedPath(const std::string& path) {
  return (!path.empty() && path[0] == '/') || (path.size() >= 2 && path[1] == ':');
}

char PathSeparator() { return '/'; }

std::string MakeTemporaryFile(const char* prefix, const std::string& folder) {
  std::string pattern = folder;
  if (pattern.empty()) {
    const char* temp = std::getenv("TMPDIR");
    pattern = temp != nullptr && *temp != '\0' ? temp : "/tmp";
  }
  if (pattern.back() != '/') pattern += '/';
  pattern += prefix;
  pattern += "XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) return std::string();
  close(fd);
  return pattern;
}

bool RenameReplacing(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

void ShowMessageBox(const char* caption, const char* text) {
  std::fprintf(stderr, "%s: %s\n", caption, text);
}

unsigned long LastErrorCode() { return static_cast<unsigned long>(errno); }

std::string ErrorText(unsigned long code) { return std::strerror(static_cast<int>(code)); }

void* LoadLibraryFile(const std::string& path) {
  if (!FileExists(path)) {
    errno = ENOENT;
    return nullptr;
  }
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) errno = ENOEXEC;
  return library;
}

void* LibraryEntry(void* library, const char* name) {
  dlerror();
  return dlsym(library, name);
}

std::string LibraryFileName(void* library) {
  link_map* map = nullptr;
  if (dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr)
    return std::string();
  return map->l_name;
}

bool MapAnonymous(std::size_t size, AnonymousMapping& mapping) {
  void* view = mmap(nullptr, size == 0 ? 1 : size, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (view == MAP_FAILED) return false;
  mapping.view = view;
  mapping.size = size == 0 ? 1 : size;
  return true;
}

void UnmapAnonymous(AnonymousMapping& mapping) {
  if (mapping.view != nullptr) munmap(mapping.view, mapping.size);
  mapping = AnonymousMapping{};
}

void PreferLargePages(AnonymousMapping& mapping) {
#ifdef MADV_HUGEPAGE
  if (mapping.view != nullptr) madvise(mapping.view, mapping.size, MADV_HUGEPAGE);
#else
  (void)mapping;
#endif
}

std::wstring WidenPath(const std::string& path) {
  std::mbstate_t state{};
  const char* source = path.c_str();
  const std::size_t length = std::mbsrtowcs(nullptr, &source, 0, &state);
  if (length == static_cast<std::size_t>(-1)) return std::wstring(path.begin(), path.end());
  std::wstring wide(length, L'\0');
  source = path.c_str();
  state = std::mbstate_t{};
  std::mbsrtowcs(wide.data(), &source, length, &state);
  return wide;
}

}  // namespace platform
