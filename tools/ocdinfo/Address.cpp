/*
 * Converts target addresses between text and bank/offset pairs. ParseHex and Trim are the building
 * blocks. ParseAddress and ParseRange accept either one flat 32-bit number or colon- or
 * dash-separated hex halves. The Format functions write the reverse way, into small char buffers
 * or a fixed template string.
 */
#include "Address.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <string_view>

namespace {
// Up to 16 hex digits, after an optional "0x"; nothing else.
std::optional<uint64_t> ParseHex(std::string_view digits) {
  // The prefix is stripped only when a digit may follow, so a bare "0x" keeps its x and then fails
  // in from_chars.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
    digits.remove_prefix(2);
  // At most 16 digits, so any value accepted fits uint64_t; longer text is refused before parsing.
  if (digits.empty() || digits.size() > 16) return std::nullopt;
  uint64_t value = 0;
  const char* const end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, value, 16);
  // Requiring stop == end rejects trailing text, so "12g" or "0x" gives nullopt rather than a
  // partial number.
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}
}  // namespace

std::optional<TargetAddress> ParseAddress(std::string_view input) {
  const std::string_view text = Trim(input);
  // A colon selects the bank:offset form: "1:2000" gives bank 1, offset 0x2000. A second colon
  // leaves it in the offset part, whose parse then fails.
  const std::size_t colon = text.find(':');
  if (colon != std::string_view::npos) {
    const auto bank = ParseHex(text.substr(0, colon));
    const auto offset = ParseHex(text.substr(colon + 1));
    if (!bank || !offset || *bank > UINT32_MAX || *offset > UINT32_MAX) return std::nullopt;
    return TargetAddress{static_cast<uint32_t>(*bank), static_cast<uint32_t>(*offset)};
  }
  const auto value = ParseHex(text);
  if (!value || *value > UINT32_MAX) return std::nullopt;
  // The flat form splits at bit 16: 0x12000 gives bank 1, offset 0x2000.
  return TargetAddress{static_cast<uint32_t>(*value >> 16), static_cast<uint32_t>(*value & 0xFFFF)};
}

std::string FormatAddress(const TargetAddress& address) {
  // A half wider than 16 bits cannot be packed into one 32-bit value, so the pair is printed
  // instead.
  if (address.bank > 0xFFFF || address.offset > 0xFFFF) {
    char text[40];
    std::snprintf(text, sizeof text, "%" PRIx32 ":%" PRIx32, address.bank, address.offset);
    return text;
  }
  // "0x" and eight hex digits, without printf: addr2line writes one per answer.
  static constexpr char kDigits[] = "0123456789abcdef";
  const uint32_t value = address.bank << 16 | address.offset;
  std::string text = "0x00000000";
  // Digit i from the right takes bits 4i to 4i+3; value 0x12000 yields "0x00012000".
  for (int i = 0; i < 8; ++i) text[9 - i] = kDigits[(value >> (4 * i)) & 0xF];
  return text;
}

std::string FormatPair(uint32_t bank, uint32_t offset) {
  char text[24];
  // Only the offset is padded to four digits: (1, 0x20) gives "1:0020".
  std::snprintf(text, sizeof text, "%" PRIx32 ":%04" PRIx32, bank, offset);
  return text;
}

std::string FormatHex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%" PRIx32, value);
  return text;
}

// Splits at the first dash and trims no whitespace. On failure begin and end are left as they
// were.
bool ParseRange(const std::string& text, uint32_t& begin, uint32_t& end) {
  const std::size_t dash = text.find('-');
  if (dash == std::string::npos) return false;
  const auto b = ParseHex(text.substr(0, dash));
  const auto e = ParseHex(text.substr(dash + 1));
  if (!b || !e || *b > UINT32_MAX || *e > UINT32_MAX) return false;
  begin = static_cast<uint32_t>(*b);
  end = static_cast<uint32_t>(*e);
  return true;
}
