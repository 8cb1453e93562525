#include "DumpCommand.h"

#include <iostream>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <vector>

#include "Commands.h"
#include "SymbolCommands.h"
#include "TypePrinter.h"
#include "database/TypeField.h"

namespace {
// Writes a JSON document piece by piece as nlohmann::json's dump(1) lays it out: each
// member and element on a line of its own, one more blank of indent per level, empty
// containers as "[]" and "{}".
class JsonWriter {
 public:
  explicit JsonWriter(std::ostream& out) : m_Out(out) {}

  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }

  // The name of the member whose value comes next.
  void Key(const char* key) {
    Separate();
    m_Out << '"' << key << "\": ";
    m_AfterKey = true;
  }

  template <typename Integer>
  void Number(Integer value) {
    Separate();
    m_Out << +value;
  }
  void Bool(bool value) {
    Separate();
    m_Out << (value ? "true" : "false");
  }
  void Null() {
    Separate();
    m_Out << "null";
  }
  // Escaped as nlohmann::json escapes it; null for no text.
  void Text(const char* text) {
    if (text == nullptr) return Null();
    Separate();
    // Names are bytes of the object file, not necessarily UTF-8.
    m_Out << nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  void Text(const std::string& text) { Text(text.c_str()); }

  template <typename Integer>
  void Member(const char* key, Integer value) {
    Key(key);
    Number(value);
  }
  // {"bank": B, "offset": O}
  void Pair(const char* key, uint32_t bank, uint32_t offset) {
    Key(key);
    BeginObject();
    Member("bank", bank);
    Member("offset", offset);
    EndObject();
  }

 private:
  // Before a member or an element: the comma after the previous one, a new line and the
  // indent; a member's value follows its name directly.
  void Separate() {
    if (m_AfterKey) {
      m_AfterKey = false;
      return;
    }
    if (m_Levels.empty()) return;
    m_Out << (m_Levels.back() ? ",\n" : "\n");
    m_Levels.back() = true;
    Indent(m_Levels.size());
  }
  void Open(char bracket) {
    Separate();
    m_Out << bracket;
    m_Levels.push_back(false);
  }
  void Close(char bracket) {
    const bool filled = m_Levels.back();
    m_Levels.pop_back();
    if (filled) {
      m_Out << '\n';
      Indent(m_Levels.size());
    }
    m_Out << bracket;
  }
  void Indent(std::size_t depth) {
    for (std::size_t i = 0; i < depth; ++i) m_Out.put(' ');
  }

  std::ostream& m_Out;
  std::vector<bool> m_Levels;  // per open container: whether it holds anything yet
  bool m_AfterKey = false;
};

class DatabaseWriter {
 public:
  DatabaseWriter(std::ostream& out, C_DBGInfoDB& db)
      : m_Json(out), m_Db(db), m_TypeNames(db.m_TypeTable) {
    for (uint32_t i = 0; i < db.m_TypeTable.GetCount(); ++i)
      m_TypeIndex.emplace(db.m_TypeTable.GetType(i), i);
  }

  void Write() {
    m_Json.BeginObject();
    m_Json.Key("files");
    Files();
    m_Json.Key("lines");
    Lines();
    m_Json.Key("functions");
    Functions();
    m_Json.Key("scopes");
    Scopes();
    m_Json.Key("types");
    Types();
    m_Json.EndObject();
  }

 private:
  void TypeIndex(const char* key, I_Type* type) {
    m_Json.Key(key);
    const auto found = m_TypeIndex.find(type);
    if (found != m_TypeIndex.end())
      m_Json.Number(found->second);
    else
      m_Json.Null();
  }

  // The host's name of a type and its index in the table (null when it has none).
  void Type(I_Type* type) {
    m_Json.Key("type");
    m_Json.Text(TypeName(type, m_TypeNames));
    TypeIndex("type_index", type);
  }

  void Files() {
    m_Json.BeginArray();
    const char* const* names = m_Db.m_SourceFileTable.GetFileList();
    for (uint32_t i = 0; names[i] != nullptr; ++i) {
      m_Json.BeginObject();
      m_Json.Member("index", i);
      m_Json.Key("path");
      m_Json.Text(names[i]);
      m_Json.EndObject();
    }
    m_Json.EndArray();
  }

  void Lines() {
    m_Json.BeginArray();
    for (const auto& bank : m_Db.m_SourceLineTable.Banks()) {
      m_Json.BeginObject();
      m_Json.Member("bank", bank->m_Number);
      m_Json.Key("sections");
      m_Json.BeginArray();
      for (const auto& section : bank->m_Sections) {
        m_Json.BeginObject();
        m_Json.Member("begin", section->m_Begin);
        m_Json.Member("end", section->m_End);
        m_Json.Key("records");
        m_Json.BeginArray();
        for (const LineRecord* r : section->m_Records) {
          m_Json.BeginObject();
          m_Json.Member("file", r->fileIndex);
          m_Json.Member("line", r->line);
          m_Json.Member("bank", r->bank);
          m_Json.Member("offset", r->offset);
          m_Json.Member("size", r->size);
          m_Json.EndObject();
        }
        m_Json.EndArray();
        m_Json.EndObject();
      }
      m_Json.EndArray();
      m_Json.EndObject();
    }
    m_Json.EndArray();
  }

