// The information text: the packer's limits and the block the pages read.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "blocks.h"
#include "editor/resource.h"
#include "text.h"
#include "text/info_pages.h"

namespace {

// A missing block fails the test here, yet the caller still gets a valid reference, to empty
// rules, and can run on.
const packer::TextRules& infoRules() {
  for (const packer::BlockSpec& block : packer::resourceBlocks())
    if (block.name == "information text") return block.text;
  ADD_FAILURE() << "no information text block";
  static packer::TextRules none;
  return none;
}

std::string lines(int count, const std::string& line) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line + "\n";
  return text;
}

TEST(InfoTextPacker, RefusesWhatThePagesCannotShow) {
  struct Case {
    const char* what;
    std::string text;
    const char* message;
  } cases[] = {
      {"113 lines", lines(7 * 16 + 1, "x"), "113 lines, at most 112"},
      {"a line of 56", lines(3, "ok") + std::string(56, 'y') + "\n", "line 4 is longer than 55"},
      {"a page's last line under its buttons", lines(15, "ok") + std::string(45, 'y') + "\n",
       "line 16, the last of its page, is longer than 44"},
      {"its end byte", "a middle dot \xC2\xB7 is byte 250\n", "holds byte 250"},
      {"more than the block", lines(100, std::string(50, 'z')), "the block holds 4336"},
      {"a character outside code page 437", "\xE2\x82\xAC\n", "not in code page 437"},
  };
  for (const Case& c : cases) {
    packer::Bytes block;
    std::string error;
    EXPECT_FALSE(packer::buildTextBlock(c.text, infoRules(), resource::kInfoTextLength, block, error))
        << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
  // Seven full pages fit when their lines average 37 characters.
  packer::Bytes block;
  std::string error;
  // With newlines this is 112 * 38 = 4256 characters, under the 4336 above; 38 letters a line
  // would make 4368.
  EXPECT_TRUE(packer::buildTextBlock(lines(7 * 16, std::string(37, 'w')), infoRules(),
                                     resource::kInfoTextLength, block, error))
      << error;
}

TEST(InfoTextPacker, ShippedTextUnmasksToItsLinesEndedBy250) {
  std::ifstream in(std::string(TELMIX_SOURCE_DIR) + "/assets/info-text.txt", std::ios::binary);
  std::ostringstream source;
  source << in.rdbuf();
  packer::Bytes expected;
  std::string error;
  ASSERT_TRUE(packer::toCodePage437(source.str(), expected, error)) << error;
  ASSERT_EQ(openResourceFileAt(TELMIX_RESOURCE_FILE), ResourceCheck::ok);
  const std::vector<uint8_t> text = readInfoText();
  // Strictly longer, because the end byte follows the text; this also keeps the comparison and the
  // index below inside the vector, so it must stop the test when it fails.
  ASSERT_GT(text.size(), expected.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), text.begin()));
  EXPECT_EQ(text[expected.size()], kInfoTextEnd);
  // The masked block is not the plain text: the mask changes the bytes.
  const std::vector<uint8_t> stored = readResourceBlock(resource::kInfoTextOffset, 16);
  EXPECT_FALSE(std::equal(stored.begin(), stored.end(), text.begin()));
}

}  // namespace
