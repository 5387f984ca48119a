#include "text/readout_labels.h"

#include <vector>

#include "editor/resource.h"
#include "platform/graphics.h"

void drawReadoutLabels() {
  // The second label's last byte lies one past the block; it reads as 0.
  std::vector<uint8_t> block = readResourceBlock(resource::kReadoutLabelsOffset, resource::kReadoutLabelsLength);
  block.resize(272 + 2 * 68, 0);
  const int left[2] = {492, 556};
  for (int label = 0; label < 2; ++label) {
    const uint8_t* rows = block.data() + 272 + 68 * label;
    for (int r = 0; r < 17; ++r)
      for (int b = 0; b < 4; ++b)
        for (int k = 0; k < 8; ++k)
          if (rows[4 * r + b] & (0x80 >> k)) gfx::putPixel(left[label] + 8 * b + k, 444 + r, 8);
  }
}
