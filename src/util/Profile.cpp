#include "util/Profile.h"

#if defined(_WIN32)
#include "platform/platform.h"

std::string ProfileString(const std::string& file, const std::string& section,
                          const std::string& key, const std::string& fallback,
                          std::size_t bufferSize) {
  return platform::ProfileString(file, section, key, fallback, bufferSize);
}

int ProfileInt(const std::string& file, const std::string& section, const std::string& key,
               int fallback) {
  return platform::ProfileInt(file, section, key, fallback);
}

#else
#include <cstdlib>
#include <fstream>

#include "util/Ascii.h"

namespace {
std::string Trim(const std::string& text) {
  const char* blanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The raw value of section/key in an INI file, or false when it is missing.
bool FindProfileValue(const std::string& file, const std::string& section,
                      const std::string& key, std::string& value) {
  std::ifstream in(file);
  if (!in) return false;
  std::string line;
  bool inSection = false;
  while (std::getline(in, line)) {
    const std::string text = Trim(line);
    if (text.empty() || text[0] == ';') continue;
    if (text[0] == '[') {
      const std::size_t close = text.find(']');
      inSection = close != std::string::npos &&
                  EqualsIgnoringAsciiCase(Trim(text.substr(1, close - 1)), Trim(section));
      continue;
    }
    if (!inSection) continue;
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) continue;
    if (!EqualsIgnoringAsciiCase(Trim(text.substr(0, equals)), Trim(key))) continue;
    value = Trim(text.substr(equals + 1));
    return true;
  }
  return false;
}
}  // namespace

std::string ProfileString(const std::string& file, const std::string& section,
                          const std::string& key, const std::string& fallback,
                          std::size_t bufferSize) {
  std::string value;
  if (!FindProfileValue(file, section, key, value)) value = fallback;
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  if (bufferSize == 0) return std::string();
  if (value.size() > bufferSize - 1) value.resize(bufferSize - 1);
  return value;
}

int ProfileInt(const std::string& file, const std::string& section, const std::string& key,
               int fallback) {
  std::string value;
  if (!FindProfileValue(file, section, key, value)) return fallback;
  return static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
}
#endif
