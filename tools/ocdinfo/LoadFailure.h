// What the tool says when the library refuses to load a file: the library's own messages
// name a step ("Input file not exist!"), not the file the user named or why.
#ifndef DBGINFO_TOOLS_OCDINFO_LOADFAILURE_H
#define DBGINFO_TOOLS_OCDINFO_LOADFAILURE_H

#include <string>

// Why the library cannot load path for chip, found by looking at the files it reads: the
// path itself, or the chip information file that path names for the chip families that
// have one (KX7ADSP, and every name the library does not know), then the object file,
// which is the path with the extension ".ocd". One line without the file's name; for a
// chip name the library does not know, a second line lists the known ones.
std::string DescribeLoadFailure(const std::string& path, const std::string& chip);

#endif
