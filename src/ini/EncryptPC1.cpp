#include "ini/EncryptPC1.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "util/FilePath.h"

namespace {
constexpr const char* kOutputExtension = ".zmd";
// Prefix of the work file that takes a file's place when its password list changes.
constexpr const char* kWorkFilePrefix = "Enc";
constexpr std::size_t kStreamChunk = 64 * 1024;

// Start, each whole percentage from 1 to 99 as it is reached, and 100 at the end.
class ProgressCounter {
 public:
  ProgressCounter(I_EncryptProgress* progress, uint64_t total)
      : m_Progress(progress), m_Total(total) {
    if (m_Progress == nullptr) return;
    m_Progress->Start();
    SetNext();
  }

  void Step() {
    if (++m_Done < m_Next) return;
    m_Reported = static_cast<uint32_t>(m_Done * 100 / m_Total);
    // 100 is told once, by Finish.
    if (m_Reported < 100) m_Progress->Percent(m_Reported);
    SetNext();
  }

  void Finish() {
    if (m_Progress != nullptr) m_Progress->Percent(100);
  }

 private:
  // The byte count at which the next whole percentage below 100 is reached.
  void SetNext() {
    const uint64_t next = m_Reported + 1;
    m_Next = m_Total == 0 || next >= 100 ? UINT64_MAX : (next * m_Total + 99) / 100;
  }

  I_EncryptProgress* m_Progress;
  uint64_t m_Total;
  uint64_t m_Done = 0;
  uint64_t m_Next = UINT64_MAX;
  uint32_t m_Reported = 0;
};

bool IsGiven(const char* password) { return password != nullptr && *password != '\0'; }
}  // namespace

C_EncryptPC1::C_EncryptPC1(const CipherSettings& settings) : m_Settings(settings) {}

C_EncryptPC1::~C_EncryptPC1() = default;

void C_EncryptPC1::Release() { delete this; }

void C_EncryptPC1::EncryptBuffer(const uint8_t* source, uint8_t* destination, uint32_t length) {
  m_Cipher.Start(m_Settings.keyTable, m_Settings.headerPassword);
  for (uint32_t i = 0; i < length; ++i) destination[i] = m_Cipher.Encrypt(source[i]);
}

void C_EncryptPC1::DecryptBuffer(const uint8_t* source, uint8_t* destination, uint32_t length) {
  m_Cipher.Start(m_Settings.keyTable, m_Settings.headerPassword);
  for (uint32_t i = 0; i < length; ++i) destination[i] = m_Cipher.Decrypt(source[i]);
}

// A 16-bit value v is stored as (NOT v) XOR mask, little-endian.
bool C_EncryptPC1::ReadMasked(CipherFile& file, uint16_t& value) {
  uint8_t bytes[2];
  if (!file.Read(bytes, sizeof bytes)) return false;
  const auto stored = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
  value = static_cast<uint16_t>(~(stored ^ m_Settings.mask));
  return true;
}

bool C_EncryptPC1::WriteMasked(CipherFile& file, uint16_t value) {
  const auto stored = static_cast<uint16_t>(~value ^ m_Settings.mask);
  const uint8_t bytes[2] = {static_cast<uint8_t>(stored), static_cast<uint8_t>(stored >> 8)};
  return file.Write(bytes, sizeof bytes);
}

bool C_EncryptPC1::ReadString(CipherFile& file, std::string& text) {
  uint16_t length = 0;
  if (!ReadMasked(file, length) || length > kMaxHeaderString) return false;
  uint8_t bytes[kMaxHeaderString];
  if (!file.Read(bytes, length)) return false;
  DecryptBuffer(bytes, bytes, length);
  text.assign(reinterpret_cast<const char*>(bytes), length);
  return true;
}

bool C_EncryptPC1::WriteString(CipherFile& file, const std::string& text) {
  if (text.size() > kMaxHeaderString) return false;
  uint8_t bytes[kMaxHeaderString];
  const auto length = static_cast<uint16_t>(text.size());
  EncryptBuffer(reinterpret_cast<const uint8_t*>(text.data()), bytes, length);
  return WriteMasked(file, length) && file.Write(bytes, length);
}

bool C_EncryptPC1::WriteCount(CipherFile& file, uint16_t count) { return WriteMasked(file, count); }

bool C_EncryptPC1::ReadHeader(CipherFile& file) {
  m_HeaderStrings.clear();
  uint16_t count = 0;
  if (!ReadMasked(file, count)) return false;
  // Each string is read before the next is believed: a huge count ends with the file.
  for (uint32_t i = 0; i < count; ++i) {
    std::string text;
    if (!ReadString(file, text)) return false;
    m_HeaderStrings.push_back(std::move(text));
  }
  return true;
}

bool C_EncryptPC1::WriteHeader(CipherFile& file) {
  if (m_HeaderStrings.size() > UINT16_MAX ||
      !WriteCount(file, static_cast<uint16_t>(m_HeaderStrings.size())))
    return false;
  for (const std::string& text : m_HeaderStrings)
    if (!WriteString(file, text)) return false;
  return true;
}

