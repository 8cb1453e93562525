// A minimal host of the debug-information reader. It is compiled against the host header
// alone, loads the library at run time and calls every operation of every interface it
// can reach, in slot order, one output line per call. The output is the same on every
// platform: pointers print as null or non-null, paths as their last component.
//
//   dbginfo_host LIBRARY_PATH OCD_FILE [CHIP]
//
// Exit status: 0 when every expectation held, 1 when one failed, 2 on bad usage or
// when the library cannot be loaded.
#include <cctype>
#include <cinttypes>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
// After windows.h: the process memory query of kernel32.
#include <psapi.h>
#else
#include <dlfcn.h>
#include <sys/resource.h>
#endif

#include "dbginfo/dbginfo.h"

namespace {

// Chip name passed to every load entry when no CHIP argument is given. It is used both in the
// normal walk and in --repeat mode.
constexpr const char* kDefaultChip = "KX2A";
// The chip information record: only its eighth 32-bit word is read.
constexpr uint32_t kChipInfoMemSpace = 0x10020000;
// File name joined to the folder of the given program, so the failing loads look for a file that
// sits beside it. They are expected to answer DBGINFO_E_FAIL and leave the database pointer null.
constexpr const char* kMissingFileName = "dbginfo_host_missing.ocd";

// Guards against a table that never answers "not found".
constexpr uint32_t kMaxWalk = 4096;
// NextField copies a name into the caller's buffer without a size: be generous.
constexpr std::size_t kFieldNameBufferSize = 4096;

// A code address given as a bank and an offset within that bank. Every operation prints it as
// bank:offset in hexadecimal.
struct Address {
  uint32_t bank;
  uint32_t offset;
};

// Addresses the fixture covers (bank 1 from 0x2000 to 0x203F, bank 2 from 0x4000 to
// 0x401F) and one it does not.
constexpr Address kFunctionProbes[] = {
    {1, 0x2000}, {1, 0x2010}, {1, 0x203F}, {2, 0x4010}, {7, 0x0100}};
// One address inside each bank's range and one in bank 7, which the fixture does not cover.
constexpr Address kScopeProbes[] = {{1, 0x2020}, {2, 0x4010}, {7, 0x0100}};
// 0x2040 is one past bank 1's last address 0x203F, so Contains is probed just beyond the end of a
// range as well as inside it.
constexpr Address kContainsProbes[] = {{1, 0x2000}, {1, 0x2040}, {2, 0x4010}, {7, 0x0100}};
// Probes the start, the middle points and the last address of bank 1, the start of bank 2, and an
// uncovered bank, so that GetLineByAddress is seen both between and on line starts.
constexpr Address kLineProbes[] = {{1, 0x2000}, {1, 0x2008}, {1, 0x200C}, {1, 0x2010},
                                   {1, 0x2030}, {1, 0x203F}, {2, 0x4000}, {7, 0x0100}};
// A base address for the symbol queries, so that relative and absolute symbols differ.
constexpr Address kSymbolBase = {1, 0x100};

// One name the fixture is expected to hold and one it is not, so that both the found and the
// refused answers of FindByName are printed.
constexpr const char* kFunctionNames[] = {"main", "no_such_function"};
// Each name is looked up in every scope FindScope answers. A name found there is walked with
// GetLocation relative to kSymbolBase.
constexpr const char* kSymbolNames[] = {"global_counter", "local_flag", "main", "HOST_PORT",
                                        "no_such_symbol"};
// These lines are asked of every file index from 0 up to and including one past the last file.
constexpr uint32_t kLineNumbers[] = {3, 4, 10, 11, 12, 99};
constexpr uint32_t kRepeatedLine = 11;  // the fixture's line with two pieces of code
// The first three occurrences of the repeated line, and the largest index a uint32_t can hold.
constexpr uint32_t kNthProbes[] = {0, 1, 2, 0xFFFFFFFF};

// A type name and the flag mask handed together to FindType and FindTypeIndex.
struct TypeProbe {
  const char* name;
  uint32_t flags;
};
// The first probe also serves as the target of the GetPointerType calls in WalkTypeTable.
constexpr TypeProbe kTypeProbes[] = {{"char", DBGINFO_TYPE_UNSIGNED},
                                     {"int", DBGINFO_ANY_FLAGS},
                                     {"no_such_type", DBGINFO_ANY_FLAGS}};
// Always added after the first real member name, so GetFieldType and GetFieldByName are also
// probed with a name the walk does not expect to find.
constexpr const char* kMissingField = "no_such_field";

// Raised by Expect on each failed expectation. The normal run exits with 1 when it is non-zero at
// the end; Repeat does not consult it.
int g_failures = 0;
int g_depth = 0;  // indentation of nested interfaces
// Every type the type table lists, so that a type pointer prints as its index.
std::vector<I_Type*> g_types;

#if defined(__GNUC__)
// Lets GCC and Clang check each Print format string against its arguments, as they do for printf.
__attribute__((format(printf, 1, 2)))
#endif
void Print(const char* format, ...) {
  // Two spaces per nesting level, so a nested interface's lines sit under the line that reached
  // it.
  for (int i = 0; i < g_depth; ++i) std::fputs("  ", stdout);
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  // Each Print call ends its own line, which keeps the output at one line per operation.
  std::fputc('\n', stdout);
  // The library prints its load errors to the same stream: keep the order.
  std::fflush(stdout);
}

// A holding expectation prints nothing. A failed one flushes stdout first, so the message on
// stderr lands after the lines already printed.
void Expect(bool holds, const char* what) {
  if (holds) return;
  ++g_failures;
  std::fflush(stdout);
  std::fprintf(stderr, "dbginfo_host: expectation failed: %s\n", what);
}

// Raises the indentation for as long as it lives and lowers it again when it goes out of scope,
// including on an early return. Copying is deleted so the depth cannot be lowered twice.
struct Nested {
  Nested() { ++g_depth; }
  ~Nested() { --g_depth; }
  Nested(const Nested&) = delete;
  Nested& operator=(const Nested&) = delete;
};

// Prints only whether a pointer is set, so the output does not depend on addresses that change
// between runs and platforms.
const char* Ptr(const void* p) { return p != nullptr ? "non-null" : "null"; }

// Wraps text in double quotes and escapes quotes and backslashes with a backslash. Unprintable
// bytes become \x and two hex digits, so a"b prints as "a\"b" and byte 0x07 as "\x07". A null
// pointer prints as the bare word null, unlike any quoted text.
std::string Quoted(const char* text) {
  if (text == nullptr) return "null";
  std::string out = "\"";
  for (const char* c = text; *c != '\0'; ++c) {
    const auto byte = static_cast<unsigned char>(*c);
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += *c;
    } else if (std::isprint(byte)) {
      out += *c;
    } else {
      // Eight bytes hold the five that "\x" plus two hex digits plus the terminator need.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      out += escaped;
    }
  }
  return out + "\"";
}

