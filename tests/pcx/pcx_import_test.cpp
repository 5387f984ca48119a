// The PCX import after the name dialog: the picture decoded full screen in
// its own colours, bad files refused or shown harmlessly, the error box, the
// notice, and the editor's picture kept unless a region is converted.
#include <cstdlib>

#include <filesystem>

#include "app/message_line.h"
#include "pcx/pcx_test_support.h"

namespace {

using pcxfixture::Options;
using pcxfixture::Picture;
namespace fs = std::filesystem;

// Checks the import at two depths. The PcxDecode tests put a fixture's path in pcxFileName and
// call the decoder directly, then read back the emulated screen and pcxPalette. The PcxImport
// tests go through importFile, which plays scripted keys while the import runs its own loops, and
// compare the screen and workImage with snapshots taken beforehand. The depths differ on purpose:
// headers that the decoder alone accepts are refused by the whole import. Decoder and import share
// global state, so each check depends on what was set up or drawn just before it.
class PcxDecode : public PcxFixture {
 protected:
  // Decodes the file and compares every pixel and the palette with the picture.
  void expectShown(const std::string& path, const Picture& p, const std::string& what) {
    // The decoder takes no argument; it reads the file named here, so the name must be set first.
    pcxFileName = path;
    EXPECT_EQ(decodePcxToScreen(), PcxStatus::ran) << what;
    EXPECT_TRUE(vga::displayEnabled()) << what;
    EXPECT_EQ(vga::mapMask(), 0x0F) << what;
    // Counts the wrong pixels but reports only the first three, so a badly broken decode does not
    // flood the log with up to 307200 failures. Lines below the picture's height must be colour 0.
    int wrong = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (vga::pixel(x, y) != (y < p.height ? p.colour(x, y) : 0) && ++wrong <= 3)
          ADD_FAILURE() << what << ": pixel " << x << "," << y << " is " << int(vga::pixel(x, y));
    // The file holds 8-bit colour parts and pcxPalette 6-bit ones as the VGA takes them, so 255 is
    // expected as 63.
    for (int i = 0; i < 16; ++i)
      for (int c = 0; c < 3; ++c) EXPECT_EQ(pcxPalette[i][c], p.palette[i][c] >> 2) << what << " " << i;
  }
};

TEST_F(PcxDecode, SixteenColourPicturesComeOutExactly) {
  const Picture p = pcxfixture::designedPicture();
  Options crossing;
  crossing.runsAcrossLines = true;
  Options boundary = crossing;
  // The index counts data bytes after the header. The run's value then comes first in the second
  // chunk, so the decoder has to carry the count over from one read to the next.
  boundary.countAt = kPcxReadChunk - 1;  // a count byte ends the first chunk
  const std::vector<uint8_t> split = pcxfixture::encode(p, boundary);
  // Proves that the fixture has its count byte in that place before the test relies on it. C1h is
  // the smallest count that repeats anything; C0h is an empty run.
  ASSERT_GE(split[kPcxHeaderBytes + kPcxReadChunk - 1], 0xC1);
  Options tall;
  tall.height = 1200;  // the header's sizes are not looked at
  expectShown(write("plain.pcx", pcxfixture::encode(p)), p, "runs within lines");
  expectShown(write("crossing.pcx", pcxfixture::encode(p, crossing)), p, "runs across lines");
  expectShown(write("split.pcx", split), p, "a count byte at the end of a chunk");
  expectShown(write("tall-header.pcx", pcxfixture::encode(p, tall)), p, "huge header sizes");

  Picture taller = p;  // 1200 lines: cut after line 479
  taller.height = 1200;
  taller.colours.resize(640 * 1200, 5);
  Picture cut = p;
  cut.colours.resize(640 * 480);
  expectShown(write("1200-lines.pcx", pcxfixture::encode(taller)), cut, "1200 lines");
}

TEST_F(PcxDecode, ThePictureShowsInTheFilesOwnColours) {
  const Picture p = pcxfixture::designedPicture();
  pcxFileName = write("plain.pcx", pcxfixture::encode(p));
  // With register 3 pointing at 9, colour 3 would show another entry's colour if the import loaded
  // only the colour values and left the registers alone.
  vga::setPaletteRegister(3, 9);   // whatever the editor had set
  decodePcxToScreen();
  showPcxPalette();
  for (int i = 0; i < 16; ++i) {
    // Packs red, green and blue as 0xRRGGBB: AAh, 55h, 00h gives 0xAA5500.
    const uint32_t rgb = static_cast<uint32_t>(p.palette[i][0] << 16 | p.palette[i][1] << 8 | p.palette[i][2]);
    EXPECT_EQ(vga::rgbOf(i), rgb) << i;
  }
}

TEST_F(PcxDecode, NetpbmFilesComeOutExactly) {
  const Picture p = pcxfixture::designedPicture();
  // The picture and its palette as PPM, then netpbm's 4-plane writer.
  std::string pal = "P3\n16 1\n255\n", pic = "P6\n640 480\n255\n";
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c) pal += std::to_string(p.palette[i][c]) + " ";
  // Every pixel is written as an exact palette colour, and the palette file keeps the order of the
  // entries, so ppmtopcx can give back the same colour numbers that expectShown compares.
  for (uint8_t colour : p.colours)
    for (int c = 0; c < 3; ++c) pic += static_cast<char>(p.palette[colour][c]);
  write("pal.ppm", std::vector<uint8_t>(pal.begin(), pal.end()));
  write("pic.ppm", std::vector<uint8_t>(pic.begin(), pic.end()));
  const std::string command = "cd '" + folder.string() +
                              "' && ppmtopcx -palette=pal.ppm -planes=4 pic.ppm > netpbm.pcx 2> /dev/null";
  // The && chain makes a failed cd or a missing ppmtopcx give a nonzero result, and the test stops
  // here instead of decoding a file that was not made.
  ASSERT_EQ(std::system(command.c_str()), 0) << "netpbm is needed: " << command;
  expectShown((folder / "netpbm.pcx").string(), p, "ppmtopcx");
}