std::string C_EncryptPC1::MakeOutputPath(const std::string& source, const std::string&) {
  return FilePath::WithExtension(source, kOutputExtension);
}

bool C_EncryptPC1::IsEncrypted(const char* path, uint16_t* count, uint32_t* size) {
  CipherFile file;
  if (path == nullptr || !file.OpenRead(path) || !ReadHeader(file)) return false;
  uint32_t needed = 2;
  for (const std::string& text : m_HeaderStrings) needed += static_cast<uint32_t>(text.size()) + 1;
  if (count != nullptr) *count = static_cast<uint16_t>(m_HeaderStrings.size());
  if (size != nullptr) *size = needed;
  return true;
}

uint32_t C_EncryptPC1::GetHeaderStrings(const char* path, char* buffer, uint32_t bufferSize) {
  CipherFile file;
  if (path == nullptr || !file.OpenRead(path)) return kEncryptSourceUnreadable;
  if (!ReadHeader(file)) return kEncryptNotEncrypted;
  std::string packed;
  for (const std::string& text : m_HeaderStrings) packed.append(text).push_back('\0');
  packed.push_back('\0');
  if (m_HeaderStrings.empty()) packed.push_back('\0');
  if (buffer == nullptr || packed.size() > bufferSize) return kEncryptBufferTooSmall;
  std::memcpy(buffer, packed.data(), packed.size());
  return kEncryptOk;
}

uint32_t C_EncryptPC1::Stream(CipherFile& in, Pass pass, I_EncryptProgress* progress,
                              uint32_t sinkFailure, const Sink& sink) {
  ProgressCounter counter(progress, in.Remaining());
  std::vector<uint8_t> chunk(kStreamChunk);
  while (in.Remaining() > 0) {
    const std::size_t got = in.ReadSome(chunk.data(), chunk.size());
    if (got == 0) return kEncryptSourceUnreadable;
    for (std::size_t i = 0; i < got; ++i) {
      if (pass == Pass::kEncipher) chunk[i] = m_Cipher.Encrypt(chunk[i]);
      if (pass == Pass::kDecipher) chunk[i] = m_Cipher.Decrypt(chunk[i]);
      counter.Step();
    }
    if (!sink(chunk.data(), got)) return sinkFailure;
  }
  counter.Finish();
  return kEncryptOk;
}

uint32_t C_EncryptPC1::EncryptFile(const char* source, const char* destination,
                                   const char* password, I_EncryptProgress* progress) {
  CipherFile in;
  if (source == nullptr || !in.OpenRead(source)) return kEncryptSourceUnreadable;
  const std::string key = IsGiven(password) ? password : "";
  // A longer password would make a header that no reader accepts.
  if (key.size() > kMaxHeaderString) return kEncryptPasswordRefused;
  // Opening the source itself for writing would empty it before it is read.
  CipherFile out;
  if (destination == nullptr || platform::IsSameFile(source, destination) ||
      !out.OpenWrite(destination))
    return kEncryptOutputUnwritable;

  m_HeaderStrings.clear();
  if (!key.empty()) m_HeaderStrings.push_back(key);
  m_Name = source;
  m_DataLength = static_cast<uint32_t>(std::min<uint64_t>(in.Remaining(), UINT32_MAX));
  if (!WriteHeader(out)) return kEncryptOutputUnwritable;
  m_Cipher.Start(m_Settings.keyTable, key.empty() ? m_Settings.headerPassword : key);
  const uint32_t result =
      Stream(in, Pass::kEncipher, progress, kEncryptOutputUnwritable,
             [&](uint8_t* data, std::size_t length) { return out.Write(data, length); });
  if (result != kEncryptOk) return result;
  return out.Close() ? kEncryptOk : kEncryptOutputUnwritable;
}

uint32_t C_EncryptPC1::OpenForDecryption(CipherFile& in, const char* source, const char* password) {
  if (source == nullptr || !in.OpenRead(source)) return kEncryptSourceUnreadable;
  if (!ReadHeader(in)) return kEncryptNotEncrypted;
  // An empty list accepts any call; otherwise any listed password opens the data, which
  // is always enciphered under the first.
  if (!m_HeaderStrings.empty() &&
      (!IsGiven(password) || std::find(m_HeaderStrings.begin(), m_HeaderStrings.end(), password) ==
                                 m_HeaderStrings.end()))
    return kEncryptPasswordRefused;
  m_Cipher.Start(m_Settings.keyTable,
                 m_HeaderStrings.empty() ? m_Settings.headerPassword : m_HeaderStrings.front());
  return kEncryptOk;
}

