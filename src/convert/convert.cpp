#include "convert/convert.h"

#include <cerrno>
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

bool openInput(const std::string& path, bool dashIsStandardInput, Input& input, std::string& error) {
  if (path == "-" && dashIsStandardInput) {
    input.file = stdin;
    return true;
  }
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    error = "is a folder";
    return false;
  }
  if (!fs::exists(path, ec)) {
    error = "no such file";
    return false;
  }
  errno = 0;
  input.file = std::fopen(path.c_str(), "rb");
  input.owned = input.file != nullptr;
  if (input.file == nullptr) error = errno == EACCES || errno == EPERM ? "permission denied" : "cannot be opened";
  return input.file != nullptr;
}

const char* nameOf(const std::string& path) { return path == "-" ? "standard input" : path.c_str(); }

// A GROB at its own size, straight to ink: its levels are only black and
// white, and every ink decision makes black ink and white paper (a threshold
// of 0 makes nothing ink), so one byte a pixel is all it takes.
class GrobInkSink final : public RowSink {
 public:
  GrobInkSink(const MonoOptions& options, MonoPicture& picture) : options_(options), picture_(picture) {}
  void begin(int width, int height) override {
    picture_.width = width;
    picture_.height = height;
    picture_.ink.assign(static_cast<size_t>(width) * height, 0);
  }
  void row(int y, const float* grey) override {
    const bool nothingIsInk = options_.dither == DitherMode::none && options_.threshold == 0;
    uint8_t* ink = &picture_.ink[static_cast<size_t>(y) * picture_.width];
    for (int x = 0; x < picture_.width; ++x) ink[x] = ((grey[x] < 128.0f && !nothingIsInk) != options_.invert) ? 1 : 0;
  }

 private:
  const MonoOptions& options_;
  MonoPicture& picture_;
};

// The picture in ink and paper: a GROB at its own size unless a size is
// asked for (or the editor's size is required), anything else fitted.
bool readMono(std::FILE* file, int width, int height, bool grobKeepsSize, FitMode fit, const MonoOptions& mono,
              MonoPicture& picture, std::string& error) {
  ByteSource source(file);
  // The kind told as readPicture tells it, so that whatever it reads as a
  // GROB keeps its size.
  std::vector<unsigned char> head(128);
  head.resize(source.peek(head.data(), head.size()));
  const PictureKind kind = pictureKindOf(head);
  if (grobKeepsSize && (kind == PictureKind::grobText || kind == PictureKind::grobBinary)) {
    GrobInkSink sink(mono, picture);
    return readPicture(source, sink, error);
  }
  PictureFitter fitter(width, height, fit);
  if (!readPicture(source, fitter, error)) return false;
  greyToMono(fitter.fitted(), mono, picture);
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
  MonoPicture picture;
  if (!openInput(path, false, input, error) ||
      !readMono(input.file, kGrobWidth, kGrobHeight, false, fit, mono, picture, error)) {
    error = path + ": " + error;
    return false;
  }
  image = grobImageOf(picture);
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
  MonoPicture picture;
  if (!openInput(request.input, true, input, error) ||
      !readMono(input.file, sized ? request.width : kGrobWidth, sized ? request.height : kGrobHeight, !sized,
                request.fit, request.mono, picture, error)) {
    error = std::string(nameOf(request.input)) + ": " + error;
    return false;
  }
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
