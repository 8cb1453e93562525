/*
 * Builds the cipher settings in layers. BuiltIn supplies constant values, and Load copies them and
 * lets the config file and then the environment override each field through the kFields table.
 * Process does this once per process, using the library folder's config file and getenv. Each
 * source is read through a lookup function, and each field's parser either replaces its one field
 * or leaves it as it was, so a bad value in a later source leaves the earlier value in force.
 */
#include "ini/CipherSettings.h"

#include <cstdlib>
#include <string_view>

#include "util/FileQuery.h"
#include "util/MessageReporter.h"
#include "util/Profile.h"

namespace {
// Chosen once; changing them makes every file encrypted so far unreadable.
constexpr std::array<uint8_t, 16> kBuiltInKeyTable = {
    0x7A, 0x13, 0xA4, 0xB8, 0x11, 0xED, 0x57, 0x91, 0x21, 0x7E, 0x2F, 0x93, 0x0B, 0xD5, 0x55, 0x90};
constexpr uint16_t kBuiltInMask = 0xD16A;
constexpr const char* kBuiltInIniPassword = "QZK40217";
constexpr const char* kBuiltInHeaderPassword = "QuVmXoRtKaLeP";

constexpr const char* kConfigFileName = "dbginfo.cfg";
constexpr const char* kSection = "Cipher";
constexpr const char* kEnvironmentPrefix = "DBGINFO_";
// Large enough that an over-long value is seen as such instead of being cut to fit.
constexpr std::size_t kProfileBufferSize = 1024;

// Gives -1 for any character that is not a hex digit, and every parser treats that as malformed.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Each parser leaves the settings untouched when the text is malformed.
bool ParseKeyTable(std::string_view text, CipherSettings& settings) {
  // Decoded into a local table first, so a bad digit halfway through leaves settings.keyTable
  // unchanged. Example: the pair "1f" gives 1*16+15 = 31.
  std::array<uint8_t, 16> table{};
  if (text.size() != 2 * table.size()) return false;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const int high = HexDigit(text[2 * i]);
    const int low = HexDigit(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    table[i] = static_cast<uint8_t>(high * 16 + low);
  }
  settings.keyTable = table;
  return true;
}

bool ParseMask(std::string_view text, CipherSettings& settings) {
  // The prefix is stripped only when digits follow it, so "0x" alone stays two characters and
  // fails at 'x'. At most four digits remain, so the value always fits the 16-bit cast; for
  // example "0x1234" gives 0x1234 and "12345" is refused.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    text.remove_prefix(2);
  if (text.empty() || text.size() > 4) return false;
  unsigned value = 0;
  for (char c : text) {
    const int digit = HexDigit(c);
    if (digit < 0) return false;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  settings.mask = static_cast<uint16_t>(value);
  return true;
}

bool ParseIniPassword(std::string_view text, CipherSettings& settings) {
  // A password over the limit is refused whole, not cut to fit.
  if (text.size() > CipherSettings::kMaxIniPassword) return false;
  settings.iniPassword = text;
  return true;
}

bool ParseHeaderPassword(std::string_view text, CipherSettings& settings) {
  if (text.size() > CipherSettings::kMaxHeaderPassword) return false;
  settings.headerPassword = text;
  return true;
}

struct Field {
  const char* key;
  const char* expected;
  bool (*parse)(std::string_view text, CipherSettings& settings);
};

// The order here is the order in which each source's fields are read and their errors reported.
constexpr Field kFields[] = {
    {"KeyTable", "32 hex digits", ParseKeyTable},
    {"Mask", "a hex number of at most 16 bits", ParseMask},
    {"IniPassword", "a password of at most 99 bytes", ParseIniPassword},
    {"HeaderPassword", "a password of at most 255 bytes", ParseHeaderPassword},
};

// Applies one source: lookup answers a key's raw value (empty when unset), name says
// where the key was read. The value itself is never printed: it is key material.
void ApplySource(CipherSettings& settings,
                 const std::function<std::string(const std::string& key)>& lookup,
                 const std::function<std::string(const std::string& key)>& name) {
  for (const Field& field : kFields) {
    const std::string text = lookup(field.key);
    // An empty answer counts as unset, so no source can clear a field. Only a non-empty value that
    // its parser refuses is reported.
    if (text.empty() || field.parse(text, settings)) continue;
    const std::string message =
        "cipher setting " + name(field.key) + " is not " + field.expected + "; it is ignored";
    ReportMessage(kMsgError, message.c_str());
  }
}
}  // namespace

CipherSettings CipherSettings::BuiltIn() {
  return CipherSettings{kBuiltInKeyTable, kBuiltInMask, kBuiltInIniPassword,
                        kBuiltInHeaderPassword};
}

CipherSettings CipherSettings::Load(const std::string& configFile, const Environment& environment) {
  // The sources are applied in order, so a later one wins for each field it sets.
  CipherSettings settings = BuiltIn();
  if (!configFile.empty())
    ApplySource(
        settings,
        [&](const std::string& key) {
          // The empty default makes a key missing from the file count as unset.
          return ProfileString(configFile, kSection, key, std::string(), kProfileBufferSize);
        },
        [&](const std::string& key) { return key + " in " + configFile; });
  if (environment)
    ApplySource(
        settings,
        [&](const std::string& key) {
          // A missing variable becomes empty and so sets nothing.
          return environment((kEnvironmentPrefix + key).c_str()).value_or(std::string());
        },
        [&](const std::string& key) { return kEnvironmentPrefix + key; });
  return settings;
}

const CipherSettings& CipherSettings::Process() {
  // A function-local static is initialised once, on the first call, so changes to the file or
  // environment after that are not seen.
  static const CipherSettings settings = [] {
    const std::string folder = ModuleDirectory(true);
    // An empty module folder gives an empty config path, which Load skips, so only the environment
    // can override.
    return Load(folder.empty() ? std::string() : folder + kConfigFileName,
                [](const char* name) -> std::optional<std::string> {
                  const char* value = std::getenv(name);
                  if (value == nullptr) return std::nullopt;
                  return std::string(value);
                });
  }();
  return settings;
}
