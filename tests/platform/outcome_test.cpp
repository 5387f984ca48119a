/*
 * Checks that a failed Outcome carries its message unchanged, even through a caller that returns
 * another type, and that a successful one gives its value, or an empty reason when it has none.
 */
#include "platform/outcome.h"

#include <gtest/gtest.h>

#include <string>

namespace {

Outcome<> openIf(bool fine) {
  if (!fine) return failure("PIC.GRB: no such file");
  return {};
}

Outcome<int> digitsIn(const std::string& text) {
  if (text.empty()) return failure("nothing to count");
  return static_cast<int>(text.size());
}

// A failure handed up through a caller of another kind keeps its words.
Outcome<std::string> described(const std::string& text) {
  Outcome<int> n = digitsIn(text);
  // The two Outcome types differ, so only the failure is handed on; value() below is reached on
  // success alone.
  if (!n) return n.failure();
  return std::to_string(n.value()) + " digits";
}

}  // namespace

TEST(Outcome, SuccessHasNoReasonAndFailureKeepsItsWords) {
  EXPECT_TRUE(openIf(true).ok());
  EXPECT_EQ(openIf(true).reason(), "");
  const Outcome<> failed = openIf(false);
  EXPECT_FALSE(failed);
  EXPECT_EQ(failed.reason(), "PIC.GRB: no such file");
}

TEST(Outcome, AValueOrTheReasonHandedOn) {
  const Outcome<std::string> good = described("0A1B");
  ASSERT_TRUE(good);
  EXPECT_EQ(good.value(), "4 digits");
  EXPECT_EQ(good->size(), 8u);
  const Outcome<std::string> bad = described("");
  EXPECT_FALSE(bad.ok());
  EXPECT_EQ(bad.reason(), "nothing to count");
}