uint32_t C_EncryptPC1::DecryptFile(const char* source, char* destination, uint32_t destinationSize,
                                   const char* password, I_EncryptProgress* progress) {
  CipherFile in;
  const uint32_t opened = OpenForDecryption(in, source, password);
  if (opened != kEncryptOk) return opened;
  const std::string output = MakeOutputPath(source, destination != nullptr ? destination : "");
  m_Name = output;
  if (destination != nullptr && output.size() >= destinationSize) return kEncryptBufferTooSmall;
  CipherFile out;
  if (platform::IsSameFile(source, output) || !out.OpenWrite(output))
    return kEncryptOutputUnwritable;
  const uint32_t result =
      Stream(in, Pass::kDecipher, progress, kEncryptOutputUnwritable,
             [&](uint8_t* data, std::size_t length) { return out.Write(data, length); });
  if (result != kEncryptOk) return result;
  if (!out.Close()) return kEncryptOutputUnwritable;
  if (destination != nullptr) std::memcpy(destination, output.c_str(), output.size() + 1);
  return kEncryptOk;
}

uint32_t C_EncryptPC1::DecryptToMemory(const char* source, const char* password,
                                       std::string& plain) {
  plain.clear();
  CipherFile in;
  const uint32_t opened = OpenForDecryption(in, source, password);
  if (opened != kEncryptOk) return opened;
  return Stream(in, Pass::kDecipher, nullptr, kEncryptOk, [&](uint8_t* data, std::size_t length) {
    plain.append(reinterpret_cast<const char*>(data), length);
    return true;
  });
}

uint32_t C_EncryptPC1::RewriteInPlace(const std::string& path, CipherFile& in,
                                      const char* newDataPassword) {
  const FilePath parts = FilePath::Split(path);
  const std::string folder = parts.drive + parts.dir;
  const std::string work =
      platform::MakeTemporaryFile(kWorkFilePrefix, folder.empty() ? "." : folder);
  if (work.empty()) return kEncryptTemporaryFile;
  CipherFile out;
  uint32_t result = out.OpenWrite(work) && WriteHeader(out) ? kEncryptOk : kEncryptTemporaryFile;
  if (result == kEncryptOk) {
    // Started only now: writing the header runs the cipher over its records.
    PC1Cipher reencipher;
    if (newDataPassword != nullptr) {
      m_Cipher.Start(m_Settings.keyTable, m_Settings.headerPassword);
      reencipher.Start(m_Settings.keyTable, newDataPassword);
    }
    result = Stream(in, newDataPassword != nullptr ? Pass::kDecipher : Pass::kCopy, nullptr,
                    kEncryptTemporaryFile, [&](uint8_t* data, std::size_t length) {
                      for (std::size_t i = 0; newDataPassword != nullptr && i < length; ++i)
                        data[i] = reencipher.Encrypt(data[i]);
                      return out.Write(data, length);
                    });
  }
  // Windows lets no file take the place of one that is still open.
  in.Close();
  if (!out.Close() && result == kEncryptOk) result = kEncryptTemporaryFile;
  if (result == kEncryptOk && !platform::RenameReplacing(work, path))
    result = kEncryptTemporaryFile;
  if (result != kEncryptOk) std::remove(work.c_str());
  return result;
}

uint32_t C_EncryptPC1::AddPassword(const char* path, const char* master, const char* password) {
  CipherFile in;
  if (path == nullptr || !in.OpenRead(path)) return kEncryptSourceUnreadable;
  if (!ReadHeader(in)) return kEncryptNotEncrypted;
  // An empty password cannot open anything, a longer one no reader accepts.
  if (!IsGiven(password) || std::strlen(password) > kMaxHeaderString)
    return kEncryptPasswordRefused;
  if (m_HeaderStrings.empty()) {
    // The data is deciphered and enciphered anew under the new password in one pass, so
    // no plain text reaches the disk.
    m_HeaderStrings.push_back(password);
    return RewriteInPlace(path, in, password);
  }
  if (!IsGiven(master) || m_HeaderStrings.front() != master) return kEncryptPasswordRefused;
  if (std::find(m_HeaderStrings.begin(), m_HeaderStrings.end(), password) != m_HeaderStrings.end())
    return kEncryptAlreadyListed;
  m_HeaderStrings.push_back(password);
  return RewriteInPlace(path, in);
}

uint32_t C_EncryptPC1::RemovePassword(const char* path, const char* master, const char* password) {
  CipherFile in;
  if (path == nullptr || !in.OpenRead(path)) return kEncryptSourceUnreadable;
  if (!ReadHeader(in)) return kEncryptNotEncrypted;
  if (m_HeaderStrings.empty()) return kEncryptOk;
  if (!IsGiven(master) || m_HeaderStrings.front() != master) return kEncryptPasswordRefused;
  // The first string enciphers the data: it cannot be removed.
  const auto found = password != nullptr
                         ? std::find(m_HeaderStrings.begin() + 1, m_HeaderStrings.end(), password)
                         : m_HeaderStrings.end();
  if (found == m_HeaderStrings.end()) return kEncryptPasswordNotListed;
  m_HeaderStrings.erase(found);
  return RewriteInPlace(path, in);
}
