// ocdinfo dump --json: the whole database as one document in a stable order.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Records.h"
#include "DumpCommand.h"
#include "Session.h"

namespace {
using Json = nlohmann::ordered_json;

constexpr uint32_t kOpen = DBGINFO_OPEN_END;

std::string Dump(C_DBGInfoDB& db) {
  std::ostringstream out;
  WriteDatabaseJson(out, db);
  return out.str();
}

// The document is written piece by piece; it must read back as JSON and be laid out
// byte for byte as nlohmann::json lays out what it read.
Json ParsedLayoutChecked(const std::string& text) {
  const Json document = Json::parse(text);
  EXPECT_EQ(text, document.dump(1, ' ', false, Json::error_handler_t::replace) + "\n");
  return document;
}

C_Symbol* NewSymbol(const char* name, I_Type* type, uint32_t offset) {
  auto* symbol = new C_Symbol;
  symbol->m_Name = name;
  symbol->m_Type = type;
  symbol->m_StorageClass = DBGINFO_SC_ABSOLUTE;
  symbol->m_MemSpace = 0x10040000;
  symbol->m_AddressHigh = 1;
  symbol->m_AddressLow = offset;
  return symbol;
}

TEST(DatabaseJson, EveryTableInAStableOrder) {
  C_DBGInfoDB db;
  db.m_SourceFileTable.AddFile("/src/a.c");
  // Paths and names are bytes of the object file: this one is not UTF-8.
  db.m_SourceFileTable.AddFile("/src/caf\xE9.c");
  // Quotes, backslashes and control characters are escaped.
  db.m_SourceFileTable.AddFile("C:\\src\\\"odd\"\tname.c");

  db.m_SourceLineTable.NewSection(1, 0x100, 0x1FF);
  db.m_SourceLineTable.Insert(1, 10, 1, 0x100, 4, 0);
  db.m_SourceLineTable.Insert(0, 3, 1, 0x104, 2, 0);

  auto* uchar = new C_Type("char", nullptr, kTypeChar, DBGINFO_TYPE_UNSIGNED, 8);
  auto* sint = new C_Type("int", nullptr, kTypeInt, DBGINFO_TYPE_SIGNED, 16);
  auto* point = new C_Type("point", nullptr, kTypeStruct, 0, 24);
  point->AddField(NewField("x", sint, 0, 16));
  point->AddField(NewField("n", uchar, 0x2000, kStaticFieldBitCount));
  auto* pointer = new C_Type("point*", point, kTypePointer, 0, 32);
  for (C_Type* type : {uchar, sint, point, pointer}) db.m_TypeTable.Insert(type);
  C_Type stray("stray", nullptr, kTypeInt, 0, 16);  // in no table

  C_FunctionEntry* f =
      db.m_FunctionTable.AddFunction("draw", 1, 0x100, 1, 0x1FF, 1, 0x102, 1, 0x1FC, 10, 1, 6, 6);
  f->AddParameter("p", pointer);
  f->AddParameter("q", &stray);

  C_ScopeTable& scopes = db.m_ScopeTable;
  C_Scope* global = scopes.AddScope(0, 0, kOpen, kOpen, 0);
  global->InsertSymbol(NewSymbol("zeta", sint, 0x300));
  global->InsertSymbol(NewSymbol("alpha", uchar, 0x310));
  scopes.AddScope(1, 0x100, 1, 0x1FF, 1);
  scopes.AddScope(1, 0x120, 1, 0x13F, 1)->InsertSymbol(NewSymbol("i", sint, 0x120));
  scopes.EndScope(1, 0x13F);
  scopes.EndScope(1, 0x1FF);
  scopes.AddScope(2, 0, 2, 0xFF, 0);

  const Json got = ParsedLayoutChecked(Dump(db));
  const Json want = Json::parse(R"({
    "files": [{"index": 0, "path": "/src/a.c"}, {"index": 1, "path": "/src/caf\ufffd.c"},
              {"index": 2, "path": "C:\\src\\\"odd\"\tname.c"}],
    "lines": [{"bank": 1, "sections": [{"begin": 256, "end": 511, "records": [
      {"file": 1, "line": 10, "bank": 1, "offset": 256, "size": 4},
      {"file": 0, "line": 3, "bank": 1, "offset": 260, "size": 2}]}]}],
    "functions": [{"name": "draw", "begin": {"bank": 1, "offset": 256},
      "end": {"bank": 1, "offset": 511}, "body_begin": {"bank": 1, "offset": 258},
      "body_end": {"bank": 1, "offset": 508}, "line": 10, "file": 1, "local_size": 6,
      "frame_size": 6, "frame_flag": 0, "parameters": [
        {"name": "p", "type": "point*", "type_index": 3},
        {"name": "q", "type": "stray", "type_index": null}]}],
    "scopes": [
      {"begin": {"bank": 0, "offset": 0}, "end": {"bank": 0, "offset": 0}, "file": 0,
       "symbols": [], "children": []},
      {"begin": {"bank": 0, "offset": 0}, "end": {"bank": 4294967295, "offset": 4294967295},
       "file": 0, "symbols": [
         {"name": "alpha", "type": "unsigned char", "type_index": 0, "storage_class": 2,
          "memory_space": 268697600, "bank": 1, "offset": 784, "bit_offset": 0},
         {"name": "zeta", "type": "int", "type_index": 1, "storage_class": 2,
          "memory_space": 268697600, "bank": 1, "offset": 768, "bit_offset": 0}],
       "children": [
         {"begin": {"bank": 1, "offset": 256}, "end": {"bank": 1, "offset": 511}, "file": 1,
          "symbols": [], "children": [
            {"begin": {"bank": 1, "offset": 288}, "end": {"bank": 1, "offset": 319},
             "file": 1, "symbols": [
               {"name": "i", "type": "int", "type_index": 1, "storage_class": 2,
                "memory_space": 268697600, "bank": 1, "offset": 288, "bit_offset": 0}],
             "children": []}]},
         {"begin": {"bank": 2, "offset": 0}, "end": {"bank": 2, "offset": 255}, "file": 0,
          "symbols": [], "children": []}]}],
    "types": [
      {"index": 0, "name": "char", "kind": 3, "flags": 2, "size": 8, "base_index": null,
       "upper_bound": 0, "lower_bound": 0, "field_count": 0, "fields": []},
      {"index": 1, "name": "int", "kind": 4, "flags": 1, "size": 16, "base_index": null,
       "upper_bound": 0, "lower_bound": 0, "field_count": 0, "fields": []},
      {"index": 2, "name": "point", "kind": 16, "flags": 0, "size": 24, "base_index": null,
       "upper_bound": 0, "lower_bound": 0, "field_count": 2, "fields": [
         {"name": "x", "type": "int", "type_index": 1, "bit_offset": 0, "bit_count": 16,
          "static": false},
         {"name": "n", "type": "unsigned char", "type_index": 0, "bit_offset": 8192,
          "bit_count": 4294967295, "static": true}]},
      {"index": 3, "name": "point*", "kind": 14, "flags": 0, "size": 32, "base_index": 2,
       "upper_bound": 0, "lower_bound": 0, "field_count": 0, "fields": []}]
  })");
  EXPECT_EQ(got, want) << got.dump(1);
}

