// The converter's readers, fitting, ink decision and writers, on fixtures
// made here byte by byte or with the converter's own writers.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "convert/convert.h"
#include "exchange/grob_file.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Copies the string by its length, zero bytes included. A literal with zeros inside must therefore
// arrive as a std::string built with an explicit length, or it ends at the first zero.
Bytes bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// A call's outcome as a check's result, with its reason when it failed.
::testing::AssertionResult succeeded(const Outcome<>& outcome) {
  if (outcome) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << outcome.reason();
}

// An uneven pattern, so that mirrored or shifted pixels show up, plus a solid last column. Column
// 130 falls into the 17th byte of a row, where just three bits are used, and a writer that drops
// the partial byte would lose it.
GrobImage patternImage() {
  GrobImage image{};
  for (int x = 0; x < kGrobWidth; ++x)
    for (int y = 0; y < kGrobHeight; ++y) image.at(x, y) = ((x * 7 + y * 3) % 5 == 0) || x == 130;
  return image;
}

// A 4 x 2 test picture, black at (0,0) and (3,1), white elsewhere.
void expectCornerPicture(const GreyPicture& p) {
  // A failed ASSERT leaves this helper, not the test that called it; it does keep the pixel loop
  // from reading a picture of the wrong size.
  ASSERT_EQ(p.width, 4);
  ASSERT_EQ(p.height, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_NEAR(p.at(x, y), (x == 0 && y == 0) || (x == 3 && y == 1) ? 0 : 255, 0.5)
          << x << "," << y;
}

// A PCX of the 4 x 2 corner picture in the given kind, run-length coded,
// with a run that crosses from one plane's line into the next.
Bytes cornerPcx(int bits, int planes) {
  // The PCX header takes 128 bytes and the coded lines follow it. Fields not set here stay zero.
  Bytes file(128, 0);
  file[0] = 0x0A, file[1] = 5, file[2] = 1, file[3] = static_cast<unsigned char>(bits);
  file[8] = 3, file[10] = 1;  // 0..3 x 0..1
  // At 8 bits a pixel takes a byte, so a line has 4. At 1 bit the four pixels fit in one byte, and
  // a second, zero byte pads the line to an even length that the reader has to skip.
  const int bytesPerLine = bits == 8 ? 4 : 2;
  file[65] = static_cast<unsigned char>(planes), file[66] = static_cast<unsigned char>(bytesPerLine);
  // Palette: colour 0 white, the last colour black.
  for (int k = 0; k < 3; ++k) file[16 + k] = 255;
  Bytes line;
  for (int y = 0; y < 2; ++y) {
    // The black pixel's column: 0 in the first row and 3 in the second.
    const int dark = y == 0 ? 0 : 3;
    for (int p = 0; p < planes; ++p)
      for (int b = 0; b < bytesPerLine; ++b) {
        unsigned char v = 0;
        if (bits == 8) {
          // With three planes the byte is a colour level, 0 or 255. With one plane it is a palette
          // index: 0 for black and 1 for white, as the trailing palette below defines them.
          v = (b == dark) ? 0 : (planes == 3 ? 255 : 1);
        } else if (b == 0) {
          // The dark pixel's bit is set in each plane, which makes its colour index 1 with one
          // plane and 15 with four; the other pixels have index 0. Row 0 gives 0x80 and row 1
          // gives 0x10.
          v = static_cast<unsigned char>(0x80 >> dark);
        }
        line.push_back(v);
      }
  }
  // Code every byte as a run of one, except two equal neighbours as one run.
  for (size_t i = 0; i < line.size(); ++i) {
    if (i + 1 < line.size() && line[i] == line[i + 1]) {
      file.push_back(0xC2), file.push_back(line[i]);
      ++i;
    } else {
      file.push_back(0xC1), file.push_back(line[i]);
    }
  }
  // The 256-colour palette stands at the end of the file behind the marker byte 0x0C, 768 bytes
  // for 256 entries. Entry 0 is black and the rest are white, the reverse of the 1-bit kinds.
  if (bits == 8 && planes == 1) {
    file.push_back(0x0C);
    for (int k = 0; k < 256; ++k)
      for (int c = 0; c < 3; ++c) file.push_back(k == 0 ? 0 : 255);
  }
  if (bits == 1) {  // colour 0 white, the one with every plane set black
    // The black entry is the index with all plane bits set: 1 for one plane, 15 for four. This
    // also overwrites the entry 0 set further up, again with white.
    for (int k = 0; k < 16; ++k)
      for (int c = 0; c < 3; ++c) file[16 + 3 * k + c] = k == (1 << planes) - 1 ? 0 : 255;
  }
  return file;
}

// A PCX whose scan lines are given as they decode (each plane's line after
// the other), each byte coded as a run of one; header colours from
// headerPalette, a 256-colour palette at the end when vgaPalette is given.
Bytes pcxOf(int bits, int planes, int width, int height, int bytesPerLine, const Bytes& lines,
            const Bytes& headerPalette = {}, const Bytes& vgaPalette = {}) {
  Bytes file(128, 0);
  file[0] = 0x0A, file[1] = 5, file[2] = 1, file[3] = static_cast<unsigned char>(bits);
  file[8] = static_cast<unsigned char>(width - 1), file[10] = static_cast<unsigned char>(height - 1);
  file[65] = static_cast<unsigned char>(planes), file[66] = static_cast<unsigned char>(bytesPerLine);
  std::copy(headerPalette.begin(), headerPalette.end(), file.begin() + 16);
  for (unsigned char v : lines) file.push_back(0xC1), file.push_back(v);
  if (!vgaPalette.empty()) {
    file.push_back(0x0C);
    file.insert(file.end(), vgaPalette.begin(), vgaPalette.end());
    file.resize(file.size() + 768 - vgaPalette.size(), 0);
  }
  return file;
}

TEST(ConvertReaders, EveryKindReadsTheSamePicture) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const std::vector<Case> cases = {
      {"plain pbm", bytesOf("P1\n# c\n4 2\n1000\n0 0 0 1\n")},
      {"raw pbm", bytesOf(std::string("P4\n4 2\n") + "\x80\x10")},
      {"plain pgm", bytesOf("P2 4 2 15\n0 15 15 15 15 15 15 0\n")},
      {"raw pgm 16 bit", bytesOf(std::string("P5 4 2 65535\n") +
                                 std::string("\0\0\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\0\0", 16))},
      {"plain ppm", bytesOf("P3 4 2 255\n0 0 0 255 255 255 255 255 255 255 255 255\n"
                            "255 255 255 255 255 255 255 255 255 0 0 0\n")},
      {"1-bit pcx", cornerPcx(1, 1)},
      {"16-colour pcx", cornerPcx(1, 4)},
      {"256-colour pcx", cornerPcx(8, 1)},
      {"24-bit pcx", cornerPcx(8, 3)},
      // Bits set for white: an empty header palette is black on white.
      {"1-bit pcx, empty palette", pcxOf(1, 1, 4, 2, 2, {0x70, 0, 0xE0, 0})},
      {"ascii grob", bytesOf("%%HP: T(3)A(R)F(.);\r\nGROB 4 2 1080\r\n")},
      {"ascii grob without header", bytesOf("GROB 4 2 10\n80")},
      {"binary grob", bytesOf(std::string("HPHP48-R") +
                              std::string("\x1e\x2b\x30\x01\x00\x02\x00\x40\x00\x00\x01\x08", 12))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GreyPicture picture;
    ASSERT_TRUE(succeeded(readPictureBytes(c.bytes, picture)));
    expectCornerPicture(picture);
  }
}

// Red, green, blue and white, and the grey each becomes: its luminance,
// 0.299 R + 0.587 G + 0.114 B.
const std::vector<float> kColourLevels = {76.245f, 149.685f, 29.07f, 255.0f};

TEST(ConvertReaders, SamplesBecomeTheirLevels) {
  // Header colours: 0 white, 1 red, 2 green, 3 blue.
  const Bytes colours = {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255};
  struct Case {
    const char* name;
    Bytes bytes;
    std::vector<float> levels;
  };
  const std::vector<Case> cases = {
      {"raw ppm", bytesOf(std::string("P6 4 1 255\n") + std::string("\xff\0\0\0\xff\0\0\0\xff\xff\xff\xff", 12)),
       kColourLevels},
      {"plain ppm", bytesOf("P3 4 1 255 255 0 0 0 255 0 0 0 255 255 255 255"), kColourLevels},
      // High byte first: 0x1000 and 0x0010 of 65535.
      {"raw pgm 16 bit", bytesOf(std::string("P5 2 1 65535\n") + std::string("\x10\0\0\x10", 4)),
       {255.0f * 4096 / 65535, 255.0f * 16 / 65535}},
      // A raw sample past the maximum counts as the maximum.
      {"raw pgm past maxval", bytesOf(std::string("P5 2 1 100\n") + "\xc8\x32"), {255.0f, 127.5f}},
      {"24-bit pcx", pcxOf(8, 3, 4, 1, 4, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255}), kColourLevels},
      {"256-colour pcx", pcxOf(8, 1, 4, 1, 4, {1, 2, 3, 0}, {}, colours), kColourLevels},
      // Index bit p in plane p: 1 = plane 0, 2 = plane 1, 3 = both.
      {"16-colour pcx", pcxOf(1, 4, 4, 1, 2, {0xA0, 0, 0x60, 0, 0, 0, 0, 0}, colours), kColourLevels},
      // Packed pixels, the leftmost in a byte's high bits.
      {"4-bit packed pcx", pcxOf(4, 1, 4, 1, 2, {0x12, 0x30}, colours), kColourLevels},
      {"2-bit packed pcx", pcxOf(2, 1, 4, 1, 2, {0x6C, 0}, colours), kColourLevels},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GreyPicture picture;
    ASSERT_TRUE(succeeded(readPictureBytes(c.bytes, picture)));
    ASSERT_EQ(picture.width, static_cast<int>(c.levels.size()));
    ASSERT_EQ(picture.height, 1);
    for (size_t x = 0; x < c.levels.size(); ++x) EXPECT_NEAR(picture.grey[x], c.levels[x], 0.01) << x;
  }
}

