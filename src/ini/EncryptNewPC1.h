// Files enciphered with the PC1 cipher in the newer format: the magic "ZENC", records
// (the plain file's name, the string count, one record per header string, the end record
// with the data length), then the data as one enciphered stream. Every record header is
// four 16-bit words enciphered together: a check word that makes their sum 0 modulo 2^16,
// the type, and the low and high halves of the record's length. Files with the extension
// ".zif" that lack this header are read in the older format.
#ifndef DBGINFO_INI_ENCRYPTNEWPC1_H
#define DBGINFO_INI_ENCRYPTNEWPC1_H

#include "ini/EncryptPC1.h"

class C_EncryptNewPC1 : public C_EncryptPC1 {
 public:
  static constexpr char kMagic[4] = {'Z', 'E', 'N', 'C'};
  // The plain file's name is a file name with its extension; longer is refused.
  static constexpr std::size_t kMaxStoredName = 255;

  static constexpr uint16_t kRecordName = 256;
  static constexpr uint16_t kRecordEnd = 257;
  static constexpr uint16_t kRecordCount = 512;
  static constexpr uint16_t kRecordString = 513;

  explicit C_EncryptNewPC1(const CipherSettings& settings = CipherSettings::Process());

  bool IsEncrypted(const char* path, uint16_t* count, uint32_t* size) override;  // 1
  uint32_t DecryptFile(const char* source, char* destination, uint32_t destinationSize,
                       const char* password, I_EncryptProgress* progress) override;  // 4
  ~C_EncryptNewPC1() override;                                                       // 9
  bool ReadHeader(CipherFile& file) override;                                        // 10
  bool WriteHeader(CipherFile& file) override;                                       // 11
  bool WriteCount(CipherFile& file, uint16_t count) override;                        // 12
  bool WriteString(CipherFile& file, const std::string& text) override;              // 13
  // In the destination's folder (else the source's): the destination's file name with
  // its extension (else the stored one's), or without a file name the stored name.
  std::string MakeOutputPath(const std::string& source,
                             const std::string& destination) override;  // 14

  // With the same fall-back to the older format as DecryptFile.
  uint32_t DecryptToMemory(const char* source, const char* password,
                           std::string& plain) override;  // 15

 private:
  // Files with this extension may be in the older format.
  static bool MayBeOlderFormat(const char* path);
  bool ReadRecordHeader(CipherFile& file, uint16_t& type, uint32_t& length);
  bool WriteRecordHeader(CipherFile& file, uint16_t type, uint32_t length);

  C_EncryptPC1 m_Older;
};

#endif
