/*
 * Builds the whole resource file from a fixed table of blocks and a directory of asset files. The
 * table gives each block's place, length, kind of source and rules; packResourceFile walks it in
 * order, lets buildBlock make the bytes and appends them. Blocks must follow each other without
 * gap or overlap, since the offsets are compared with the bytes gathered so far. An asset that
 * does not exist normally leaves its block blank and is noted in the report, whereas a faulty one
 * stops the packing.
 */
#include "blocks.h"

#include "editor/resource.h"
#include "title.h"

namespace packer {
namespace {

using namespace resource;

// Derived from its neighbours, so the spare block follows when the labels' offset or length
// changes.
constexpr uint32_t kSpareOffset = kReadoutLabelsOffset + kReadoutLabelsLength;
constexpr uint32_t kTitleLength = kTitleHeaderLength + kTitleDataLength;
// The closing 0x1A is the DOS end-of-file character: typing the file at a DOS prompt shows this
// line and stops before the binary data.
constexpr const char* kIdentification =
    "TELMIX.TLX: the pictures, font and texts of Telmix\r\n\x1a";

// Serves the font and the spare block as well, with an empty layout because their sources do not
// use one.
BlockSpec pictureBlock(std::string name, uint32_t offset, uint32_t length, Source source,
                       std::string file, PictureLayout layout) {
  BlockSpec desc;
  desc.name = std::move(name);
  desc.offset = offset;
  desc.length = length;
  desc.source = source;
  desc.file = std::move(file);
  desc.layout = std::move(layout);
  return desc;
}

BlockSpec textBlock(std::string name, uint32_t offset, uint32_t length, std::string file,
                    TextRules rules) {
  BlockSpec desc;
  desc.name = std::move(name);
  desc.offset = offset;
  desc.length = length;
  desc.source = Source::text;
  desc.file = std::move(file);
  desc.text = rules;
  return desc;
}

// A layout of count pictures of one size, such as the 24 icons.
PictureLayout same(uint32_t count, PictureSize size, uint32_t firstByte = 0) {
  return {std::vector<PictureSize>(count, size), firstByte};
}

// The order here is the order in the file. A new or resized block has to agree with the offsets of
// its neighbours, or packing fails.
std::vector<BlockSpec> makeBlocks() {
  std::vector<BlockSpec> blocks;
  BlockSpec id;
  id.name = "identification";
  id.offset = 0;
  // Reaches up to the banner; what the identification line does not fill stays zero.
  id.length = kBannerOffset;
  id.source = Source::identification;
  blocks.push_back(id);

  blocks.push_back(pictureBlock("banner", kBannerOffset, kBannerLength, Source::bits,
                                "banner.bits", same(1, {496, 34})));
  blocks.push_back(pictureBlock("emblem", kEmblemOffset, kEmblemLength, Source::bits,
                                "emblem.bits", same(1, {64, 44})));

  // Filled in by hand because it takes two files, the picture and its palette.
  BlockSpec title;
  title.name = "title picture";
  title.offset = kTitleOffset;
  title.length = kTitleLength;
  title.source = Source::title;
  title.file = "title.pixels";
  title.palette = "title.palette";
  blocks.push_back(title);

  // 23 x 23 = 529 bits an icon, so the second one starts at bit 1 of byte 66: the icons do not
  // begin on whole bytes.
  blocks.push_back(pictureBlock("icons", kIconsOffset, kIconsLength, Source::bits, "icons.bits",
                                same(24, {23, 23})));
  // The calculator font: each glyph drawn as it looks, with its code and
  // width (tools/packer/font.h).
  blocks.push_back(pictureBlock("calculator font", kFontOffset, kFontLength, Source::font,
                                "calculator-font.glyphs", {}));
  blocks.push_back(pictureBlock("transfer menu", kTransferMenuOffset, kTransferMenuLength,
                                Source::bits, "transfer-menu.bits", same(1, {88, 62})));
  // The two labels start at byte 272; the second one's last byte lies one
  // past the block and must stay clear.
  blocks.push_back(pictureBlock("readout labels", kReadoutLabelsOffset, kReadoutLabelsLength,
                                Source::bits, "readout-labels.bits", same(2, {32, 17}, 272)));
  // Fills the room between the labels and the button faces with zeros, so that the faces land at
  // their offset.
  blocks.push_back(pictureBlock("spare", kSpareOffset, kButtonFacesOffset - kSpareOffset,
                                Source::zeros, "", {}));
  // One byte a pixel: 900 + 950 + 650 = 2500 bytes for the three faces.
  blocks.push_back(pictureBlock("button faces", kButtonFacesOffset, kButtonFacesLength,
                                Source::pixels, "button-faces.pixels",
                                {{{36, 25}, {38, 25}, {26, 25}}, 0}));
  // Two pictures of 795 bits make 1590, so the last of their 199 bytes is used in part.
  blocks.push_back(pictureBlock("backup panel", kBackupPanelOffset, kBackupPanelLength,
                                Source::bits, "backup-panel.bits", same(2, {53, 15})));
  blocks.push_back(pictureBlock("config menu", kConfigMenuOffset, kConfigMenuLength,
                                Source::bits, "config-menu.bits",
                                {{{115, 10},
                                  {122, 10},
                                  {104, 10},
                                  {104, 13},
                                  {32, 10},
                                  {17, 17},
                                  {17, 17},
                                  {17, 17},
                                  {17, 17}},
                                 0}));
  blocks.push_back(pictureBlock("effects menu", kEffectsMenuOffset, kEffectsMenuLength,
                                Source::bits, "effects-menu.bits",
                                {{{53, 10},
                                  {87, 12},
                                  {97, 13},
                                  {112, 13},
                                  {56, 13},
                                  {55, 13},
                                  {84, 13}},
                                 0}));
  // Information pages: 250 ends the text; at most seven pages of 16 lines,
  // 55 characters fit across the window. A page's last line runs just above
  // the page bar: from its 45th character on it would touch the buttons.
  blocks.push_back(textBlock("information text", kInfoTextOffset, kInfoTextLength,
                             "info-text.txt", {uint8_t{250}, 0, 55, 7 * 16, 16, 44}));
  // Exit text: every byte is printed, so it is padded with blanks; it must
  // not wrap on an 80-column console.
  blocks.push_back(
      textBlock("exit text", kExitTextOffset, kExitTextLength, "exit-text.txt", {{}, ' ', 79, 0}));
  blocks.push_back(pictureBlock("look-small panel", kLookSmallOffset, kLookSmallLength,
                                Source::bits, "look-small.bits",
                                {{{21, 19}, {19, 21}, {19, 21}, {21, 19}}, 0}));
  return blocks;
}

bool readAsset(const std::string& path, std::string& text, std::string& error) {
  if (readTextFile(path, text)) return true;
  error = "cannot read the file";
  return false;
}

// The block has its full length from the start, and sources that need no file return before a path
// is built. The error text leaves out the block's name, which packResourceFile puts in front.
bool buildBlock(const BlockSpec& desc, const std::string& assetsDir, Bytes& block,
                PackReport& report, std::string& error) {
  block.assign(desc.length, 0);
  switch (desc.source) {
    case Source::zeros:
      return true;
    case Source::identification: {
      std::string id = kIdentification;
      if (id.size() > desc.length) {
        error = "the identification line is longer than the block";
        return false;
      }
      for (size_t i = 0; i < id.size(); ++i) block[i] = static_cast<uint8_t>(id[i]);
      return true;
    }
    default:
      break;
  }

  std::string path = assetsDir + "/" + desc.file;
  if (!fileExists(path)) {
    // A palette without its picture counts as a mistake rather than as art not drawn yet, so it is
    // an error and not a blank block.
    if (desc.source == Source::title && fileExists(assetsDir + "/" + desc.palette)) {
      error = "the palette " + desc.palette + " is there but not the picture";
      return false;
    }
    report.blankBlocks.push_back(desc.name);
    // A text not written yet is an empty text, so that its reader finds its
    // end at once instead of unscrambling zeros into noise.
    if (desc.source == Source::text) {
      // A copy, because the spec belongs to the shared table and keeps its rules for when the file
      // exists.
      TextRules empty = desc.text;
      empty.maxColumns = 0;
      return buildTextBlock("", empty, desc.length, block, error);
    }
    return true;
  }
  std::string text;
  if (!readAsset(path, text, error)) return false;

  switch (desc.source) {
    case Source::bits:
    case Source::pixels: {
      PixelKind kind = desc.source == Source::bits ? PixelKind::bits : PixelKind::colours;
      std::vector<ArtItem> items;
      // Packing runs only after the whole text has parsed, so error holds the message of the step
      // that failed.
      return parseArt(text, kind, items, error) &&
             packArt(items, kind, desc.layout, desc.length, block, error);
    }
    case Source::title: {
      std::vector<ArtItem> items;
      if (!parseArt(text, PixelKind::colours, items, error)) return false;
      // Lines with 'at' or 'bytes' are refused too: the title goes through buildTitleBlock, which
      // gets just the picture and the palette.
      if (items.size() != 1 || items[0].type != ArtItem::Type::picture) {
        error = "the file must hold exactly one picture";
        return false;
      }
      std::string paletteText;
      Palette palette{};
      if (!readTextFile(assetsDir + "/" + desc.palette, paletteText)) {
        error = "cannot read its palette " + desc.palette;
        return false;
      }
      if (!parsePalette(paletteText, palette, error)) {
        // The caller's prefix names the picture file, so the palette's name is added here to show
        // which of the two is at fault.
        error = desc.palette + ": " + error;
        return false;
      }
      return buildTitleBlock(items[0].picture, palette, desc.length, kTitleDataLength, block,
                             report.titlePackedBytes, error);
    }
    case Source::text:
      return buildTextBlock(text, desc.text, desc.length, block, error);
    case Source::font: {
      FontArt font;
      return parseFontArt(text, font, error) && buildFontBlock(font, desc.length, block, error);
    }
    default:
      return true;
  }
}

}  // namespace

// Built on the first call and kept until the program ends, so references to the blocks stay valid.
const std::vector<BlockSpec>& resourceBlocks() {
  static const std::vector<BlockSpec> blocks = makeBlocks();
  return blocks;
}

// After a failure file holds the blocks finished before the fault, so it is of use only when this
// returns true.
bool packResourceFile(const std::string& assetsDir, Bytes& file, PackReport& report,
                      std::string& error) {
  file.clear();
  report = {};
  for (const BlockSpec& desc : resourceBlocks()) {
    // Also catches a block that came out longer or shorter than listed, since the next offset then
    // no longer matches.
    if (desc.offset != file.size()) {
      error = "block '" + desc.name + "' is listed at offset " + std::to_string(desc.offset) +
              ", the blocks before it end at " + std::to_string(file.size());
      return false;
    }
    Bytes block;
    if (!buildBlock(desc, assetsDir, block, report, error)) {
      error = "block '" + desc.name + "'" + (desc.file.empty() ? "" : " (" + desc.file + ")") +
              ": " + error;
      return false;
    }
    file.insert(file.end(), block.begin(), block.end());
  }
  // The last block has no successor to expose a wrong length, so the total is compared as well.
  if (file.size() != kResourceFileSize) {
    error = "the blocks make " + std::to_string(file.size()) + " bytes, the file must be " +
            std::to_string(kResourceFileSize);
    return false;
  }
  return true;
}

}  // namespace packer
