// Files in INI syntax: "[section]" headers, "key = value" lines, comments after a
// semicolon. Read whole (files stored encrypted are deciphered in memory), queried,
// changed and written back. Section names are exact; keys are compared without regard to
// ASCII case. Operations are called by their position in the virtual table: never
// reorder, never insert.
#ifndef DBGINFO_INI_CUINIFILE_H
#define DBGINFO_INI_CUINIFILE_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ini/IniSymbolTab.h"
#include "ini/MessageHandler.h"

// Check kinds of a lookup: 0 takes the value as it stands; the others take it as a path
// beside the INI file, which kinds 5 and 6 require to be an existing file or directory.
enum IniCheck : uint32_t {
  kIniCheckNone = 0,
  kIniCheckFile = 5,
  kIniCheckDirectory = 6,
};

// The last error of a lookup.
enum IniError : uint32_t {
  kIniNoError = 0,
  kIniNoSection = 1,
  kIniNoKey = 2,
  kIniNotAFile = 3,
  kIniNotADirectory = 4,
};

using IniStringList = std::vector<std::string>;

class I_CUIniFile {
 public:
  virtual const char* GetIniPath() = 0;  // 0
  // The value, held until the next call, or null when not found.
  virtual const char* GetString(const char* section, const char* key, uint32_t check,
                                uint32_t reportMode) = 0;  // 1
  // The values of prefix1, prefix2, ... up to the first missing one; null when none.
  virtual const IniStringList* GetStringList(const char* section, const char* prefix,
                                             uint32_t check, uint32_t reportMode) = 0;  // 2
  virtual int32_t GetInt(const char* section, const char* key, int32_t fallback) = 0;   // 3
  virtual double GetDouble(const char* section, const char* key, double fallback) = 0;  // 4
  // 1 when stored; 0 when the section or key is missing and create is 0. With
  // relativeToFile the value is stored as its path relative to the INI file's folder
  // followed by "," and the value as given.
  virtual uint32_t SetString(const char* section, const char* key, const char* value,
                             uint32_t create, uint32_t relativeToFile, uint32_t unused) = 0;  // 5
  // Stores the items as prefix1, prefix2, ... and deletes the keys after them.
  virtual uint32_t SetStringList(const char* section, const char* prefix, const IniStringList& list,
                                 uint32_t create, uint32_t relativeToFile,
                                 uint32_t unused) = 0;  // 6
  virtual uint32_t SetInt(const char* section, const char* key, int32_t value,
                          uint32_t create) = 0;  // 7
  virtual uint32_t SetDouble(const char* section, const char* key, double value,
                             uint32_t create) = 0;        // 8
  virtual uint32_t GetLastError() = 0;                    // 9
  virtual const char* GetErrorText() = 0;                 // 10
  virtual uint32_t GetSectionCount() = 0;                 // 11
  virtual const char* GetSectionName(int32_t index) = 0;  // 12
  // 1 when the key existed; its value is then absent.
  virtual uint32_t DeleteKey(const char* section, const char* key) = 0;  // 13
  virtual uint32_t DeleteSection(const char* section) = 0;               // 14
  // The key of the n-th record in the section's table order, or null.
  virtual const char* GetKeyName(const char* section, int32_t n) = 0;  // 15
  // The section's position, or -1.
  virtual int32_t FindSection(const char* section) = 0;  // 16
  virtual void Release() = 0;                            // 17

 protected:
  ~I_CUIniFile() = default;
};

class C_CUIniFile : public I_CUIniFile {
 public:
  C_CUIniFile() = default;
  explicit C_CUIniFile(const std::string& path) : m_Path(path) {}
  C_CUIniFile(const C_CUIniFile&) = delete;
  C_CUIniFile& operator=(const C_CUIniFile&) = delete;

  const char* GetIniPath() override;
  const char* GetString(const char* section, const char* key, uint32_t check,
                        uint32_t reportMode) override;
  const IniStringList* GetStringList(const char* section, const char* prefix, uint32_t check,
                                     uint32_t reportMode) override;
  int32_t GetInt(const char* section, const char* key, int32_t fallback) override;
  double GetDouble(const char* section, const char* key, double fallback) override;
  uint32_t SetString(const char* section, const char* key, const char* value, uint32_t create,
                     uint32_t relativeToFile, uint32_t unused) override;
  uint32_t SetStringList(const char* section, const char* prefix, const IniStringList& list,
                         uint32_t create, uint32_t relativeToFile, uint32_t unused) override;
  uint32_t SetInt(const char* section, const char* key, int32_t value, uint32_t create) override;
  uint32_t SetDouble(const char* section, const char* key, double value, uint32_t create) override;
  uint32_t GetLastError() override;
  const char* GetErrorText() override;
  uint32_t GetSectionCount() override;
  const char* GetSectionName(int32_t index) override;
  uint32_t DeleteKey(const char* section, const char* key) override;
  uint32_t DeleteSection(const char* section) override;
  const char* GetKeyName(const char* section, int32_t n) override;
  int32_t FindSection(const char* section) override;
  void Release() override;
  virtual ~C_CUIniFile();                     // 18
  virtual void SetIniPath(const char* path);  // 19
  // Reads the file at the path; a second load adds to what is there.
  virtual bool Load();  // 20
  // Reads path without changing the stored path.
  virtual bool LoadFrom(const char* path);  // 21
  // Writes every section to the path; refused for a file read through decryption.
  virtual bool Save();  // 22

  // 1 with the value in out when found, else 0 with out empty; sets the last error.
  uint32_t ReadValue(const char* section, const char* key, std::string& out, uint32_t check,
                     uint32_t reportMode);
  // The position of the section, made empty at the end of the list when missing.
  int32_t AddSection(const std::string& name);
  // Reads INI text as Load reads a file's.
  void LoadText(std::string_view text);

 private:
  struct Section {
    std::string name;
    C_IniSymbolTab keys;
    int32_t index = 0;
  };

  // The section's key record by the section's position; sets the last error.
  IniKeyRecord* FindKeyAt(int32_t sectionIndex, const char* key);
  void ParseLine(std::string_view line, Section*& current);
  // The INI file's folder with its trailing separator; empty for a bare file name.
  std::string Folder() const;
  // A value taken as a path: rooted as it stands, else beside the INI file.
  std::string ResolvePath(const std::string& value) const;
  void SetError(uint32_t code, const std::string& section, const std::string& key = std::string(),
                const std::string& value = std::string());

  std::string m_Path;
  std::vector<std::unique_ptr<Section>> m_Sections;
  // Byte-wise ordered: section names are exact.
  std::map<std::string, Section*> m_SectionIndex;
  uint32_t m_LastError = kIniNoError;
  std::string m_ErrorText;
  std::string m_ErrorSection;
  std::string m_ErrorKey;
  std::string m_ErrorValue;
  std::string m_Value;
  IniStringList m_List;
  // Set once the file was read through decryption: its plain text must not be saved.
  bool m_Decrypted = false;
};

#endif
