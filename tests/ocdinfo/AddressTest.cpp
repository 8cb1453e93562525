// The addresses the tool reads: hex with or without "0x", split into bank and offset, or
// bank:offset; blanks around them allowed, anything else refused.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Address.h"

namespace {
TEST(Address, ParsedFormsAndRefusals) {
  struct Case {
    const char* text;
    std::optional<TargetAddress> want;
  };
  const Case cases[] = {
      {"0x12000", TargetAddress{1, 0x2000}},
      {"12000", TargetAddress{1, 0x2000}},
      {"0X1f", TargetAddress{0, 0x1F}},
      {" \t0x1aBc\r\n", TargetAddress{0, 0x1ABC}},
      {"ffffffff", TargetAddress{0xFFFF, 0xFFFF}},
      {"1:2000", TargetAddress{1, 0x2000}},
      {"0x10:0x1ffff", TargetAddress{0x10, 0x1FFFF}},
      {"ffffffff:ffffffff", TargetAddress{0xFFFFFFFF, 0xFFFFFFFF}},
      {"100000000", std::nullopt},  // past 32 bits
      {"1:100000000", std::nullopt},
      {"00000000000000001", std::nullopt},  // 17 digits
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"0x", std::nullopt},
      {"g1", std::nullopt},
      {"12 34", std::nullopt},
      {"1:", std::nullopt},
      {":1", std::nullopt},
      {"-1", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = ParseAddress(c.text);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << "'" << c.text << "'";
    if (!got) continue;
    EXPECT_EQ(got->bank, c.want->bank) << c.text;
    EXPECT_EQ(got->offset, c.want->offset) << c.text;
  }
}
}  // namespace
