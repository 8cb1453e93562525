/*
 * Binds the built-in types to their type numbers before a stab section's own type strings are
 * read. Each row becomes a heap C_Type that is inserted into the type table and bound to the type
 * number equal to its row index. A row can name an earlier row as its base, so row order matters:
 * "void" takes row 1, the unsigned char, as its element type.
 */
#include <iterator>
#include <new>

#include "database/Type.h"
#include "database/TypeTable.h"
#include "stab/TypeParser.h"
#include "util/MessageReporter.h"

namespace {
constexpr int32_t kNoBase = -1;
// A size of 0 marks a row whose size is chosen at run time rather than a real width.
constexpr uint32_t kCharSize = 0;  // the chip family's character size
constexpr uint32_t kDspCharSize = 16;
constexpr uint32_t kByteCharSize = 8;

struct BuiltinType {
  const char* name;  // static text, never pooled
  uint16_t kind;
  uint32_t flags;
  uint32_t size;  // bits
  int32_t baseKey;
  uint32_t upperBound;
};

// Row i is bound to type number i. "void" is an array of unsigned characters so that
// the host can show memory through it.
constexpr BuiltinType kBuiltinTypes[] = {
    {"char", kTypeChar, DBGINFO_TYPE_SIGNED, kCharSize, kNoBase, 0},
    {"char", kTypeChar, DBGINFO_TYPE_UNSIGNED, kCharSize, kNoBase, 0},
    {"void", kTypeArray, DBGINFO_TYPE_UNSIGNED, 20, 1, 0xFFFFFF},
    {"int", kTypeInt, DBGINFO_TYPE_SIGNED, 16, kNoBase, 0},
    {"int", kTypeInt, DBGINFO_TYPE_UNSIGNED, 16, kNoBase, 0},
    {"long", kTypeLong, DBGINFO_TYPE_SIGNED, 32, kNoBase, 0},
    {"long", kTypeLong, DBGINFO_TYPE_UNSIGNED, 32, kNoBase, 0},
    {"double", kTypeDouble, DBGINFO_TYPE_SIGNED, 64, kNoBase, 0},
    {"merge_byte", kTypeMergeByte, DBGINFO_TYPE_UNSIGNED, 8, kNoBase, 0},
    {"merge_word", kTypeMergeWord, DBGINFO_TYPE_UNSIGNED, 16, kNoBase, 0},
    {"merge_dword", kTypeMergeDword, DBGINFO_TYPE_UNSIGNED, 32, kNoBase, 0},
};
}  // namespace

Status C_TypeParser::InitialTypeTable() {
  // Cleared on each call, so bindings left by the previous section do not survive into this one.
  m_TypeNumberMap.clear();
  const uint32_t charSize = m_WideCharacters ? kDspCharSize : kByteCharSize;

  for (int32_t key = 0; key < static_cast<int32_t>(std::size(kBuiltinTypes)); ++key) {
    const BuiltinType& row = kBuiltinTypes[key];
    C_Type* base = row.baseKey != kNoBase ? m_TypeNumberMap[row.baseKey] : nullptr;
    auto* type = new (std::nothrow)
        C_Type(row.name, base, row.kind, row.flags, row.size == kCharSize ? charSize : row.size);
    if (type == nullptr) {
      ReportMessage(kMsgNoText);
      return Status::kFail;
    }
    // For "void" the bounds run from 0 to 0xFFFFFF.
    type->m_UpperBound = row.upperBound;
    type->m_LowerBound = 0;

    const uint32_t inserted = m_Types.Insert(type);
    m_TypeNumberMap[key] = type;
    if (inserted == 0) {
      ReportMessage(kMsgError, "m_TypeTable->Insert Error!");
      m_TypeNumberMap.erase(key);  // no binding to a destroyed record
      delete type;
      return Status::kFail;
    }
  }
  return Status::kOk;
}
