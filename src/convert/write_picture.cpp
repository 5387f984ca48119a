#include "convert/write_picture.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>


namespace fs = std::filesystem;

namespace {

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

OutputKind outputKindOfWord(const std::string& word) {
  const std::string w = lower(word);
  if (w == "grob" || w == "grb" || w == "txt") return OutputKind::grob;
  if (w == "png") return OutputKind::png;
  if (w == "pbm") return OutputKind::pbm;
  return OutputKind::unknown;
}

OutputKind outputKindOfName(const std::string& path) {
  const std::string ext = fs::path(path).extension().string();
  return ext.size() > 1 ? outputKindOfWord(ext.substr(1)) : OutputKind::unknown;
}

std::vector<unsigned char> grobFileBytes(const GrobImage& image) {
  // SWAP-FOR-EXCHANGE: until the editor's own writer is in
  std::string text = "%%HP: T(1)A(D)F(.);\r\nGROB 131 64 ";
  for (int y = 0; y < 64; ++y) {
    for (int j = 0; j < 34; ++j) {
      int v = j == 32 ? 8 : 0;
      for (int m = 0; m < 4 && 4 * j + m < 131; ++m) v |= image.at(4 * j + m, y) << m;
      text += "0123456789ABCDEF"[v];
    }
  }
  text += "\r\n";
  return {text.begin(), text.end()};
}

std::vector<unsigned char> pbmBytes(const GrobImage& image) {
  std::string text = "P1\n131 64\n";
  for (int y = 0; y < kGrobHeight; ++y) {
    for (int x = 0; x < kGrobWidth; ++x) {
      text += image.at(x, y) ? '1' : '0';
      text += (x % 35 == 34 || x == kGrobWidth - 1) ? '\n' : ' ';
    }
  }
  return {text.begin(), text.end()};
}

bool pngBytes(const GrobImage& image, std::vector<unsigned char>& bytes) {
  png_image out{};
  out.version = PNG_IMAGE_VERSION;
  out.width = kGrobWidth;
  out.height = kGrobHeight;
  out.format = PNG_FORMAT_GRAY;
  std::vector<png_byte> pixels(kGrobBytes);
  for (int y = 0; y < kGrobHeight; ++y)
    for (int x = 0; x < kGrobWidth; ++x) pixels[y * kGrobWidth + x] = image.at(x, y) ? 0 : 255;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&out, nullptr, &size, 0, pixels.data(), 0, nullptr)) return false;
  bytes.resize(size);
  return png_image_write_to_memory(&out, bytes.data(), &size, 0, pixels.data(), 0, nullptr) != 0;
}

bool writeFileWhole(const std::string& path, const std::vector<unsigned char>& bytes,
                    std::string& error) {
  const fs::path target(path);
  std::error_code ec;
  if (fs::is_directory(target, ec)) {
    error = "is a folder";
    return false;
  }
  std::random_device seed;
  const fs::path temp = target.parent_path() /
                        ("." + target.filename().string() + ".tmp" + std::to_string(seed() % 1000000));
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    if (!file) {
      error = "cannot be written (its folder is missing or not writable)";
      return false;
    }
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
      fs::remove(temp, ec);
      error = "could not be written whole (is the disk full?)";
      return false;
    }
  }
  fs::rename(temp, target, ec);
  if (ec) {
    fs::remove(temp, ec);
    error = "cannot be replaced";
    return false;
  }
  return true;
}
