// Scratch files and captured output for tests.
#ifndef DBGINFO_TESTS_SUPPORT_TESTFILES_H
#define DBGINFO_TESTS_SUPPORT_TESTFILES_H

#include <cstdio>
#include <string>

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

// Writes text to path as it stands (no newline translation); throws when it cannot.
void WriteTextFile(const std::string& path, const std::string& text);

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
