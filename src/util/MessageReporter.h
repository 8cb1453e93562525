// Prints load errors from the library's message table.
#ifndef DBGINFO_UTIL_MESSAGEREPORTER_H
#define DBGINFO_UTIL_MESSAGEREPORTER_H

#include <cstdint>
#include <cstdio>

#include "util/Status.h"

// Message ids of the table in resources/messages.def.
enum MessageId : uint16_t {
  kMsgOpenFile = 1,
  kMsgNoText = 2,  // allocation failures; the id has no text on purpose
  kMsgReadError = 5,
  kMsgSeekError = 6,
  kMsgHeaderCheck = 17,
  kMsgError = 256,
  kMsgErrorNumber = 257,
};

// Formats the text of id with the arguments (printf conventions) and writes it to the
// message sink verbatim. 0 when the id has a text, 0x80004005 when it has none. The
// id is 16 bits wide; it is passed as unsigned, the type it is promoted to anyway.
uint32_t ReportMessage(unsigned id, ...);

// Reports text through message 256 ("ERROR : %s") and answers the failure; what the
// failure resets is the caller's business.
Status ReportError(const char* text);

// Writes text to the message sink as it is (the handlers' "i = %d" lines).
void WriteMessageLine(const char* format, ...);

// Where messages go: standard output unless a caller (the tool) chooses another.
void SetMessageSink(std::FILE* sink);

#endif
