/*
 * Extends C_EncryptPC1 with a header made of records: the magic, then 8-byte enciphered record
 * headers (check word, type, 32-bit length), each followed by its payload, up to an end record
 * whose length is the data length. ReadHeader and WriteHeader build that layout, and WriteCount
 * and WriteString put a record header in front of the base class's encoding. IsEncrypted,
 * DecryptFile and DecryptToMemory try this format first and fall back to m_Older only for paths
 * with the older format's extension.
 */
#include "ini/EncryptNewPC1.h"

#include <cstring>

#include "util/Ascii.h"
#include "util/FilePath.h"

namespace {
constexpr const char* kOlderFormatExtension = ".zif";
constexpr std::size_t kRecordHeaderSize = 8;
}  // namespace

C_EncryptNewPC1::C_EncryptNewPC1(const CipherSettings& settings)
    : C_EncryptPC1(settings), m_Older(settings) {}

C_EncryptNewPC1::~C_EncryptNewPC1() = default;

bool C_EncryptNewPC1::MayBeOlderFormat(const char* path) {
  // The extension is compared ignoring ASCII case, so ".ZIF" matches too.
  return path != nullptr &&
         EqualsIgnoringAsciiCase(FilePath::Split(path).ext, kOlderFormatExtension);
}

bool C_EncryptNewPC1::ReadRecordHeader(CipherFile& file, uint16_t& type, uint32_t& length) {
  uint8_t bytes[kRecordHeaderSize];
  if (!file.Read(bytes, sizeof bytes)) return false;
  // Deciphered in place. Each record header is enciphered on its own, matching WriteRecordHeader.
  DecryptBuffer(bytes, bytes, sizeof bytes);
  uint16_t words[4];
  uint16_t sum = 0;
  for (int i = 0; i < 4; ++i) {
    // Little-endian 16-bit words.
    words[i] = static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    sum = static_cast<uint16_t>(sum + words[i]);
  }
  type = words[1];
  length = words[2] | static_cast<uint32_t>(words[3]) << 16;
  // The header is valid only when all four words add up to 0 modulo 65536.
  return sum == 0;
}

bool C_EncryptNewPC1::WriteRecordHeader(CipherFile& file, uint16_t type, uint32_t length) {
  const auto low = static_cast<uint16_t>(length);
  const auto high = static_cast<uint16_t>(length >> 16);
  // Example: type 3 and length 0x00010002 give the words low 2 and high 1, and the check 0-3-2-1 =
  // 0xFFFA, so the four words add up to 0.
  const auto check = static_cast<uint16_t>(0u - type - low - high);
  const uint16_t words[4] = {check, type, low, high};
  uint8_t bytes[kRecordHeaderSize];
  for (int i = 0; i < 4; ++i) {
    bytes[2 * i] = static_cast<uint8_t>(words[i]);
    bytes[2 * i + 1] = static_cast<uint8_t>(words[i] >> 8);
  }
  EncryptBuffer(bytes, bytes, sizeof bytes);
  return file.Write(bytes, sizeof bytes);
}