// The last component of a path: the folders differ per platform and build.
std::string BaseName(const char* path) {
  if (path == nullptr) return "null";
  const char* name = path;
  for (const char* c = path; *c != '\0'; ++c)
    if (*c == '/' || *c == '\\') name = c + 1;
  return Quoted(name);
}

// A linear search of g_types, so a type prints as its position in the GetType order. A pointer
// absent from the list, for example one handed out before CollectTypes ran again, prints as not
// listed.
std::string TypeRef(I_Type* type) {
  if (type == nullptr) return "null";
  for (std::size_t i = 0; i < g_types.size(); ++i)
    if (g_types[i] == type) return "type#" + std::to_string(i);
  return "non-null (not listed by GetType)";
}

// Two null pointers count as equal; a null and a non-null text never do.
bool SameText(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return std::strcmp(a, b) == 0;
}

// Compares byte by byte after tolower and stops at the first end. It is true only when both texts
// end together, so "Main" matches "MAIN" but "main" does not match "mains".
bool SameTextIgnoringCase(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return a == b;
  for (; *a != '\0' && *b != '\0'; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) !=
        std::tolower(static_cast<unsigned char>(*b)))
      return false;
  return *a == *b;
}

// Refills g_types from index 0 until GetType answers null or kMaxWalk types are stored. It runs
// before any walk and again after a pointer type is created, so TypeRef indices follow the table's
// current order.
void CollectTypes(I_TypeTable* types) {
  g_types.clear();
  for (uint32_t i = 0; i < kMaxWalk; ++i) {
    I_Type* type = types->GetType(i);
    if (type == nullptr) return;
    g_types.push_back(type);
  }
}

// ---- I_FunctionEntry -------------------------------------------------------------

