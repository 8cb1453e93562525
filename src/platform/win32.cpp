// Win32 implementation of the platform layer. The only file that includes <windows.h>.
#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace {

// Set when the loader attaches the library to the process.
HMODULE g_ownModule = nullptr;

// Message texts are read into a buffer of this size: at most 259 characters.
constexpr int kMessageBufferSize = 260;
// Long-path prefixed names are the longest a module file name can be.
constexpr std::size_t kLongestModuleName = 32768;

HMODULE OwnModule() {
  if (g_ownModule != nullptr) return g_ownModule;
  // Static initialisers run before DllMain sees the attach, and a program that links the
  // library statically never calls our DllMain: find the module that holds this code.
  HMODULE module = nullptr;
  if (!GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCSTR>(&OwnModule), &module))
    return nullptr;
  return module;
}

// Full file name of a module; a null module is the process's executable.
std::string ModuleFileName(HMODULE module) {
  std::string name(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = GetModuleFileNameA(module, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return std::string();
    // A name that fills the buffer may have been cut: try again with more room.
    if (length < name.size()) {
      name.resize(length);
      return name;
    }
    if (name.size() >= kLongestModuleName) return std::string();
    name.resize(name.size() * 2);
  }
}

// A file opened for reading, closed with the object.
class ReadHandle {
 public:
  explicit ReadHandle(const std::string& path)
      : m_Handle(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~ReadHandle() {
    if (IsOpen()) CloseHandle(m_Handle);
  }
  ReadHandle(const ReadHandle&) = delete;
  ReadHandle& operator=(const ReadHandle&) = delete;

  bool IsOpen() const { return m_Handle != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return m_Handle; }

 private:
  HANDLE m_Handle;
};

uint64_t FileTimeValue(const FILETIME& time) {
  return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_ownModule = instance;
  return TRUE;
}

namespace platform {

void DebugOutput(const char* text) {
  if (text != nullptr) OutputDebugStringA(text);
}

// The debugger channel is always open on Windows: nothing to switch.
void SetDebugOutputEnabled(bool) {}

bool DebugOutputActive() { return true; }

bool LoadMessageText(unsigned id, std::string& text) {
  char buffer[kMessageBufferSize];
  const int length = LoadStringA(OwnModule(), id, buffer, kMessageBufferSize);
  if (length <= 0) return false;
  text.assign(buffer, static_cast<std::size_t>(length));
  return true;
}

std::string OwnModuleFileName() {
  const HMODULE module = OwnModule();
  return module != nullptr ? ModuleFileName(module) : std::string();
}

std::string HostExecutableFileName() { return ModuleFileName(nullptr); }

std::string ProfileString(const std::string& file, const std::string& section,
                          const std::string& key, const std::string& fallback,
                          std::size_t bufferSize) {
  if (bufferSize == 0) return std::string();
  const DWORD size = bufferSize > MAXDWORD ? MAXDWORD : static_cast<DWORD>(bufferSize);
  std::string value(size, '\0');
  const DWORD length = GetPrivateProfileStringA(section.c_str(), key.c_str(), fallback.c_str(),
                                                value.data(), size, file.c_str());
  value.resize(length < size ? length : size - 1);
  return value;
}

int ProfileInt(const std::string& file, const std::string& section, const std::string& key,
               int fallback) {
  return static_cast<int>(
      GetPrivateProfileIntA(section.c_str(), key.c_str(), fallback, file.c_str()));
}

bool FileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsDirectory(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsSameFile(const std::string& a, const std::string& b) {
  const ReadHandle first(a), second(b);
  if (!first.IsOpen() || !second.IsOpen()) return false;
  BY_HANDLE_FILE_INFORMATION x{}, y{};
  return GetFileInformationByHandle(first.Get(), &x) &&
         GetFileInformationByHandle(second.Get(), &y) &&
         x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
         x.nFileIndexLow == y.nFileIndexLow;
}

int64_t FileLength(const std::string& path) {
  // Directories cannot be opened this way, so they answer -1 as on POSIX.
  const ReadHandle file(path);
  if (!file.IsOpen()) return -1;
  DWORD high = 0;
  const DWORD low = GetFileSize(file.Get(), &high);
  if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return -1;
  return static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
}

bool FileTimes(const std::string& path, uint64_t* creation, uint64_t* access, uint64_t* write) {
  const ReadHandle file(path);
  if (!file.IsOpen()) return false;
  FILETIME created{}, accessed{}, written{};
  if (!GetFileTime(file.Get(), &created, &accessed, &written)) return false;
  if (creation != nullptr) *creation = FileTimeValue(created);
  if (access != nullptr) *access = FileTimeValue(accessed);
  if (write != nullptr) *write = FileTimeValue(written);
  return true;
}

bool IsRootedPath(const std::string& path) { return path.size() >= 2 && path[1] == ':'; }

char PathSeparator() { return '\\'; }

std::string MakeTemporaryFile(const char* prefix, const std::string& folder) {
  std::string where = folder;
  if (where.empty()) {
    char temp[MAX_PATH + 1];
    const DWORD length = GetTempPathA(sizeof temp, temp);
    if (length == 0 || length > MAX_PATH) return std::string();
    where.assign(temp, length);
  }
  char name[MAX_PATH];
  if (GetTempFileNameA(where.c_str(), prefix, 0, name) == 0) return std::string();
  return name;
}

bool RenameReplacing(const std::string& from, const std::string& to) {
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

void ShowMessageBox(const char* caption, const char* text) {
  MessageBoxA(nullptr, text, caption, MB_OK | MB_ICONERROR);
}

unsigned long LastErrorCode() { return GetLastError(); }

std::string ErrorText(unsigned long code) {
  char* buffer = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
  std::string text = length != 0 && buffer != nullptr ? std::string(buffer, length)
                                                      : "Unknown error " + std::to_string(code);
  if (buffer != nullptr) LocalFree(buffer);
  // System texts end in a line break; the callers put their own around it.
  const std::size_t end = text.find_last_not_of(" \r\n");
  text.resize(end == std::string::npos ? 0 : end + 1);
  return text;
}

void* LoadLibraryFile(const std::string& path) {
  // The altered search path finds the library's own dependencies beside it.
  return LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

void* LibraryEntry(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

std::string LibraryFileName(void* library) {
  return library != nullptr ? ModuleFileName(static_cast<HMODULE>(library)) : std::string();
}

bool MapAnonymous(std::size_t size, AnonymousMapping& mapping) {
  const std::size_t bytes = size == 0 ? 1 : size;
  const uint64_t wide = bytes;
  const HANDLE handle =
      CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE,
                         static_cast<DWORD>(wide >> 32), static_cast<DWORD>(wide), nullptr);
  if (handle == nullptr) return false;
  void* view = MapViewOfFile(handle, FILE_MAP_WRITE, 0, 0, bytes);
  if (view == nullptr) {
    CloseHandle(handle);
    return false;
  }
  mapping.handle = handle;
  mapping.view = view;
  mapping.size = bytes;
  return true;
}

void UnmapAnonymous(AnonymousMapping& mapping) {
  if (mapping.view != nullptr) UnmapViewOfFile(mapping.view);
  if (mapping.handle != nullptr) CloseHandle(mapping.handle);
  mapping = AnonymousMapping{};
}

// Large pages need a privilege that a debugger's process does not hold: the mapping
// stays as it is.
void PreferLargePages(AnonymousMapping&) {}

std::wstring WidenPath(const std::string& path) {
  if (path.empty()) return std::wstring();
  const int size = static_cast<int>(path.size());
  const int length = MultiByteToWideChar(CP_ACP, 0, path.data(), size, nullptr, 0);
  if (length <= 0) return std::wstring(path.begin(), path.end());
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, path.data(), size, wide.data(), length);
  return wide;
}

}  // namespace platform