// The digits as the calculator and transfer programs write them, broken
// across lines, in either case, read as the editor's own reader reads them.
TEST(ConvertReaders, AGrobReadsAsTheEditorReadsIt) {
  for (const char* text : {"GROB 8 2 ab3F", "GROB 8 2 aB\r\n3f\r\n", "GROB 8 2 A B  3 F\n\n", "\r\n\tGROB 8 2 ab3f",
                           "%%HP: T(3)A(R)F(.);\n GROB\t8 2\n a\n b\n 3\n f\x1a"}) {
    SCOPED_TRACE(text);
    const Bytes bytes = bytesOf(text);
    MonoPicture expected;
    const Outcome<> parsed = parseGrobText(bytes.data(), bytes.size(), expected);
    ASSERT_TRUE(parsed.ok()) << parsed.reason();
    std::string error;
    GreyPicture picture;
    ASSERT_TRUE(succeeded(readPictureBytes(bytes, picture)));
    ASSERT_EQ(picture.width, 8);
    ASSERT_EQ(picture.height, 2);
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(picture.grey[i], expected.ink[i] ? 0.0f : 255.0f) << i;
  }
}

TEST(ConvertReaders, PngWithAlphaIsLaidOverWhite) {
  GrobImage image = patternImage();
  Bytes png;
  ASSERT_TRUE(pngBytes(image, png).ok());
  GreyPicture picture;
  ASSERT_TRUE(succeeded(readPictureBytes(png, picture)));
  EXPECT_EQ(picture.width, 131);
  EXPECT_FLOAT_EQ(picture.at(130, 0), 0.0f);
  EXPECT_FLOAT_EQ(picture.at(1, 0), 255.0f);
}