  void Functions() {
    m_Json.BeginArray();
    for (const auto& group : m_Db.m_FunctionTable.GetGroups()) {
      for (const C_FunctionEntry* f : group->m_Entries) {
        m_Json.BeginObject();
        m_Json.Key("name");
        m_Json.Text(f->m_Name);
        m_Json.Pair("begin", f->m_BeginBank, f->m_BeginOffset);
        m_Json.Pair("end", f->m_EndBank, f->m_EndOffset);
        m_Json.Pair("body_begin", f->m_BodyBeginBank, f->m_BodyBeginOffset);
        m_Json.Pair("body_end", f->m_BodyEndBank, f->m_BodyEndOffset);
        m_Json.Member("line", f->m_Line);
        m_Json.Member("file", f->m_FileIndex);
        m_Json.Member("local_size", f->m_LocalSize);
        m_Json.Member("frame_size", f->m_FrameSize);
        m_Json.Member("frame_flag", f->m_FrameFlag);
        m_Json.Key("parameters");
        m_Json.BeginArray();
        for (const C_FunctionEntry::Parameter& p : f->m_Parameters) {
          m_Json.BeginObject();
          m_Json.Key("name");
          m_Json.Text(p.name);
          Type(p.type);
          m_Json.EndObject();
        }
        m_Json.EndArray();
        m_Json.EndObject();
      }
    }
    m_Json.EndArray();
  }

  // A scope's members up to its "children", whose array is left open.
  void BeginScope(const C_Scope& scope) {
    m_Json.BeginObject();
    m_Json.Pair("begin", scope.m_Begin.bank, scope.m_Begin.offset);
    m_Json.Pair("end", scope.m_End.bank, scope.m_End.offset);
    m_Json.Member("file", scope.m_FileIndex);
    m_Json.Key("symbols");
    m_Json.BeginArray();
    for (const C_Symbol* s : SymbolsByName(scope)) {
      m_Json.BeginObject();
      m_Json.Key("name");
      m_Json.Text(s->m_Name);
      Type(s->m_Type);
      m_Json.Member("storage_class", s->m_StorageClass);
      m_Json.Member("memory_space", s->m_MemSpace);
      m_Json.Member("bank", s->m_AddressHigh);
      m_Json.Member("offset", s->m_AddressLow);
      m_Json.Member("bit_offset", s->m_BitOffset);
      m_Json.EndObject();
    }
    m_Json.EndArray();
    m_Json.Key("children");
    m_Json.BeginArray();
  }

  // Without recursion: sibling lists can be thousands long and damaged input nests
  // scopes as deep as it has block records. A scope at the first kMaxNesting levels is
  // written when the walk enters it, one below them when it leaves it (after everything
  // nested in it), into the children of its ancestor at the last level.
  void Scopes() {
    constexpr std::size_t kMaxNesting = 64;
    struct Open {
      const C_Scope* scope;
      const C_Scope* nextChild;
    };
    std::vector<Open> open;
    m_Json.BeginArray();
    for (const C_Scope* top = m_Db.m_ScopeTable.Root(); top != nullptr; top = top->m_NextSibling) {
      open.push_back({top, top->m_FirstChild});
      BeginScope(*top);
      while (!open.empty()) {
        if (const C_Scope* child = open.back().nextChild) {
          open.back().nextChild = child->m_NextSibling;
          open.push_back({child, child->m_FirstChild});
          if (open.size() <= kMaxNesting) BeginScope(*child);
          continue;
        }
        const C_Scope& done = *open.back().scope;
        open.pop_back();
        const std::size_t level = open.size();
        if (level >= kMaxNesting) {
          BeginScope(done);
          m_Json.EndArray();
          if (level > kMaxNesting) m_Json.Member("depth", level);
        } else {
          m_Json.EndArray();
        }
        m_Json.EndObject();
      }
    }
    m_Json.EndArray();
  }

  void Types() {
    m_Json.BeginArray();
    for (uint32_t i = 0; i < m_Db.m_TypeTable.GetCount(); ++i) {
      // Every record the table holds is a C_Type.
      auto& type = *static_cast<C_Type*>(m_Db.m_TypeTable.GetType(i));
      m_Json.BeginObject();
      m_Json.Member("index", i);
      m_Json.Key("name");
      m_Json.Text(type.m_Name);
      m_Json.Member("kind", type.m_Kind);
      m_Json.Member("flags", type.m_Flags);
      m_Json.Member("size", type.m_Size);
      TypeIndex("base_index", type.m_BaseType);
      m_Json.Member("upper_bound", type.m_UpperBound);
      m_Json.Member("lower_bound", type.m_LowerBound);
      m_Json.Member("field_count", type.m_FieldCount);
      m_Json.Key("fields");
      m_Json.BeginArray();
      for (const C_TypeField* f = type.m_FirstField; f != nullptr; f = f->next) {
        m_Json.BeginObject();
        m_Json.Key("name");
        m_Json.Text(f->name);
        Type(f->type);
        m_Json.Member("bit_offset", f->bitOffset);
        m_Json.Member("bit_count", f->bitCount);
        m_Json.Key("static");
        m_Json.Bool(f->bitCount == kStaticFieldBitCount);
        m_Json.EndObject();
      }
      m_Json.EndArray();
      m_Json.EndObject();
    }
    m_Json.EndArray();
  }

  JsonWriter m_Json;
  C_DBGInfoDB& m_Db;
  const TypeNames m_TypeNames;
  // Index of every record; a record inserted twice keeps its first index.
  std::unordered_map<const I_Type*, uint32_t> m_TypeIndex;
};
}  // namespace

void WriteDatabaseJson(std::ostream& out, C_DBGInfoDB& db) {
  DatabaseWriter(out, db).Write();
  out << '\n';
}

int RunDump(const Options& options) {
  Database db = LoadDatabase(options.file, options.chip);
  if (!db) return kExitLoadFailed;
  // The document is written through the C++ stream alone.
  std::ios::sync_with_stdio(false);
  WriteDatabaseJson(std::cout, *db);
  return kExitOk;
}
