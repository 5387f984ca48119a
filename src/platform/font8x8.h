// The 8 x 8 text font, code page 437, built from assets/font8x8.txt: 8 rows a
// glyph, most significant bit leftmost. Glyphs the asset does not draw are
// blank.
#pragma once
#include <cstdint>

namespace platform {
extern const uint8_t kFont8x8[256][8];
}
