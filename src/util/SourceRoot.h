// The folder that the object file's relative source names are resolved against: the
// installation's root, which is the folder above the library's own (an installation
// keeps the library in bin/ or lib/). A host or the tool may name another one.
#ifndef DBGINFO_UTIL_SOURCEROOT_H
#define DBGINFO_UTIL_SOURCEROOT_H

#include <string>

// moduleDirectory (with its trailing separator) without its last component, ending in a
// separator: "/opt/kit/bin/" gives "/opt/kit/". A root folder ("/", "C:\") stays as it is;
// a directory of one relative component gives "".
std::string SourceRootOf(const std::string& moduleDirectory);

// The root for this process: the one set with SetSourceRoot, else $DBGINFO_SOURCE_ROOT,
// else the library's own folder without its last component. Ends in a separator unless
// it is empty.
std::string SourceRoot();
// Names the root for the rest of the process; an empty one restores the default.
void SetSourceRoot(const std::string& root);

#endif
