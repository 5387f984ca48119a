#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "convert/picture.h"

PictureKind pictureKindOf(const std::vector<unsigned char>& bytes) {
  auto startsWith = [&](const char* text) {
    const size_t n = std::strlen(text);
    return bytes.size() >= n && std::memcmp(bytes.data(), text, n) == 0;
  };
  if (startsWith("\x89PNG\r\n\x1a\n")) return PictureKind::png;
  if (bytes.size() >= 2 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '6')
    return PictureKind::pnm;
  if (startsWith("HPHP48-") || startsWith("HPHP49-")) return PictureKind::grobBinary;
  if (startsWith("%%HP") || startsWith("GROB")) return PictureKind::grobText;
  if (bytes.size() >= 128 && bytes[0] == 0x0A && bytes[2] == 1) return PictureKind::pcx;
  return PictureKind::unknown;
}

bool readPictureBytes(const std::vector<unsigned char>& bytes, GreyPicture& picture,
                      std::string& error) {
  picture = GreyPicture{};
  bool ok = false;
  switch (pictureKindOf(bytes)) {
    case PictureKind::png: ok = readPng(bytes, picture, error); break;
    case PictureKind::pnm: ok = readPnm(bytes, picture, error); break;
    case PictureKind::pcx: ok = readPcx(bytes, picture, error); break;
    case PictureKind::grobText: ok = readGrobText(bytes, picture, error); break;
    case PictureKind::grobBinary: ok = readGrobBinary(bytes, picture, error); break;
    case PictureKind::unknown:
      error = bytes.empty() ? "the file is empty" : "not a picture kind telmix-convert reads";
      break;
  }
  if (!ok) picture = GreyPicture{};
  return ok;
}

namespace {

// The largest file read: a raw 16-bit colour PNM of the largest picture
// taken, and room for its header. A device such as /dev/zero never ends.
constexpr size_t kMaxFileBytes = kMaxPicturePixels * 6 + 4096;

}  // namespace

bool readPictureFile(const std::string& path, GreyPicture& picture, std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = "is a folder";
    return false;
  }
  if (!std::filesystem::exists(path, ec)) {
    error = "no such file";
    return false;
  }
  errno = 0;
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = errno == EACCES || errno == EPERM ? "permission denied" : "cannot be opened";
    return false;
  }
  // Read in blocks with read(), which reports a failing device in badbit;
  // a stream iterator would throw instead.
  std::vector<unsigned char> bytes;
  char block[65536];
  while (file.read(block, sizeof block) || file.gcount() > 0) {
    bytes.insert(bytes.end(), block, block + file.gcount());
    if (bytes.size() > kMaxFileBytes) {
      error = "is too large for a picture";
      return false;
    }
  }
  if (file.bad()) {
    error = "cannot be read";
    return false;
  }
  return readPictureBytes(bytes, picture, error);
}

void monoToGrey(int width, int height, const std::vector<unsigned char>& ink,
                GreyPicture& picture) {
  picture.width = width;
  picture.height = height;
  picture.grey.assign(static_cast<size_t>(width) * height, 255.0f);
  for (size_t i = 0; i < picture.grey.size(); ++i)
    if (ink[i]) picture.grey[i] = 0.0f;
}
