// One directive line of an assembler stab file, and how a line is split into one.
#ifndef DBGINFO_ASMSTAB_STABLINE_H
#define DBGINFO_ASMSTAB_STABLINE_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct C_StabLine {
  std::string stabString;  // ".stabs": between the first and the second double quote
  uint8_t type = 0;
  uint8_t other = 0;  // never read
  uint16_t desc = 0;  // ".stabn": the line number of a source line
  std::string valueText;  // the last operand as written
};

// The pieces of text between separators: none when text holds no separator, else one
// more than it holds.
std::vector<std::string_view> SplitFields(std::string_view text, char separator);

// The record of a ".stabs" or ".stabn" line (".stabs" wins when a line holds both);
// none for any other line, and none with tooFewFields set for a directive that lacks
// an operand this reader needs.
std::optional<C_StabLine> ParseStabLine(std::string_view line, bool* tooFewFields = nullptr);

// A decimal operand as atoi reads it: blanks skipped, an optional sign, digits up to
// the first other character; 32-bit arithmetic, so a number too long wraps instead of
// being undefined.
int32_t ReadDecimal(std::string_view text);

#endif