TEST_F(PcxDecode, ALineLengthOtherThan80ShearsThePictureWithinTheScreen) {
  const Picture p = pcxfixture::designedPicture();
  // A screen line holds 80 bytes of 8 pixels. For 40 the first 320 pixels are compared, for 81 and
  // 255 the full 640.
  for (int bytesPerLine : {40, 81, 255}) {
    Options o;
    o.bytesPerLine = bytesPerLine;
    pcxFileName = write("bpl.pcx", pcxfixture::encode(p, o));
    // Clears what the previous length drew, so that old pixels cannot pass for this decode's.
    gfx::clearDevice();
    EXPECT_EQ(decodePcxToScreen(), PcxStatus::ran);
    // The first line's bytes are the picture's; the rest is sheared.
    for (int x = 0; x < 8 * std::min(bytesPerLine, 80); ++x)
      ASSERT_EQ(vga::pixel(x, 0), x < 640 ? p.colour(x, 0) : 0) << bytesPerLine << " " << x;
  }
}

// --- the whole import after the dialog -----------------------------------------

class PcxImport : public PcxFixture {};

TEST_F(PcxImport, UnusableFilesGiveTheErrorBoxAndChangeNothing) {
  // One set pixel makes the picture differ from a blank one, so a lost or cleared picture is
  // noticed.
  workImage.at(3, 4) = 1;
  drawEditingScreen();
  // One pair of snapshots serves all the cases, so each import has to put the screen back
  // completely before the next one starts.
  const std::vector<uint8_t> before = screen(), picture = picturePixels();
  std::vector<uint8_t> zeroLines = pcxfixture::encode(pcxfixture::designedPicture());
  zeroLines[66] = 0;
  zeroLines[67] = 1;  // 256: the low byte is what counts
  const std::string readOnly = write("read-only.pcx", pcxfixture::encode(pcxfixture::designedPicture()));
  // Readable but not writable is enough to be refused: the import is expected to give cancelled
  // for this file although its contents are good.
  std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  std::filesystem::create_directories(folder / "folder.pcx");
  std::vector<uint8_t> noise(70000);
  uint32_t r = 12345;
  // A fixed seed and 32-bit wraparound give the same bytes on every run. The top byte is taken, as
  // the low bits of such a generator repeat quickly. The first byte is D3h, not the 0Ah that
  // begins a PCX.
  for (uint8_t& b : noise) b = static_cast<uint8_t>((r = r * 1103515245u + 12345u) >> 24);
  // Keeps the low byte of the line length from being 0, so this case is not just the zero-length
  // one again.
  noise[66] = 0x9D;
  std::string grob = "%%HP: T(1)A(D)F(.);\r\nGROB 131 64 ";
  // 131 pixels fill 17 bytes, or 34 hex digits, a row; 64 rows make 2176 digits.
  grob += std::string(2176, 'F') + "\r\n";
  Options huge;
  huge.width = 0xFFFF;
  huge.height = 0xFFFF;
  Options bpl255;
  bpl255.bytesPerLine = 255;
  struct Case {
    const char* what;
    std::string path;
  };
  // All the files are written while this table is built, before the first import, so each needs a
  // name of its own.
  const Case cases[] = {
      {"missing", (folder / "missing.pcx").string()},
      {"empty", write("empty.pcx", {})},
      {"100 bytes", write("short.pcx", std::vector<uint8_t>(100, 0x55))},
      {"0 bytes per line", write("zero.pcx", zeroLines)},
      {"read-only", readOnly},
      {"a folder", (folder / "folder.pcx").string()},
      {"noise", write("noise.pcx", noise)},
      {"a GROB text", write("grob.pcx", std::vector<uint8_t>(grob.begin(), grob.end()))},
      {"huge sizes", write("huge.pcx", pcxfixture::encode(pcxfixture::designedPicture(), huge))},
      {"255 bytes per line", write("bpl255.pcx", pcxfixture::encode(pcxfixture::designedPicture(), bpl255))},
  };
  for (const Case& c : cases) {
    // The box is up until the key, which goes no further.
    const PcxStatus pcxStatus =
        importFile(c.path, "wait 50\nexpect-pixel 100 165 12\nexpect-pixel 465 237 3\nexpect-pixel 85 200 8\n"
                           "key Z\n");
    EXPECT_EQ(pcxStatus, PcxStatus::cancelled) << c.what;
    // Comparing inside EXPECT_TRUE keeps a failure from printing the whole screen.
    EXPECT_TRUE(screen() == before) << c.what;
    EXPECT_TRUE(picturePixels() == picture) << c.what;
    EXPECT_FALSE(textscreen::textMode()) << c.what;
  }
  // Makes the file writable again for whatever cleans or rewrites the folder. The checks above do
  // not stop the test, so this is reached even after a failure.
  std::filesystem::permissions(readOnly, std::filesystem::perms::owner_all);
}

