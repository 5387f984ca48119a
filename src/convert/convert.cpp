#include "convert/convert.h"

#include <filesystem>

bool pictureFromFile(const std::string& path, FitMode fit, const MonoOptions& mono,
                     GrobImage& image, std::string& error) {
  GreyPicture picture;
  if (!readPictureFile(path, picture, error)) {
    error = path + ": " + error;
    return false;
  }
  const bool exact = picture.width == kGrobWidth && picture.height == kGrobHeight;
  const GreyPicture fitted = exact ? picture : fitPicture(picture, kGrobWidth, kGrobHeight, fit);
  greyToGrob(fitted, mono, image);
  return true;
}

bool convertFile(const ConvertRequest& request, std::string& error) {
  const OutputKind kind =
      request.kind != OutputKind::unknown ? request.kind : outputKindOfName(request.output);
  if (kind == OutputKind::unknown) {
    error = request.output + ": cannot tell what to write from its name (use --to grob|png|pbm)";
    return false;
  }
  std::error_code ec;
  if (!request.force && std::filesystem::exists(request.output, ec)) {
    error = request.output + ": exists already (use --force to replace it)";
    return false;
  }
  GrobImage image{};
  if (!pictureFromFile(request.input, request.fit, request.mono, image, error)) return false;
  std::vector<unsigned char> bytes;
  if (kind == OutputKind::grob) bytes = grobFileBytes(image);
  else if (kind == OutputKind::pbm) bytes = pbmBytes(image);
  else if (!pngBytes(image, bytes)) {
    error = request.output + ": the PNG could not be made";
    return false;
  }
  if (!writeFileWhole(request.output, bytes, error)) {
    error = request.output + ": " + error;
    return false;
  }
  return true;
}
