// The packed resource file, read back the way the program reads it.
#include <unistd.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editor/resource.h"
#include "editor/scramble.h"

namespace {

using namespace resource;

// Reads in binary, so every byte arrives unchanged and the size of the string is the size of the
// file. A file that can't be opened gives an empty string.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string assetPath(const std::string& name) {
  return std::string(TELMIX_SOURCE_DIR) + "/assets/" + name;
}

// The rows of the one picture of a .pixels art file, as colour numbers.
std::vector<std::vector<int>> readColourArt(const std::string& path) {
  // Lines before the first one starting with "picture" are ignored; after it, blank lines and
  // those starting with ';' are skipped. A second "picture" line would not start afresh: its rows
  // would be added to the same list.
  std::vector<std::vector<int>> rows;
  std::istringstream in(readText(path));
  bool inPicture = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("picture", 0) == 0) {
      inPicture = true;
    } else if (inPicture && !line.empty() && line[0] != ';') {
      std::vector<int> row;
      // One character is one pixel, a hex digit: 'a' gives 10. Any other character makes std::stoi
      // throw, which fails the test.
      for (char c : line) row.push_back(std::stoi(std::string(1, c), nullptr, 16));
      rows.push_back(row);
    }
  }
  return rows;
}

// The title's run-length codes unpacked into four planes of 480 lines of
// 80 bytes, each screen line's planes 0 to 3 in turn. Answers how many bytes
// of data it took to complete the screen, or 0 when the data ran out first.
size_t unpackTitle(const std::vector<uint8_t>& data, uint32_t lineBytes,
                   std::array<std::vector<uint8_t>, 4>& planes) {
  for (auto& plane : planes) plane.assign(480 * 80, 0);
  // `address` is shared by the four planes, `position` counts the bytes written to the current
  // plane's line, and `pending` holds a repeat count until its data byte comes.
  uint32_t plane = 0, address = 0, position = 0, pending = 0;
  for (size_t i = 0; i < data.size(); ++i) {
    uint8_t code = data[i];
    uint32_t count = 1;
    // This must be tested before the 0xC0 check: the byte after a count is data whatever its
    // value. So 0xC3 0xFF writes three bytes of 0xFF, and a single 0xC5 has to be coded as 0xC1
    // 0xC5.
    if (pending > 0) {
      count = pending;
      pending = 0;
    } else if (code >= 0xC0) {
      pending = code - 0xC0u;
      continue;
    }
    // A run may cross the end of a line, so the plane change is made inside the loop, byte by
    // byte.
    while (count-- > 0) {
      if (address >= planes[plane].size()) return 0;
      planes[plane][address++] = code;
      if (++position < lineBytes) continue;
      position = 0;
      if (plane < 3) {
        ++plane;
        address -= lineBytes;
      } else if (address == 480 * 80) {
        return i + 1;
      } else {
        plane = 0;
      }
    }
  }
  return 0;
}

TEST(ResourceFile, BlocksLieWhereTheFileLayoutPutsThem) {
  // The layout of TELMIX.TLX, written out here: every block follows the last
  // one without a gap, up to the file's last byte.
  struct Block {
    // The plain numbers are the expected layout; the code fields hold what the program's constants
    // say.
    const char* name;
    uint32_t offset, length, codeOffset, codeLength;
  };
  const Block blocks[] = {
      {"banner", 66, 2108, kBannerOffset, kBannerLength},
      {"emblem", 2174, 352, kEmblemOffset, kEmblemLength},
      {"title", 2526, 128 + 52362, kTitleOffset, kTitleHeaderLength + kTitleDataLength},
      {"icons", 55016, 1588, kIconsOffset, kIconsLength},
      {"text font", 56604, 700 + 224, kFontOffset, kFontLength},
      {"transfer menu", 57528, 682, kTransferMenuOffset, kTransferMenuLength},
      {"readout labels", 58210, 407, kReadoutLabelsOffset, kReadoutLabelsLength},
      {"not read", 58617, 2048, 58617, kButtonFacesOffset - 58617},
      {"button faces", 60665, 2500, kButtonFacesOffset, kButtonFacesLength},
      {"backup panel", 63165, 198, kBackupPanelOffset, kBackupPanelLength},
      {"config menu", 63363, 780, kConfigMenuOffset, kConfigMenuLength},
      {"effects menu", 64143, 853, kEffectsMenuOffset, kEffectsMenuLength},
      {"information text", 64996, 4336, kInfoTextOffset, kInfoTextLength},
      {"exit text", 69332, 1295, kExitTextOffset, kExitTextLength},
      {"look small", 70627, 200, kLookSmallOffset, kLookSmallLength},
  };
  // The first block starts at 66, so the bytes before it belong to no row of the table.
  uint32_t next = 66;
  for (const Block& b : blocks) {
    EXPECT_EQ(b.codeOffset, b.offset) << b.name;
    EXPECT_EQ(b.codeLength, b.length) << b.name;
    EXPECT_EQ(b.offset, next) << b.name << " does not follow the block before";
    next = b.offset + b.length;
  }
  EXPECT_EQ(next, 70827u);
  EXPECT_EQ(kResourceFileSize, 70827u);
  // The title's reader takes 53000 bytes after its 128-byte header.
  EXPECT_EQ(kTitleReadLength, 53000u);
}