TEST(ConvertReaders, DamagedFilesAreRefusedWithTheirFault) {
  Bytes png;
  ASSERT_TRUE(pngBytes(patternImage(), png).ok());
  png.resize(png.size() / 2);
  Bytes pcx = cornerPcx(1, 4);
  pcx.resize(pcx.size() - 3);
  const std::vector<std::pair<Bytes, std::string>> cases = {
      {{}, "empty"},
      {bytesOf("hello"), "not a picture"},
      {bytesOf("P7\nWIDTH 2\nHEIGHT 1\nDEPTH 1\nMAXVAL 255\nTUPLTYPE GRAYSCALE\nENDHDR\n\x10\x20"),
       "not a picture kind"},
      {bytesOf("\n" + std::string(200, 'a')), "not a picture kind"},
      {png, "PNG"},
      {bytesOf("P2 4 2 15\n0 15 15"), "truncated"},
      {bytesOf("P1 0 2\n"), "bad size"},
      {pcx, "truncated"},
      {bytesOf("GROB 4 2 10"), "too few digits"},
      {bytesOf("GROB 4 2 1G80"), "bad digits"},
      {bytesOf("GROB 0 64 "), "bad size"},
      {bytesOf("GROB 99999999 64 "), "bad size"},
      {bytesOf(std::string("GROBftypavif\0\0\0\0avifmif1", 24)), "GROB with a bad size"},  // not a photo
      {bytesOf(std::string("HPHP48-R") + std::string("\x1e\x2b\x30\x01\x00\x02\x00\x40\x00\x00\x01", 11)),
       "truncated"},
      {bytesOf(std::string("HPHP48-R") + std::string("\x2c\x2a\x40\x01\x00\x20\x00\x40\x00\x01", 10)),
       "not a GROB"},
  };
  for (const auto& [bytes, fault] : cases) {
    GreyPicture picture;
    const Outcome<> read = readPictureBytes(bytes, picture);
    EXPECT_FALSE(read.ok()) << fault;
    EXPECT_NE(read.reason().find(fault), std::string::npos) << read.reason();
    EXPECT_TRUE(picture.grey.empty());
  }
}

// The level is a grey from 0, black, to 255, white. Without one the picture is all paper, and
// tests then darken single pixels.
GreyPicture blankPicture(int w, int h, float level = 255) {
  GreyPicture p;
  p.width = w, p.height = h;
  p.grey.assign(static_cast<size_t>(w) * h, level);
  return p;
}

// Adds the pixel values up, which equals the number of ink pixels as long as each pixel is 0 or 1.
int inkCount(const GrobImage& image) {
  int n = 0;
  for (uint8_t v : image.pixels) n += v;
  return n;
}

TEST(ConvertFit, ModesKeepOrIgnoreTheAspectRatio) {
  const GreyPicture square = blankPicture(100, 100, 0);
  struct Case {
    FitMode mode;
    int inkColumns;  // columns of ink in every row
  };
  // For fit the square shrinks by 0.64 to 64 x 64 and leaves margins of paper at both sides. The
  // other two modes cover all 131 columns, fill by keeping the shape and cropping, stretch by
  // giving the shape up.
  for (const Case& c : {Case{FitMode::fit, 64}, Case{FitMode::fill, 131}, Case{FitMode::stretch, 131}}) {
    GrobImage image{};
    greyToGrob(fitPicture(square, 131, 64, c.mode), {}, image);
    EXPECT_EQ(inkCount(image), c.inkColumns * 64);
    EXPECT_EQ(image.at(65, 0), 1);
    if (c.mode == FitMode::fit) {
      // The difference is 1 just when column 33 is ink and column 32 paper, so this one check
      // fixes the left edge: (131 - 64) / 2 = 33.
      EXPECT_EQ(image.at(33, 10) - image.at(32, 10), 1);  // centred: columns 33..96
    }
  }
}

