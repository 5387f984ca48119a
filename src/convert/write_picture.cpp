#include "convert/write_picture.h"

#include <png.h>

#include <algorithm>
#include <filesystem>

#include "exchange/grob_file.h"
#include "platform/dos_files.h"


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
  const std::string text = grobFileText(encodeGrobDigits(image));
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

bool writeFileWhole(const std::string& name, const std::vector<unsigned char>& bytes,
                    std::string& error) {
  const std::string path = dosfiles::fileBehind(name);
  std::error_code ec;
  if (fs::is_directory(fs::path(path), ec)) {
    error = "is a folder";
    return false;
  }
  dosfiles::DosFile file;
  std::string temporary;
  if (!file.createBeside(path, temporary)) {
    error = "cannot be written (its folder is missing or not writable)";
    return false;
  }
  bool written = file.write(bytes.data(), static_cast<long>(bytes.size()));
  written = file.close() && written;
  if (!written) {
    dosfiles::removeFile(temporary);
    error = "could not be written whole (is the disk full?)";
    return false;
  }
  if (!dosfiles::replaceFile(temporary, path)) {
    dosfiles::removeFile(temporary);
    error = "cannot be replaced";
    return false;
  }
  return true;
}
