// Private-profile (INI) reads, with the semantics the callers rely on: sections and
// keys compared without regard to ASCII case, blanks trimmed, one pair of surrounding
// quotes stripped, the value cut to bufferSize - 1 characters, the fallback when the
// file, section or key is missing. The system's reader on Windows, our own elsewhere.
#ifndef DBGINFO_UTIL_PROFILE_H
#define DBGINFO_UTIL_PROFILE_H

#include <cstddef>
#include <string>

std::string ProfileString(const std::string& file, const std::string& section,
                          const std::string& key, const std::string& fallback,
                          std::size_t bufferSize);
int ProfileInt(const std::string& file, const std::string& section, const std::string& key,
               int fallback);

#endif
