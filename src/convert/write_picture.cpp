/*
 * Turns a black-and-white picture into the bytes of a chosen kind of file, and separately puts
 * bytes where a path points. A word or a file name's extension gives the kind, and outputBytes
 * hands the picture to that kind's encoder, which works wholly in memory. Bytes then go out in one
 * of two ways: writeFileWhole fills a temporary file and swaps it in, while writeStraight writes
 * directly to standard output or an opened path. writesStraightThrough tells which paths are meant
 * for the second way.
 */
#include "convert/write_picture.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "exchange/grob_file.h"
#include "exchange/grob_text.h"
#include "platform/dos_files.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kNoPng = "the PNG could not be made";

std::string lower(std::string text) {
  // The lambda takes an unsigned char because std::tolower is undefined for negative values other
  // than EOF, which bytes above 127 can be as plain char.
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
  if (w == "binary" || w == "hp") return OutputKind::binary;
  if (w == "binary49") return OutputKind::binary49;
  return OutputKind::unknown;
}

OutputKind outputKindOfName(const std::string& path) {
  const std::string ext = fs::path(path).extension().string();
  // The extension comes with its dot: "a.PNG" gives ".PNG", and "PNG" is looked up without regard
  // to case. A name without an extension, or ending in a bare dot, is unknown.
  return ext.size() > 1 ? outputKindOfWord(ext.substr(1)) : OutputKind::unknown;
}

std::vector<unsigned char> grobFileBytes(const GrobImage& image) {
  const std::string text = grobFileText(encodeGrobDigits(image));
  return {text.begin(), text.end()};
}

std::vector<unsigned char> pbmBytes(const GrobImage& image) { return pbmBytes(monoPictureOf(image)); }

Outcome<> pngBytes(const GrobImage& image, std::vector<unsigned char>& bytes) {
  return pngBytes(monoPictureOf(image), bytes);
}

std::vector<unsigned char> grobTextBytes(const MonoPicture& picture) {
  const int w = picture.width, h = picture.height;
  if (w == kGrobWidth && h == kGrobHeight) {
    return grobFileBytes(grobImageOf(picture));
  }
  // The editor's header line, then each row in whole bytes, a byte's low
  // nibble first, the leftmost pixel in a nibble's lowest bit.
  const std::string_view headerLine = grobHeader.substr(0, grobHeader.find("GROB"));
  std::string text = std::string(headerLine) + "GROB " + std::to_string(w) + " " + std::to_string(h) + " ";
  // Rows are padded to whole bytes: a width of 10 takes 2 bytes, so 4 nibbles, and the x < w test
  // below leaves pixels 10 to 15 blank.
  const int rowNibbles = 2 * ((w + 7) / 8);
  for (int y = 0; y < h; ++y)
    for (int n = 0; n < rowNibbles; ++n) {
      int v = 0;
      for (int k = 0; k < 4; ++k) {
        const int x = 4 * n + k;
        if (x < w && picture.ink[static_cast<size_t>(y) * w + x]) v |= 1 << k;
      }
      text += hexDigits[v];
    }
  text += "\r\n";
  return {text.begin(), text.end()};
}

std::vector<unsigned char> pbmBytes(const MonoPicture& picture) {
  const int w = picture.width, h = picture.height;
  std::string text = "P1\n" + std::to_string(w) + " " + std::to_string(h) + "\n";
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      text += picture.ink[static_cast<size_t>(y) * w + x] ? '1' : '0';
      // A line ends after 35 samples: 35 digits and 34 blanks are 69 characters, within plain
      // PBM's limit of 70. A row of 40 is split into 35 and 5.
      text += (x % 35 == 34 || x == w - 1) ? '\n' : ' ';
    }
  }
  return {text.begin(), text.end()};
}

