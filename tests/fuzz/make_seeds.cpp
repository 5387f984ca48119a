// fuzz-seeds FOLDER: the seed inputs the project makes for its fuzz drivers,
// written under FOLDER/<driver>/: a picture saved by the editor's writer, the
// same picture as a serial stream (whole, cut short, after line noise), a
// 16-colour picture for netpbm to pack as PCX (and for the converter's other
// kinds), GROB objects of other sizes, and typed file names.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "exchange/grob_file.h"
#include "exchange/grob_object.h"
#include "exchange/grob_text.h"
#include "image/grob_image.h"

namespace {

bool save(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out);
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz-seeds FOLDER\n");
    return 2;
  }
  const std::string out = argv[1];
  // A picture with ink in every column and row, the last column included.
  for (int x = 0; x < kGrobWidth; ++x)
    for (int y = 0; y < kGrobHeight; ++y) workImage.at(x, y) = ((x + y) % 5 == 0 || x == 130 || y == 0) ? 1 : 0;
  if (::chdir((out + "/grob_file").c_str()) != 0 || !writeGrobFile("SAVED.GRB", encodeGrobDigits()).ok()) {
    std::fprintf(stderr, "fuzz-seeds: cannot write the saved picture\n");
    return 1;
  }
  const std::string file = slurp("SAVED.GRB");
  const std::string stream = file.substr(21, kGrobStreamBytes);
  bool ok = save(out + "/serial_receive/whole", stream);
  ok = ok && save(out + "/serial_receive/short", stream.substr(0, 1000));
  ok = ok && save(out + "/serial_receive/noise", std::string("\r\n\x11\xff OK ") + stream + "\r\n");
  ok = ok && save(out + "/file_name_dialog/name", std::string("\x01GRAPH.GRB"));
  ok = ok && save(out + "/file_name_dialog/edits", std::string("\x02" "C:\\PICS\\A_B.PCX\b\b\bGRB") + std::string(1, '\0') + "K");
  ok = ok && save(out + "/file_name_dialog/long", std::string("\x00" "ABCDEFGHIJKLMNOPQRSTUVWXYZ\b\x1b", 29));
  // 64 x 30 pixels in all 16 colours of the VGA palette.
  static const int vga[16][3] = {{0, 0, 0},     {0, 0, 170},   {0, 170, 0},    {0, 170, 170},
                                 {170, 0, 0},   {170, 0, 170}, {170, 85, 0},   {170, 170, 170},
                                 {85, 85, 85},  {85, 85, 255}, {85, 255, 85},  {85, 255, 255},
                                 {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
  std::string ppm = "P6\n64 30\n255\n";
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 64; ++x)
      for (int c = 0; c < 3; ++c) ppm += static_cast<char>(vga[(x / 4 + y / 8) % 16][c]);
  ok = ok && save(out + "/picture.ppm", ppm);
  // A 16 x 8 icon as a binary object of the 48 and of the 49, and as text.
  MonoPicture icon;
  icon.width = 16, icon.height = 8;
  for (int i = 0; i < 16 * 8; ++i) icon.ink.push_back((i % 16 + i / 16) % 3 == 0);
  for (bool hp49 : {false, true}) {
    const std::vector<uint8_t> object = binaryGrobObject(icon, hp49, hp49 ? 'C' : 'R');
    ok = ok && save(out + "/convert_read/icon" + (hp49 ? "49" : "48") + ".hp", std::string(object.begin(), object.end()));
  }
  ok = ok && save(out + "/convert_read/icon.grob", "GROB 16 8 9249249224922492492449244924924992249224");
  if (!ok) {
    std::fprintf(stderr, "fuzz-seeds: cannot write the seeds\n");
    return 1;
  }
  return 0;
}
