// ocdinfo types and ptype: the type table, and one type found by name.
#include <iostream>

#include "Commands.h"
#include "TypePrinter.h"

int RunTypes(const Options& options) {
  if (options.arguments.size() != 1) return UsageError("types takes one FILE.ocd");
  Database db = LoadDatabase(options.arguments[0], options.chip);
  if (!db) return kExitLoadFailed;
  PrintTypeTable(std::cout, db->m_TypeTable);
  return kExitOk;
}

int RunPtype(const Options& options) {
  if (options.arguments.size() != 2) return UsageError("ptype takes FILE.ocd and a type name");
  Database db = LoadDatabase(options.arguments[0], options.chip);
  if (!db) return kExitLoadFailed;
  const std::string& name = options.arguments[1];
  // The host's lookup: the first record of that name, whatever its flags. Signed and
  // unsigned built-ins share a name, so "unsigned NAME" asks for the unsigned one.
  I_Type* type = db->m_TypeTable.FindType(name.c_str(), ANY_FLAGS);
  const std::string unsignedPrefix = "unsigned ";
  if (type == nullptr && name.rfind(unsignedPrefix, 0) == 0)
    type = db->m_TypeTable.FindType(name.c_str() + unsignedPrefix.size(), DBGINFO_TYPE_UNSIGNED);
  if (type == nullptr) {
    std::cerr << "ocdinfo: no type '" << name << "'\n";
    return kExitNotFound;
  }
  // Every record the table holds is a C_Type.
  PrintTypeDetails(std::cout, *static_cast<C_Type*>(type));
  return kExitOk;
}
