// addr2line's function names from the symbol tables: the symbol closest at or below an
// address in the section that holds it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CodeSymbols.h"
#include "OcdWriter.h"

namespace {
using ocdtest::GlobalSymbol;
using ocdtest::LocalSymbol;

constexpr uint8_t kObject = 1;
constexpr uint8_t kFunction = 2;
constexpr uint8_t kSectionSymbol = 3;
constexpr uint16_t kAbsolute = 0xFFF1;

TEST(CodeSymbols, ClosestSymbolAtOrBelowInTheSectionThatHoldsTheAddress) {
  ocdtest::OcdWriter w;
  ocdtest::StringPool names;
  const uint16_t a = static_cast<uint16_t>(w.AddProgramData(".text.a", 0x10000, 0x100, 1));
  const uint16_t b = static_cast<uint16_t>(w.AddProgramData(".text.b", 0x10100, 0x40, 2));
  // A section at 0 like the stab sections, overlapping nothing with symbols.
  w.AddProgramData(".stab", 0, 0x20000, 0);
  const std::vector<ocdtest::SymbolSpec> entries = {
      {names.Add("start"), 0x10000, 0, LocalSymbol(), 0, a},
      {names.Add(".L5"), 0x10010, 0, LocalSymbol(), 0, a},
      {names.Add("helper"), 0x10040, 0, LocalSymbol(kFunction), 0, a},
      {names.Add("main"), 0x10040, 0, GlobalSymbol(), 0, a},
      {names.Add("table"), 0x10080, 0, LocalSymbol(kObject), 0, a},
      {names.Add(".text.a"), 0x10090, 0, LocalSymbol(kSectionSymbol), 0, a},
      {names.Add("late"), 0x10120, 0, GlobalSymbol(), 0, b},
      {names.Add("fixed"), 0x10130, 0, GlobalSymbol(), 0, kAbsolute},
      {names.Add("external"), 0x10138, 0, GlobalSymbol(), 0, 0}};
  w.AddSymbolTable(".symtab", w.AddStrings(".strtab", names), entries);
  ElfImage image;
  image.Own(w.Build());
  const CodeSymbols symbols(image);

  struct Case {
    uint32_t address;
    const char* want;  // null: no name
  };
  const Case cases[] = {
      {0x10000, "start"},
      {0x1003F, "start"},  // the assembler's label in between is no function
      {0x10040, "main"},   // of two at one address, the global one
      {0x100FF, "main"},   // objects and section symbols name no code
      {0x10100, nullptr},  // main is below, but in another section
      {0x10125, "late"},
      {0x10139, "late"},  // absolute and undefined symbols belong to no section
      {0x10140, nullptr},  // past the end of .text.b
      {0x0FFFF, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    const char* name = symbols.NameAt(c.address);
    EXPECT_EQ(name != nullptr ? std::string(name) : "(none)",
              c.want != nullptr ? std::string(c.want) : "(none)");
  }
}

}  // namespace
