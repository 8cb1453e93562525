/*
 * Splits one directive line of a stab file into a C_StabLine. ".stabs" lines are split first at
 * double quotes and then at commas. For `.stabs "x:G1",32,0,0,_x` this gives the string "x:G1",
 * type 32 and value "_x". ".stabn" lines are split at commas after the prefix: `.stabn 68,0,12,L3`
 * gives type 68, desc 12 and value "L3".
 */
#include "asmstab/StabLine.h"

namespace {
constexpr std::string_view kStabs = ".stabs";
constexpr std::string_view kStabn = ".stabn";
// ".stabn" and one separator: the directive is taken to stand at the start of the line.
constexpr std::size_t kStabnPrefix = 7;
}  // namespace

std::vector<std::string_view> SplitFields(std::string_view text, char separator) {
  std::vector<std::string_view> fields;
  // With no separator, nothing is returned, rather than a single field holding the whole text.
  if (text.find(separator) == std::string_view::npos) return fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      // The last field runs to the end, so "a,,b" gives "a", "" and "b", and a trailing separator
      // gives a final empty field.
      fields.push_back(text.substr(start));
      return fields;
    }
    fields.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

int32_t ReadDecimal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10 + static_cast<uint32_t>(text[i] - '0');
  // Negation is done in unsigned arithmetic: "-5" gives 0u - 5, which casts back to -5; " 12abc"
  // gives 12.
  return static_cast<int32_t>(negative ? 0u - value : value);
}

std::optional<C_StabLine> ParseStabLine(std::string_view line, bool* tooFewFields) {
  // Cleared first so that a line that is not a directive reports false.
  if (tooFewFields != nullptr) *tooFewFields = false;
  auto malformed = [tooFewFields]() -> std::optional<C_StabLine> {
    if (tooFewFields != nullptr) *tooFewFields = true;
    return std::nullopt;
  };
  C_StabLine record;
  if (line.find(kStabs) != std::string_view::npos) {
    const auto quoted = SplitFields(line, '"');
    if (quoted.size() < 3) return malformed();
    // The operands after the string start with the comma behind its closing quote.
    const auto operands = SplitFields(quoted[2], ',');
    if (operands.size() < 5) return malformed();
    record.stabString = quoted[1];
    record.type = static_cast<uint8_t>(ReadDecimal(operands[1]));
    record.valueText = operands[4];
    return record;
  }
  if (line.find(kStabn) != std::string_view::npos) {
    // A line containing ".stabn" but shorter than the prefix has no operands.
    if (line.size() < kStabnPrefix) return malformed();
    const auto operands = SplitFields(line.substr(kStabnPrefix), ',');
    if (operands.size() < 4) return malformed();
    record.type = static_cast<uint8_t>(ReadDecimal(operands[0]));
    record.desc = static_cast<uint16_t>(ReadDecimal(operands[2]));
    record.valueText = operands[3];
    return record;
  }
  // Neither directive: no record, and tooFewFields stays false.
  return std::nullopt;
}
