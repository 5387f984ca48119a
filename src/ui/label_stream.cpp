/*
 * Paints labels from one bit stream whose position carries over between calls, so they must be
 * drawn in the order they are packed.
 */
#include "ui/label_stream.h"

#include "editor/resource.h"
#include "platform/graphics.h"

LabelStream openLabelStream(uint32_t offset, uint32_t length) {
  LabelStream stream;
  stream.data = readResourceBlock(offset, length);
  return stream;
}

void drawLabel(LabelStream& stream, int x, int y, int w, int h) {
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      // Past the block's end every bit is clear.
      const bool set = stream.byteIndex < stream.data.size() &&
                       (stream.data[stream.byteIndex] & (0x80u >> stream.bitIndex)) != 0;
      // Clear bits advance the position too, and rows are not padded: a first label of 10 by 3
      // ends at byte 3, bit 6.
      if (set) gfx::putPixel(x + col, y + row, 0);
      if (++stream.bitIndex == 8) {
        stream.bitIndex = 0;
        ++stream.byteIndex;
      }
    }
  }
}
