// Records for the printers' tests, filled the way the loaders fill them.
#ifndef DBGINFO_TESTS_OCDINFO_RECORDS_H
#define DBGINFO_TESTS_OCDINFO_RECORDS_H

#include <cstdint>

#include "database/TypeField.h"

// A field record for C_Type::AddField, which takes it over.
inline C_TypeField* NewField(const char* name, I_Type* type, uint32_t bitOffset,
                             uint32_t bitCount) {
  auto* field = new C_TypeField;
  field->name = name;
  field->type = type;
  field->bitOffset = bitOffset;
  field->bitCount = bitCount;
  return field;
}

#endif
