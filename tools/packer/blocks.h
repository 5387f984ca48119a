// The blocks of TELMIX.TLX, where each lies and which asset file it is built
// from. A block whose asset file is not there yet is packed as zeros, so a new
// picture or text for a block only needs its file dropped into assets/. (A
// text not written yet is packed as an empty text instead.)
#pragma once
#include <string>
#include <vector>

#include "art.h"
#include "common.h"
#include "font.h"
#include "text.h"

namespace packer {

enum class Source {
  zeros,           // not read by the program
  identification,  // a line naming the file
  bits,            // bit pictures (art file, .bits)
  pixels,          // colour pictures, a byte per pixel (art file, .pixels)
  title,           // the title picture (.pixels) and its palette (.palette)
  text,            // a scrambled text (UTF-8 .txt)
  font,            // the calculator font (.glyphs)
};

struct BlockSpec {
  std::string name;
  uint32_t offset = 0, length = 0;
  Source source = Source::zeros;
  std::string file;      // in the assets folder; empty for zeros and identification
  std::string palette;   // title only
  PictureLayout layout;  // bits and pixels
  TextRules text;        // text
};

// Every byte of the file, block by block, in file order.
const std::vector<BlockSpec>& resourceBlocks();

struct PackReport {
  std::vector<std::string> blankBlocks;  // blocks packed as zeros for want of their file
  size_t titlePackedBytes = 0;
};

// The whole resource file from the asset folder. On failure error names the
// block, its file and the fault.
bool packResourceFile(const std::string& assetsDir, Bytes& file, PackReport& report,
                      std::string& error);

}  // namespace packer