bool C_EncryptNewPC1::ReadHeader(CipherFile& file) {
  m_HeaderStrings.clear();
  m_Name.clear();
  // Reset first, so a failed read leaves nothing from an earlier file.
  m_DataLength = 0;
  char magic[sizeof kMagic];
  if (!file.Read(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0)
    return false;
  for (;;) {
    uint16_t type = 0;
    uint32_t length = 0;
    if (!ReadRecordHeader(file, type, length)) return false;
    switch (type) {
      case kRecordEnd:
        // The end record's length is the length of the data after the header; it has no payload of
        // its own.
        m_DataLength = length;
        return true;
      case kRecordName: {
        uint8_t name[kMaxStoredName];
        // A length above the fixed buffer is refused before any bytes are read into it.
        if (length > sizeof name || !file.Read(name, length)) return false;
        DecryptBuffer(name, name, length);
        m_Name.assign(reinterpret_cast<const char*>(name), length);
        break;
      }
      case kRecordCount: {
        // The string records themselves make the list; the count only has to be there.
        uint16_t count = 0;
        // The count's payload must be exactly the 2 bytes a 16-bit count takes.
        if (length != 2 || !ReadMasked(file, count)) return false;
        break;
      }
      case kRecordString: {
        std::string text;
        // At most UINT16_MAX strings fit the 16-bit count, and the record length must be the text
        // size plus 2, as WriteString writes it.
        if (m_HeaderStrings.size() == UINT16_MAX || !ReadString(file, text) ||
            text.size() + 2 != length)
          return false;
        m_HeaderStrings.push_back(std::move(text));
        break;
      }
      default:
        // Unknown record types are skipped by their length, and Skip's bounds check makes a length
        // past the end fail the header.
        if (!file.Skip(length)) return false;
        break;
    }
  }
}

bool C_EncryptNewPC1::WriteCount(CipherFile& file, uint16_t count) {
  return WriteRecordHeader(file, kRecordCount, 2) && C_EncryptPC1::WriteCount(file, count);
}

bool C_EncryptNewPC1::WriteString(CipherFile& file, const std::string& text) {
  // An over-long string is refused before anything is written, so no record header is left without
  // its payload.
  return text.size() <= kMaxHeaderString &&
         WriteRecordHeader(file, kRecordString, static_cast<uint32_t>(text.size()) + 2) &&
         C_EncryptPC1::WriteString(file, text);
}

bool C_EncryptNewPC1::WriteHeader(CipherFile& file) {
  const FilePath parts = FilePath::Split(m_Name);
  // Only the name and extension are stored; any drive and folder are dropped.
  const std::string name = parts.name + parts.ext;
  if (name.size() > kMaxStoredName) return false;
  uint8_t enciphered[kMaxStoredName];
  EncryptBuffer(reinterpret_cast<const uint8_t*>(name.data()), enciphered,
                static_cast<uint32_t>(name.size()));
  // Record order: magic, name, the base class's header fields, then the end record with the data
  // length.
  return file.Write(kMagic, sizeof kMagic) &&
         WriteRecordHeader(file, kRecordName, static_cast<uint32_t>(name.size())) &&
         file.Write(enciphered, name.size()) && C_EncryptPC1::WriteHeader(file) &&
         WriteRecordHeader(file, kRecordEnd, m_DataLength);
}

std::string C_EncryptNewPC1::MakeOutputPath(const std::string& source,
                                            const std::string& destination) {
  const FilePath wanted = FilePath::Split(destination);
  const FilePath from = FilePath::Split(source);
  const FilePath stored = FilePath::Split(m_Name);
  // The folder is the destination's, else the source's. The name comes from the destination, else
  // the stored name; the extension comes from the destination when it has one, else from the
  // stored name.
  std::string path = wanted.drive + wanted.dir;
  if (path.empty()) path = from.drive + from.dir;
  if (wanted.name.empty()) return path + stored.name + stored.ext;
  return path + wanted.name + (wanted.ext.empty() ? stored.ext : wanted.ext);
}

bool C_EncryptNewPC1::IsEncrypted(const char* path, uint16_t* count, uint32_t* size) {
  if (C_EncryptPC1::IsEncrypted(path, count, size)) return true;
  return MayBeOlderFormat(path) && m_Older.IsEncrypted(path, count, size);
}

uint32_t C_EncryptNewPC1::DecryptFile(const char* source, char* destination,
                                      uint32_t destinationSize, const char* password,
                                      I_EncryptProgress* progress) {
  const uint32_t result =
      C_EncryptPC1::DecryptFile(source, destination, destinationSize, password, progress);
  // Only kEncryptNotEncrypted falls through to the older format. Every other result of this format
  // is returned as it is, and other extensions never reach the older reader.
  if (result != kEncryptNotEncrypted || !MayBeOlderFormat(source)) return result;
  return m_Older.DecryptFile(source, destination, destinationSize, password, progress);
}

uint32_t C_EncryptNewPC1::DecryptToMemory(const char* source, const char* password,
                                          std::string& plain) {
  const uint32_t result = C_EncryptPC1::DecryptToMemory(source, password, plain);
  // Same fallback as DecryptFile, but into memory.
  if (result != kEncryptNotEncrypted || !MayBeOlderFormat(source)) return result;
  return m_Older.DecryptToMemory(source, password, plain);
}
