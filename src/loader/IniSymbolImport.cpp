#include "loader/ElfLoader.h"

// Imports the optional "dbi" symbol file beside the object file. Not read yet.
Status C_ElfLoader::ImportIniSymbols(const std::string&) { return kOk; }
