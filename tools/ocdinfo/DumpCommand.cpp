#include "DumpCommand.h"

#include <algorithm>
#include <iostream>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Commands.h"
#include "SymbolCommands.h"
#include "TypePrinter.h"
#include "database/TypeField.h"

namespace {
using Json = nlohmann::ordered_json;

Json Pair(uint32_t bank, uint32_t offset) { return Json{{"bank", bank}, {"offset", offset}}; }

Json Text(const char* text) { return text != nullptr ? Json(text) : Json(nullptr); }

class DatabaseWriter {
 public:
  explicit DatabaseWriter(C_DBGInfoDB& db) : m_Db(db), m_TypeNames(db.m_TypeTable) {
    for (uint32_t i = 0; i < db.m_TypeTable.GetCount(); ++i)
      m_TypeIndex.emplace(db.m_TypeTable.GetType(i), i);
  }

  Json Write() {
    Json out;
    out["files"] = Files();
    out["lines"] = Lines();
    out["functions"] = Functions();
    out["scopes"] = Scopes();
    out["types"] = Types();
    return out;
  }

 private:
  // The host's name of a type and its index in the table (null when it has none).
  void AddType(Json& object, I_Type* type) const {
    object["type"] = TypeName(type, m_TypeNames);
    const auto found = m_TypeIndex.find(type);
    object["type_index"] = found != m_TypeIndex.end() ? Json(found->second) : Json(nullptr);
  }

  Json Files() const {
    Json files = Json::array();
    const char* const* names = m_Db.m_SourceFileTable.GetFileList();
    for (uint32_t i = 0; names[i] != nullptr; ++i)
      files.push_back({{"index", i}, {"path", names[i]}});
    return files;
  }

  Json Lines() const {
    Json banks = Json::array();
    for (const auto& bank : m_Db.m_SourceLineTable.Banks()) {
      Json sections = Json::array();
      for (const auto& section : bank->m_Sections) {
        Json records = Json::array();
        for (const LineRecord* r : section->m_Records)
          records.push_back({{"file", r->fileIndex},
                             {"line", r->line},
                             {"bank", r->bank},
                             {"offset", r->offset},
                             {"size", r->size}});
        sections.push_back(
            {{"begin", section->m_Begin}, {"end", section->m_End}, {"records", records}});
      }
      banks.push_back({{"bank", bank->m_Number}, {"sections", sections}});
    }
    return banks;
  }

  Json Functions() const {
    Json functions = Json::array();
    for (const auto& group : m_Db.m_FunctionTable.GetGroups()) {
      for (const C_FunctionEntry* f : group->m_Entries) {
        Json parameters = Json::array();
        for (const C_FunctionEntry::Parameter& p : f->m_Parameters) {
          Json parameter{{"name", Text(p.name)}};
          AddType(parameter, p.type);
          parameters.push_back(std::move(parameter));
        }
        functions.push_back({{"name", Text(f->m_Name)},
                             {"begin", Pair(f->m_BeginBank, f->m_BeginOffset)},
                             {"end", Pair(f->m_EndBank, f->m_EndOffset)},
                             {"body_begin", Pair(f->m_BodyBeginBank, f->m_BodyBeginOffset)},
                             {"body_end", Pair(f->m_BodyEndBank, f->m_BodyEndOffset)},
                             {"line", f->m_Line},
                             {"file", f->m_FileIndex},
                             {"local_size", f->m_LocalSize},
                             {"frame_size", f->m_FrameSize},
                             {"frame_flag", f->m_FrameFlag},
                             {"parameters", std::move(parameters)}});
      }
    }
    return functions;
  }

