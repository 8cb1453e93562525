// ocdinfo crypt: the file cipher from the command line, in the newer format (".zif"
// files are also read in the older one).
#ifndef DBGINFO_TOOLS_OCDINFO_CRYPTCOMMAND_H
#define DBGINFO_TOOLS_OCDINFO_CRYPTCOMMAND_H

#include "Session.h"

// encrypt, decrypt, check, add-password and remove-password; the exit status of a failed
// operation is 10 + the cipher's result, so that it never meets the tool's own statuses.
int RunCrypt(const Options& options);

#endif
