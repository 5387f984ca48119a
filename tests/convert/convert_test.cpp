// The converter's readers, fitting, ink decision and writers, on fixtures
// made here byte by byte or with the converter's own writers.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "convert/convert.h"
#include "exchange/grob_file.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Copies the string by its length, zero bytes included. A literal with zeros inside must therefore
// arrive as a std::string built with an explicit length, or it ends at the first zero.
Bytes bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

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

TEST(ConvertReaders, EveryKindReadsTheSamePicture) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  // Each entry codes the same corner picture. In the binary GROB the nibbles after the head read,
  // low one first, 02B1E, then 00013 (19 = 15 + 2 x 1 x 2), height 2 and width 4. The rows are the
  // bytes 01 and 08, since the leftmost pixel is the lowest bit, while raw PBM has it in the
  // highest bit and writes 80 and 10.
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
      {"ascii grob", bytesOf("%%HP: T(3)A(R)F(.);\r\nGROB 4 2 1080\r\n")},
      {"ascii grob without header", bytesOf("GROB 4 2 10\n80")},
      {"binary grob", bytesOf(std::string("HPHP48-R") +
                              std::string("\x1e\x2b\x30\x01\x00\x02\x00\x40\x00\x00\x01\x08", 12))},
  };
  for (const Case& c : cases) {
    // The pixel checks sit in a shared helper, so without this trace a failure would not tell
    // which format was being read.
    SCOPED_TRACE(c.name);
    GreyPicture picture;
    std::string error;
    ASSERT_TRUE(readPictureBytes(c.bytes, picture, error)) << error;
    expectCornerPicture(picture);
  }
}

TEST(ConvertReaders, PngWithAlphaIsLaidOverWhite) {
  GrobImage image = patternImage();
  Bytes png;
  ASSERT_TRUE(pngBytes(image, png));
  GreyPicture picture;
  std::string error;
  ASSERT_TRUE(readPictureBytes(png, picture, error)) << error;
  EXPECT_EQ(picture.width, 131);
  // Column 130 is solid ink and must come back as level 0. At (1, 0) the pattern gives 7 % 5 = 2,
  // which is paper and must come back as 255.
  EXPECT_FLOAT_EQ(picture.at(130, 0), 0.0f);
  EXPECT_FLOAT_EQ(picture.at(1, 0), 255.0f);
}

