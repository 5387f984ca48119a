#include "ui/buttons.h"

#include <algorithm>

#include "editor/resource.h"
#include "platform/graphics.h"

uint8_t buttonFaces[kButtonFacesBytes];  // the three faces, one colour byte a pixel

namespace {
struct Face {
  int first;  // index of the face's first byte in buttonFaces
  int width;
  int height;
  int dx;  // the face's pixel (c, r), counted from 1, lands at (x + dx + c, y + dy + r)
  int dy;
};
constexpr Face kFaces[3] = {
    {0, 36, 25, 3, 2},
    {900, 38, 25, 2, 2},
    {1850, 26, 25, 10, 1},
};
}  // namespace

void loadButtonFaces() {
  const std::vector<uint8_t> block =
      readResourceBlock(resource::kButtonFacesOffset, resource::kButtonFacesLength);
  std::fill(std::begin(buttonFaces), std::end(buttonFaces), 0);
  std::copy_n(block.begin(), std::min<size_t>(block.size(), kButtonFacesBytes), buttonFaces);
}

void drawButton(int face, int x, int y) {
  gfx::setColour(15);
  gfx::rectangle(x, y, x + 44, y + 28);
  gfx::setFillColour(7);
  gfx::bar(x + 1, y + 1, x + 43, y + 27);
  if (face < 0 || face > 2) return;
  const Face& f = kFaces[face];
  int next = f.first;
  for (int r = 1; r <= f.height; ++r)
    for (int c = 1; c <= f.width; ++c)
      gfx::putPixel(x + f.dx + c, y + f.dy + r, buttonFaces[next++] & 0x0F);
}