// A real load: the document agrees with the tables it came from.
TEST(DatabaseJson, LoadedFixture) {
  Database db = LoadDatabase(OCDINFO_FIXTURES "/lines-O0.ocd", "KX2A");
  ASSERT_TRUE(db);
  const Json got = ParsedLayoutChecked(Dump(*db));

  ASSERT_EQ(got["files"].size(), 4u);
  EXPECT_TRUE(got["files"][3]["path"].get<std::string>().ends_with("/src/lines/util.c"));
  std::size_t records = 0;
  for (const Json& bank : got["lines"])
    for (const Json& section : bank["sections"]) records += section["records"].size();
  EXPECT_EQ(records, db->m_SourceLineTable.RecordCount());
  // The root, then the global scope with the code sections inside it.
  ASSERT_EQ(got["scopes"].size(), 2u);
  EXPECT_EQ(got["scopes"][1]["children"].size(), 5u);
  // The built-ins: "void" is an array of the unsigned "char" before it.
  ASSERT_EQ(got["types"].size(), 11u);
  EXPECT_EQ(got["types"][2]["name"], "void");
  EXPECT_EQ(got["types"][2]["base_index"], 1);
  EXPECT_EQ(got["types"][2]["upper_bound"], 0xFFFFFF);
}

}  // namespace

namespace {
// Damaged input can nest scopes as deep as it has block records. The document keeps
// every scope but nests no deeper than a fixed number of levels, so writing it cannot
// exhaust the stack.
TEST(DatabaseJson, DeeplyNestedScopesAreKeptWithBoundedNesting) {
  constexpr int kScopes = 5000;
  C_DBGInfoDB db;
  for (int i = 0; i < kScopes; ++i) db.m_ScopeTable.BeginScope(1, static_cast<uint32_t>(i), 0);
  const Json document = ParsedLayoutChecked(Dump(db));

  int scopes = 0, deepestNesting = 0, deepestScope = 0;
  std::vector<std::pair<const Json*, int>> pending;
  for (const Json& top : document["scopes"]) pending.push_back({&top, 1});
  while (!pending.empty()) {
    const auto [scope, nesting] = pending.back();
    pending.pop_back();
    ++scopes;
    deepestNesting = std::max(deepestNesting, nesting);
    if (scope->contains("depth")) deepestScope = std::max(deepestScope, (*scope)["depth"].get<int>());
    for (const Json& child : (*scope)["children"]) pending.push_back({&child, nesting + 1});
  }
  EXPECT_EQ(scopes, kScopes + 1);  // and the root
  EXPECT_LE(deepestNesting, 65);
  EXPECT_EQ(deepestScope, kScopes - 1);  // the innermost one, below kScopes - 1 others
}
}  // namespace
