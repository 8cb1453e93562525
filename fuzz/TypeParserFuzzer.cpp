// Fuzz target: one stabs type string, read by a fresh parser that holds the built-in
// types, followed by further types after ";" as a function's parameter list gives them.
// The first byte also picks the type base and whether the string is read under a name.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "database/StringTable.h"
#include "database/Type.h"
#include "database/TypeTable.h"
#include "stab/TypeParser.h"
#include "util/MessageReporter.h"

namespace {
// Reads every record the way a host would, so that the sanitizers see any record or
// field that points at freed or foreign memory.
void TouchRecords(C_TypeTable& types) {
  for (uint32_t i = 0; i < types.GetCount(); ++i) {
    I_Type* type = types.GetType(i);
    if (const char* name = type->GetName()) (void)std::strlen(name);
    if (I_Type* base = type->GetBaseType()) (void)base->GetKind();
    for (const C_TypeField* field = static_cast<C_Type*>(type)->m_FirstField; field != nullptr;
         field = field->next) {
      (void)std::strlen(field->name);
      (void)field->type->GetSize();
    }
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static std::FILE* quiet = std::fopen("/dev/null", "w");
  SetMessageSink(quiet);
  C_StringTable strings;
  C_TypeTable types;
  C_TypeParser parser(types, strings);
  (void)parser.InitialTypeTable();
  const uint8_t first = size > 0 ? data[0] : 0;
  // Base 0, or the one the stab section parser takes for its first section.
  if ((first & 1) != 0) parser.StartSection();
  const char* name = (first & 2) != 0 ? "fuzz" : nullptr;

  // An embedded NUL ends the string early, as it would in a string section.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const char* const end = text.c_str() + std::strlen(text.c_str());
  const char* cursor = text.c_str();
  parser.ParseType(name, cursor);
  while (cursor < end && *cursor == ';') {
    ++cursor;
    parser.ParseType(nullptr, cursor);
  }
  if (cursor < text.c_str() || cursor > end || parser.m_TypeDepth != 0) std::abort();
  TouchRecords(types);
  return 0;
}
