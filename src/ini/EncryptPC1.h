// Files enciphered with the PC1 cipher in the older format: a masked count of header
// strings (the password list), the strings, then the data as one enciphered stream. The
// format has no validity test of its own: any file of two bytes or more whose strings
// read reads as one. The newer format (C_EncryptNewPC1) builds on this class.
#ifndef DBGINFO_INI_ENCRYPTPC1_H
#define DBGINFO_INI_ENCRYPTPC1_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ini/CipherFile.h"
#include "ini/CipherSettings.h"
#include "ini/Encrypt.h"
#include "ini/PC1Cipher.h"

class C_EncryptPC1 : public I_Encrypt {
 public:
  // Header strings longer than this are refused; readers hold one in 100 bytes.
  static constexpr std::size_t kMaxHeaderString = 99;

  explicit C_EncryptPC1(const CipherSettings& settings = CipherSettings::Process());
  C_EncryptPC1(const C_EncryptPC1&) = delete;
  C_EncryptPC1& operator=(const C_EncryptPC1&) = delete;

  void Release() override;                                                                  // 0
  bool IsEncrypted(const char* path, uint16_t* count, uint32_t* size) override;             // 1
  uint32_t GetHeaderStrings(const char* path, char* buffer, uint32_t bufferSize) override;  // 2
  uint32_t EncryptFile(const char* source, const char* destination, const char* password,
                       I_EncryptProgress* progress) override;  // 3
  uint32_t DecryptFile(const char* source, char* destination, uint32_t destinationSize,
                       const char* password, I_EncryptProgress* progress) override;           // 4
  void EncryptBuffer(const uint8_t* source, uint8_t* destination, uint32_t length) override;  // 5
  void DecryptBuffer(const uint8_t* source, uint8_t* destination, uint32_t length) override;  // 6
  // With an empty list the data is enciphered anew under the new password, which becomes
  // the only header string; otherwise the master password must be the first string.
  uint32_t AddPassword(const char* path, const char* master, const char* password) override;  // 7
  uint32_t RemovePassword(const char* path, const char* master,
                          const char* password) override;  // 8
  virtual ~C_EncryptPC1();                                 // 9
  // True when the header is valid; fills the header strings.
  virtual bool ReadHeader(CipherFile& file);                            // 10
  virtual bool WriteHeader(CipherFile& file);                           // 11
  virtual bool WriteCount(CipherFile& file, uint16_t count);            // 12
  virtual bool WriteString(CipherFile& file, const std::string& text);  // 13
  // The source with the extension ".zmd"; the destination is not used.
  virtual std::string MakeOutputPath(const std::string& source,
                                     const std::string& destination);  // 14

  // Added after the slots above: decrypts source into plain in memory, so nothing of it
  // touches the disk. Results as for DecryptFile.
  virtual uint32_t DecryptToMemory(const char* source, const char* password,
                                   std::string& plain);  // 15

  const std::vector<std::string>& HeaderStrings() const { return m_HeaderStrings; }
  const std::string& Name() const { return m_Name; }

 protected:
  bool ReadMasked(CipherFile& file, uint16_t& value);
  bool WriteMasked(CipherFile& file, uint16_t value);
  // A masked length and that many enciphered bytes; refused when longer than
  // kMaxHeaderString.
  bool ReadString(CipherFile& file, std::string& text);

  std::vector<std::string> m_HeaderStrings;
  // The source path on encryption, the output path after decryption; the newer format
  // also keeps the plain file's name from its header here.
  std::string m_Name;
  uint32_t m_DataLength = 0;

 private:
  // Receives the data piece by piece; may change the bytes. False when it fails.
  using Sink = std::function<bool(uint8_t* data, std::size_t length)>;
  enum class Pass { kEncipher, kDecipher, kCopy };

  // Reads the header and checks the password; on success m_Cipher is started for the data
  // and in stands at its first byte.
  uint32_t OpenForDecryption(CipherFile& in, const char* source, const char* password);
  // Runs the rest of in through m_Cipher (kCopy: unchanged) into sink: kEncryptOk,
  // kEncryptSourceUnreadable when reading fails, sinkFailure when the sink does.
  uint32_t Stream(CipherFile& in, Pass pass, I_EncryptProgress* progress, uint32_t sinkFailure,
                  const Sink& sink);
  // Writes the object's header and the rest of in to a new file beside path and puts it
  // in path's place. The data is copied as it stands, or, with newDataPassword, taken as
  // enciphered under the header password (as it is with an empty list) and enciphered
  // anew under newDataPassword.
  uint32_t RewriteInPlace(const std::string& path, CipherFile& in,
                          const char* newDataPassword = nullptr);

  // Key table, mask and the header password, fixed at construction.
  const CipherSettings m_Settings;
  PC1Cipher m_Cipher;
};

#endif