// Where a black picture lands: whole pixels of the nearest size that keeps
// its aspect ratio, an odd pixel of margin on the right or at the bottom,
// ink there and nowhere else.
TEST(ConvertFit, ThePictureLandsCentredInWholePixels) {
  struct Case {
    int w, h;
    FitMode mode;
    int x0, y0, x1, y1;  // the content, [x0, x1) x [y0, y1)
  };
  const Case cases[] = {
      {100, 100, FitMode::fit, 33, 0, 97, 64},   // 64 columns, 67 of margin
      {50, 200, FitMode::fit, 57, 0, 73, 64},    // 16 columns, 115 of margin
      {131, 45, FitMode::fit, 0, 9, 131, 54},    // 19 rows of margin
      {300, 100, FitMode::fit, 0, 10, 131, 54},  // 43.67 rows make 44
      {300, 100, FitMode::fill, 0, 0, 131, 64},
      {100, 300, FitMode::fill, 0, 0, 131, 64},
      {300, 100, FitMode::stretch, 0, 0, 131, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + " in mode " +
                 std::to_string(static_cast<int>(c.mode)));
    const GreyPicture fitted = fitPicture(blankPicture(c.w, c.h, 0), 131, 64, c.mode);
    EXPECT_EQ(fitted.contentX0, c.x0);
    EXPECT_EQ(fitted.contentY0, c.y0);
    EXPECT_EQ(fitted.contentX1, c.x1);
    EXPECT_EQ(fitted.contentY1, c.y1);
    GrobImage image{};
    greyToGrob(fitted, {}, image);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 131; ++x)
        ASSERT_EQ(image.at(x, y), x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1) << x << "," << y;
  }
}

// Each new pixel is the average over the area it covers, as netpbm's
// pamscale -linear makes it (its pixel mixing, without gamma): a shrink and
// an enlargement by factors that are not whole, and a fit with a margin.
TEST(ConvertFit, EachPixelIsTheAverageOfTheAreaItCovers) {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("telmix-convert-scale-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  struct Case {
    int w, h;
    FitMode mode;
    int left, spanW;  // the columns pamscale's picture takes
  };
  for (const Case c : {Case{37, 23, FitMode::stretch, 0, 13}, Case{5, 3, FitMode::stretch, 0, 13},
                       Case{37, 23, FitMode::fit, 1, 11}}) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    GreyPicture source = blankPicture(c.w, c.h);
    std::string pgm = "P5 " + std::to_string(c.w) + " " + std::to_string(c.h) + " 65535\n";
    for (int i = 0; i < c.w * c.h; ++i) {
      const int level = (i * 37 + i * i) % 256;
      source.grey[i] = static_cast<float>(level);
      pgm += static_cast<char>(level), pgm += static_cast<char>(level);  // 257 x level, high byte first
    }
    std::ofstream(folder / "in.pgm", std::ios::binary) << pgm;
    const std::string command = "pamscale -linear -width " + std::to_string(c.spanW) + " -height 7 '" +
                                (folder / "in.pgm").string() + "' > '" + (folder / "out.pgm").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << "netpbm is needed: " << command;
    std::ifstream in(folder / "out.pgm", std::ios::binary);
    GreyPicture expected;
    const Bytes scaled{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_TRUE(succeeded(readPictureBytes(scaled, expected)));
    const GreyPicture fitted = fitPicture(source, 13, 7, c.mode);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 13; ++x) {
        const bool inside = x >= c.left && x < c.left + c.spanW;
        EXPECT_NEAR(fitted.at(x, y), inside ? expected.at(x - c.left, y) : 255.0f, 0.01) << x << "," << y;
      }
  }
  std::filesystem::remove_all(folder);
}

TEST(ConvertFit, AThinLineSurvivesAShrinkAndScaleOneIsExact) {
  GreyPicture wide = blankPicture(524, 256);  // shrinks by 4
  // A black line one pixel wide at column 201, which lands in output column 201 / 4 = 50. A plain
  // average of the four columns would be about 191, so a fixed threshold of 128 would lose the
  // line.
  for (int y = 0; y < 256; ++y) wide.grey[static_cast<size_t>(y) * 524 + 201] = 0;
  GrobImage image{};
  greyToGrob(fitPicture(wide, 131, 64, FitMode::fit), {}, image);
  EXPECT_EQ(inkCount(image), 64);
  EXPECT_EQ(image.at(50, 30), 1);

  GreyPicture exact = blankPicture(131, 64);
  exact.grey[5 * 131 + 7] = 0;
  // Source and target have the same size, so the levels must come back exactly equal, with no
  // rounding from resampling.
  const GreyPicture same = fitPicture(exact, 131, 64, FitMode::fit);
  EXPECT_EQ(same.grey, exact.grey);
}