TEST_F(PcxImport, AnEmptyNameDoesNothing) {
  const std::vector<uint8_t> before = screen();
  EXPECT_EQ(importFile("", ""), PcxStatus::cancelled);
  EXPECT_TRUE(screen() == before);
}

TEST_F(PcxImport, AFileCutShortShowsAHarmlessPictureAndKeepsTheEditorsPicture) {
  workImage.at(100, 60) = 1;
  const std::vector<uint8_t> picture = picturePixels();
  const Picture p = pcxfixture::designedPicture();
  std::vector<uint8_t> cutInRun = pcxfixture::encode(p);
  // Literals below C0h are passed over. Cutting just after the byte found leaves a count whose
  // value never comes.
  size_t at = 20000;
  while (cutInRun[at] < 0xC0) ++at;
  cutInRun.resize(at + 1);  // ends on a count byte
  // Escape leaves the frame; the notice waits for a key.
  EXPECT_EQ(importFile(write("cut.pcx", cutInRun), "wait 30\nkey Esc\nwait 30\nexpect-keys 0\nkey A\n"),
            PcxStatus::ran);
  // The status ran does not mean that a region was converted: leaving the frame with Escape gives
  // it too, with workImage untouched.
  EXPECT_TRUE(picturePixels() == picture);
  EXPECT_FALSE(textscreen::textMode());
  EXPECT_EQ(vga::pixel(10, 10), 0);  // the graphics mode set again, cleared
}

