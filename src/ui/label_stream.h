// Label pictures packed as one bit stream, most significant bit first; a set
// bit paints colour 0, a clear bit leaves the screen alone.
#pragma once
#include <cstdint>
#include <vector>

struct LabelStream {
  std::vector<uint8_t> data;  // the block, read zero-filled past its end
  uint32_t byteIndex = 0;
  uint8_t bitIndex = 0;  // 0..7, mask 0x80 >> bitIndex
};

LabelStream openLabelStream(uint32_t offset, uint32_t length);
void drawLabel(LabelStream& stream, int x, int y, int w, int h);
