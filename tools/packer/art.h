// Picture art: the text form in which the pictures of the resource file are
// drawn, and the packing of a file's pictures into one block.
//
// An art file is a sequence of lines:
//   ; a comment                 (lines starting with ';'; blank lines are ignored)
//   picture NAME WIDTH HEIGHT   followed by exactly HEIGHT rows of WIDTH pixels
//   at BYTE                     the stream continues at this byte of the block
//   bytes N N ...               raw byte values, from the next whole byte on
// Pixels of a bit picture (.bits) are '#' (set bit) and '.' (clear bit);
// pixels of a colour picture (.pixels) are one hexadecimal digit each, the
// VGA colour 0-f. Trailing blanks of a row are ignored.
//
// A block is built from its file as one stream, most significant bit first:
// bit pictures give one bit per pixel and colour pictures one byte per pixel,
// each picture row by row from the top, each row left to right, pictures one
// right after the other with no alignment (as the program's readers take them).
#pragma once
#include <string>
#include <vector>

#include "common.h"

namespace packer {

enum class PixelKind { bits, colours };

struct Picture {
  std::string name;
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;  // row by row; 0/1 or a colour 0-15
  int line = 0;                 // of its header in the file
};

struct ArtItem {
  enum class Type { picture, at, bytes } type = Type::picture;
  Picture picture;
  uint32_t at = 0;
  Bytes bytes;
  int line = 0;
};

// Reads an art file's text; on failure error names the line and the fault.
bool parseArt(const std::string& text, PixelKind kind, std::vector<ArtItem>& items,
              std::string& error);

// The size that a block expects of one of its pictures.
struct PictureSize {
  uint32_t width, height;
};

// What a block's reader expects: the pictures in order and where the first
// one starts. An empty list accepts any pictures.
struct PictureLayout {
  std::vector<PictureSize> pictures;
  uint32_t firstByte = 0;
};

// Packs the items into a block of the given length. Fails when the pictures
// do not match the layout, when the stream goes back, or when a set bit falls
// past the block's end (clear bits past the end are dropped).
bool packArt(const std::vector<ArtItem>& items, PixelKind kind, const PictureLayout& layout,
             uint32_t blockLength, Bytes& block, std::string& error);

}  // namespace packer
