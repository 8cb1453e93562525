// Where the INI reader's error texts go, by the report mode its callers pass.
#ifndef DBGINFO_INI_MESSAGEHANDLER_H
#define DBGINFO_INI_MESSAGEHANDLER_H

#include <cstdint>
#include <string>

enum ReportMode : uint32_t {
  kReportNothing = 0,
  kReportMessageBox = 1,   // a message box on Windows; caption and text on stderr elsewhere
  kReportDebugOutput = 2,  // the debugger output channel
  kReportStandardOutput = 3,
};

// Hands "caption: text" to the place the mode names; other modes report nothing.
void HandleMessage(const char* caption, const std::string& text, uint32_t mode);

#endif