TEST(ConvertMono, ThresholdOtsuInvertAndGamma) {
  GreyPicture two = blankPicture(131, 64, 200);
  for (int i = 0; i < 131 * 32; ++i) two.grey[i] = 60;  // top half darker
  // To split the two halves, the dark level 60 has to fall below the threshold and the light level
  // 200 must not, hence the range 61 to 200.
  EXPECT_GT(otsuThreshold(two), 60);
  EXPECT_LE(otsuThreshold(two), 200);
  GrobImage image{};
  greyToGrob(two, {}, image);
  EXPECT_EQ(image.at(0, 0), 1);
  EXPECT_EQ(image.at(0, 63), 0);
  MonoOptions inverted;
  inverted.invert = true;
  greyToGrob(two, inverted, image);
  EXPECT_EQ(image.at(0, 0), 0);
  EXPECT_EQ(image.at(0, 63), 1);
  MonoOptions fixed;
  // One above the lighter level, so both halves turn to ink.
  fixed.threshold = 201;
  greyToGrob(two, fixed, image);
  EXPECT_EQ(inkCount(image), 131 * 64);
  // The lightened level is 255 x (200 / 255)^(1/3), about 235, which is above the threshold of 220
  // set next. Without the gamma step 200 would stay below it and be ink.
  fixed.gamma = 3.0;  // 200 lightens to about 235: paper again
  fixed.threshold = 220;
  greyToGrob(two, fixed, image);
  EXPECT_EQ(image.at(0, 63), 0);
  // One level only: white is paper, black is ink.
  greyToGrob(blankPicture(131, 64), {}, image);
  EXPECT_EQ(inkCount(image), 0);
  greyToGrob(blankPicture(131, 64, 0), {}, image);
  EXPECT_EQ(inkCount(image), 131 * 64);
}

// The paper that pads a fitted picture is not part of it: two dark greys
// still split into ink and paper, whatever the margins beside or above and
// below them.
TEST(ConvertMono, OtsuWeighsThePictureNotItsPadding) {
  struct Case {
    int w, h, darkColumns;
    int inkColumns, rows;  // the dark part as fitted
  };
  // 150 x 100: columns 17..112 of every row; 262 x 60: rows 17..46.
  for (const Case c : {Case{150, 100, 75, 48, 64}, Case{262, 60, 130, 65, 30}}) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    GreyPicture halves = blankPicture(c.w, c.h, 40);
    for (int y = 0; y < c.h; ++y)
      for (int x = c.darkColumns; x < c.w; ++x) halves.grey[static_cast<size_t>(y) * c.w + x] = 100;
    const GreyPicture fitted = fitPicture(halves, 131, 64, FitMode::fit);
    GrobImage image{};
    greyToGrob(fitted, {}, image);
    EXPECT_EQ(image.at(fitted.contentX0 + 2, 30), 1);
    EXPECT_EQ(image.at(fitted.contentX1 - 2, 30), 0);
    EXPECT_EQ(inkCount(image), c.inkColumns * c.rows);
  }
}

// Floyd-Steinberg worked by hand on 2 x 2 of level 80, the first row left
// to right, the second back: (0,0) is ink and sends 80 x 7/16 = 35 right and
// 80 x 5/16 = 25, 80 x 1/16 = 5 below; (1,0), now 115, is ink and sends
// 115 x 3/16 = 21.56 below left and 115 x 5/16 = 35.94 below. (1,1), now
// 120.94, is ink and sends 52.91 ahead, to the left: (0,1), 179.47, is paper.
TEST(ConvertMono, FloydSteinbergSpreadsItsErrorAheadAndBelow) {
  MonoOptions floyd;
  floyd.dither = DitherMode::floyd;
  MonoPicture image;
  greyToMono(blankPicture(2, 2, 80), floyd, image);
  EXPECT_EQ(image.ink, (std::vector<uint8_t>{1, 1, 0, 1}));
}

// A flat grey of k / 64 of white inks the cells of Bayer's 8 x 8 matrix
// from k up: black is all ink, white none.
TEST(ConvertMono, OrderedDitherFollowsBayersMatrix) {
  static const int kBayer[8][8] = {
      {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
      {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},   {51, 19, 59, 27, 49, 17, 57, 25},
      {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21}};
  MonoOptions ordered;
  ordered.dither = DitherMode::ordered;
  for (int k = 0; k <= 64; ++k) {
    MonoPicture image;
    greyToMono(blankPicture(16, 10, 255.0f * k / 64), ordered, image);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 16; ++x)
        ASSERT_EQ(image.ink[y * 16 + x], kBayer[y % 8][x % 8] >= k) << k << ": " << x << "," << y;
  }
}

TEST(ConvertMono, DitheringAGreyRampKeepsItsMean) {
  GreyPicture ramp = blankPicture(131, 64);
  double mean = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 131; ++x) {
      // Runs from 0 in column 0 to 255 in column 130, the same in each row.
      const float v = 255.0f * x / 130.0f;
      ramp.grey[static_cast<size_t>(y) * 131 + x] = v;
      mean += v;
    }
  // Dithering should spend ink in proportion to darkness. The ramp's mean is 127.5, so about half
  // of the pixels are expected to be ink, and 0.02 allows a drift of some 167 of the 8384.
  const double expectedInk = 1.0 - mean / (131.0 * 64) / 255.0;
  for (DitherMode mode : {DitherMode::floyd, DitherMode::ordered}) {
    MonoOptions options;
    options.dither = mode;
    GrobImage image{};
    greyToGrob(ramp, options, image);
    EXPECT_NEAR(inkCount(image) / (131.0 * 64), expectedInk, 0.02);
    EXPECT_EQ(image.at(0, 20), 1);    // black end
    EXPECT_EQ(image.at(130, 20), 0);  // white end
  }
}