TEST(ResourceFile, PackedFileLoadsWholeAndBlocksReadZerosPastItsEnd) {
  ASSERT_EQ(std::filesystem::file_size(TELMIX_RESOURCE_FILE), kResourceFileSize);
  ASSERT_EQ(openResourceFileAt(TELMIX_RESOURCE_FILE), ResourceCheck::ok);

  std::string file = readText(TELMIX_RESOURCE_FILE);
  // Asks for 300 bytes from 100 before the end: the first 100 come from the file, the other 200
  // must be zeros.
  std::vector<uint8_t> tail = readResourceBlock(kResourceFileSize - 100, 300);
  for (size_t i = 0; i < tail.size(); ++i) {
    uint8_t expected = i < 100 ? static_cast<uint8_t>(file[kResourceFileSize - 100 + i]) : 0;
    ASSERT_EQ(tail[i], expected) << "byte " << i;
  }
  EXPECT_EQ(readResourceBlock(kResourceFileSize + 5, 4), std::vector<uint8_t>(4, 0));
}

TEST(ResourceFile, RefusesMissingAndWronglySizedFilesAndThenReadsZeros) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("telmix-resource-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  struct Case {
    const char* name;
    long size;  // -1: no such file
    ResourceCheck expected;
  };
  const Case cases[] = {
      {"one-short.tlx", kResourceFileSize - 1, ResourceCheck::wrongSize},
      {"one-long.tlx", kResourceFileSize + 1, ResourceCheck::wrongSize},
      {"empty.tlx", 0, ResourceCheck::wrongSize},
      {"absent.tlx", -1, ResourceCheck::missing},
  };
  for (const Case& c : cases) {
    // The good file is opened again before each case, so the zeros read afterwards show that a
    // refused open drops what was loaded before.
    ASSERT_EQ(openResourceFileAt(TELMIX_RESOURCE_FILE), ResourceCheck::ok);
    const std::string path = (dir / c.name).string();
    std::filesystem::remove(path);
    if (c.size >= 0) std::ofstream(path, std::ios::binary) << std::string(c.size, 'x');
    EXPECT_EQ(openResourceFileAt(path), c.expected) << c.name;
    EXPECT_EQ(readResourceBlock(kExitTextOffset, 8), std::vector<uint8_t>(8, 0)) << c.name;
  }
  EXPECT_EQ(openResourceFileAt(""), ResourceCheck::missing);
  std::filesystem::remove_all(dir);
}

TEST(ResourceFile, ExitTextUnscramblesToItsSourceWithinTheConsoleWidth) {
  ASSERT_EQ(openResourceFileAt(TELMIX_RESOURCE_FILE), ResourceCheck::ok);
  std::vector<uint8_t> block = readResourceBlock(kExitTextOffset, kExitTextLength);
  std::string text;
  // The scrambling depends on a byte's place, counted from the start of the block, so the index
  // must begin at 0 here and not at the file offset.
  for (uint32_t i = 0; i < block.size(); ++i) text += static_cast<char>(scrambleByte(block[i], i));

  // The source is plain ASCII: its line ends become 13, and blanks pad it.
  std::string expected = readText(assetPath("exit-text.txt"));
  while (!expected.empty() && expected.back() == '\n') expected.pop_back();
  for (char& c : expected) c = c == '\n' ? '\r' : c;
  // Checked before the resize, which would otherwise cut a source that is too long down to the
  // block's length without a word.
  ASSERT_LE(expected.size(), kExitTextLength);
  expected.resize(kExitTextLength, ' ');
  EXPECT_EQ(text, expected);

  std::istringstream lines(text);
  int count = 0;
  // The padding blanks follow the last line end, so they count towards the length of the last
  // line.
  for (std::string line; std::getline(lines, line, '\r'); ++count) EXPECT_LT(line.size(), 80u);
  EXPECT_GE(count, 18);  // the four colour bands of the console all get lines
}

TEST(ResourceFile, TitlePictureUnpacksToTheSourcePictureOnTheWholeScreen) {
  ASSERT_EQ(openResourceFileAt(TELMIX_RESOURCE_FILE), ResourceCheck::ok);
  std::vector<uint8_t> header = readResourceBlock(kTitleOffset, kTitleHeaderLength);
  ASSERT_EQ(header[66], 80);

  std::array<std::vector<uint8_t>, 4> planes;
  // Reads more than the title's own data, as the program does, so bytes of the following block
  // come along; the check on `used` below shows that the picture is complete before them.
  size_t used = unpackTitle(readResourceBlock(kTitleOffset + kTitleHeaderLength, kTitleReadLength),
                            header[66], planes);
  ASSERT_GT(used, 0u) << "the packed data ends before the screen is complete";
  EXPECT_LE(used, kTitleDataLength);

  std::vector<std::vector<int>> art = readColourArt(assetPath("title.pixels"));
  ASSERT_EQ(art.size(), 120u);
  int wrong = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      int colour = 0;
      // The leftmost pixel is the top bit of its byte, and plane p gives bit p of the colour.
      // Pixel x = 10 is bit 5 of byte 1 in its line; set in planes 0 and 3 alone, it is colour 9.
      for (int p = 0; p < 4; ++p) colour |= ((planes[p][y * 80 + x / 8] >> (7 - x % 8)) & 1) << p;
      // Each art pixel covers 4 x 4 screen pixels, so 120 rows fill 480 lines. Every mismatch is
      // counted, but only the first five are reported one by one.
      if (colour != art[y / 4][x / 4] && wrong++ < 5) ADD_FAILURE() << "pixel " << x << "," << y;
    }
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
