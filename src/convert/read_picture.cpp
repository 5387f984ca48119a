#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "convert/picture.h"
#include "pcx/pcx_header.h"

namespace {

bool hasAt(const std::vector<unsigned char>& bytes, size_t at, const char* text, size_t n) {
  return bytes.size() >= at + n && std::memcmp(bytes.data() + at, text, n) == 0;
}

// The sizes of the BMP info headers in use, from OS/2's to BITMAPV5HEADER.
bool bmpInfoSize(uint32_t size) {
  for (uint32_t known : {12u, 16u, 40u, 52u, 56u, 64u, 108u, 124u})
    if (size == known) return true;
  return false;
}

// The ISO media file brands of HEIF pictures (HEVC, AV1 or the generic).
bool heifBrand(const std::vector<unsigned char>& bytes) {
  for (const char* brand : {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1", "avif", "avis"})
    if (hasAt(bytes, 8, brand, 4)) return true;
  return false;
}

PictureKind photoKindOf(const std::vector<unsigned char>& bytes) {
  if (hasAt(bytes, 0, "\xff\xd8\xff", 3)) return PictureKind::jpeg;
  if (hasAt(bytes, 0, "RIFF", 4) && hasAt(bytes, 8, "WEBP", 4)) return PictureKind::webp;
  if (hasAt(bytes, 0, "GIF87a", 6) || hasAt(bytes, 0, "GIF89a", 6)) return PictureKind::gif;
  if (hasAt(bytes, 0, "II*\0", 4) || hasAt(bytes, 0, "MM\0*", 4)) return PictureKind::tiff;
  if (hasAt(bytes, 4, "ftyp", 4) && heifBrand(bytes)) return PictureKind::heif;
  if (hasAt(bytes, 0, "BM", 2) && bytes.size() >= 18) {
    const uint32_t info = bytes[14] | bytes[15] << 8 | bytes[16] << 16 | static_cast<uint32_t>(bytes[17]) << 24;
    if (bmpInfoSize(info)) return PictureKind::bmp;
  }
  return PictureKind::unknown;
}

}  // namespace

void greyOfPixels(const unsigned char* samples, int channels, int width, float* grey) {
  const bool colour = channels >= 3, alpha = channels == 2 || channels == 4;
  for (int x = 0; x < width; ++x) {
    const unsigned char* p = samples + static_cast<ptrdiff_t>(x) * channels;
    const float level = colour ? static_cast<float>(luminance(p[0], p[1], p[2])) : p[0];
    const int a = alpha ? p[channels - 1] : 255;
    // Opaque: the level exactly, as the sum below might not give it.
    grey[x] = a == 255 ? level : level * (a / 255.0f) + 255.0f * (1.0f - a / 255.0f);
  }
}

PictureKind pictureKindOf(const std::vector<unsigned char>& bytes) {
  auto startsWith = [&](const char* text) {
    const size_t n = std::strlen(text);
    return bytes.size() >= n && std::memcmp(bytes.data(), text, n) == 0;
  };
  if (startsWith("\x89PNG\r\n\x1a\n")) return PictureKind::png;
  // The calculator's own forms before the photos: a file that begins as a
  // GROB is read as the editor's L reads it, whatever follows (an ISO media
  // box of "GROB" bytes would be a gigabyte long).
  if (startsWith("HPHP48-") || startsWith("HPHP49-")) return PictureKind::grobBinary;
  if (startsWith("%%HP") || startsWith("GROB")) return PictureKind::grobText;
  if (const PictureKind photo = photoKindOf(bytes); photo != PictureKind::unknown) return photo;
  if (bytes.size() >= 2 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '6')
    return PictureKind::pnm;
  // The text form's keyword may follow blanks and line ends when it has no
  // "%%HP:" line, as the editor's L takes it.
  size_t lead = 0;
  while (lead < bytes.size() && std::isspace(bytes[lead])) ++lead;
  const bool keyword = bytes.size() - lead >= 4 && std::memcmp(bytes.data() + lead, "GROB", 4) == 0;
  if (startsWith("%%HP") || keyword) return PictureKind::grobText;
  if (bytes.size() >= kPcxHeaderBytes && bytes[0] == kPcxMaker && bytes[kPcxEncodingOffset] == kPcxRunLengthCoded)
    return PictureKind::pcx;
  return PictureKind::unknown;
}

PictureKind peekPictureKind(ByteSource& source) {
  // The kind is told by a PCX header's bytes at most.
  std::vector<unsigned char> head(kPcxHeaderBytes);
  head.resize(source.peek(head.data(), head.size()));
  return pictureKindOf(head);
}

namespace {

Outcome<> readPictureOfKind(PictureKind kind, ByteSource& source, RowSink& sink, const ReadOptions& options) {
  switch (kind) {
    case PictureKind::jpeg: return readJpeg(source, sink, options);
    case PictureKind::webp: return readWebp(source, sink, options);
    case PictureKind::gif: return readGif(source, sink);
    case PictureKind::bmp: return readBmp(source, sink);
    case PictureKind::tiff: return readTiff(source, sink, options);
    case PictureKind::heif: return readHeif(source, sink, options);
    case PictureKind::png: return readPng(source, sink);
    case PictureKind::pnm: return readPnm(source, sink);
    case PictureKind::pcx: return readPcx(source, sink);
    case PictureKind::grobText:
    case PictureKind::grobBinary: return readGrob(source, sink);
    case PictureKind::unknown: break;
  }
  unsigned char first = 0;
  return failure(source.peek(&first, 1) == 0 ? "the file is empty" : "not a picture kind telmix-convert reads");
}

}  // namespace

void WholePictureSink::begin(int width, int height) {
  picture_ = GreyPicture{};
  picture_.width = width;
  picture_.height = height;
  picture_.grey.assign(static_cast<size_t>(width) * height, 255.0f);
}

void WholePictureSink::row(int y, const float* grey) {
  std::copy(grey, grey + picture_.width, picture_.grey.begin() + static_cast<ptrdiff_t>(y) * picture_.width);
}

Outcome<> readPicture(ByteSource& source, RowSink& sink, const ReadOptions& options) {
  const Outcome<> read = readPictureOfKind(peekPictureKind(source), source, sink, options);
  // What the input itself did outweighs what the reader made of it.
  if (source.failed()) return failure("cannot be read");
  if (source.tooLarge()) return failure("is too large for a picture");
  return read;
}

Outcome<> readPictureBytes(const std::vector<unsigned char>& bytes, GreyPicture& picture) {
  ByteSource source(bytes.data(), bytes.size());
  WholePictureSink sink(picture);
  picture = GreyPicture{};
  const Outcome<> read = readPicture(source, sink);
  if (!read) picture = GreyPicture{};
  return read;
}