// Without force an output that exists already is refused, so a test that writes the same file
// twice has to pass true or remove the file in between.
ConvertRequest requestFor(const std::string& in, const std::string& out, bool force = false) {
  ConvertRequest request;
  request.input = in;
  request.output = out;
  request.force = force;
  return request;
}

class ConvertFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("telmix-convert-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string path(const char* name) const { return (dir / name).string(); }
  static Bytes readAll(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::filesystem::path dir;
};

TEST_F(ConvertFiles, GrobToPngAndPbmAndBackIsByteForByte) {
  ASSERT_TRUE(succeeded(writeFileWhole(path("a.grb"), grobFileBytes(patternImage()))));
  for (const char* middle : {"b.png", "b.pbm"}) {
    std::filesystem::remove(path("c.grb"));
    ASSERT_TRUE(succeeded(convertFile(requestFor(path("a.grb"), path(middle), true))));
    ASSERT_TRUE(succeeded(convertFile(requestFor(path(middle), path("c.grb")))));
    EXPECT_EQ(readAll(path("a.grb")), readAll(path("c.grb"))) << middle;
  }
  EXPECT_EQ(readAll(path("a.grb")).size(), 2211u);
}

// Without options a picture is fitted with paper beside it and split at
// Otsu's threshold: a black square of 100 x 100 takes columns 33..96.
TEST_F(ConvertFiles, ByDefaultAPictureIsFittedBesidePaper) {
  ASSERT_TRUE(succeeded(writeFileWhole(path("square.pbm"), bytesOf("P4 100 100\n" + std::string(13 * 100, '\xff')))));
  ASSERT_TRUE(succeeded(convertFile(requestFor(path("square.pbm"), path("out.pbm")))));
  GreyPicture out;
  ASSERT_TRUE(succeeded(readPictureBytes(readAll(path("out.pbm")), out)));
  ASSERT_EQ(out.width, 131);
  ASSERT_EQ(out.height, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 131; ++x) ASSERT_EQ(out.at(x, y), x >= 33 && x < 97 ? 0.0f : 255.0f) << x << "," << y;
}

TEST_F(ConvertFiles, TheGrobWrittenIsWhatTheEditorSaves) {
  workImage = patternImage();
  ASSERT_TRUE(writeGrobFile(path("saved.grb"), encodeGrobDigits()).ok());
  EXPECT_EQ(readAll(path("saved.grb")), grobFileBytes(patternImage()));
}

TEST_F(ConvertFiles, FailuresNameTheFileAndLeaveNothingHalfWritten) {
  ASSERT_TRUE(succeeded(writeFileWhole(path("in.grb"), grobFileBytes(patternImage()))));
  ASSERT_TRUE(succeeded(writeFileWhole(path("old.png"), bytesOf("keep me"))));
  std::filesystem::create_directory(path("folder.png"));
  struct Case {
    ConvertRequest request;
    std::string fault;
  };
  const std::vector<Case> cases = {
      {requestFor(path("missing.png"), path("x.grb")), "missing.png: no such file"},
      {requestFor(path("in.grb"), path("old.png")), "old.png: exists already"},
      {requestFor(path("in.grb"), path("x.gif")), "cannot tell what to write"},
      {requestFor(path("in.grb"), path("nodir/x.png")), "x.png: cannot be written"},
      {requestFor(path("in.grb"), path("folder.png"), true), "folder.png: is a folder"},
      {requestFor(path("folder.png"), path("x.grb")), "folder.png: is a folder"},
  };
  for (const Case& c : cases) {
    const Outcome<> converted = convertFile(c.request);
    EXPECT_FALSE(converted.ok());
    EXPECT_NE(converted.reason().find(c.fault), std::string::npos) << converted.reason();
  }
  EXPECT_EQ(readAll(path("old.png")), bytesOf("keep me"));
  int entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir)) ++entries;
  EXPECT_EQ(entries, 3);  // in.grb, old.png, folder.png: no temporary left behind
}

// The 131 x 64 binary object, byte by byte from its layout: "HPHP48-" and
// the letter; the prolog 02B1E, the length 15 + 2 x 17 x 64 = 2191 (0088F),
// the height 64 and the width 131, each five nibbles low nibble first and two
// nibbles to a byte (low first); then 17 bytes a row, pixel 8b + i in bit i
// of byte b. Ink on the diagonal and in the last column.
bool diagonalInk(int x, int y) { return x == y || x == 130; }

