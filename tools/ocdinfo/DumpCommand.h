// ocdinfo dump --json: the whole database as one JSON document, so that scripts and
// tests can compare two loads.
#ifndef DBGINFO_TOOLS_OCDINFO_DUMPCOMMAND_H
#define DBGINFO_TOOLS_OCDINFO_DUMPCOMMAND_H

#include <string>

#include "database/DBGInfoDB.h"

// Files, line records, functions, the scope forest and types, in a stable order: tables
// in their own order, symbols sorted by name. Types are referred to by their index in
// the type table. Bytes of names that are not UTF-8 come out as U+FFFD.
std::string DatabaseJson(C_DBGInfoDB& db);

#endif
