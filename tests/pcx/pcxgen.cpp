// Writes the designed test picture for the scenarios, made at test time:
//   telmix-pcxgen ppm PICTURE.ppm PALETTE.ppm   the picture and its palette for ppmtopcx
//   telmix-pcxgen pcx FILE.pcx [crossing] [count-at N] [bpl N] [lines N] [huge]
//   telmix-pcxgen noise FILE N                  N bytes of noise, the same every time
// "crossing" lets runs go on over plane and line ends, "count-at N" puts a
// count byte at data index N, "lines N" makes the picture N lines tall (the
// lines below 480 in colour 5), "huge" writes 65535 as the header's sizes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pcx/pcx_encoder.h"

namespace {

bool save(const char* path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

int usage() {
  std::fprintf(stderr, "usage: telmix-pcxgen ppm PICTURE.ppm PALETTE.ppm\n"
                       "       telmix-pcxgen pcx FILE.pcx [crossing] [count-at N] [bpl N] [lines N] [huge]\n"
                       "       telmix-pcxgen noise FILE N\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  pcxfixture::Picture p = pcxfixture::designedPicture();
  const std::string kind = argv[1];
  if (kind == "ppm") {
    if (argc != 4) return usage();
    std::string pic = "P6\n640 480\n255\n", pal = "P3\n16 1\n255\n";
    for (uint8_t c : p.colours)
      for (int i = 0; i < 3; ++i) pic += static_cast<char>(p.palette[c][i]);
    for (int k = 0; k < 16; ++k)
      for (int i = 0; i < 3; ++i) pal += std::to_string(p.palette[k][i]) + (i == 2 ? "\n" : " ");
    const bool ok = save(argv[2], std::vector<uint8_t>(pic.begin(), pic.end())) &&
                    save(argv[3], std::vector<uint8_t>(pal.begin(), pal.end()));
    return ok ? 0 : 1;
  }
  if (kind == "noise") {
    if (argc != 4) return usage();
    std::vector<uint8_t> noise(static_cast<size_t>(std::atol(argv[3])));
    uint32_t r = 12345;
    for (uint8_t& b : noise) b = static_cast<uint8_t>((r = r * 1103515245u + 12345u) >> 24);
    if (noise.size() > 66) noise[66] = 0x9D;  // lines of some length, so that it is decoded
    return save(argv[2], noise) ? 0 : 1;
  }
  if (kind != "pcx") return usage();
  pcxfixture::Options o;
  for (int i = 3; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "crossing") o.runsAcrossLines = true;
    else if (a == "huge") o.width = o.height = 0xFFFF;
    else if (a == "count-at" && hasValue) o.countAt = std::atol(argv[++i]);
    else if (a == "bpl" && hasValue) o.bytesPerLine = std::atoi(argv[++i]);
    else if (a == "lines" && hasValue) {
      p.height = std::atoi(argv[++i]);
      p.colours.resize(static_cast<size_t>(p.width) * p.height, 5);
    } else return usage();
  }
  const std::vector<uint8_t> file = pcxfixture::encode(p, o);
  if (!save(argv[2], file)) return 1;
  std::printf("%zu bytes\n", file.size());
  return 0;
}
