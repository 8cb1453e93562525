#include "TestFiles.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "util/MessageReporter.h"

namespace ocdtest {

ScratchDir::ScratchDir() {
  std::random_device random;
  const auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = base / ("dbginfo-test-" + std::to_string(random()));
    if (std::filesystem::create_directory(candidate)) {
      m_Path = candidate.string();
      return;
    }
  }
  throw std::runtime_error("cannot make a scratch folder");
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(m_Path, ignored);
}

void WriteTextFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

CapturedMessages::CapturedMessages() : m_File(std::tmpfile()) {
  if (m_File == nullptr) throw std::runtime_error("cannot make a temporary file");
  SetMessageSink(m_File);
}

CapturedMessages::~CapturedMessages() {
  SetMessageSink(nullptr);
  std::fclose(m_File);
}

std::string CapturedMessages::Text() const {
  std::fflush(m_File);
  std::string text;
  std::rewind(m_File);
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, m_File)) > 0) text.append(buffer, got);
  std::fseek(m_File, 0, SEEK_END);
  return text;
}

}  // namespace ocdtest