Outcome<> pngBytes(const MonoPicture& picture, std::vector<unsigned char>& bytes) {
  png_image out{};
  out.version = PNG_IMAGE_VERSION;
  out.width = static_cast<png_uint_32>(picture.width);
  out.height = static_cast<png_uint_32>(picture.height);
  out.format = PNG_FORMAT_GRAY;
  std::vector<png_byte> pixels(picture.ink.size());
  // Ink is black, which is 0 in 8-bit grey, the reverse of PBM's 1.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = picture.ink[i] ? 0 : 255;
  // The size first, then the bytes.
  png_alloc_size_t size = 0;
  // With no buffer given, libpng only reports the size it needs. The row stride of 0 means rows
  // packed without gaps, as pixels holds them.
  if (!png_image_write_to_memory(&out, nullptr, &size, 0, pixels.data(), 0, nullptr)) return failure(kNoPng);
  bytes.resize(size);
  if (!png_image_write_to_memory(&out, bytes.data(), &size, 0, pixels.data(), 0, nullptr)) return failure(kNoPng);
  return {};
}

Outcome<> outputBytes(OutputKind kind, const MonoPicture& picture, std::vector<unsigned char>& bytes) {
  switch (kind) {
    case OutputKind::grob: bytes = grobTextBytes(picture); return {};
    case OutputKind::pbm: bytes = pbmBytes(picture); return {};
    case OutputKind::png: return pngBytes(picture, bytes);
    case OutputKind::binary:
    case OutputKind::binary49: {
      const bool hp49 = kind == OutputKind::binary49;
      const std::vector<uint8_t> object = binaryGrobObject(picture, hp49, hp49 ? kBinary49Letter : kBinary48Letter);
      bytes.assign(object.begin(), object.end());
      return {};
    }
    case OutputKind::unknown: break;
  }
  return failure("no kind of file to make");
}

Outcome<> writeFileWhole(const std::string& name, const std::vector<unsigned char>& bytes) {
  const std::string path = dosfiles::fileBehind(name);
  std::error_code ec;
  if (fs::is_directory(fs::path(path), ec)) return failure("is a folder");
  dosfiles::DosFile file;
  std::string temporary;
  // The old file stays as it was until replaceFile, which is reached only after a full write and a
  // good close; each failure after this point removes the temporary.
  if (!file.createBeside(path, temporary)) return failure("cannot be written (its folder is missing or not writable)");
  bool written = file.write(bytes.data(), static_cast<long>(bytes.size()));
  // close() stands first so that it runs even after a failed write, and its own failure counts
  // too, since buffered data may fail only then.
  written = file.close() && written;
  if (!written) {
    dosfiles::removeFile(temporary);
    return failure("could not be written whole (is the disk full?)");
  }
  if (!dosfiles::replaceFile(temporary, path)) {
    dosfiles::removeFile(temporary);
    return failure("cannot be replaced");
  }
  return {};
}

bool isDeviceOrFifo(const std::string& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  return !ec && fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status);
}

bool writesStraightThrough(const std::string& path) {
  if (path == "-") return true;
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  const std::string name = ec ? path : absolute.lexically_normal().string();
  // The name is tested before the type because /dev/stdout can lead to a regular file when output
  // is redirected, which isDeviceOrFifo would turn down. Normalising first lets "/tmp/../dev/null"
  // match as well.
  if (name.rfind("/dev/", 0) == 0 || name.rfind("/proc/", 0) == 0) return true;
  return isDeviceOrFifo(path);
}

Outcome<> writeStraight(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::FILE* file = path == "-" ? stdout : std::fopen(path.c_str(), "wb");
  if (file == nullptr) return failure(std::string("cannot be opened (") + std::strerror(errno) + ")");
  errno = 0;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  ok = std::fflush(file) == 0 && ok;
  // The reason is saved before fclose can change errno. If nothing set it, EIO is reported
  // instead. Standard output is flushed but left open, as it is not this function's to close.
  const int reason = errno;
  if (file != stdout) ok = std::fclose(file) == 0 && ok;
  if (!ok) return failure(std::string("could not be written (") + std::strerror(reason != 0 ? reason : EIO) + ")");
  return {};
}
