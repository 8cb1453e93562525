// ocdinfo dump --json: the whole database as one JSON document, so that scripts and
// tests can compare two loads.
#ifndef DBGINFO_TOOLS_OCDINFO_DUMPCOMMAND_H
#define DBGINFO_TOOLS_OCDINFO_DUMPCOMMAND_H

#include <ostream>

#include "database/DBGInfoDB.h"

// Files, line records, functions, the scope forest and types, in a stable order: tables
// in their own order, symbols sorted by name. Types are referred to by their index in
// the type table. Bytes of names that are not UTF-8 come out as U+FFFD. The document is
// written as the tables are walked, in nlohmann::json's layout with an indent of one
// blank, and ends with a newline.
//
// Damaged input can nest scopes as deep as it has block records, and a document nests
// as deep as they do: below 64 levels a scope goes into the children of its ancestor at
// the last level instead, after its own descendants, with an empty "children" and
// (below that ancestor's children) its true "depth".
void WriteDatabaseJson(std::ostream& out, C_DBGInfoDB& db);

#endif
