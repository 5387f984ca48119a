// The BIOS keyboard buffer: ordinary and extended keys, order, a full buffer,
// and the key test and read pumping the host.
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless_host.h"
#include "platform/headless/script.h"
#include "platform/script_steps.h"

namespace {

class Keyboard : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::installHost(&host_);
    host_.setEndHandler([this](bool failed, const std::string& message) {
      if (failed) ADD_FAILURE() << message;
      ended_ = true;
    });
    kbd::clearBuffer();
  }
  void TearDown() override {
    kbd::clearBuffer();
    platform::installHost(nullptr);
  }

  static std::vector<uint8_t> drain() {
    std::vector<uint8_t> bytes;
    while (kbd::waitingBytes() > 0) bytes.push_back(kbd::readChar());
    return bytes;
  }

  headless::HeadlessHost host_;
  bool ended_ = false;
};

TEST_F(Keyboard, KeysComeOutInTheOrderTheyWentIn) {
  kbd::pushChar('A');
  kbd::pushExtended(kbd::kF1);
  kbd::pushChar(13);
  kbd::pushExtended(kbd::kDel);
  kbd::pushChar(0xAF);
  EXPECT_EQ(kbd::waitingBytes(), 7);
  EXPECT_EQ(drain(), (std::vector<uint8_t>{65, 0, 59, 13, 0, 83, 0xAF}));
  EXPECT_FALSE(kbd::keyPressed());
}

TEST_F(Keyboard, ScanCodesOfTheExtendedKeys) {
  struct Case {
    kbd::Scan scan;
    int code;
  };
  const Case cases[] = {
      {kbd::kF1, 59},   {kbd::kF2, 60},  {kbd::kF5, 63},  {kbd::kF10, 68}, {kbd::kHome, 71},
      {kbd::kUp, 72},   {kbd::kPgUp, 73}, {kbd::kLeft, 75}, {kbd::kRight, 77}, {kbd::kEnd, 79},
      {kbd::kDown, 80}, {kbd::kPgDn, 81}, {kbd::kIns, 82},  {kbd::kDel, 83},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.scan, c.code);
    kbd::pushExtended(c.scan);
    EXPECT_EQ(drain(), (std::vector<uint8_t>{0, static_cast<uint8_t>(c.code)})) << c.code;
  }
}

TEST_F(Keyboard, AFullBufferDropsKeysWhole) {
  // Fill with single bytes until the buffer stops taking them.
  int taken = 0;
  for (int i = 0; i < 100; ++i) {
    const int before = kbd::waitingBytes();
    kbd::pushChar(static_cast<uint8_t>('a' + i % 26));
    if (kbd::waitingBytes() == before) break;
    ++taken;
  }
  ASSERT_GT(taken, 15);  // at least what the BIOS holds
  ASSERT_LT(taken, 100);
  kbd::pushChar('!');
  kbd::pushExtended(kbd::kF1);
  EXPECT_EQ(kbd::waitingBytes(), taken);
  std::vector<uint8_t> expected;
  for (int i = 0; i < taken; ++i) expected.push_back(static_cast<uint8_t>('a' + i % 26));
  EXPECT_EQ(drain(), expected);

  // One byte short of full: an extended key does not fit, and must not leave
  // its 0 behind to pair with the next key.
  for (int i = 0; i < taken - 1; ++i) kbd::pushChar('x');
  kbd::pushExtended(kbd::kUp);
  EXPECT_EQ(kbd::waitingBytes(), taken - 1);
  kbd::pushChar('y');
  std::vector<uint8_t> got = drain();
  ASSERT_EQ(static_cast<int>(got.size()), taken);
  EXPECT_EQ(got.back(), 'y');
  for (size_t i = 0; i + 1 < got.size(); ++i) EXPECT_EQ(got[i], 'x');

  // Room again once read.
  kbd::pushExtended(kbd::kUp);
  EXPECT_EQ(drain(), (std::vector<uint8_t>{0, 72}));
}

TEST_F(Keyboard, KeyTestPumpsTheHost) {
  const uint64_t polls = host_.polls();
  EXPECT_FALSE(kbd::keyPressed());
  EXPECT_EQ(host_.polls(), polls + 1);
  kbd::pushChar('q');
  EXPECT_TRUE(kbd::keyPressed());
  EXPECT_TRUE(kbd::keyPressed());  // testing does not take the key
  EXPECT_EQ(kbd::readChar(), 'q');
  EXPECT_FALSE(kbd::keyPressed());
}

TEST_F(Keyboard, ReadCharWaitsForTheHostToDeliver) {
  std::vector<headless::Step> steps = scriptSteps("wait 50\nkey F3\nkey A\n");
  host_.setScript(std::move(steps), "keys");
  const double start = host_.now();
  EXPECT_EQ(kbd::readChar(), 0);
  EXPECT_GE(host_.now() - start, 0.050);
  EXPECT_EQ(kbd::readChar(), 61);
  EXPECT_EQ(kbd::readChar(), 'A');
  EXPECT_FALSE(ended_);
}

}  // namespace

namespace {

TEST_F(Keyboard, TypedTextComesInTheCalculatorsCharacters) {
  for (char32_t c : {U'e', U'\u00E9', U'\u2260', U'x', U'\u0304'}) kbd::pushTyped(c, 0);
  // The combining macron makes the x before it the x-bar.
  EXPECT_EQ(drain(), (std::vector<uint8_t>{'e', 233, 139, 129}));
}

TEST_F(Keyboard, ARefusedCharacterTakesNoByteAndWaitsInItsPlace) {
  kbd::pushTyped(U'a', 0);
  kbd::pushTyped(U'\u20AC', 0);
  kbd::pushTyped(U'b', 0);
  EXPECT_EQ(kbd::waitingBytes(), 2);
  EXPECT_EQ(kbd::takeRefused(), 0u) << "the a comes first";
  EXPECT_EQ(kbd::readChar(), 'a');
  EXPECT_EQ(kbd::takeRefused(), U'\u20AC');
  EXPECT_EQ(kbd::takeRefused(), 0u);
  EXPECT_EQ(kbd::readChar(), 'b');
  // A reader of bytes passes over a refusal; only a refusal waiting is no key.
  kbd::pushTyped(U'\u20AC', 0);
  EXPECT_FALSE(kbd::keyPressed());
  kbd::pushChar('c');
  EXPECT_EQ(kbd::readChar(), 'c');
  EXPECT_EQ(kbd::takeRefused(), 0u);
}

TEST_F(Keyboard, EachByteKeepsThePlaceOfTheKeyThatTypedIt) {
  kbd::pushTyped(U'&', '1');
  kbd::pushTyped(U'\u00E9', '2');
  kbd::pushChar(13);
  kbd::pushTyped(U'x', 0);
  kbd::pushTyped(U'\u0304', 0);
  EXPECT_EQ(kbd::readChar(), '&');
  EXPECT_EQ(kbd::placeOfLastRead(), '1');
  EXPECT_EQ(kbd::readChar(), 233);
  EXPECT_EQ(kbd::placeOfLastRead(), '2');
  EXPECT_EQ(kbd::readChar(), 13);
  EXPECT_EQ(kbd::placeOfLastRead(), 0);
  EXPECT_EQ(kbd::readChar(), 129);
  // A macron after an x read already is refused.
  kbd::clearBuffer();
  kbd::pushTyped(U'x', 0);
  EXPECT_EQ(kbd::readChar(), 'x');
  kbd::pushTyped(U'\u0304', 0);
  EXPECT_EQ(kbd::takeRefused(), U'\u0304');
}

}  // namespace
