#include "convert/convert.h"

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The input, opened: a file of any kind (a FIFO is read like a stream, as
// cat reads it) or standard input for "-".
struct Input {
  std::FILE* file = nullptr;
  bool owned = false;
  Input() = default;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;
  ~Input() {
    if (owned) std::fclose(file);
  }
};

bool openInput(const std::string& path, Input& input, std::string& error) {
  if (path == "-") {
    input.file = stdin;
    return true;
  }
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    error = "is a folder";
    return false;
  }
  input.file = std::fopen(path.c_str(), "rb");
  input.owned = input.file != nullptr;
  if (input.file == nullptr) error = "cannot be opened";
  return input.file != nullptr;
}

const char* nameOf(const std::string& path) { return path == "-" ? "standard input" : path.c_str(); }

// The fitted grey picture: a GROB at its own size unless a size is asked
// for (or the editor's size is required), anything else fitted.
bool readFitted(std::FILE* file, int width, int height, bool grobKeepsSize, FitMode fit, GreyPicture& fitted,
                std::string& error) {
  ByteSource source(file);
  unsigned char head[8];
  const size_t n = source.peek(head, sizeof head);
  const GrobForm form = grobFormOf(head, n);
  if (grobKeepsSize && form != GrobForm::none) {
    WholePictureSink sink(fitted);
    return readPicture(source, sink, error);
  }
  PictureFitter fitter(width, height, fit);
  if (!readPicture(source, fitter, error)) return false;
  fitted = fitter.fitted();
  return true;
}

}  // namespace

bool pictureFromFile(const std::string& path, FitMode fit, const MonoOptions& mono,
                     GrobImage& image, std::string& error) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (!ec && fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status)) {
    error = path + ": is not a regular file (a device or a FIFO)";
    return false;
  }
  Input input;
  GreyPicture fitted;
  if (!openInput(path, input, error) ||
      !readFitted(input.file, kGrobWidth, kGrobHeight, false, fit, fitted, error)) {
    error = path + ": " + error;
    return false;
  }
  greyToGrob(fitted, mono, image);
  return true;
}

bool convertFile(const ConvertRequest& request, std::string& error) {
  const OutputKind kind =
      request.kind != OutputKind::unknown ? request.kind : outputKindOfName(request.output);
  if (kind == OutputKind::unknown) {
    error = request.output == "-"
                ? "standard output needs --to KIND (grob, binary, binary49, png, pbm)"
                : request.output + ": cannot tell what to write from its name (use --to grob|binary|binary49|png|pbm)";
    return false;
  }
  const bool straight = writesStraightThrough(request.output);
  std::error_code ec;
  if (!straight && !request.force && fs::exists(request.output, ec)) {
    error = request.output + ": exists already (use --force to replace it)";
    return false;
  }
  const bool sized = request.width > 0 && request.height > 0;
  Input input;
  GreyPicture fitted;
  if (!openInput(request.input, input, error) ||
      !readFitted(input.file, sized ? request.width : kGrobWidth, sized ? request.height : kGrobHeight, !sized,
                  request.fit, fitted, error)) {
    error = std::string(nameOf(request.input)) + ": " + error;
    return false;
  }
  MonoPicture picture;
  greyToMono(fitted, request.mono, picture);
  std::vector<unsigned char> bytes;
  if (!outputBytes(kind, picture, bytes)) {
    error = request.output + ": the PNG could not be made";
    return false;
  }
  const bool written = straight ? writeStraight(request.output, bytes, error) : writeFileWhole(request.output, bytes, error);
  if (!written) {
    error = (request.output == "-" ? std::string("standard output") : request.output) + ": " + error;
    return false;
  }
  return true;
}
