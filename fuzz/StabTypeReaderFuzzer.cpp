// Fuzz target: one type string of an assembler stab file, read under a name by a fresh
// reader, followed by further types after ";" as a function's parameter list gives them.
// The whole input is the string, embedded NULs included: the reader sees a bounded view.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "asmstab/StabTextCursor.h"
#include "asmstab/StabTypeReader.h"
#include "database/StringTable.h"
#include "database/Type.h"
#include "database/TypeTable.h"

namespace {
// Reads every record made the way a host would, so that the sanitizers see any record
// or field that points at freed or foreign memory.
void TouchRecords(const C_StabTypeReader& reader) {
  for (C_Type* type : reader.MadeRecords()) {
    if (const char* name = type->GetName()) (void)std::strlen(name);
    if (I_Type* base = type->GetBaseType()) (void)base->GetKind();
    for (const C_TypeField* field = type->m_FirstField; field != nullptr; field = field->next) {
      (void)std::strlen(field->name);
      (void)field->type->GetSize();
    }
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  C_StringTable strings;
  C_TypeTable types;
  C_StabTypeReader reader(types, strings);
  StabTextCursor cursor(std::string_view(reinterpret_cast<const char*>(data), size));
  C_Type* type = reader.ReadStabType(cursor, "fuzz");
  while (cursor.Consume(';') && cursor.Peek() != '0') {
    reader.ListInTypeTable(type);
    type = reader.ReadStabType(cursor, nullptr);
  }
  if (cursor.Position() > size + 1 || reader.Depth() != 0) std::abort();
  TouchRecords(reader);

  // Listing every record, some twice, lists each exactly once.
  reader.ListInTypeTable(type);
  for (C_Type* record : reader.MadeRecords()) reader.ListInTypeTable(record);
  if (types.GetCount() != reader.MadeRecords().size()) std::abort();
  return 0;
}
