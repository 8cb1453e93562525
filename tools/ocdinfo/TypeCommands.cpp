// ocdinfo types and ptype: the type table, and one type found by name.
#include <iostream>
#include <optional>

#include "Commands.h"
#include "SymbolCommands.h"
#include "TypePrinter.h"

namespace {
// "struct NAME", "union NAME" and "enum NAME" ask for a record of that kind; a name
// alone gets what the host's lookup answers, which may be an incomplete record that a
// cross reference made before the definition.
I_Type* FindTypeOfKind(C_TypeTable& table, const std::string& keyword, const std::string& name) {
  for (uint32_t index = 0; index < table.GetCount(); ++index) {
    I_Type* type = table.GetType(index);
    const char* own = type->GetName();
    if (own != nullptr && name == own && TagKeyword(*type) == keyword) return type;
  }
  return nullptr;
}

I_Type* FindNamedType(C_TypeTable& table, const std::string& name) {
  const std::size_t blank = name.find(' ');
  const std::string keyword = name.substr(0, blank);
  const std::string rest = blank != std::string::npos ? name.substr(blank + 1) : "";
  if ((keyword == "struct" || keyword == "union" || keyword == "enum") && !rest.empty())
    return FindTypeOfKind(table, keyword, rest);
  // The host's lookup: the first record of that name, whatever its flags. Signed and
  // unsigned built-ins share a name, so "unsigned NAME" asks for the unsigned one.
  I_Type* type = table.FindType(name.c_str(), ANY_FLAGS);
  if (type == nullptr && keyword == "unsigned")
    type = table.FindType(rest.c_str(), DBGINFO_TYPE_UNSIGNED);
  return type;
}
}  // namespace

int RunTypes(const Options& options) {
  Database db = LoadDatabase(options.file, options.chip);
  if (!db) return kExitLoadFailed;
  PrintTypeTable(std::cout, db->m_TypeTable);
  return kExitOk;
}

int RunPtype(const Options& options) {
  const std::string& name = options.operands.at(0);
  const bool expand = options.expand;
  Database db = LoadDatabase(options.file, options.chip);
  if (!db) return kExitLoadFailed;
  const TypeNames names(db->m_TypeTable);
  if (I_Type* type = FindNamedType(db->m_TypeTable, name)) {
    // Every record the table holds is a C_Type.
    PrintTypeDetails(std::cout, *static_cast<C_Type*>(type), names, expand);
    return kExitOk;
  }
  // Not a type: a variable, as the symbols command finds it.
  C_Scope* from = LookupScope(*db, options.at, std::cerr);
  if (from == nullptr) return kExitNotFound;
  auto* symbol = static_cast<C_Symbol*>(from->FindSymbol(name.c_str()));
  if (symbol == nullptr) {
    std::cerr << "ocdinfo: no type or variable '" << name << "'\n";
    return kExitNotFound;
  }
  PrintVariable(std::cout, *symbol, names, expand);
  return kExitOk;
}
