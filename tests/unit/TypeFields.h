// The field records of a type, as plain values for comparisons in tests.
#ifndef DBGINFO_TESTS_UNIT_TYPEFIELDS_H
#define DBGINFO_TESTS_UNIT_TYPEFIELDS_H

#include <cstdint>
#include <string>
#include <vector>

#include "database/Type.h"

namespace ocdtest {

struct Field {
  std::string name;
  I_Type* type;
  uint32_t flags;
  uint32_t bitOffset;
  uint32_t bitCount;
};

inline std::vector<Field> FieldsOf(const C_Type& type) {
  std::vector<Field> fields;
  for (const C_TypeField* f = type.m_FirstField; f != nullptr; f = f->next)
    fields.push_back({f->name, f->type, f->flags, f->bitOffset, f->bitCount});
  return fields;
}

}  // namespace ocdtest

#endif
