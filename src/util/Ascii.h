// Letter case of ASCII text, independent of the process locale. The library runs
// inside a host that may set a locale whose single-byte case mapping differs from the
// C locale (a Turkish one maps 'I' to a dotless i); names in object, stab and INI files
// fold only A-Z and a-z.
#ifndef DBGINFO_UTIL_ASCII_H
#define DBGINFO_UTIL_ASCII_H

#include <string>
#include <string_view>

constexpr char AsciiToLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char AsciiToUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Negative, zero or positive as a is ordered before, with or after b once both are
// folded to lower case; bytes compare unsigned.
inline int CompareIgnoringAsciiCase(std::string_view a, std::string_view b) {
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < common; ++i) {
    const auto x = static_cast<unsigned char>(AsciiToLower(a[i]));
    const auto y = static_cast<unsigned char>(AsciiToLower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

inline bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareIgnoringAsciiCase(a, b) == 0;
}

inline bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

inline bool EndsWithIgnoringAsciiCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         EqualsIgnoringAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}

inline std::string AsciiLowerCase(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = AsciiToLower(c);
  return folded;
}

inline std::string AsciiUpperCase(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = AsciiToUpper(c);
  return folded;
}

#endif