void WalkFunctionEntry(I_FunctionEntry* entry) {
  Nested nested;
  const char* name = nullptr;
  uint32_t params = 0, localSize = 0, frameSize = 0, frameFlag = 0;
  // The parameter count answered here bounds the GetParameter probes below. The other outputs are
  // the reference that GetInfoEx is compared with.
  uint32_t result = entry->GetInfo(&name, &params, &localSize, &frameSize, &frameFlag);
  Print("I_FunctionEntry[0] GetInfo() -> %" PRIu32 ", name %s, parameters %" PRIu32
        ", local size %" PRIu32 ", frame size %" PRIu32 ", frame flag %" PRIu32,
        result, Quoted(name).c_str(), params, localSize, frameSize, frameFlag);

  const char* ownName = entry->GetName();
  Print("I_FunctionEntry[1] GetName() -> %s", Quoted(ownName).c_str());
  Expect(SameText(ownName, name), "GetName agrees with GetInfo");

  // The same two variables receive first the begin and then the end address, each printed right
  // after its call.
  uint32_t bank = 0, offset = 0;
  result = entry->GetBeginAddress(&bank, &offset);
  Print("I_FunctionEntry[2] GetBeginAddress() -> %" PRIu32 ", %" PRIx32 ":%" PRIx32, result, bank,
        offset);
  result = entry->GetEndAddress(&bank, &offset);
  Print("I_FunctionEntry[3] GetEndAddress() -> %" PRIu32 ", %" PRIx32 ":%" PRIx32, result, bank,
        offset);

  uint32_t line = 0;
  result = entry->GetLine(&line);
  Print("I_FunctionEntry[4] GetLine() -> %" PRIu32 ", line %" PRIu32, result, line);
  Print("I_FunctionEntry[5] GetFileIndex() -> %" PRIu32, entry->GetFileIndex());

  // One past the last parameter must be refused.
  const uint32_t lastProbe = params < 64 ? params : 64;
  for (uint32_t i = 0; i <= lastProbe; ++i) {
    const char* paramName = nullptr;
    I_Type* paramType = nullptr;
    result = entry->GetParameter(i, &paramName, &paramType);
    if (result == DBGINFO_FOUND)
      Print("I_FunctionEntry[6] GetParameter(%" PRIu32 ") -> %" PRIu32 ", name %s, type %s", i,
            result, Quoted(paramName).c_str(), TypeRef(paramType).c_str());
    else
      Print("I_FunctionEntry[6] GetParameter(%" PRIu32 ") -> %" PRIu32, i, result);
    // Only the index equal to the reported count is held to a refusal; the earlier indices are
    // printed whatever they answer.
    if (i == params) Expect(result != DBGINFO_FOUND, "GetParameter refuses an index past the end");
  }

  uint32_t beginBank = 0, beginOffset = 0, endBank = 0, endOffset = 0;
  result = entry->GetBodyRange(&beginBank, &beginOffset, &endBank, &endOffset);
  Print("I_FunctionEntry[7] GetBodyRange() -> %" PRIu32 ", %" PRIx32 ":%" PRIx32 " to %" PRIx32
        ":%" PRIx32,
        result, beginBank, beginOffset, endBank, endOffset);

  const char* nameEx = nullptr;
  uint32_t paramsEx = 0, localEx = 0, frameEx = 0, flagEx = 0, paramBytes = 0;
  result = entry->GetInfoEx(&nameEx, &paramsEx, &localEx, &frameEx, &flagEx, &paramBytes);
  Print("I_FunctionEntry[8] GetInfoEx() -> %" PRIu32 ", name %s, parameters %" PRIu32
        ", local size %" PRIu32 ", frame size %" PRIu32 ", frame flag %" PRIu32
        ", parameter bytes %" PRIu32,
        result, Quoted(nameEx).c_str(), paramsEx, localEx, frameEx, flagEx, paramBytes);
  // Every output shared with GetInfo must match. The extra parameter-byte count is printed but not
  // checked.
  Expect(SameText(nameEx, name) && paramsEx == params && localEx == localSize &&
             frameEx == frameSize && flagEx == frameFlag,
         "GetInfoEx agrees with GetInfo");
  // Probes whether the entry accepts null for every output; only the result is printed.
  result = entry->GetInfoEx(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  Print("I_FunctionEntry[8] GetInfoEx(all outputs null) -> %" PRIu32, result);
}

// ---- I_FunctionTable -------------------------------------------------------------

void WalkFunctionTable(I_FunctionTable* functions) {
  Print("I_FunctionTable");
  Nested nested;
  // Each probe prints the result and whether an entry came back. A found entry is walked in full
  // beneath it, indented one level.
  for (const Address& at : kFunctionProbes) {
    I_FunctionEntry* entry = nullptr;
    const uint32_t result = functions->FindByAddress(at.bank, at.offset, &entry);
    Print("I_FunctionTable[0] FindByAddress(%" PRIx32 ":%" PRIx32 ") -> %" PRIu32 ", entry %s",
          at.bank, at.offset, result, Ptr(entry));
    // A found result must come with an entry, and a refused one must leave the pointer null.
    Expect((result == DBGINFO_FOUND) == (entry != nullptr),
           "FindByAddress: result and entry agree");
    if (entry != nullptr) WalkFunctionEntry(entry);
  }
  for (const char* name : kFunctionNames) {
    I_FunctionEntry* entry = nullptr;
    const uint32_t result = functions->FindByName(name, &entry);
    Print("I_FunctionTable[1] FindByName(%s) -> %" PRIu32 ", entry %s", Quoted(name).c_str(),
          result, Ptr(entry));
    Expect((result == DBGINFO_FOUND) == (entry != nullptr), "FindByName: result and entry agree");
    if (entry != nullptr) {
      // An exact, case-sensitive comparison, unlike the symbol lookup check in WalkSymbol.
      Expect(SameText(entry->GetName(), name), "FindByName finds the function of that name");
      WalkFunctionEntry(entry);
    }
  }
}

// ---- I_Type ----------------------------------------------------------------------

void PrintField(const char* operation, uint32_t result, I_Type* type, uint32_t word1,
                uint32_t word2, uint32_t bitOffset, uint32_t bitCount) {
  // On a refusal only the result prints, since the outputs may not have been written.
  if (result == DBGINFO_FOUND)
    Print("%s -> %" PRIu32 ", type %s, words %" PRIu32 " %" PRIu32 ", bit offset %" PRIu32
          ", bit count %" PRIu32,
          operation, result, TypeRef(type).c_str(), word1, word2, bitOffset, bitCount);
  else
    Print("%s -> %" PRIu32, operation, result);
}

void WalkType(I_Type* type) {
  Nested nested;
  const char* name = type->GetName();
  Print("I_Type[0] GetName() -> %s", Quoted(name).c_str());
  const uint16_t kind = type->GetKind();
  Print("I_Type[1] GetKind() -> %u", static_cast<unsigned>(kind));
  const uint32_t flags = type->GetFlags();
  Print("I_Type[2] GetFlags() -> 0x%" PRIx32, flags);
  I_Type* base = type->GetBaseType();
  Print("I_Type[3] GetBaseType() -> %s", TypeRef(base).c_str());
  const uint32_t size = type->GetSize();
  Print("I_Type[4] GetSize() -> %" PRIu32, size);
  const uint32_t fieldCount = type->GetFieldCount();
  Print("I_Type[5] GetFieldCount() -> %" PRIu32, fieldCount);

  uint16_t infoKind = 0;
  uint32_t infoFlags = 0, infoSize = 0;
  I_Type* infoBase = nullptr;
  // The bundled query must agree with the separate kind, flags, base and size slots. Its return
  // value must equal the size.
  const uint32_t info = type->GetTypeInfo(&infoKind, &infoFlags, &infoBase, &infoSize);
  Print("I_Type[6] GetTypeInfo() -> %" PRIu32 ", kind %u, flags 0x%" PRIx32
        ", base %s, size %" PRIu32,
        info, static_cast<unsigned>(infoKind), infoFlags, TypeRef(infoBase).c_str(), infoSize);
  Expect(infoKind == kind && infoFlags == flags && infoBase == base && infoSize == size &&
             info == size,
         "GetTypeInfo agrees with slots 1 to 4");

  // The name lookups below need a real member name: learn the first one beforehand.
  std::string firstField;
  // Reads the first member name with FirstField and NextField. The full walk below calls
  // FirstField again, so this peek does not shift what NextField answers there.
  if (fieldCount != 0 && type->FirstField() == DBGINFO_FOUND) {
    // 4096 bytes, zero-filled, because NextField takes no buffer size.
    std::vector<char> buffer(kFieldNameBufferSize, '\0');
    I_Type* fieldType = nullptr;
    uint32_t w1 = 0, w2 = 0, bitOffset = 0, bitCount = 0;
    if (type->NextField(buffer.data(), &fieldType, &w1, &w2, &bitOffset, &bitCount) ==
        DBGINFO_FOUND)
      firstField = buffer.data();
  }
  std::vector<const char*> memberNames;
  // With no readable member only the missing name is probed, so each type prints at least one
  // GetFieldType and one GetFieldByName line.
  if (!firstField.empty()) memberNames.push_back(firstField.c_str());
  memberNames.push_back(kMissingField);

  for (const char* member : memberNames)
    Print("I_Type[7] GetFieldType(%s) -> %s", Quoted(member).c_str(),
          TypeRef(type->GetFieldType(member)).c_str());

  // As with parameters, at most 64 indices are probed. With 3 fields, indices 0 to 3 are asked and
  // index 3 must be refused.
  const uint32_t lastIndex = fieldCount < 64 ? fieldCount : 64;
  for (uint32_t i = 0; i <= lastIndex; ++i) {
    I_Type* fieldType = nullptr;
    uint32_t w1 = 0, w2 = 0, bitOffset = 0, bitCount = 0;
    const uint32_t result = type->GetFieldByIndex(i, &fieldType, &w1, &w2, &bitOffset, &bitCount);
    const std::string operation = "I_Type[8] GetFieldByIndex(" + std::to_string(i) + ")";
    PrintField(operation.c_str(), result, fieldType, w1, w2, bitOffset, bitCount);
    if (i == fieldCount) Expect(result != DBGINFO_FOUND, "GetFieldByIndex refuses the field count");
  }

  for (const char* member : memberNames) {
    I_Type* fieldType = nullptr;
    uint32_t w1 = 0, w2 = 0, bitOffset = 0, bitCount = 0;
    const uint32_t result =
        type->GetFieldByName(member, &fieldType, &w1, &w2, &bitOffset, &bitCount);
    const std::string operation = "I_Type[9] GetFieldByName(" + Quoted(member) + ")";
    PrintField(operation.c_str(), result, fieldType, w1, w2, bitOffset, bitCount);
  }

  // Restarts the member sequence, so the NextField loop below sees the members from the first.
  Print("I_Type[10] FirstField() -> %" PRIu32, type->FirstField());
  for (uint32_t i = 0; i < kMaxWalk; ++i) {
    // A fresh zero-filled buffer each call, so a short name never shows the tail of a longer
    // earlier one.
    std::vector<char> buffer(kFieldNameBufferSize, '\0');
    I_Type* fieldType = nullptr;
    uint32_t w1 = 0, w2 = 0, bitOffset = 0, bitCount = 0;
    const uint32_t result =
        type->NextField(buffer.data(), &fieldType, &w1, &w2, &bitOffset, &bitCount);
    if (result == DBGINFO_FOUND)
      Print("I_Type[11] NextField() -> %" PRIu32 ", name %s, type %s, words %" PRIu32 " %" PRIu32
            ", bit offset %" PRIu32 ", bit count %" PRIu32,
            result, Quoted(buffer.data()).c_str(), TypeRef(fieldType).c_str(), w1, w2, bitOffset,
            bitCount);
    else
      Print("I_Type[11] NextField() -> %" PRIu32, result);
    // The refusal that ends the sequence is printed before the loop stops.
    if (result != DBGINFO_FOUND) break;
    // Fails only when the 4096th NextField call still answers found, which means the sequence did
    // not end.
    Expect(i + 1 < kMaxWalk, "NextField ends");
  }

  // Starting both outputs at 0xFFFFFFFF shows in the output which of them GetBounds left
  // unwritten; the same holds for word and byte below.
  uint32_t upper = 0xFFFFFFFF, lower = 0xFFFFFFFF;
  const uint32_t bounds = type->GetBounds(&upper, &lower);
  Print("I_Type[12] GetBounds() -> %" PRIu32 ", upper 0x%" PRIx32 ", lower 0x%" PRIx32, bounds,
        upper, lower);
  Print("I_Type[13] GetReservedA() -> %" PRIu32, type->GetReservedA());
  Print("I_Type[14] GetReservedB() -> %" PRIu32, type->GetReservedB());
  uint32_t word = 0xFFFFFFFF;
  uint8_t byte = 0xFF;
  const uint8_t reserved = type->GetReservedC(&word, &byte);
  Print("I_Type[15] GetReservedC() -> %u, word %" PRIu32 ", byte %u",
        static_cast<unsigned>(reserved), word, static_cast<unsigned>(byte));
}

// ---- I_TypeTable -----------------------------------------------------------------

void WalkTypeTable(I_TypeTable* types) {
  Print("I_TypeTable");
  Nested nested;
  for (const TypeProbe& probe : kTypeProbes)
    Print("I_TypeTable[0] FindType(%s, 0x%" PRIx32 ") -> %s", Quoted(probe.name).c_str(),
          probe.flags, TypeRef(types->FindType(probe.name, probe.flags)).c_str());

  // Prints the null that ends the table too, and walks each type listed before it.
  for (uint32_t i = 0; i < kMaxWalk; ++i) {
    I_Type* type = types->GetType(i);
    Print("I_TypeTable[1] GetType(%" PRIu32 ") -> %s", i, TypeRef(type).c_str());
    if (type == nullptr) break;
    WalkType(type);
  }

  for (const TypeProbe& probe : kTypeProbes)
    Print("I_TypeTable[2] FindTypeIndex(%s, 0x%" PRIx32 ") -> %" PRIu32, Quoted(probe.name).c_str(),
          probe.flags, types->FindTypeIndex(probe.name, probe.flags));

  // The "char" probe with the unsigned flag, looked up again to serve as the pointer target.
  I_Type* target = types->FindType(kTypeProbes[0].name, kTypeProbes[0].flags);
  const std::string targetName = TypeRef(target);
  // A null target with creation allowed, to see what the table answers for it.
  I_Type* pointer = types->GetPointerType(nullptr, 1);
  Print("I_TypeTable[3] GetPointerType(null, create 1) -> %s", TypeRef(pointer).c_str());
  // Creation switched off: this shows only whether a pointer to the target already exists.
  pointer = types->GetPointerType(target, 0);
  Print("I_TypeTable[3] GetPointerType(%s, create 0) -> %s", targetName.c_str(),
        TypeRef(pointer).c_str());
  I_Type* created = types->GetPointerType(target, 1);
  // Run before the print, so the newly made pointer type appears as a type index rather than as
  // not listed.
  CollectTypes(types);  // a pointer type made on demand joins the table
  Print("I_TypeTable[3] GetPointerType(%s, create 1) -> %s", targetName.c_str(),
        TypeRef(created).c_str());
  // Asking again with creation allowed must hand back the pointer made the first time, at least
  // for a named target.
  I_Type* again = types->GetPointerType(target, 1);
  Print("I_TypeTable[3] GetPointerType(%s, create 1) again -> %s, %s", targetName.c_str(),
        TypeRef(again).c_str(), again == created ? "same" : "different");
  if (target != nullptr && target->GetName() != nullptr)
    Expect(again == created, "GetPointerType answers the same type for a named target");

  void* attachment = &attachment;  // shows whether the table wrote the output
  uint32_t result = types->GetAttachment(0, &attachment);
  Print("I_TypeTable[4] GetAttachment(0) -> %" PRIu32 ", attachment %s", result,
        attachment == &attachment ? "untouched" : Ptr(attachment));
  attachment = &attachment;
  // Reset to the marker before the second call, so each call's write is judged on its own.
  result = types->GetAttachment(1, &attachment);
  Print("I_TypeTable[4] GetAttachment(1) -> %" PRIu32 ", attachment %s", result,
        attachment == &attachment ? "untouched" : Ptr(attachment));
}

// ---- I_Symbol, I_Scope, I_ScopeTable ---------------------------------------------

void WalkSymbol(I_Symbol* symbol, const char* wanted) {
  Nested nested;
  const char* name = symbol->GetName();
  Print("I_Symbol[0] GetName() -> %s", Quoted(name).c_str());
  // The scope table may retry a lookup in another letter case.
  Expect(SameTextIgnoringCase(name, wanted), "FindSymbol finds the symbol of that name");
  // Prints the symbol's type as its index in the type table.
  Print("I_Symbol[1] GetSymbolType() -> %s", TypeRef(symbol->GetSymbolType()).c_str());

  uint32_t bank = 0, offset = 0, bitOffset = 0, memSpace = 0;
  uint16_t storageClass = 0;
  // The base kSymbolBase is passed so that relative and absolute symbols give different addresses.
  // The outputs are the reference for GetAddress and GetMemSpace.
  const uint32_t result = symbol->GetLocation(kSymbolBase.bank, kSymbolBase.offset, &bank, &offset,
                                              &bitOffset, &memSpace, &storageClass);
  Print("I_Symbol[2] GetLocation(base %" PRIx32 ":%" PRIx32 ") -> %" PRIu32 ", %" PRIx32 ":%" PRIx32
        ", bit offset %" PRIu32 ", memory space 0x%" PRIx32 ", storage class %u",
        kSymbolBase.bank, kSymbolBase.offset, result, bank, offset, bitOffset, memSpace,
        static_cast<unsigned>(storageClass));

  uint32_t addressBank = 0, addressOffset = 0;
  uint16_t addressClass = 0;
  // Its return value is not used; only its outputs are compared with GetLocation.
  symbol->GetAddress(kSymbolBase.bank, kSymbolBase.offset, &addressBank, &addressOffset,
                     &addressClass);
  Print("I_Symbol[3] GetAddress(base %" PRIx32 ":%" PRIx32 ") -> %" PRIx32 ":%" PRIx32
        ", storage class %u",
        kSymbolBase.bank, kSymbolBase.offset, addressBank, addressOffset,
        static_cast<unsigned>(addressClass));
  Expect(addressBank == bank && addressOffset == offset && addressClass == storageClass,
         "GetAddress agrees with GetLocation");

  uint32_t ownMemSpace = 0;
  const uint32_t memResult = symbol->GetMemSpace(&ownMemSpace);
  Print("I_Symbol[4] GetMemSpace() -> %" PRIu32 ", memory space 0x%" PRIx32, memResult,
        ownMemSpace);
  Expect(ownMemSpace == memSpace, "GetMemSpace agrees with GetLocation");
}

void WalkScope(I_Scope* scope) {
  Nested nested;
  // Every name is tried in each scope. A found symbol is walked with the name that was asked for,
  // so its answered name can be checked against it.
  for (const char* name : kSymbolNames) {
    I_Symbol* symbol = scope->FindSymbol(name);
    Print("I_Scope[0] FindSymbol(%s) -> %s", Quoted(name).c_str(), Ptr(symbol));
    if (symbol != nullptr) WalkSymbol(symbol, name);
  }
  // Contains answers a number, which is printed as it stands.
  for (const Address& at : kContainsProbes)
    Print("I_Scope[1] Contains(%" PRIx32 ":%" PRIx32 ") -> %" PRIu32, at.bank, at.offset,
          scope->Contains(at.bank, at.offset));
}

void WalkScopeTable(I_ScopeTable* scopes) {
  Print("I_ScopeTable");
  Nested nested;
  // A found scope is walked beneath its probe line; an uncovered address prints only null.
  for (const Address& at : kScopeProbes) {
    I_Scope* scope = scopes->FindScope(at.bank, at.offset);
    Print("I_ScopeTable[0] FindScope(%" PRIx32 ":%" PRIx32 ") -> %s", at.bank, at.offset,
          Ptr(scope));
    if (scope != nullptr) WalkScope(scope);
  }
}

// ---- I_CodeMemMap ----------------------------------------------------------------

void WalkCodeMemMap(I_CodeMemMap* map) {
  Print("I_CodeMemMap");
  Nested nested;
  // Size, value and buffer presence of the database's code memory map.
  Print("I_CodeMemMap[0] GetSize() -> %" PRIu32, map->GetSize());
  Print("I_CodeMemMap[1] GetValue() -> %" PRIu32, map->GetValue());
  Print("I_CodeMemMap[2] GetBuffer() -> %s", Ptr(map->GetBuffer()));
  // Slot 3 (Release) belongs to maps that exist on their own, never to the database's.
}

// ---- I_SourceFileTable -----------------------------------------------------------

void WalkSourceFileTable(I_SourceFileTable* files) {
  Print("I_SourceFileTable");
  Nested nested;
  std::vector<const char*> paths;
  // Asks indices from 0 until a refusal, printing that refusal too. The answered pointers are kept
  // so that GetFileIndex and GetFileList can be checked against them.
  for (uint32_t i = 0; i < kMaxWalk; ++i) {
    const char* path = nullptr;
    const uint32_t result = files->GetFileName(i, &path);
    Print("I_SourceFileTable[0] GetFileName(%" PRIu32 ") -> %" PRIu32 ", %s", i, result,
          BaseName(path).c_str());
    if (result != DBGINFO_FOUND) break;
    paths.push_back(path);
  }

  for (const char* path : paths) {
    // Starts at 0xFFFFFFFF, so an index the lookup left unwritten fails the bounds check below.
    uint32_t index = 0xFFFFFFFF;
    const uint32_t result = files->GetFileIndex(path, &index);
    Print("I_SourceFileTable[1] GetFileIndex(%s) -> %" PRIu32 ", index %" PRIu32,
          BaseName(path).c_str(), result, index);
    // The answered index must point at a listed path equal to this one ignoring case, and not
    // necessarily at this very entry.
    Expect(
        result == DBGINFO_FOUND && index < paths.size() && SameTextIgnoringCase(paths[index], path),
        "GetFileIndex finds a listed path");
  }
  uint32_t index = 0xFFFFFFFF;
  // An unknown path must be refused and must leave the index at its 0xFFFFFFFF start value.
  const uint32_t missing = files->GetFileIndex("no_such_file.c", &index);
  Print("I_SourceFileTable[1] GetFileIndex(\"no_such_file.c\") -> %" PRIu32, missing);
  Expect(missing != DBGINFO_FOUND && index == 0xFFFFFFFF,
         "GetFileIndex of an unknown path answers not found and writes nothing");

  // A null-terminated array of paths. It is checked against the GetFileName answers entry by
  // entry.
  const char* const* list = files->GetFileList();
  Print("I_SourceFileTable[2] GetFileList() -> %s", Ptr(list));
  Expect(list != nullptr, "GetFileList answers a list");
  if (list == nullptr) return;
  // Indents the list entries one level under the GetFileList line.
  Nested entries;
  uint32_t count = 0;
  // Stops at the terminating null, or after kMaxWalk entries if none comes.
  for (; count < kMaxWalk && list[count] != nullptr; ++count) {
    Print("[%" PRIu32 "] %s", count, BaseName(list[count]).c_str());
    // Compares pointers, not text: the list must hold the very strings GetFileName handed out, in
    // the same order.
    Expect(count < paths.size() && list[count] == paths[count],
           "GetFileList holds the paths of GetFileName in order");
  }
  // Prints the terminator at the position where the walk stopped.
  Print("[%" PRIu32 "] null", count);
  Expect(count == paths.size(), "GetFileList ends after the last file");
}

// ---- I_SourceLineTable -----------------------------------------------------------

void PrintAddress(const char* operation, uint32_t result, uint32_t bank, uint32_t offset,
                  uint32_t size) {
  // Like PrintField, it prints the outputs only when the result is found.
  if (result == DBGINFO_FOUND)
    Print("%s -> %" PRIu32 ", %" PRIx32 ":%" PRIx32 " size %" PRIu32, operation, result, bank,
          offset, size);
  else
    Print("%s -> %" PRIu32, operation, result);
}

// fileCount is the number of indices GetFileName answered, counted by WalkDatabase. The file loop
// runs one index past it.
void WalkSourceLineTable(I_SourceLineTable* lines, uint32_t fileCount) {
  Print("I_SourceLineTable");
  Nested nested;
  for (const Address& at : kLineProbes) {
    uint32_t file = 0, line = 0, bank = 0, offset = 0, size = 0;
    // Found answers print the file, the line and the start and size of the code piece that holds
    // the probed address.
    const uint32_t result =
        lines->GetLineByAddress(at.bank, at.offset, &file, &line, &bank, &offset, &size);
    if (result == DBGINFO_FOUND)
      Print("I_SourceLineTable[0] GetLineByAddress(%" PRIx32 ":%" PRIx32 ") -> %" PRIu32
            ", file %" PRIu32 " line %" PRIu32 " at %" PRIx32 ":%" PRIx32 " size %" PRIu32,
            at.bank, at.offset, result, file, line, bank, offset, size);
    else
      Print("I_SourceLineTable[0] GetLineByAddress(%" PRIx32 ":%" PRIx32 ") -> %" PRIu32, at.bank,
            at.offset, result);
  }

  // One file index past the last must be refused.
  for (uint32_t file = 0; file <= fileCount; ++file) {
    for (uint32_t line : kLineNumbers) {
      uint32_t bank = 0, offset = 0, size = 0;
      // Every (file, line) pair is printed. Only those with the file index one past the last are
      // held to a refusal.
      const uint32_t result = lines->GetAddressByLine(file, line, &bank, &offset, &size);
      const std::string operation = "I_SourceLineTable[1] GetAddressByLine(" +
                                    std::to_string(file) + ", " + std::to_string(line) + ")";
      PrintAddress(operation.c_str(), result, bank, offset, size);
      if (file == fileCount)
        Expect(result != DBGINFO_FOUND, "GetAddressByLine refuses an unknown file");
    }
  }

  // Both leave no common range behind, so the lookups of other hosts are unchanged.
  const uint32_t refused = lines->SetCommonRange(0x2000, 0x1000);
  // A begin of 0x2000 above an end of 0x1000 must be refused.
  Print("I_SourceLineTable[2] SetCommonRange(0x2000, 0x1000) -> %" PRIu32, refused);
  Expect(refused != DBGINFO_FOUND, "SetCommonRange refuses a begin above the end");
  // An empty range, printed without a check.
  Print("I_SourceLineTable[2] SetCommonRange(0, 0) -> %" PRIu32, lines->SetCommonRange(0, 0));

  {
    uint32_t bank = 0, offset = 0, size = 0;
    // Runs directly before the GetNextAddress loop, so that loop's output follows this lookup of
    // the repeated line.
    const uint32_t result = lines->GetAddressByLine(0, kRepeatedLine, &bank, &offset, &size);
    const std::string operation =
        "I_SourceLineTable[1] GetAddressByLine(0, " + std::to_string(kRepeatedLine) + ")";
    PrintAddress(operation.c_str(), result, bank, offset, size);
  }
  // Prints each further address until the first refusal; kMaxWalk stops it if none comes.
  for (uint32_t i = 0; i < kMaxWalk; ++i) {
    uint32_t bank = 0, offset = 0, size = 0;
    const uint32_t result = lines->GetNextAddress(&bank, &offset, &size);
    PrintAddress("I_SourceLineTable[3] GetNextAddress()", result, bank, offset, size);
    if (result != DBGINFO_FOUND) break;
    Expect(i + 1 < kMaxWalk, "GetNextAddress ends");
  }

  // Each probe asks for the n-th piece of code of the repeated line in file 0.
  for (uint32_t n : kNthProbes) {
    uint32_t bank = 0, offset = 0, size = 0;
    const uint32_t result = lines->GetAddressByLineNth(0, kRepeatedLine, n, &bank, &offset, &size);
    // 96 bytes fit the longest text: 44 characters of prefix, up to 10 digits of line, ", 0x", 8
    // hex digits, ")" and the terminator make 68.
    char operation[96];
    std::snprintf(operation, sizeof operation,
                  "I_SourceLineTable[4] GetAddressByLineNth(0, %" PRIu32 ", 0x%" PRIx32 ")",
                  kRepeatedLine, n);
    PrintAddress(operation, result, bank, offset, size);
  }
}

// ---- I_DBGInfoDB -----------------------------------------------------------------

struct Tables {
  // The fields hold the accessor answers in slot order, 0 to 6.
  I_FunctionTable* functions;
  I_TypeTable* types;
  I_ScopeTable* scopes;
  I_CodeMemMap* map;
  I_SourceFileTable* files;
  I_SourceLineTable* lines;
  // Expected to be null; it is only printed and checked.
  void* reserved;
};

// Calls each accessor once and prints the answers in slot order. It then calls the first six again
// to check they are stable, and returns the first answers for the callers.
Tables WalkDatabaseSlots(I_DBGInfoDB* db) {
  const Tables t{db->GetFunctionTable(), db->GetTypeTable(),       db->GetScopeTable(),
                 db->GetCodeMemMap(),    db->GetSourceFileTable(), db->GetSourceLineTable(),
                 db->GetReservedTable()};
  Print("I_DBGInfoDB[0] GetFunctionTable() -> %s", Ptr(t.functions));
  Print("I_DBGInfoDB[1] GetTypeTable() -> %s", Ptr(t.types));
  Print("I_DBGInfoDB[2] GetScopeTable() -> %s", Ptr(t.scopes));
  Print("I_DBGInfoDB[3] GetCodeMemMap() -> %s", Ptr(t.map));
  Print("I_DBGInfoDB[4] GetSourceFileTable() -> %s", Ptr(t.files));
  Print("I_DBGInfoDB[5] GetSourceLineTable() -> %s", Ptr(t.lines));
  Print("I_DBGInfoDB[6] GetReservedTable() -> %s", Ptr(t.reserved));
  // The reserved slot is left out here: it has its own expectation below.
  Expect(t.functions != nullptr && t.types != nullptr && t.scopes != nullptr && t.map != nullptr &&
             t.files != nullptr && t.lines != nullptr,
         "every table accessor answers its table");
  Expect(t.reserved == nullptr, "GetReservedTable answers null");
  Expect(db->GetFunctionTable() == t.functions && db->GetTypeTable() == t.types &&
             db->GetScopeTable() == t.scopes && db->GetCodeMemMap() == t.map &&
             db->GetSourceFileTable() == t.files && db->GetSourceLineTable() == t.lines,
         "each accessor answers the same table every time");
  return t;
}

void WalkDatabase(I_DBGInfoDB* db) {
  // Any null table makes the walks below impossible, since they dereference every one of them; the
  // slot lines are printed either way.
  const Tables t = WalkDatabaseSlots(db);
  if (t.functions == nullptr || t.types == nullptr || t.scopes == nullptr || t.map == nullptr ||
      t.files == nullptr || t.lines == nullptr)
    return;
  // Runs before the function walk, so the parameter types there already print as type indices.
  CollectTypes(t.types);
  WalkFunctionTable(t.functions);
  WalkTypeTable(t.types);
  WalkScopeTable(t.scopes);
  WalkCodeMemMap(t.map);
  WalkSourceFileTable(t.files);
  // The file count is taken again here because WalkSourceFileTable does not return it. It bounds
  // the file indices of the line-table walk.
  uint32_t fileCount = 0;
  for (const char* path = nullptr;
       fileCount < kMaxWalk && t.files->GetFileName(fileCount, &path) == DBGINFO_FOUND;)
    ++fileCount;
  WalkSourceLineTable(t.lines, fileCount);
}

// ---- loading the library ---------------------------------------------------------

class Library {
 public:
  // Loads at construction and prints the platform's error on failure. The handle then stays null,
  // which IsLoaded reports.
  explicit Library(const char* path) {
#if defined(_WIN32)
    m_Handle = LoadLibraryA(path);
    if (m_Handle == nullptr)
      std::fprintf(stderr, "dbginfo_host: cannot load %s (error %lu)\n", path, GetLastError());
#else
    // RTLD_NOW resolves every symbol of the library at load time, so an unresolved one fails here
    // rather than at a later call. RTLD_LOCAL keeps its symbols out of the global symbol
    // namespace.
    m_Handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (m_Handle == nullptr) std::fprintf(stderr, "dbginfo_host: %s\n", dlerror());
#endif
  }
  // Unloads if Close has not already done so.
  ~Library() { Close(); }
  // Copies are deleted so that two objects never close the same handle.
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  bool IsLoaded() const { return m_Handle != nullptr; }

  // Looks up an exported name and casts it to the caller's function type. The answer is null when
  // the name is absent.
  template <typename Function>
  Function Entry(const char* name) const {
#if defined(_WIN32)
    // Through a generic function type: FARPROC's own signature is not the entry's.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(m_Handle, name)));
#else
    return reinterpret_cast<Function>(dlsym(m_Handle, name));
#endif
  }

  // Answers true when nothing is loaded. The handle is cleared even after a failed unload, so the
  // destructor does not try again.
  bool Close() {
    if (m_Handle == nullptr) return true;
#if defined(_WIN32)
    const bool closed = FreeLibrary(m_Handle) != 0;
#else
    const bool closed = dlclose(m_Handle) == 0;
#endif
    m_Handle = nullptr;
    return closed;
  }

 private:
#if defined(_WIN32)
  HMODULE m_Handle = nullptr;
#else
  void* m_Handle = nullptr;
#endif
};

// The folder part of a path, with its separator.
std::string FolderOf(const std::string& path) {
  // "out/demo.ocd" gives "out/", and a bare "demo.ocd" gives an empty folder, so the missing file
  // is then looked for by its bare name.
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

// The most memory the process has held so far, in KiB.
unsigned long PeakMemoryKiB() {
#if defined(_WIN32)
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  // Answers 0 when the query fails.
  if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  // The peak working set is in bytes; dividing by 1024 gives KiB.
  return static_cast<unsigned long>(counters.PeakWorkingSetSize / 1024);
#else
  rusage usage{};
  // ru_maxrss is the peak resident size reported by getrusage. The function answers 0 when the
  // call fails.
  return getrusage(RUSAGE_SELF, &usage) == 0 ? static_cast<unsigned long>(usage.ru_maxrss) : 0;
#endif
}

// Loads and releases the program rounds times, as a host does all day: the peak memory
// before the first load, after the first round, half way and after the last. A leak
// grows the peak by a share of what one load takes (after round 1 minus before) every
// round, so the second half of the rounds raises it as much as the first; an allocator
// that settles raises it early and then no more.
int Repeat(const char* libraryPath, const char* program, const char* chip, long rounds) {
  // The library stays loaded across all rounds and is unloaded only at the end, or by the
  // destructor on an early return.
  Library library(libraryPath);
  if (!library.IsLoaded()) return 2;
  const auto load = library.Entry<PFN_LoadDBGInfoDB>("LoadDBGInfoDB");
  // std::atol answers 0 for text that is not a number, so such a ROUNDS value also ends with
  // status 2.
  if (load == nullptr || rounds < 1) return 2;
  // The rounding-up midpoint: 10 rounds give 5, 7 give 4, and 1 gives 1, when the first and middle
  // readings come from the same round.
  const long half = (rounds + 1) / 2;
  const unsigned long before = PeakMemoryKiB();
  unsigned long first = 0, middle = 0;
  for (long round = 1; round <= rounds; ++round) {
    I_DBGInfoDB* db = nullptr;
    // A failed round returns 1 at once, and the library object's destructor unloads the library.
    if (load(program, chip, &db) != DBGINFO_S_OK || db == nullptr) {
      std::fprintf(stderr, "dbginfo_host: round %ld did not load\n", round);
      return 1;
    }
    // Each database is released before the next load, so memory that is kept between rounds can
    // only come from the library itself.
    db->Release();
    if (round == 1) first = PeakMemoryKiB();
    if (round == half) middle = PeakMemoryKiB();
  }
  std::printf(
      "peak memory before loading: %lu KiB, after round 1: %lu KiB, after round %ld: %lu KiB, "
      "after round %ld: %lu KiB\n",
      before, first, half, middle, rounds, PeakMemoryKiB());
  // The exit status also reports whether the unload succeeded.
  return library.Close() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // With --repeat, the arguments are ROUNDS, then the library, then the program, then an optional
  // chip: five or six arguments in all.
  if (argc >= 5 && argc <= 6 && std::strcmp(argv[1], "--repeat") == 0)
    return Repeat(argv[3], argv[4], argc == 6 ? argv[5] : kDefaultChip, std::atol(argv[2]));
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr,
                 "usage: %s LIBRARY_PATH OCD_FILE [CHIP]\n"
                 "       %s --repeat ROUNDS LIBRARY_PATH OCD_FILE [CHIP]\n",
                 argv[0], argv[0]);
    return 2;
  }
#if defined(_WIN32)
  // A crash must end the process, not wait for someone to close a dialog.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
#endif
  // The program path and chip are shared by all four loads below.
  const char* program = argv[2];
  const char* chip = argc == 4 ? argv[3] : kDefaultChip;

  Library library(argv[1]);
  if (!library.IsLoaded()) return 2;
  // Prints only that the load worked, so the output does not depend on the library path.
  Print("library: loaded");  // its file name differs per platform
  const auto load = library.Entry<PFN_LoadDBGInfoDB>("LoadDBGInfoDB");
  // Both entry points are looked up before either is used. The run stops with status 2 if either
  // is absent.
  const auto load2 = library.Entry<PFN_LoadDBGInfoDB2>("LoadDBGInfoDB2");
  Print("entry LoadDBGInfoDB -> %s", load != nullptr ? "non-null" : "null");
  Print("entry LoadDBGInfoDB2 -> %s", load2 != nullptr ? "non-null" : "null");
  if (load == nullptr || load2 == nullptr) {
    std::fprintf(stderr, "dbginfo_host: the library lacks an entry point\n");
    return 2;
  }

  // The full walk, on a database loaded with a chip information record.
  uint32_t chipInfo[8] = {};
  // The record is all zeros apart from its eighth word, the one the library reads.
  chipInfo[7] = kChipInfoMemSpace;
  I_DBGInfoDB* db = nullptr;
  uint32_t status = load2(program, chip, &db, chipInfo);
  Print("LoadDBGInfoDB2(%s, %s, chip info 0x%" PRIx32 ") -> 0x%08" PRIx32 ", database %s",
        BaseName(program).c_str(), Quoted(chip).c_str(), kChipInfoMemSpace, status, Ptr(db));
  Expect(status == DBGINFO_S_OK && db != nullptr, "LoadDBGInfoDB2 loads the program");
  // The walk is nested one level under the load line. Release is printed after the block closes,
  // so that line returns to the top level.
  if (db != nullptr) {
    {
      Nested nested;
      WalkDatabase(db);
    }
    db->Release();
    Print("I_DBGInfoDB[7] Release()");
  }

  // The three-argument entry gives a database of its own.
  db = nullptr;
  // A second, independent database, of which only the slots and the file count are printed.
  status = load(program, chip, &db);
  Print("LoadDBGInfoDB(%s, %s) -> 0x%08" PRIx32 ", database %s", BaseName(program).c_str(),
        Quoted(chip).c_str(), status, Ptr(db));
  Expect(status == DBGINFO_S_OK && db != nullptr, "LoadDBGInfoDB loads the program");
  if (db != nullptr) {
    {
      Nested nested;
      const Tables t = WalkDatabaseSlots(db);
      if (t.files != nullptr) {
        uint32_t count = 0;
        for (const char* path = nullptr;
             count < kMaxWalk && t.files->GetFileName(count, &path) == DBGINFO_FOUND;)
          ++count;
        Print("I_SourceFileTable: %" PRIu32 " files", count);
      }
    }
    db->Release();
    Print("I_DBGInfoDB[7] Release()");
  }

  // A program without its object file: the load fails and hands out nothing.
  const std::string missing = FolderOf(program) + kMissingFileName;
  // Reset so the expectation can see whether the failed load wrote a database pointer.
  db = nullptr;
  status = load2(missing.c_str(), chip, &db, chipInfo);
  Print("LoadDBGInfoDB2(%s, %s, chip info 0x%" PRIx32 ") -> 0x%08" PRIx32 ", database %s",
        BaseName(missing.c_str()).c_str(), Quoted(chip).c_str(), kChipInfoMemSpace, status,
        Ptr(db));
  Expect(status == DBGINFO_E_FAIL && db == nullptr, "a missing file fails with 0x80004005");
  // db is still null from the failed load above, so a non-null value here can only come from this
  // call.
  status = load(missing.c_str(), chip, &db);
  Print("LoadDBGInfoDB(%s, %s) -> 0x%08" PRIx32 ", database %s", BaseName(missing.c_str()).c_str(),
        Quoted(chip).c_str(), status, Ptr(db));
  Expect(status == DBGINFO_E_FAIL && db == nullptr, "a missing file fails with 0x80004005");

  // Closed explicitly rather than by the destructor, so the unload result can be printed and
  // checked.
  const bool closed = library.Close();
  Print("library: %s", closed ? "unloaded" : "unload failed");
  Expect(closed, "the library unloads");

  // Every failed expectation has already been reported on stderr; this adds the total and sets
  // exit status 1.
  if (g_failures != 0) {
    std::fprintf(stderr, "dbginfo_host: %d expectation(s) failed\n", g_failures);
    return 1;
  }
  return 0;
}
