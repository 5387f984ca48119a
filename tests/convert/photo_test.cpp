// The photo readers on fixtures made here by each kind's own tool (ImageMagick,
// netpbm, cwebp, heif-enc, avifenc, exiftool) from one picture: the lossless
// kinds give the same levels and the same GROB as its PNG, the lossy ones
// nearly the same picture, the orientations turn as ImageMagick turns them,
// and broken and hostile files are read as far as they go or refused by name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "convert/convert.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A picture of 16 colours in blocks, with a black diagonal and corner, so
// that any turn or mirror shows; few enough colours for a GIF or a palette.
constexpr int kBaseWidth = 96, kBaseHeight = 40;
Bytes basePpm() {
  static constexpr unsigned char kColours[16][3] = {
      {255, 255, 255}, {0, 0, 0},      {200, 30, 40},   {30, 160, 60},  {40, 60, 200},   {250, 220, 30},
      {120, 120, 120}, {90, 20, 140},  {20, 200, 210},  {240, 130, 20}, {170, 90, 60},   {60, 60, 60},
      {190, 190, 190}, {255, 120, 180}, {100, 180, 110}, {10, 40, 90}};
  const std::string head = "P6 " + std::to_string(kBaseWidth) + " " + std::to_string(kBaseHeight) + " 255\n";
  Bytes ppm(head.begin(), head.end());
  for (int y = 0; y < kBaseHeight; ++y)
    for (int x = 0; x < kBaseWidth; ++x) {
      const int i = (x == y || (x < 3 && y < 3)) ? 1 : (x / 6 + (y / 5) * 3) % 16;
      ppm.insert(ppm.end(), kColours[i], kColours[i] + 3);
    }
  return ppm;
}

bool haveTool(const std::string& name) { return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0; }

