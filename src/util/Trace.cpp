#include "util/Trace.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/platform.h"

void TraceLine(const char* format, ...) {
  if (!platform::DebugOutputActive()) return;  // spare the formatting when nobody listens
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length >= 0) {
    std::string line(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(line.data(), line.size(), format, args);
    platform::DebugOutput(line.c_str());
  }
  va_end(args);
}
