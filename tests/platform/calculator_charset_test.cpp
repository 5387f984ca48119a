// What the keyboard types, in the calculator's own characters: ASCII, its
// symbols at 128..159, ISO 8859-1 above; the rest has no code.
#include "platform/calculator_charset.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// One row is a typed code point and the answer wanted for it; nullopt means the character has no
// code at all, which is not the same as code 0.
struct Case {
  char32_t typed;
  std::optional<uint8_t> code;
  const char* what;
};

TEST(CalculatorCharset, EachCharacterHasTheCalculatorsCode) {
  const Case cases[] = {
      {U'A', 65, "ASCII stays"},
      {U'~', 126, "the last ASCII character"},
      {U'\u2221', 128, "measured angle, the first symbol"},
      {U'\u2207', 130, "nabla"},
      {U'\u221A', 131, "square root"},
      {U'\u222B', 132, "integral"},
      {U'\u03A3', 133, "capital sigma"},
      {U'\u2211', 133, "n-ary summation, the same symbol"},
      {U'\u25B6', 134, "right-pointing triangle"},
      {U'\u03C0', 135, "pi"},
      {U'\u2260', 139, "not equal"},
      {U'\u03B1', 140, "alpha"},
      {U'\u2192', 141, "right arrow"},
      {U'\u2191', 144, "up arrow"},
      {U'\u03B3', 145, "gamma"},
      {U'\u03C9', 154, "omega"},
      {U'\u0394', 155, "capital delta"},
      {U'\u03A9', 157, "capital omega"},
      {U'\u2126', 157, "ohm sign, the same symbol"},
      {U'\u25A0', 158, "black square"},
      {U'\u221E', 159, "infinity, the last symbol"},
      {U'\u00A0', 160, "no-break space, the first of ISO 8859-1"},
      {U'\u00B0', 176, "degree sign"},
      {U'\u00E2', 226, "a circumflex"},
      {U'\u00E4', 228, "a diaeresis"},
      {U'\u00E9', 233, "e acute"},
      {U'\u00F6', 246, "o diaeresis"},
      {U'\u00FF', 255, "y diaeresis, the last code"},
      {U'\u20AC', std::nullopt, "euro sign"},
      {U'\u2500', std::nullopt, "box-drawing line"},
      {U'\u0304', std::nullopt, "a combining macron alone"},
      {U'\u0153', std::nullopt, "oe ligature, French but past ISO 8859-1"},
      {U'\u007F', std::nullopt, "delete"},
      {U'\t', std::nullopt, "a control code"},
      {U'\U0001F600', std::nullopt, "an emoji"},
  };
  // Both sides are optionals, so a nullopt row passes only when no code comes back, and a numbered
  // row fails on an empty answer as well as on a wrong number.
  for (const Case& c : cases) EXPECT_EQ(charset::calculatorCodeOf(c.typed), c.code) << c.what;
}

TEST(CalculatorCharset, EverySymbolCodeIsReachedExceptTheXBar) {
  // x-bar is two characters (x and a combining macron): the keyboard buffer joins them.
  bool reached[32] = {};
  // The sweep runs to U+26FF, past U+25B6, the highest character with a code in the table above.
  // Characters may share a code, as both sigmas give 133, so the loop marks codes and counts
  // nothing: pi gives 135 and sets reached[7].
  for (char32_t c = 0x80; c < 0x2700; ++c)
    if (const auto code = charset::calculatorCodeOf(c); code && *code >= 128 && *code < 160)
      reached[*code - 128] = true;
  // Both sides are bools: true is wanted for every code but kXBar and false for that one, so a
  // single character that answered x-bar would fail the test too.
  for (int i = 0; i < 32; ++i) EXPECT_EQ(reached[i], i + 128 != charset::kXBar) << "code " << i + 128;
}

TEST(CalculatorCharset, Utf8TextCutsIntoCodePoints) {
  // The text holds sequences of one, two, three and four bytes. C3 A9, for one, carries the bits
  // 00011 and 101001, which join to 0xE9.
  EXPECT_EQ(charset::codePoints("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"),
            (std::vector<char32_t>{U'a', U'\u00E9', U'\u20AC', U'\U0001F600'}));
  // A stray continuation byte and a sequence cut short are skipped.
  EXPECT_EQ(charset::codePoints("\x80z\xC3"), (std::vector<char32_t>{U'z'}));
}

}  // namespace
