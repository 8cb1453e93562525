#include "ini/PC1Cipher.h"

#include <utility>

namespace {
constexpr uint32_t kMultiplierB = 0x4E35;
constexpr uint32_t kMultiplierC = 0x015A;

// A key byte as the assembly step takes it: signed, so 0x80 to 0xFF count below zero.
int32_t SignedKeyByte(uint8_t byte) { return static_cast<int8_t>(byte); }
}  // namespace

void PC1Cipher::Start(const KeyTable& table, std::string_view password) {
  uint8_t fold = 0;
  for (char c : password) fold = static_cast<uint8_t>(fold ^ static_cast<uint8_t>(c));
  for (std::size_t i = 0; i < m_Key.size(); ++i) m_Key[i] = static_cast<uint8_t>(table[i] ^ fold);
  m_Words.fill(0);
  m_Si = 0;
  m_X1a2 = 0;
  m_Index = 0;
}

// One round of the published code step on word m_Index; 16-bit arithmetic throughout.
uint16_t PC1Cipher::Code() {
  uint32_t dx = static_cast<uint16_t>(m_X1a2 + m_Index);
  uint32_t ax = m_Words[m_Index];
  uint32_t cx = kMultiplierC;
  const uint32_t bx = kMultiplierB;

  uint32_t si = ax;
  ax = m_Si;
  std::swap(ax, dx);
  if (ax != 0) ax = (ax * bx) & 0xFFFF;
  std::swap(ax, cx);
  if (ax != 0) {
    ax = (ax * si) & 0xFFFF;
    cx = (ax + cx) & 0xFFFF;
  }
  std::swap(ax, si);
  ax = (ax * bx) & 0xFFFF;
  dx = (cx + dx) & 0xFFFF;
  ax = (ax + 1) & 0xFFFF;

  m_Si = static_cast<uint16_t>(si);
  m_X1a2 = static_cast<uint16_t>(dx);
  m_Words[m_Index] = static_cast<uint16_t>(ax);
  ++m_Index;
  return static_cast<uint16_t>(ax ^ dx);
}

// Word w is key bytes 2w and 2w+1 chained by XOR to word w - 1 as the previous round
// left it.
uint16_t PC1Cipher::Assemble() {
  uint16_t inter = 0;
  for (std::size_t w = 0; w < m_Words.size(); ++w) {
    const auto pair =
        static_cast<uint16_t>(SignedKeyByte(m_Key[2 * w]) * 256 + SignedKeyByte(m_Key[2 * w + 1]));
    m_Words[w] = w == 0 ? pair : static_cast<uint16_t>(m_Words[w - 1] ^ pair);
    inter ^= Code();
  }
  m_Index = 0;
  return inter;
}

void PC1Cipher::MixIntoKey(uint8_t plain) {
  for (uint8_t& k : m_Key) k ^= plain;
}

uint8_t PC1Cipher::Encrypt(uint8_t plain) {
  const uint16_t inter = Assemble();
  MixIntoKey(plain);
  return static_cast<uint8_t>(plain ^ (inter >> 8) ^ (inter & 0xFF));
}

uint8_t PC1Cipher::Decrypt(uint8_t enciphered) {
  const uint16_t inter = Assemble();
  const auto plain = static_cast<uint8_t>(enciphered ^ (inter >> 8) ^ (inter & 0xFF));
  MixIntoKey(plain);
  return plain;
}
