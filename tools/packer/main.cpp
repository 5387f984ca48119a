// telmix-pack ASSETS_DIR OUT_FILE: builds the resource file TELMIX.TLX from
// the asset sources. Exits non-zero, leaving no output file, when an asset is
// malformed or does not fit its block.
#include <cstdio>
#include <fstream>

#include "blocks.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: telmix-pack ASSETS_DIR OUT_FILE\n");
    return 2;
  }
  const std::string outPath = argv[2];
  std::remove(outPath.c_str());

  packer::Bytes file;
  packer::PackReport report;
  std::string error;
  if (!packer::packResourceFile(argv[1], file, report, error)) {
    std::fprintf(stderr, "telmix-pack: %s\n", error.c_str());
    return 1;
  }

  std::ofstream out(outPath, std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "telmix-pack: cannot write %s\n", outPath.c_str());
    std::remove(outPath.c_str());
    return 1;
  }

  std::printf("telmix-pack: %s, %zu bytes; title picture packed into %zu bytes\n", outPath.c_str(),
              file.size(), report.titlePackedBytes);
  if (!report.blankBlocks.empty()) {
    std::string names;
    for (const std::string& name : report.blankBlocks) names += (names.empty() ? "" : ", ") + name;
    std::printf("telmix-pack: not drawn yet, packed as zeros: %s\n", names.c_str());
  }
  return 0;
}