// The caller gives the eight head characters, the only part in which the two calculator kinds
// differ here. Taken low nibble first, the ten bytes read 02B1E, 0088F, 00040 and 00083, that is
// prolog, length 2191, height 64 and width 131.
Bytes diagonalBinary(const char* head) {
  Bytes bytes = bytesOf(head);
  for (unsigned char b : {0x1E, 0x2B, 0xF0, 0x88, 0x00, 0x40, 0x00, 0x30, 0x08, 0x00}) bytes.push_back(b);
  for (int y = 0; y < 64; ++y)
    for (int b = 0; b < 17; ++b) {
      unsigned char v = 0;
      // The 17th byte covers pixels 128 to 135, of which three exist; the bound keeps its upper
      // five bits zero. In row 0 the first byte is 01 and the last one 04, for pixel 130.
      for (int i = 0; i < 8; ++i)
        if (8 * b + i < 131 && diagonalInk(8 * b + i, y)) v |= static_cast<unsigned char>(1 << i);
      bytes.push_back(v);
    }
  return bytes;
}

// Plain PBM text of a picture, written here independently of the writers.
std::string plainPbm(int w, int h, bool (*ink)(int, int)) {
  // In PBM 1 is black, so ink maps to 1 directly.
  std::string text = "P1 " + std::to_string(w) + " " + std::to_string(h) + "\n";
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) text += ink(x, y) ? "1 " : "0 ";
    text += "\n";
  }
  return text;
}

// A PNG read by libpng itself: its size and its pixels, 0 black.
bool readPngFile(const std::string& path, int& w, int& h, std::vector<png_byte>& grey) {
  png_image image{};
  // libpng's simplified interface wants a zeroed structure with the version filled in before the
  // first call.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Asking for 8-bit grey makes libpng convert whatever the file stores. It must be set after the
  // header is read and before the buffer size is computed, since that size depends on it.
  image.format = PNG_FORMAT_GRAY;
  grey.resize(PNG_IMAGE_SIZE(image));
  w = static_cast<int>(image.width), h = static_cast<int>(image.height);
  // A row stride of 0 means rows packed without gaps, so callers can index with y * w + x. This
  // call also releases what libpng holds for the image.
  return png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr) != 0;
}

TEST_F(ConvertFiles, BinaryObjectsAreWrittenAndReadAsLaidOut) {
  const Bytes fixture = diagonalBinary("HPHP48-R");
  ASSERT_EQ(fixture.size(), 1106u);
  ASSERT_TRUE(succeeded(writeFileWhole(path("in.pbm"), bytesOf(plainPbm(131, 64, diagonalInk)))));
  ConvertRequest to49 = requestFor(path("in.pbm"), path("b.bin"));
  to49.kind = OutputKind::binary49;
  ASSERT_TRUE(succeeded(convertFile(requestFor(path("in.pbm"), path("a.hp")))));
  ASSERT_TRUE(succeeded(convertFile(to49)));
  EXPECT_EQ(readAll(path("a.hp")), fixture);
  EXPECT_EQ(readAll(path("b.bin")), diagonalBinary("HPHP49-C"));

  for (const char* head : {"HPHP48-R", "HPHP49-C"}) {
    GreyPicture picture;
    ASSERT_TRUE(succeeded(readPictureBytes(diagonalBinary(head), picture)));
    ASSERT_EQ(picture.width, 131);
    ASSERT_EQ(picture.height, 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 131; ++x) ASSERT_EQ(picture.at(x, y), diagonalInk(x, y) ? 0.0f : 255.0f) << x << "," << y;
  }
  // The editor's file from the object is the one from the same picture.
  ASSERT_TRUE(succeeded(convertFile(requestFor(path("a.hp"), path("a.grb")))));
  ASSERT_TRUE(succeeded(convertFile(requestFor(path("in.pbm"), path("b.grb")))));
  EXPECT_EQ(readAll(path("a.grb")), readAll(path("b.grb")));
}

TEST_F(ConvertFiles, ALengthFieldThatDoesNotMatchTheSizeIsRefused) {
  for (int nibbleOff : {-1, +1, +16}) {
    Bytes bytes = diagonalBinary("HPHP48-R");
    bytes[10] = static_cast<unsigned char>(bytes[10] + nibbleOff * 16);  // the length's low nibble in the high half
    bytes[11] = static_cast<unsigned char>(bytes[11] + (nibbleOff == 16 ? 1 : 0));
    ASSERT_TRUE(succeeded(writeFileWhole(path("bad.hp"), bytes)));
    const Outcome<> converted = convertFile(requestFor(path("bad.hp"), path("x.png"), true));
    EXPECT_FALSE(converted.ok());
    EXPECT_NE(converted.reason().find("bad.hp: a GROB object whose length does not match its size"), std::string::npos)
        << converted.reason();
  }
}

// Digits for a GROB of any size, from its ink: rows of whole bytes, each
// byte's low nibble first, the leftmost pixel in a nibble's lowest bit.
std::string grobDigits(int w, int h, bool (*ink)(int, int)) {
  std::string digits;
  // Rows are padded to whole bytes, so there are always two digits for each byte: 34 for a width
  // of 131. Digit n covers pixels 4n to 4n + 3, and pixels beyond the width stay 0.
  for (int y = 0; y < h; ++y)
    for (int n = 0; n < 2 * ((w + 7) / 8); ++n) {
      int v = 0;
      for (int k = 0; k < 4; ++k)
        if (4 * n + k < w && ink(4 * n + k, y)) v |= 1 << k;
      digits += "0123456789ABCDEF"[v];
    }
  return digits;
}

