#include "platform/pcl_page.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace {

// A job as the PCL output writes one: reset, A4, resolution, cursor at
// 70 and 105 units of 1/300 inch, two raster rows, end.
std::vector<uint8_t> job(const std::string& resolution) {
  const std::string text = std::string("\x1b" "E\x1b&l26A\x1b&l0O\x1b&l0L\x1b*t") + resolution +
                           "R\x1b*p0105Y\x1b*p0070X\x1b*r1A" + "\x1b*b002W\x80\x01" + "\x1b*b001W\xff" +
                           "\x1b*rbC\x1b" "E";
  return {text.begin(), text.end()};
}

TEST(PclPage, RasterRowsLandOnTheSheetAtTheJobsResolution) {
  struct Case {
    const char* resolution;
    int width, height;  // A4 in dots
    int left, top;      // 70 and 105 units in dots
  };
  const Case cases[] = {{"300", 2480, 3508, 70, 105}, {"75", 620, 877, 17, 26}, {"150", 1240, 1754, 35, 52}};
  for (const Case& c : cases) {
    const pcl::PageImage page = pcl::renderPage(job(c.resolution));
    EXPECT_EQ(page.width, c.width) << c.resolution;
    EXPECT_EQ(page.height, c.height) << c.resolution;
    std::set<std::pair<int, int>> ink;
    for (int y = 0; y < page.height; ++y)
      for (int x = 0; x < page.width; ++x)
        if (page.ink(x, y)) ink.insert({x, y});
    std::set<std::pair<int, int>> expected = {{c.left, c.top}, {c.left + 15, c.top}};
    for (int i = 0; i < 8; ++i) expected.insert({c.left + i, c.top + 1});
    EXPECT_EQ(ink, expected) << c.resolution;
  }
}

// A cut job (a row's count past its end) reads what there is.
TEST(PclPage, ACutJobDoesNotReadPastItsEnd) {
  std::vector<uint8_t> bytes = job("300");
  bytes.resize(bytes.size() - 16);  // the first row ends after one of its two bytes
  const pcl::PageImage page = pcl::renderPage(bytes);
  EXPECT_TRUE(page.ink(70, 105));
  const std::vector<uint8_t> png = pcl::encodePng(page);
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
}

}  // namespace