TEST(ConvertReaders, DamagedFilesAreRefusedWithTheirFault) {
  Bytes png;
  ASSERT_TRUE(pngBytes(patternImage(), png));
  // Half the file still begins with the PNG signature, so it is recognised as a PNG and fails
  // later, in the decoding.
  png.resize(png.size() / 2);
  Bytes pcx = cornerPcx(1, 4);
  // The coded data ends in C1 10 C1 00. Cutting three bytes leaves a last count byte without its
  // value.
  pcx.resize(pcx.size() - 3);
  // Each input is paired with a fragment its message must contain. "GROB 4 2 10" has two digits
  // where two rows of one byte need four. The first binary object lacks its second row's byte, and
  // the prolog of the other reads 02A2C instead of 02B1E.
  const std::vector<std::pair<Bytes, std::string>> cases = {
      {{}, "empty"},
      {bytesOf("hello"), "not a picture"},
      {png, "PNG"},
      {bytesOf("P2 4 2 15\n0 15 15"), "truncated"},
      {bytesOf("P1 0 2\n"), "bad size"},
      {pcx, "truncated"},
      {bytesOf("GROB 4 2 10"), "too few digits"},
      {bytesOf("GROB 4 2 1G80"), "bad digits"},
      {bytesOf("GROB 0 64 "), "bad size"},
      {bytesOf("GROB 99999999 64 "), "bad size"},
      {bytesOf(std::string("HPHP48-R") + std::string("\x1e\x2b\x30\x01\x00\x02\x00\x40\x00\x00\x01", 11)),
       "truncated"},
      {bytesOf(std::string("HPHP48-R") + std::string("\x2c\x2a\x40\x01\x00\x20\x00\x40\x00\x01", 10)),
       "not a GROB"},
  };
  for (const auto& [bytes, fault] : cases) {
    GreyPicture picture;
    std::string error;
    EXPECT_FALSE(readPictureBytes(bytes, picture, error)) << fault;
    EXPECT_NE(error.find(fault), std::string::npos) << error;
    // A refused file must leave no pixels behind that a caller could take for a picture.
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
// still split into ink and paper, whatever the width of the margins.
TEST(ConvertMono, OtsuWeighsThePictureNotItsPadding) {
  GreyPicture halves = blankPicture(150, 100, 40);
  for (int y = 0; y < 100; ++y)
    for (int x = 75; x < 150; ++x) halves.grey[static_cast<size_t>(y) * 150 + x] = 100;
  GrobImage image{};
  // The scale is 0.64, so the picture becomes 96 x 64 with margins of 17 and 18 columns. If the
  // white margins were weighed in, the threshold could land above 100 and turn both halves to ink.
  greyToGrob(fitPicture(halves, 131, 64, FitMode::fit), {}, image);  // columns 17..112
  EXPECT_EQ(image.at(20, 30), 1);
  EXPECT_EQ(image.at(100, 30), 0);
  EXPECT_EQ(image.at(5, 30), 0);
  // Just the darker half is ink: columns 17 to 64, 48 of the 96 picture columns.
  EXPECT_EQ(inkCount(image), 48 * 64);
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

// Gives each test an empty folder of its own under the system's temporary directory and removes it
// afterwards, so tests can count the entries and leave nothing behind.
class ConvertFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name keeps the tests of this class apart. The folder is still cleared first,
    // because a run that was cut short may have left one with the same name.
    dir = std::filesystem::temp_directory_path() /
          ("telmix-convert-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string path(const char* name) const { return (dir / name).string(); }
  // A file that cannot be opened reads as no bytes at all, so comparing two files that are both
  // missing would succeed. Callers need some other check that the file was written.
  static Bytes readAll(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::filesystem::path dir;
};

TEST_F(ConvertFiles, GrobToPngAndPbmAndBackIsByteForByte) {
  std::string error;
  ASSERT_TRUE(writeFileWhole(path("a.grb"), grobFileBytes(patternImage()), error));
  for (const char* middle : {"b.png", "b.pbm"}) {
    // The second conversion runs without force and would refuse the c.grb left from the previous
    // round.
    std::filesystem::remove(path("c.grb"));
    ASSERT_TRUE(convertFile(requestFor(path("a.grb"), path(middle), true), error)) << error;
    ASSERT_TRUE(convertFile(requestFor(path(middle), path("c.grb")), error)) << error;
    EXPECT_EQ(readAll(path("a.grb")), readAll(path("c.grb"))) << middle;
  }
  // The heading line takes 21 bytes, "GROB 131 64 " takes 12, the digits 34 x 64 = 2176 and the
  // line end 2, together 2211. The fixed size also rules out that the comparison above matched two
  // empty files.
  EXPECT_EQ(readAll(path("a.grb")).size(), 2211u);
}

TEST_F(ConvertFiles, TheGrobWrittenIsWhatTheEditorSaves) {
  // encodeGrobDigits takes no picture as an argument; it works on the editor's shared image, which
  // must be filled first.
  workImage = patternImage();
  ASSERT_TRUE(writeGrobFile(path("saved.grb"), encodeGrobDigits()));
  EXPECT_EQ(readAll(path("saved.grb")), grobFileBytes(patternImage()));
}

TEST_F(ConvertFiles, FailuresNameTheFileAndLeaveNothingHalfWritten) {
  std::string error;
  ASSERT_TRUE(writeFileWhole(path("in.grb"), grobFileBytes(patternImage()), error));
  ASSERT_TRUE(writeFileWhole(path("old.png"), bytesOf("keep me"), error));
  std::filesystem::create_directory(path("folder.png"));
  struct Case {
    ConvertRequest request;
    std::string fault;
  };
  // Covers the input, the output's ending, the output's folder and the output itself. Force is
  // given for folder.png as output, to show that it permits replacing a file but not a folder.
  const std::vector<Case> cases = {
      {requestFor(path("missing.png"), path("x.grb")), "missing.png: no such file"},
      {requestFor(path("in.grb"), path("old.png")), "old.png: exists already"},
      {requestFor(path("in.grb"), path("x.gif")), "cannot tell what to write"},
      {requestFor(path("in.grb"), path("nodir/x.png")), "x.png: cannot be written"},
      {requestFor(path("in.grb"), path("folder.png"), true), "folder.png: is a folder"},
      {requestFor(path("folder.png"), path("x.grb")), "folder.png: is a folder"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(convertFile(c.request, error));
    EXPECT_NE(error.find(c.fault), std::string::npos) << error;
  }
  // The refused overwrite must not have touched the old contents.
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
  // Eight head bytes, ten of header and 17 x 64 = 1088 of pixels.
  ASSERT_EQ(fixture.size(), 1106u);
  std::string error;
  ASSERT_TRUE(writeFileWhole(path("in.pbm"), bytesOf(plainPbm(131, 64, diagonalInk)), error));
  ConvertRequest to49 = requestFor(path("in.pbm"), path("b.bin"));
  // The .hp output below gets the HPHP48-R head without a kind being set; the HPHP49-C head is
  // asked for explicitly.
  to49.kind = OutputKind::binary49;
  ASSERT_TRUE(convertFile(requestFor(path("in.pbm"), path("a.hp")), error)) << error;
  ASSERT_TRUE(convertFile(to49, error)) << error;
  EXPECT_EQ(readAll(path("a.hp")), fixture);
  EXPECT_EQ(readAll(path("b.bin")), diagonalBinary("HPHP49-C"));

  for (const char* head : {"HPHP48-R", "HPHP49-C"}) {
    GreyPicture picture;
    ASSERT_TRUE(readPictureBytes(diagonalBinary(head), picture, error)) << error;
    ASSERT_EQ(picture.width, 131);
    ASSERT_EQ(picture.height, 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 131; ++x) ASSERT_EQ(picture.at(x, y), diagonalInk(x, y) ? 0.0f : 255.0f) << x << "," << y;
  }
  // The editor's file from the object is the one from the same picture.
  ASSERT_TRUE(convertFile(requestFor(path("a.hp"), path("a.grb")), error)) << error;
  ASSERT_TRUE(convertFile(requestFor(path("in.pbm"), path("b.grb")), error)) << error;
  EXPECT_EQ(readAll(path("a.grb")), readAll(path("b.grb")));
}

TEST_F(ConvertFiles, ALengthFieldThatDoesNotMatchTheSizeIsRefused) {
  for (int nibbleOff : {-1, +1, +16}) {
    Bytes bytes = diagonalBinary("HPHP48-R");
    // Byte 10 is F0, with the length's low nibble F in its upper half. Taking 1 away gives 0088E.
    // Adding 1 wraps to 00 with no carry, so the length reads 00880. Adding 16 wraps back to F0,
    // and the next line raises the second nibble instead, giving 0089F. None of them equals the
    // 0088F that 131 x 64 needs.
    bytes[10] = static_cast<unsigned char>(bytes[10] + nibbleOff * 16);  // the length's low nibble in the high half
    bytes[11] = static_cast<unsigned char>(bytes[11] + (nibbleOff == 16 ? 1 : 0));
    std::string error;
    ASSERT_TRUE(writeFileWhole(path("bad.hp"), bytes, error));
    EXPECT_FALSE(convertFile(requestFor(path("bad.hp"), path("x.png"), true), error));
    EXPECT_NE(error.find("bad.hp: a GROB object whose length does not match its size"), std::string::npos) << error;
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
  std::string error;
  struct Case {
    int w, h;
  };
  // The first size fills its bytes exactly; the second has a padded last byte in each row and a
  // height other than the editor's 64.
  for (const Case c : {Case{16, 8}, Case{131, 80}}) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    const std::string text =
        "GROB " + std::to_string(c.w) + " " + std::to_string(c.h) + " " + grobDigits(c.w, c.h, checkerInk);
    ASSERT_TRUE(writeFileWhole(path("in.grob"), bytesOf(text), error));
    ASSERT_TRUE(convertFile(requestFor(path("in.grob"), path("out.png"), true), error)) << error;
    int w = 0, h = 0;
    std::vector<png_byte> grey;
    // libpng reads the file here, not the converter's own reader, so an error shared by its reader
    // and writer cannot cancel out.
    ASSERT_TRUE(readPngFile(path("out.png"), w, h, grey));
    ASSERT_EQ(w, c.w);
    ASSERT_EQ(h, c.h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) ASSERT_EQ(grey[static_cast<size_t>(y) * w + x], checkerInk(x, y) ? 0 : 255);
    // The same to PBM, and back to the ASCII GROB at that size.
    ASSERT_TRUE(convertFile(requestFor(path("in.grob"), path("out.pbm"), true), error)) << error;
    GreyPicture fromPbm;
    ASSERT_TRUE(readPictureBytes(readAll(path("out.pbm")), fromPbm, error)) << error;
    GreyPicture fromPlain;
    ASSERT_TRUE(readPictureBytes(bytesOf(plainPbm(c.w, c.h, checkerInk)), fromPlain, error)) << error;
    // The written PBM is compared with one made independently of the writers, both through the
    // same reader.
    EXPECT_EQ(fromPbm.grey, fromPlain.grey);
    ConvertRequest back = requestFor(path("out.pbm"), path("back.grob"), true);
    // The input is a PBM now, not a GROB, so the size to keep is asked for.
    back.width = c.w, back.height = c.h;
    ASSERT_TRUE(convertFile(back, error)) << error;
    const Bytes backBytes = readAll(path("back.grob"));
    // The digits must match those made above character for character, with the heading line and CR
    // LF ends added.
    EXPECT_EQ(std::string(backBytes.begin(), backBytes.end()), "%%HP: T(1)A(D)F(.);\r\n" + text + "\r\n");
  }
  // --size: a GROB and any other picture are fitted to the size asked.
  ConvertRequest sized = requestFor(path("in.grob"), path("fitted.grob"));
  sized.width = 16, sized.height = 40;
  ASSERT_TRUE(convertFile(sized, error)) << error;
  const Bytes fitted = readAll(path("fitted.grob"));
  EXPECT_NE(std::string(fitted.begin(), fitted.end()).find("\nGROB 16 40 "), std::string::npos);
  // The heading line of 21 bytes, the size text, 2 digits for each of 2 bytes in 40 rows, and the
  // final CR LF.
  EXPECT_EQ(fitted.size(), 21 + std::string("GROB 16 40 ").size() + 2 * 2 * 40 + 2);
}

// A GROB at its own size goes straight to ink; every option must decide as
// the fitted path's ink decision decides on its black and white levels.
TEST_F(ConvertFiles, AGrobAtItsOwnSizeTakesEveryInkOption) {
  std::string error;
  const std::string text = "GROB 16 8 " + grobDigits(16, 8, checkerInk);
  ASSERT_TRUE(writeFileWhole(path("in.grob"), bytesOf(text), error));
  GreyPicture grey;
  ASSERT_TRUE(readPictureBytes(bytesOf(text), grey, error)) << error;
  // Runs through 3 x 5 x 2 x 3 = 90 combinations. The grey picture has just the levels 0 and 255,
  // so the thresholds 0, 1 and 255 test the edges of the decision.
  for (DitherMode dither : {DitherMode::none, DitherMode::floyd, DitherMode::ordered})
    for (int threshold : {-1, 0, 1, 128, 255})
      for (bool invert : {false, true})
        for (double gamma : {1.0, 0.4, 2.2}) {
          ConvertRequest request = requestFor(path("in.grob"), path("out.pbm"), true);
          request.mono = MonoOptions{threshold, dither, invert, gamma};
          ASSERT_TRUE(convertFile(request, error)) << error;
          MonoPicture expected;
          // The expected result takes the general path from grey levels to ink, with the very
          // options the conversion was given, and must give the same PBM bytes.
          greyToMono(grey, request.mono, expected);
          EXPECT_EQ(readAll(path("out.pbm")), pbmBytes(expected))
              << static_cast<int>(dither) << " " << threshold << " " << invert << " " << gamma;
        }
}

TEST_F(ConvertFiles, TheEditorRefusesAFifoAtOnce) {
  // Opening a FIFO for reading blocks until a writer appears. The file's kind has to be checked
  // before that, or this test would hang instead of failing.
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  GrobImage image{};
  std::string error;
  // No writer: reading would wait for ever.
  EXPECT_FALSE(pictureFromFile(path("pipe"), FitMode::fit, {}, image, error));
  EXPECT_NE(error.find("pipe: is not a regular file"), std::string::npos) << error;
  // A device is refused by the same rule as the pipe, although reading it would end at once.
  EXPECT_FALSE(pictureFromFile("/dev/null", FitMode::fit, {}, image, error));
  EXPECT_NE(error.find("/dev/null: is not a regular file"), std::string::npos) << error;
  // "-" is a file of that name here, never standard input.
  EXPECT_FALSE(pictureFromFile("-", FitMode::fit, {}, image, error));
  EXPECT_NE(error.find("-: no such file"), std::string::npos) << error;
}

}  // namespace
