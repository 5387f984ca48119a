// A drop waits whole until the editing screen takes it: its first file and
// how many it brought; a later drop replaces one still waiting.
#include "platform/drop.h"

#include <gtest/gtest.h>

namespace {

TEST(Drop, WaitsWholeUntilTakenAndALaterOneReplacesIt) {
  platform::addDroppedFile("/a/first.grb");
  EXPECT_FALSE(platform::dropPending()) << "a drop under way is not taken before its end";
  platform::addDroppedFile("/a/second.pbm");
  platform::endDrop();
  ASSERT_TRUE(platform::dropPending());
  platform::addDroppedFile("/b/later.png");
  platform::endDrop();
  const std::optional<platform::Drop> taken = platform::takeDrop();
  ASSERT_TRUE(taken.has_value());
  EXPECT_EQ(taken->firstPath, "/b/later.png");
  EXPECT_EQ(taken->fileCount, 1);
  EXPECT_FALSE(platform::dropPending());
  EXPECT_FALSE(platform::takeDrop().has_value());
  // A drop that brought no file (only text) leaves nothing waiting.
  platform::endDrop();
  EXPECT_FALSE(platform::dropPending());
  platform::addDroppedFile("/c/one.grb");
  platform::addDroppedFile("/c/two.grb");
  platform::endDrop();
  const std::optional<platform::Drop> two = platform::takeDrop();
  ASSERT_TRUE(two.has_value());
  EXPECT_EQ(two->firstPath, "/c/one.grb");
  EXPECT_EQ(two->fileCount, 2);
}

}  // namespace
