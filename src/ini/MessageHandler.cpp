#include "ini/MessageHandler.h"

#include <cstdio>

#include "platform/platform.h"

void HandleMessage(const char* caption, const std::string& text, uint32_t mode) {
  switch (mode) {
    case kReportMessageBox:
      platform::ShowMessageBox(caption, text.c_str());
      break;
    case kReportDebugOutput:
      platform::DebugOutput((std::string(caption) + ": " + text + "\n").c_str());
      break;
    case kReportStandardOutput:
      std::printf("%s: %s\n", caption, text.c_str());
      std::fflush(stdout);
      break;
    default:
      break;
  }
}
