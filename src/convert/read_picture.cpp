#include <cctype>
#include <cstring>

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
  // The text form's keyword may follow blanks and line ends when it has no
  // "%%HP:" line, as the editor's L takes it.
  size_t lead = 0;
  while (lead < bytes.size() && std::isspace(bytes[lead])) ++lead;
  const bool keyword = bytes.size() - lead >= 4 && std::memcmp(bytes.data() + lead, "GROB", 4) == 0;
  if (startsWith("%%HP") || keyword) return PictureKind::grobText;
  if (bytes.size() >= 128 && bytes[0] == 0x0A && bytes[2] == 1) return PictureKind::pcx;
  return PictureKind::unknown;
}

bool readPicture(ByteSource& source, RowSink& sink, std::string& error) {
  // The kind is told by the first 128 bytes at most (a PCX header).
  std::vector<unsigned char> head(128);
  head.resize(source.peek(head.data(), head.size()));
  bool ok = false;
  switch (pictureKindOf(head)) {
    case PictureKind::png: ok = readPng(source, sink, error); break;
    case PictureKind::pnm: ok = readPnm(source, sink, error); break;
    case PictureKind::pcx: ok = readPcx(source, sink, error); break;
    case PictureKind::grobText:
    case PictureKind::grobBinary: ok = readGrob(source, sink, error); break;
    case PictureKind::unknown:
      error = head.empty() ? "the file is empty" : "not a picture kind telmix-convert reads";
      break;
  }
  if (source.failed()) {
    error = "cannot be read";
    return false;
  }
  if (source.tooLarge()) {
    error = "is too large for a picture";
    return false;
  }
  return ok;
}

bool readPictureBytes(const std::vector<unsigned char>& bytes, GreyPicture& picture,
                      std::string& error) {
  ByteSource source(bytes.data(), bytes.size());
  WholePictureSink sink(picture);
  picture = GreyPicture{};
  const bool ok = readPicture(source, sink, error);
  if (!ok) picture = GreyPicture{};
  return ok;
}