// Pairs of pixels shifted from row to row, plus a solid first column. The pattern is not
// symmetric, so reversed bits or swapped nibbles change it.
bool checkerInk(int x, int y) { return (x / 2 + y) % 3 == 0 || x == 0; }

TEST_F(ConvertFiles, AGrobKeepsItsOwnSizeUnlessASizeIsAsked) {
  struct Case {
    int w, h;
    const char* lead;  // before the keyword, as the editor's L takes it
  };
  for (const Case c : {Case{16, 8, ""}, Case{131, 80, ""}, Case{16, 8, "\r\n  "}}) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + (*c.lead ? " after blanks" : ""));
    const std::string text =
        "GROB " + std::to_string(c.w) + " " + std::to_string(c.h) + " " + grobDigits(c.w, c.h, checkerInk);
    ASSERT_TRUE(succeeded(writeFileWhole(path("in.grob"), bytesOf(c.lead + text))));
    ASSERT_TRUE(succeeded(convertFile(requestFor(path("in.grob"), path("out.png"), true))));
    int w = 0, h = 0;
    std::vector<png_byte> grey;
    ASSERT_TRUE(readPngFile(path("out.png"), w, h, grey));
    ASSERT_EQ(w, c.w);
    ASSERT_EQ(h, c.h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) ASSERT_EQ(grey[static_cast<size_t>(y) * w + x], checkerInk(x, y) ? 0 : 255);
    // The same to PBM, and back to the ASCII GROB at that size.
    ASSERT_TRUE(succeeded(convertFile(requestFor(path("in.grob"), path("out.pbm"), true))));
    GreyPicture fromPbm;
    ASSERT_TRUE(succeeded(readPictureBytes(readAll(path("out.pbm")), fromPbm)));
    GreyPicture fromPlain;
    ASSERT_TRUE(succeeded(readPictureBytes(bytesOf(plainPbm(c.w, c.h, checkerInk)), fromPlain)));
    EXPECT_EQ(fromPbm.grey, fromPlain.grey);
    ConvertRequest back = requestFor(path("out.pbm"), path("back.grob"), true);
    back.width = c.w, back.height = c.h;
    ASSERT_TRUE(succeeded(convertFile(back)));
    const Bytes backBytes = readAll(path("back.grob"));
    EXPECT_EQ(std::string(backBytes.begin(), backBytes.end()), "%%HP: T(1)A(D)F(.);\r\n" + text + "\r\n");
  }
  // --size: a GROB and any other picture are fitted to the size asked.
  ConvertRequest sized = requestFor(path("in.grob"), path("fitted.grob"));
  sized.width = 16, sized.height = 40;
  ASSERT_TRUE(succeeded(convertFile(sized)));
  const Bytes fitted = readAll(path("fitted.grob"));
  EXPECT_NE(std::string(fitted.begin(), fitted.end()).find("\nGROB 16 40 "), std::string::npos);
  EXPECT_EQ(fitted.size(), 21 + std::string("GROB 16 40 ").size() + 2 * 2 * 40 + 2);
}

// A GROB at its own size goes straight to ink; every option must decide as
// the fitted path's ink decision decides on its black and white levels.
TEST_F(ConvertFiles, AGrobAtItsOwnSizeTakesEveryInkOption) {
  const std::string text = "GROB 16 8 " + grobDigits(16, 8, checkerInk);
  ASSERT_TRUE(succeeded(writeFileWhole(path("in.grob"), bytesOf(text))));
  GreyPicture grey;
  ASSERT_TRUE(succeeded(readPictureBytes(bytesOf(text), grey)));
  for (DitherMode dither : {DitherMode::none, DitherMode::floyd, DitherMode::ordered})
    for (int threshold : {-1, 0, 1, 128, 255})
      for (bool invert : {false, true})
        for (double gamma : {1.0, 0.4, 2.2}) {
          ConvertRequest request = requestFor(path("in.grob"), path("out.pbm"), true);
          request.mono = MonoOptions{threshold, dither, invert, gamma};
          ASSERT_TRUE(succeeded(convertFile(request)));
          MonoPicture expected;
          greyToMono(grey, request.mono, expected);
          EXPECT_EQ(readAll(path("out.pbm")), pbmBytes(expected))
              << static_cast<int>(dither) << " " << threshold << " " << invert << " " << gamma;
        }
}

TEST_F(ConvertFiles, TheEditorRefusesAFifoAtOnce) {
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  GrobImage image{};
  // No writer: reading would wait for ever.
  const Outcome<> pipe = pictureFromFile(path("pipe"), FitMode::fit, {}, image);
  EXPECT_FALSE(pipe.ok());
  EXPECT_NE(pipe.reason().find("pipe: is not a regular file"), std::string::npos) << pipe.reason();
  const Outcome<> device = pictureFromFile("/dev/null", FitMode::fit, {}, image);
  EXPECT_FALSE(device.ok());
  EXPECT_NE(device.reason().find("/dev/null: is not a regular file"), std::string::npos) << device.reason();
  // "-" is a file of that name here, never standard input.
  const Outcome<> dash = pictureFromFile("-", FitMode::fit, {}, image);
  EXPECT_FALSE(dash.ok());
  EXPECT_NE(dash.reason().find("-: no such file"), std::string::npos) << dash.reason();
}

}  // namespace
