// The file cipher's interface: whole-file encryption and decryption, the header's
// password list, and the cipher over buffers. Operations are called by their position in
// the virtual table: never reorder, never insert.
#ifndef DBGINFO_INI_ENCRYPT_H
#define DBGINFO_INI_ENCRYPT_H

#include <cstdint>

// Results of the file operations.
enum EncryptResult : uint32_t {
  kEncryptOk = 0,
  kEncryptSourceUnreadable = 1,  // the source cannot be opened
  kEncryptAlreadyListed = 1,     // AddPassword: the new password is in the list already
  kEncryptOutputUnwritable = 2,  // the output cannot be opened (or is the source itself)
  kEncryptTemporaryFile = 3,     // the work file beside the target cannot be made
  kEncryptPasswordRefused = 4,
  kEncryptPasswordNotListed = 5,  // RemovePassword: not among the strings after the first
  kEncryptNotEncrypted = 6,       // no valid header of the format
  kEncryptBufferTooSmall = 7,     // the caller's buffer cannot hold the answer
};

// Told the start of a stream, then each whole percentage as it is reached, then 100.
class I_EncryptProgress {
 public:
  virtual void Start() = 0;
  virtual void Percent(uint32_t percent) = 0;

 protected:
  ~I_EncryptProgress() = default;
};

class I_Encrypt {
 public:
  // Destroys the object.
  virtual void Release() = 0;  // 0
  // True when the file has a valid header: count receives the number of header strings,
  // size the bytes GetHeaderStrings needs (each string with its zero byte, plus 2).
  // A file that cannot be opened is not encrypted. Either out-pointer may be null.
  virtual bool IsEncrypted(const char* path, uint16_t* count, uint32_t* size) = 0;  // 1
  // The header strings one after another, each with its zero byte, and one more zero byte
  // (two when there are none).
  virtual uint32_t GetHeaderStrings(const char* path, char* buffer, uint32_t bufferSize) = 0;  // 2
  // Encrypts source into destination under password (null or empty: none).
  virtual uint32_t EncryptFile(const char* source, const char* destination, const char* password,
                               I_EncryptProgress* progress) = 0;  // 3
  // Decrypts source; destination holds the wished output (a folder, a file or nothing) and
  // receives the output path on success.
  virtual uint32_t DecryptFile(const char* source, char* destination, uint32_t destinationSize,
                               const char* password, I_EncryptProgress* progress) = 0;  // 4
  // The cipher with the header password, fresh for every call.
  virtual void EncryptBuffer(const uint8_t* source, uint8_t* destination,
                             uint32_t length) = 0;  // 5
  virtual void DecryptBuffer(const uint8_t* source, uint8_t* destination,
                             uint32_t length) = 0;  // 6
  virtual uint32_t AddPassword(const char* path, const char* master,
                               const char* password) = 0;  // 7
  virtual uint32_t RemovePassword(const char* path, const char* master,
                                  const char* password) = 0;  // 8

 protected:
  ~I_Encrypt() = default;
};

#endif
