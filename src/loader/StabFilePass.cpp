#include "loader/ElfLoader.h"

// Reads the assembler stab files that the project's release settings list. Not
// read yet: no stab file contributes to the database.
Status C_ElfLoader::LoadStabFiles(const std::string&) { return kOk; }