// A PCX of another kind or size gets the error box, and the message box says
// what it is and how to open it instead; the screen and the picture stay.
TEST_F(PcxImport, APcxOfAnotherKindIsRefusedAndSaysWhatItIs) {
  workImage.at(3, 4) = 1;
  drawEditingScreen();
  const std::vector<uint8_t> before = screen(), picture = picturePixels();
  const std::vector<uint8_t> good = pcxfixture::encode(pcxfixture::designedPicture());
  struct Case {
    int bits, planes, width, height, bytesPerLine;
    const char* line1;
    // Empty when the message fits on one line; the script then checks only the first.
    const char* line2;
  };
  const Case cases[] = {
      {8, 3, 640, 480, 640, "PHOTO.PCX: a 24-bit PCX; open it with telmix photo.pcx", ""},
      {8, 1, 640, 480, 640, "PHOTO.PCX: a 256-colour PCX; open it with telmix photo.pcx", ""},
      {1, 1, 640, 480, 80, "PHOTO.PCX: a 1-bit PCX; open it with telmix photo.pcx", ""},
      {4, 1, 640, 480, 320, "PHOTO.PCX: a 16-colour packed PCX;", "open it with telmix photo.pcx"},
      {2, 1, 640, 480, 160, "PHOTO.PCX: a 4-colour packed PCX;", "open it with telmix photo.pcx"},
      {1, 4, 320, 200, 40, "PHOTO.PCX: a 16-colour PCX of 320 x 200, not 640 x 480;", "open it with telmix photo.pcx"},
      {1, 4, 640, 480, 82, "PHOTO.PCX: a 16-colour PCX with lines of 82 bytes;", "open it with telmix photo.pcx"},
      {8, 4, 640, 480, 640, "PHOTO.PCX: a PCX of 8 bits in 4 planes", ""},
  };
  // The import gets a bare name, which is looked up in the current folder, so the test moves there
  // and goes back at the end. The file is written in lower case and asked for in capitals.
  const fs::path previous = fs::current_path();
  fs::current_path(folder);
  for (const Case& c : cases) {
    // Starts from a good file each time and changes only header bytes, so the refusal can come
    // only from the header.
    std::vector<uint8_t> file = good;
    file[3] = static_cast<uint8_t>(c.bits);
    file[65] = static_cast<uint8_t>(c.planes);
    file[4] = file[5] = file[6] = file[7] = 0;
    // The header holds the last column and line, not the size, low byte first: 640 becomes 639,
    // 027Fh, stored as 7Fh 02h. The first column and line are set to 0 to match.
    file[8] = static_cast<uint8_t>((c.width - 1) & 0xFF);
    file[9] = static_cast<uint8_t>((c.width - 1) >> 8);
    file[10] = static_cast<uint8_t>((c.height - 1) & 0xFF);
    file[11] = static_cast<uint8_t>((c.height - 1) >> 8);
    file[66] = static_cast<uint8_t>(c.bytesPerLine & 0xFF);
    file[67] = static_cast<uint8_t>(c.bytesPerLine >> 8);
    write("photo.pcx", file);
    const PcxStatus pcxStatus =
        importFile("PHOTO.PCX", "wait 50\nexpect-pixel 100 165 12\n" + messageLineReads(430, c.line1) +
                                    (*c.line2 ? messageLineReads(443, c.line2) : "") + "key Z\n");
    EXPECT_EQ(pcxStatus, PcxStatus::cancelled) << c.line1;
    EXPECT_TRUE(screen() == before) << c.line1;
    EXPECT_TRUE(picturePixels() == picture) << c.line1;
  }
  // Not a PCX at all, and no file.
  write("photo.pcx", std::vector<uint8_t>(200, 'G'));
  importFile("PHOTO.PCX", "wait 50\n" + messageLineReads(430, "PHOTO.PCX: not a PCX file") + "key Z\n");
  importFile("NONE.PCX", "wait 50\n" + messageLineReads(430, "NONE.PCX: no such file") + "key Z\n");
  fs::current_path(previous);
}

TEST_F(PcxImport, AFileChangedAfterItsTestGivesNoPictureAndTheNotice) {
  // The file goes, or loses its header, between the test and the decoding:
  // no picture and no region, the notice, and the picture kept.
  workImage.at(9, 9) = 1;
  const std::vector<uint8_t> picture = picturePixels();
  for (bool removed : {true, false}) {
    const std::string path = write("going.pcx", pcxfixture::encode(pcxfixture::designedPicture()));
    bool changed = false;
    host.setPollHook([&](platform::Poll) {
      if (changed) return;
      // Set before the file is touched, so later polls leave it alone; it also proves below that
      // the hook ran.
      changed = true;
      if (removed) std::filesystem::remove(path);
      else std::filesystem::resize_file(path, 60);
    });
    const PcxStatus pcxStatus = importFile(path, "wait 30\nkey A\n");
    // The hook refers to this pass's local variables, so it must be gone before they are.
    host.setPollHook(nullptr);
    EXPECT_TRUE(changed);
    // A file that fails its first test gives cancelled; noPicture means that it passed and then
    // could not be decoded.
    EXPECT_EQ(pcxStatus, PcxStatus::noPicture) << removed;
    EXPECT_TRUE(picturePixels() == picture) << removed;
    EXPECT_FALSE(textscreen::textMode()) << removed;
  }
}

TEST_F(PcxImport, TheNoticeIsCentredInTextMode) {
  showRedrawNotice();
  struct Row {
    int row, column;
    std::string text;
  };
  // Rows and columns count from 1. The first text has 57 letters: (80 - 57) / 2 is 11 blanks, so
  // it starts in column 12. The wording is compared letter for letter and must change together
  // with the notice.
  const Row rows[] = {{10, 12, "Dont't be afraid... After this, I must redraw the screen."},
                      {11, 29, "It takes some seconds..."},
                      {13, 30, "Press any key or click"}};
  for (const Row& r : rows) {
    std::string line;
    for (int c = 1; c <= 80; ++c) {
      // A text cell is two bytes, the character and then its attribute. Row 10, column 12 is at (9
      // * 80 + 11) * 2 = 1462.
      const uint32_t offset = static_cast<uint32_t>(((r.row - 1) * 80 + c - 1) * 2);
      line += static_cast<char>(textscreen::peek(offset));
      EXPECT_EQ(textscreen::peek(offset + 1), 0x07);
    }
    EXPECT_EQ(line.find(r.text), static_cast<size_t>(r.column - 1)) << line;
  }
  EXPECT_EQ(textscreen::peek(0), ' ');
}

}  // namespace
