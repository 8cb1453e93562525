// The only door to the operating system. posix.cpp and win32.cpp implement it; no
// other file includes an operating-system header.
#ifndef DBGINFO_PLATFORM_PLATFORM_H
#define DBGINFO_PLATFORM_PLATFORM_H

#include <cstdint>
#include <string>

namespace platform {

// Debugger output channel. On Windows OutputDebugStringA; elsewhere a process-wide
// sink that is off unless DBGINFO_TRACE=1 is set or SetDebugOutputEnabled(true).
void DebugOutput(const char* text);
void SetDebugOutputEnabled(bool enabled);
// False when lines would be dropped anyway.
bool DebugOutputActive();

// Text of a message id from the library's own message table; false when it has none.
bool LoadMessageText(unsigned id, std::string& text);

// Full file name of this library's own module, and of the host's executable.
std::string OwnModuleFileName();
std::string HostExecutableFileName();

#if defined(_WIN32)
// The system's private-profile (INI) reader; util/Profile.h is the portable face.
std::string ProfileString(const std::string& file, const std::string& section,
                          const std::string& key, const std::string& fallback,
                          std::size_t bufferSize);
int ProfileInt(const std::string& file, const std::string& section, const std::string& key,
               int fallback);
#endif

// File queries. Length is -1 when the file cannot be opened or is not a regular file.
bool FileExists(const std::string& path);
bool IsDirectory(const std::string& path);
// True when both paths exist and name the same file, however they are spelled.
bool IsSameFile(const std::string& a, const std::string& b);
int64_t FileLength(const std::string& path);
// 64-bit Windows file times (100 ns since 1601); false when the file cannot be read.
bool FileTimes(const std::string& path, uint64_t* creation, uint64_t* access,
               uint64_t* write);

// True when a path is rooted on its own: has a drive, or (on POSIX) starts with '/'.
bool IsRootedPath(const std::string& path);
// Separator used when building paths.
char PathSeparator();

// A new empty temporary file "PREFIX..." in folder, or in the temporary folder when
// folder is empty; empty on failure.
std::string MakeTemporaryFile(const char* prefix, const std::string& folder = std::string());
// Renames from to to, replacing a file that to names; false on failure.
bool RenameReplacing(const std::string& from, const std::string& to);

// Modal message box on Windows; caption and text on stderr elsewhere.
void ShowMessageBox(const char* caption, const char* text);

// Last system error code and its text.
unsigned long LastErrorCode();
std::string ErrorText(unsigned long code);

// Dynamic libraries. LoadLibraryFile searches the library's own folder first for its
// dependencies; it returns null on failure.
void* LoadLibraryFile(const std::string& path);
void* LibraryEntry(void* library, const char* name);
// File name of a loaded library's module.
std::string LibraryFileName(void* library);

// Anonymous read-write memory backed by the paging file (Windows) or mmap (POSIX).
struct AnonymousMapping {
  void* handle = nullptr;  // mapping object (Windows only)
  void* view = nullptr;
  std::size_t size = 0;
};
bool MapAnonymous(std::size_t size, AnonymousMapping& mapping);
void UnmapAnonymous(AnonymousMapping& mapping);
// Asks the system to back a large mapping with large pages (fewer page faults when it
// is first written); a hint that changes nothing where the system does not offer them.
void PreferLargePages(AnonymousMapping& mapping);

// Converts an 8-bit path to the wide form the companion library takes.
std::wstring WidenPath(const std::string& path);

}  // namespace platform

#endif
