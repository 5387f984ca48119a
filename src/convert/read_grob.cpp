// The calculator's graphics objects, ASCII or binary, of any size: read by
// the exchange's own parsers, so the converter and the editor's L take the
// same files.
#include <string>

#include "convert/picture.h"
#include "exchange/grob_object.h"

namespace {

void toGrey(const MonoPicture& mono, GreyPicture& picture) {
  const std::vector<unsigned char> ink(mono.ink.begin(), mono.ink.end());
  monoToGrey(mono.width, mono.height, ink, picture);
}

}  // namespace

bool readGrobText(const std::vector<unsigned char>& bytes, GreyPicture& picture,
                  std::string& error) {
  MonoPicture mono;
  if (!parseGrobText(bytes.data(), bytes.size(), mono, error)) return false;
  toGrey(mono, picture);
  return true;
}

bool readGrobBinary(const std::vector<unsigned char>& bytes, GreyPicture& picture,
                    std::string& error) {
  MonoPicture mono;
  if (!parseGrobBinary(bytes.data(), bytes.size(), mono, error)) return false;
  toGrey(mono, picture);
  return true;
}
