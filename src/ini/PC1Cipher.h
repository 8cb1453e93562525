// The PC1 stream cipher with a 128-bit key, as the file formats use it. It differs from
// the published cipher in two places: the key is a fixed 16-byte table with every byte
// XORed by the XOR of all password bytes, and when key bytes are assembled into words
// each byte counts as a signed 8-bit value. Per byte the published order holds: on
// encryption the key bytes take the plain byte before it is enciphered, on decryption
// after it is deciphered.
#ifndef DBGINFO_INI_PC1CIPHER_H
#define DBGINFO_INI_PC1CIPHER_H

#include <array>
#include <cstdint>
#include <string_view>

class PC1Cipher {
 public:
  using KeyTable = std::array<uint8_t, 16>;

  // Derives the key from table and password and clears the state: the start of every
  // buffer operation and of every file stream.
  void Start(const KeyTable& table, std::string_view password);

  uint8_t Encrypt(uint8_t plain);
  uint8_t Decrypt(uint8_t enciphered);

 private:
  // The keystream word of the next byte.
  uint16_t Assemble();
  uint16_t Code();
  void MixIntoKey(uint8_t plain);

  KeyTable m_Key{};
  std::array<uint16_t, 8> m_Words{};  // x1a0
  uint16_t m_Si = 0;
  uint16_t m_X1a2 = 0;
  uint8_t m_Index = 0;
};

#endif
