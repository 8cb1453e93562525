// The file cipher's key material in one place: the 16-byte key table, the 16-bit mask of
// the header numbers, the password of encrypted INI files and the password that enciphers
// the headers. Files made with other values do not read, so an installation that must read
// them overrides the built-in values: in "dbginfo.cfg" beside the library, section
// [Cipher], keys KeyTable (32 hex digits), Mask (hex, at most 16 bits), IniPassword and
// HeaderPassword; or with the environment variables DBGINFO_KeyTable, DBGINFO_Mask,
// DBGINFO_IniPassword and DBGINFO_HeaderPassword. The environment wins over the file, the
// file over the built-in values. An empty value sets nothing. A malformed value is reported
// once through the message reporter and ignored, so the value below it stays.
#ifndef DBGINFO_INI_CIPHERSETTINGS_H
#define DBGINFO_INI_CIPHERSETTINGS_H

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct CipherSettings {
  // Header strings are at most this long; a longer INI password could never be listed.
  static constexpr std::size_t kMaxIniPassword = 99;
  // The header password lives in a buffer of 256 bytes.
  static constexpr std::size_t kMaxHeaderPassword = 255;

  std::array<uint8_t, 16> keyTable;
  uint16_t mask;
  std::string iniPassword;
  std::string headerPassword;

  static CipherSettings BuiltIn();

  // The value of an environment variable, absent when it is not set.
  using Environment = std::function<std::optional<std::string>(const char* name)>;
  // The built-in values overridden from configFile (skipped when empty or missing) and
  // then from the environment.
  static CipherSettings Load(const std::string& configFile, const Environment& environment);

  // The process's settings: "dbginfo.cfg" in the library's folder and the process
  // environment, read on first use.
  static const CipherSettings& Process();
};

#endif
