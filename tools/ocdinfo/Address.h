// Target addresses as the tool reads and writes them.
#ifndef DBGINFO_TOOLS_OCDINFO_ADDRESS_H
#define DBGINFO_TOOLS_OCDINFO_ADDRESS_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct TargetAddress {
  uint32_t bank = 0;
  uint32_t offset = 0;
};

// "0x12000" or "12000" (hex, split into bank and offset) or "bank:offset" (hex each).
std::optional<TargetAddress> ParseAddress(std::string_view text);
// "0x00012000" when the pair fits 32 bits, else "bank:offset".
std::string FormatAddress(const TargetAddress& address);
// "1:2000": bank and offset in hex.
std::string FormatPair(uint32_t bank, uint32_t offset);

// "0x2a": a number in hex, as the tool writes flags and memory-space codes.
std::string FormatHex(uint32_t value);

// "BEGIN-END", hex offsets.
bool ParseRange(const std::string& text, uint32_t& begin, uint32_t& end);

#endif
