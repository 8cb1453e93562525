// Scratch files and captured output for tests.
#ifndef DBGINFO_TESTS_SUPPORT_TESTFILES_H
#define DBGINFO_TESTS_SUPPORT_TESTFILES_H

#include <cstdio>
#include <string>
#include <string_view>

namespace ocdtest {

// A fresh folder under the system's temporary folder, removed with the object.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& Path() const { return m_Path; }
  std::string File(const std::string& name) const { return m_Path + "/" + name; }

 private:
  std::string m_Path;
};

// Whole files in binary: written (replacing what was there) and read back; reading a
// missing file throws.
void WriteTextFile(const std::string& path, std::string_view bytes);
std::string ReadTextFile(const std::string& path);

// Collects what the library's message reporter writes while it lives.
class CapturedMessages {
 public:
  CapturedMessages();
  ~CapturedMessages();
  CapturedMessages(const CapturedMessages&) = delete;
  CapturedMessages& operator=(const CapturedMessages&) = delete;
  // Everything written so far.
  std::string Text() const;

 private:
  std::FILE* m_File;
};

}  // namespace ocdtest

#endif
