// The circle outline of the graphics layer: the axis points lie on it, every
// pixel is at the radius (to the nearest whole pixel), the outline is closed
// and symmetric, and it is clipped at the screen's edges.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/graphics.h"
#include "platform/headless/headless_host.h"
#include "platform/vga.h"

namespace {

class GraphicsCircle : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::installHost(&host);
    gfx::initGraph();
  }
  void TearDown() override {
    vga::reset();
    platform::installHost(nullptr);
  }
  headless::HeadlessHost host;
};

TEST_F(GraphicsCircle, OutlinesOfEveryRadiusOfTheMarks) {
  for (int r = 0; r <= 18; ++r) {
    gfx::clearDevice();
    gfx::setColour(9);
    const int cx = 300, cy = 200;
    gfx::circle(cx, cy, r);
    EXPECT_EQ(vga::pixel(cx + r, cy), 9) << r;
    EXPECT_EQ(vga::pixel(cx - r, cy), 9) << r;
    EXPECT_EQ(vga::pixel(cx, cy + r), 9) << r;
    EXPECT_EQ(vga::pixel(cx, cy - r), 9) << r;
    int set = 0;
    for (int y = cy - r - 1; y <= cy + r + 1; ++y)
      for (int x = cx - r - 1; x <= cx + r + 1; ++x) {
        if (vga::pixel(x, y) != 9) continue;
        ++set;
        const double d = std::hypot(x - cx, y - cy);
        EXPECT_LE(std::fabs(d - r), 0.75) << "r " << r << " at " << x << "," << y;
        EXPECT_EQ(vga::pixel(2 * cx - x, y), 9) << r;
        EXPECT_EQ(vga::pixel(y - cy + cx, x - cx + cy), 9) << r;  // the diagonal mirror
        // Closed: a neighbour of every pixel is on the outline too.
        int neighbours = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) neighbours += (dx || dy) && vga::pixel(x + dx, y + dy) == 9;
        if (r > 0) {
          EXPECT_GE(neighbours, 2) << "r " << r << " at " << x << "," << y;
        }
      }
    if (r == 0) {
      EXPECT_EQ(set, 1);
    }
  }
}

TEST_F(GraphicsCircle, ClippedAtTheEdges) {
  gfx::setColour(4);
  gfx::circle(2, 477, 10);
  EXPECT_EQ(vga::pixel(12, 477), 4);
  EXPECT_EQ(vga::pixel(2, 467), 4);
  EXPECT_EQ(vga::pixel(639, 0), 0);
}

}  // namespace