  Json Scope(const C_Scope& scope) const {
    Json symbols = Json::array();
    for (const C_Symbol* s : SymbolsByName(scope)) {
      Json symbol{{"name", Text(s->m_Name)}};
      AddType(symbol, s->m_Type);
      symbol["storage_class"] = s->m_StorageClass;
      symbol["memory_space"] = s->m_MemSpace;
      symbol["bank"] = s->m_AddressHigh;
      symbol["offset"] = s->m_AddressLow;
      symbol["bit_offset"] = s->m_BitOffset;
      symbols.push_back(std::move(symbol));
    }
    return {{"begin", Pair(scope.m_Begin.bank, scope.m_Begin.offset)},
            {"end", Pair(scope.m_End.bank, scope.m_End.offset)},
            {"file", scope.m_FileIndex},
            {"symbols", std::move(symbols)},
            {"children", Json::array()}};
  }

  // Built without recursion: sibling lists can be thousands long. A scope's object is
  // complete when its last child is, and then moves into its parent's children. Damaged
  // input can nest scopes as deep as it has block records, and writing a document nests
  // as deep as it does: below kMaxNesting levels, completed scopes go into the children
  // of their ancestor at the last level instead, with their true "depth".
  Json Scopes() const {
    constexpr std::size_t kMaxNesting = 64;
    struct Open {
      const C_Scope* nextChild;
      Json object;
    };
    Json forest = Json::array();
    std::vector<Open> open;
    for (const C_Scope* top = m_Db.m_ScopeTable.Root(); top != nullptr; top = top->m_NextSibling) {
      open.push_back({top->m_FirstChild, Scope(*top)});
      while (!open.empty()) {
        if (const C_Scope* child = open.back().nextChild) {
          open.back().nextChild = child->m_NextSibling;
          open.push_back({child->m_FirstChild, Scope(*child)});
          continue;
        }
        Json done = std::move(open.back().object);
        open.pop_back();
        if (open.size() > kMaxNesting) done["depth"] = open.size();
        (open.empty() ? forest : open[std::min(open.size(), kMaxNesting) - 1].object["children"])
            .push_back(std::move(done));
      }
    }
    return forest;
  }

  Json Types() const {
    Json types = Json::array();
    for (uint32_t i = 0; i < m_Db.m_TypeTable.GetCount(); ++i) {
      // Every record the table holds is a C_Type.
      auto& type = *static_cast<C_Type*>(m_Db.m_TypeTable.GetType(i));
      Json fields = Json::array();
      for (const C_TypeField* f = type.m_FirstField; f != nullptr; f = f->next) {
        Json field{{"name", Text(f->name)}};
        AddType(field, f->type);
        field["bit_offset"] = f->bitOffset;
        field["bit_count"] = f->bitCount;
        field["static"] = f->bitCount == kStaticFieldBitCount;
        fields.push_back(std::move(field));
      }
      Json entry{{"index", i},
                 {"name", Text(type.m_Name)},
                 {"kind", type.m_Kind},
                 {"flags", type.m_Flags},
                 {"size", type.m_Size}};
      const auto base = m_TypeIndex.find(type.m_BaseType);
      entry["base_index"] = base != m_TypeIndex.end() ? Json(base->second) : Json(nullptr);
      entry["upper_bound"] = type.m_UpperBound;
      entry["lower_bound"] = type.m_LowerBound;
      entry["field_count"] = type.m_FieldCount;
      entry["fields"] = std::move(fields);
      types.push_back(std::move(entry));
    }
    return types;
  }

  C_DBGInfoDB& m_Db;
  const TypeNames m_TypeNames;
  // Index of every record; a record inserted twice keeps its first index.
  std::unordered_map<const I_Type*, uint32_t> m_TypeIndex;
};
}  // namespace

std::string DatabaseJson(C_DBGInfoDB& db) {
  // Names are bytes of the object file, not necessarily UTF-8.
  return DatabaseWriter(db).Write().dump(1, ' ', false, Json::error_handler_t::replace);
}

int RunDump(const Options& options) {
  Database db = LoadDatabase(options.file, options.chip);
  if (!db) return kExitLoadFailed;
  std::cout << DatabaseJson(*db) << '\n';
  return kExitOk;
}
