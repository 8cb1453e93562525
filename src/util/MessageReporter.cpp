#include "util/MessageReporter.h"

#include <cstdarg>
#include <string>

#include "dbginfo/dbginfo.h"
#include "platform/platform.h"

namespace {
std::FILE* g_sink = nullptr;

std::FILE* Sink() { return g_sink != nullptr ? g_sink : stdout; }

// printf into a string of whatever length the text needs; false on a format error.
bool Format(std::string& out, const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length < 0) return false;
  out.resize(static_cast<std::size_t>(length) + 1);
  std::vsnprintf(out.data(), out.size(), format, args);
  out.resize(static_cast<std::size_t>(length));
  return true;
}
}  // namespace

void SetMessageSink(std::FILE* sink) { g_sink = sink; }

uint32_t ReportMessage(unsigned id, ...) {
  id &= 0xFFFF;
  std::string text;
  if (!platform::LoadMessageText(id, text) || text.empty()) {
    std::fprintf(Sink(), "message id %d not defined!\n", id);
    std::fflush(Sink());
    return DBGINFO_E_FAIL;
  }
  va_list args;
  va_start(args, id);
  std::string message;
  const bool formatted = Format(message, text.c_str(), args);
  va_end(args);
  if (!formatted) std::fputs("something wrong in writing message buffer!\n", Sink());
  // Written as it stands: an argument holding "%s" is never expanded a second time.
  std::fputs(message.c_str(), Sink());
  std::fflush(Sink());
  return 0;
}

Status ReportError(const char* text) {
  ReportMessage(kMsgError, text);
  return Status::kFail;
}

void WriteMessageLine(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string message;
  if (Format(message, format, args)) std::fputs(message.c_str(), Sink());
  va_end(args);
  std::fflush(Sink());
}
