#include <algorithm>
#include <cctype>
#include <cstring>

#include "convert/picture.h"
#include "pcx/pcx_header.h"

PictureKind pictureKindOf(const std::vector<unsigned char>& bytes) {
  auto startsWith = [&](const char* text) {
    const size_t n = std::strlen(text);
    return bytes.size() >= n && std::memcmp(bytes.data(), text, n) == 0;
  };
  if (startsWith("\x89PNG\r\n\x1a\n")) return PictureKind::png;
  if (bytes.size() >= 2 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '6')
    return PictureKind::pnm;
  if (startsWith("HPHP48-") || startsWith("HPHP49-")) return PictureKind::grobBinary;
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

Outcome<> readPictureOfKind(PictureKind kind, ByteSource& source, RowSink& sink) {
  switch (kind) {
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

Outcome<> readPicture(ByteSource& source, RowSink& sink) {
  const Outcome<> read = readPictureOfKind(peekPictureKind(source), source, sink);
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
