// The answer of every loading operation: 0 for success, 0x80004005 for failure, the
// values the host sees. It must be looked at: dropping one is a compile error.
#ifndef DBGINFO_UTIL_STATUS_H
#define DBGINFO_UTIL_STATUS_H

#include <cstdint>

enum class [[nodiscard]] Status : uint32_t {
  kOk = 0,
  kFail = 0x80004005,
};

constexpr uint32_t StatusCode(Status status) { return static_cast<uint32_t>(status); }

#endif