class Photos : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("telmix-photos-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    write("base.ppm", basePpm());
    ASSERT_TRUE(run("convert base.ppm base.png")) << "ImageMagick makes the PNG";
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string path(const std::string& name) const { return (dir / name).string(); }
  void write(const std::string& name, const Bytes& bytes) const {
    std::ofstream(path(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  Bytes read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // A shell command in the fixture folder, quiet.
  bool run(const std::string& command) const {
    return std::system(("cd '" + dir.string() + "' && (" + command + ") >/dev/null 2>&1").c_str()) == 0;
  }
  GreyPicture picture(const std::string& name, const ReadOptions& options = {}) const {
    const Bytes bytes = read(name);
    ByteSource source(bytes.data(), bytes.size());
    GreyPicture whole;
    WholePictureSink sink(whole);
    const Outcome<> got = readPicture(source, sink, options);
    EXPECT_TRUE(got.ok()) << name << ": " << got.reason();
    return whole;
  }
  // The levels fitted to 131 x 64, as the converter fits them.
  GreyPicture fitted(const std::string& name) const {
    const Bytes bytes = read(name);
    ByteSource source(bytes.data(), bytes.size());
    PictureFitter fitter(kGrobWidth, kGrobHeight, FitMode::fit);
    ReadOptions options;
    options.fitWidth = kGrobWidth, options.fitHeight = kGrobHeight;
    EXPECT_TRUE(readPicture(source, fitter, options).ok()) << name;
    return fitter.fitted();
  }
  // The editor's 131 x 64 picture, Floyd-Steinberg dithered.
  GrobImage grob(const std::string& name) const {
    GrobImage image{};
    MonoOptions mono;
    mono.dither = DitherMode::floyd;
    const Outcome<> got = pictureFromFile(path(name), FitMode::fit, mono, image);
    EXPECT_TRUE(got.ok()) << got.reason();
    return image;
  }
  std::filesystem::path dir;
};

int pixelsApart(const GrobImage& a, const GrobImage& b) {
  int apart = 0;
  for (int x = 0; x < kGrobWidth; ++x)
    for (int y = 0; y < kGrobHeight; ++y) apart += a.at(x, y) != b.at(x, y);
  return apart;
}

struct Fixture {
  const char* name;
  const char* tool;     // the program the command needs
  const char* command;  // makes `name` from base.png or base.ppm
};

TEST_F(Photos, EveryLosslessKindGivesThePngsLevelsAndGrob) {
  const Fixture kinds[] = {
      {"p.ppm", "convert", "cp base.ppm p.ppm"},
      {"p24.pcx", "ppmtopcx", "ppmtopcx -24bit base.ppm > p24.pcx"},
      {"p8.pcx", "ppmtopcx", "ppmtopcx -8bit base.ppm > p8.pcx"},
      {"b24.bmp", "convert", "convert base.png bmp3:b24.bmp"},
      {"b32.bmp", "convert", "convert base.png -type truecoloralpha bmp:b32.bmp"},
      {"b8.bmp", "convert", "convert base.png -type palette -colors 256 -define bmp:format=bmp3 bmp3:b8.bmp"},
      {"b4.bmp", "convert", "convert base.png -type palette bmp3:b4.bmp"},
      {"rle8.bmp", "convert", "convert base.png -type palette -compress rle bmp3:rle8.bmp"},
      {"t.tif", "convert", "convert base.png -compress none t.tif"},
      {"t-lzw.tif", "convert", "convert base.png -type truecolor -compress lzw t-lzw.tif"},
      {"t-palette.tif", "convert", "convert base.png -type palette t-palette.tif"},
      {"t-tiles.tif", "convert", "convert base.png -type truecolor -compress zip -define tiff:tile-geometry=16x16 t-tiles.tif"},
      {"g.gif", "convert", "convert base.png g.gif"},
      {"l.webp", "cwebp", "cwebp -quiet -lossless base.png -o l.webp"},
      {"l.avif", "avifenc", "avifenc -l base.png l.avif"},
  };
  const GreyPicture png = picture("base.png");
  const GrobImage pngGrob = grob("base.png");
  for (const Fixture& kind : kinds) {
    SCOPED_TRACE(kind.name);
    if (!haveTool(kind.tool)) {
      ADD_FAILURE() << kind.tool << " is missing (tools/install-deps.sh installs it)";
      continue;
    }
    ASSERT_TRUE(run(kind.command)) << kind.command;
    const GreyPicture got = picture(kind.name);
    ASSERT_EQ(got.width, png.width);
    ASSERT_EQ(got.height, png.height);
    EXPECT_EQ(got.grey, png.grey);
    EXPECT_EQ(pixelsApart(grob(kind.name), pngGrob), 0);
  }
}

TEST_F(Photos, EachLossyKindGivesNearlyThePngsPicture) {
  // Lossy coding moves a level a little, and a colour's edge a little more:
  // fitted to 131 x 64, the levels stay within a few of the PNG's on average.
  // The fixtures are of the picture four times as large (each pixel a block),
  // which fits to the same levels: x265 codes a picture under 64 rows badly.
  ASSERT_TRUE(run("convert base.png -scale 400% big.png"));
  const Fixture kinds[] = {
      {"q.jpg", "convert", "convert big.png -quality 95 q.jpg"},
      {"q.webp", "cwebp", "cwebp -quiet -q 95 big.png -o q.webp"},
      {"q.heic", "heif-enc", "heif-enc -q 95 big.png -o q.heic"},
      {"q.avif", "avifenc", "avifenc --min 0 --max 10 big.png q.avif"},
  };
  constexpr double kMostMeanApart = 4.0;
  const GreyPicture png = fitted("base.png");
  for (const Fixture& kind : kinds) {
    SCOPED_TRACE(kind.name);
    if (!haveTool(kind.tool)) GTEST_SKIP() << kind.tool << " is missing, so is its fixture";
    ASSERT_TRUE(run(kind.command)) << kind.command;
    const GreyPicture whole = picture(kind.name);
    EXPECT_EQ(whole.width, 4 * kBaseWidth);
    EXPECT_EQ(whole.height, 4 * kBaseHeight);
    const GreyPicture got = fitted(kind.name);
    ASSERT_EQ(got.grey.size(), png.grey.size());
    double apart = 0;
    for (size_t i = 0; i < got.grey.size(); ++i) apart += std::abs(got.grey[i] - png.grey[i]);
    EXPECT_LE(apart / got.grey.size(), kMostMeanApart);
  }
}

// ImageMagick's own turn for each EXIF orientation.
constexpr const char* kTurns[] = {"", "", "-flop", "-rotate 180", "-flip", "-transpose", "-rotate 90", "-transverse",
                                  "-rotate 270"};

TEST_F(Photos, EveryOrientationIsTurnedAsImageMagickTurnsIt) {
  if (!haveTool("exiftool")) GTEST_SKIP() << "exiftool is missing, so are the fixtures";
  // A 16-bit PGM whose every pixel is its own number, turned by ImageMagick,
  // says where each stored pixel is shown; the same coded pixels with each
  // orientation must be shown so.
  Bytes numbers;
  const std::string head = "P5 " + std::to_string(kBaseWidth) + " " + std::to_string(kBaseHeight) + " 65535\n";
  numbers.assign(head.begin(), head.end());
  for (int n = 0; n < kBaseWidth * kBaseHeight; ++n) numbers.push_back(static_cast<unsigned char>(n >> 8)), numbers.push_back(n & 255);
  write("numbers.pgm", numbers);
  ASSERT_TRUE(run("convert base.png -quality 90 o.jpg && convert base.png -compress lzw o.tif"));
  for (const char* stored : {"o.jpg", "o.tif"}) {
    const GreyPicture asStored = picture(stored);
    ASSERT_EQ(asStored.width, kBaseWidth);
    for (int o = 1; o <= 8; ++o) {
      SCOPED_TRACE(std::string(stored) + " orientation " + std::to_string(o));
      const std::string tagged = "t" + std::to_string(o) + "-" + stored, turned = "turned" + std::to_string(o) + ".pgm";
      ASSERT_TRUE(run("cp " + std::string(stored) + " " + tagged + " && exiftool -q -overwrite_original -n -Orientation=" +
                      std::to_string(o) + " " + tagged));
      ASSERT_TRUE(run("convert numbers.pgm " + std::string(kTurns[o]) + " -depth 16 " + turned));
      const Bytes where = read(turned);
      const GreyPicture got = picture(tagged);
      const bool across = o >= 5;
      ASSERT_EQ(got.width, across ? kBaseHeight : kBaseWidth);
      ASSERT_EQ(got.height, across ? kBaseWidth : kBaseHeight);
      ASSERT_GE(where.size(), got.grey.size() * 2);
      const unsigned char* n = where.data() + where.size() - got.grey.size() * 2;
      for (size_t i = 0; i < got.grey.size(); ++i)
        ASSERT_EQ(got.grey[i], asStored.grey[n[2 * i] << 8 | n[2 * i + 1]]) << "pixel " << i;
      ReadOptions asIs;
      asIs.orient = false;
      EXPECT_EQ(picture(tagged, asIs).grey, asStored.grey) << "--no-orient keeps the stored pixels";
    }
  }
}

TEST_F(Photos, AWebpIsTurnedByItsExifToo) {
  if (!haveTool("exiftool") || !haveTool("cwebp")) GTEST_SKIP() << "exiftool or cwebp is missing, so is the fixture";
  ASSERT_TRUE(run("cwebp -quiet -lossless base.png -o o.webp && exiftool -q -overwrite_original -n -Orientation=6 o.webp"));
  const GreyPicture got = picture("o.webp"), png = picture("base.png");
  ASSERT_EQ(got.width, kBaseHeight);
  ASSERT_EQ(got.height, kBaseWidth);
  for (int y = 0; y < got.height; ++y)
    for (int x = 0; x < got.width; ++x) ASSERT_EQ(got.at(x, y), png.at(y, kBaseHeight - 1 - x)) << x << "," << y;
}

TEST_F(Photos, ATransparentColourIsPaper) {
  // Black made transparent: the diagonal and the corner become white. A
  // GIF's transparent index and a colour PNG's tRNS chunk alike.
  const Fixture kinds[] = {
      {"t.gif", "convert", "convert base.png -transparent black t.gif"},
      {"t.png", "pnmtopng", "pnmtopng -force -transparent black base.ppm > t.png"},
  };
  const GreyPicture png = picture("base.png");
  for (const Fixture& kind : kinds) {
    SCOPED_TRACE(kind.name);
    ASSERT_TRUE(run(kind.command));
    const GreyPicture got = picture(kind.name);
    ASSERT_EQ(got.width, kBaseWidth);
    EXPECT_EQ(got.at(0, 0), 255.0f);
    EXPECT_EQ(got.at(20, 20), 255.0f);
    EXPECT_EQ(got.at(20, 5), png.at(20, 5));
  }
}

TEST_F(Photos, ABigJpegIsShrunkWhileItIsDecodedToTwiceTheFit) {
  ASSERT_TRUE(run("convert -size 2100x1100 gradient:white-black big.jpg"));
  const Bytes bytes = read("big.jpg");
  struct Case {
    int fitWidth, fitHeight, width, height;
  } cases[] = {{0, 0, 2100, 1100},     {131, 64, 263, 138},     {250, 64, 525, 275},
                 {300, 64, 1050, 550}, {600, 300, 2100, 1100}, {1000, 64, 2100, 1100}};
  for (const Case& c : cases) {
    ByteSource source(bytes.data(), bytes.size());
    GreyPicture whole;
    WholePictureSink sink(whole);
    ReadOptions options;
    options.fitWidth = c.fitWidth, options.fitHeight = c.fitHeight;
    ASSERT_TRUE(readPicture(source, sink, options).ok());
    EXPECT_EQ(whole.width, c.width) << c.fitWidth << "x" << c.fitHeight;
    EXPECT_EQ(whole.height, c.height) << c.fitWidth << "x" << c.fitHeight;
  }
}

// The bytes of `file` with the big-endian 16-bit sides at `at` (height
// first, as a JPEG's frame header has them) made 65500.
void claimHugeSides(Bytes& file, size_t heightAt, size_t widthAt, bool bigEndian) {
  for (size_t at : {heightAt, widthAt}) {
    file[at + (bigEndian ? 0 : 1)] = 0xFF;
    file[at + (bigEndian ? 1 : 0)] = 0xDC;
  }
}

size_t jpegFrameHeader(const Bytes& jpeg) {
  for (size_t i = 2; i + 9 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) return i;
  return 0;
}

TEST_F(Photos, HugeClaimedSizesAreRefusedAtOnceAndNothingIsWritten) {
  ASSERT_TRUE(run("convert base.png h.jpg && convert base.png bmp3:h.bmp && convert base.png h.gif"));
  Bytes jpeg = read("h.jpg"), bmp = read("h.bmp"), gif = read("h.gif");
  const size_t frame = jpegFrameHeader(jpeg);
  ASSERT_NE(frame, 0u);
  claimHugeSides(jpeg, frame + 5, frame + 7, true);
  claimHugeSides(bmp, 22, 18, false);
  claimHugeSides(gif, 8, 6, false);
  write("huge.jpg", jpeg), write("huge.bmp", bmp), write("huge.gif", gif);
  for (const char* name : {"huge.jpg", "huge.bmp", "huge.gif"}) {
    ConvertRequest request;
    request.input = path(name);
    request.output = path(std::string(name) + ".grb");
    const Outcome<> converted = convertFile(request);
    EXPECT_FALSE(converted.ok()) << name;
    EXPECT_NE(converted.reason().find("unusable size"), std::string::npos) << converted.reason();
    EXPECT_FALSE(std::filesystem::exists(request.output)) << name;
  }
}

TEST_F(Photos, ACutJpegIsReadAsFarAsItGoes) {
  ASSERT_TRUE(run("convert base.png -quality 90 whole.jpg"));
  Bytes jpeg = read("whole.jpg");
  const GreyPicture whole = picture("whole.jpg");
  jpeg.resize(jpeg.size() * 2 / 3);
  write("cut.jpg", jpeg);
  const GreyPicture cut = picture("cut.jpg");
  ASSERT_EQ(cut.width, whole.width);
  ASSERT_EQ(cut.height, whole.height);
  // The first rows are there as in the whole file.
  for (int x = 0; x < whole.width; ++x) EXPECT_EQ(cut.at(x, 0), whole.at(x, 0)) << x;
  // Cut inside its header, it is refused by name.
  jpeg.resize(40);
  ByteSource source(jpeg.data(), jpeg.size());
  GreyPicture none;
  WholePictureSink sink(none);
  const Outcome<> header = readPicture(source, sink);
  EXPECT_FALSE(header.ok());
  EXPECT_NE(header.reason().find("JPEG"), std::string::npos) << header.reason();
}

TEST_F(Photos, ACutFileOfEveryKindIsReadOrRefusedByName) {
  const Fixture kinds[] = {
      {"c.png", "convert", "cp base.png c.png"},
      {"c.webp", "cwebp", "cwebp -quiet base.png -o c.webp"},
      {"c.gif", "convert", "convert base.png c.gif"},
      {"c.bmp", "convert", "convert base.png bmp3:c.bmp"},
      {"c.tif", "convert", "convert base.png -compress none c.tif"},
      {"c.heic", "heif-enc", "heif-enc base.png -o c.heic"},
      {"c.avif", "avifenc", "avifenc base.png c.avif"},
  };
  for (const Fixture& kind : kinds) {
    SCOPED_TRACE(kind.name);
    if (!haveTool(kind.tool)) continue;
    ASSERT_TRUE(run(kind.command));
    Bytes file = read(kind.name);
    for (size_t keep : {file.size() / 2, size_t{20}}) {
      const Bytes cut(file.begin(), file.begin() + static_cast<ptrdiff_t>(keep));
      ByteSource source(cut.data(), cut.size());
      GreyPicture got;
      WholePictureSink sink(got);
      const Outcome<> read = readPicture(source, sink);
      if (read) {
        EXPECT_EQ(got.width, kBaseWidth);
        EXPECT_EQ(got.height, kBaseHeight);
      } else {
        EXPECT_FALSE(read.reason().empty());
      }
    }
  }
}

}  // namespace
