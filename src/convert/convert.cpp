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

Outcome<> openInput(const std::string& path, bool dashIsStandardInput, Input& input) {
  if (path == "-" && dashIsStandardInput) {
    input.file = stdin;
    return {};
  }
  std::error_code ec;
  if (fs::is_directory(path, ec)) return failure("is a folder");
  if (!fs::exists(path, ec)) return failure("no such file");
  errno = 0;
  input.file = std::fopen(path.c_str(), "rb");
  input.owned = input.file != nullptr;
  if (input.file == nullptr) return failure(errno == EACCES || errno == EPERM ? "permission denied" : "cannot be opened");
  return {};
}

// The reason of a failure with the name of what failed before it.
Failure naming(const std::string& name, const Outcome<>& failed) { return failure(name + ": " + failed.reason()); }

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
    for (int x = 0; x < picture_.width; ++x) ink[x] = ((grey[x] < kMidGrey && !nothingIsInk) != options_.invert) ? 1 : 0;
  }

 private:
  const MonoOptions& options_;
  MonoPicture& picture_;
};

// The picture in ink and paper: a GROB at its own size unless a size is
// asked for (or the editor's size is required), anything else fitted.
Outcome<> readMono(std::FILE* file, int width, int height, bool grobKeepsSize, FitMode fit, const MonoOptions& mono,
                   bool orient, MonoPicture& picture) {
  ByteSource source(file);
  // The kind told as readPicture tells it, so that whatever it reads as a
  // GROB keeps its size.
  const PictureKind kind = peekPictureKind(source);
  if (grobKeepsSize && (kind == PictureKind::grobText || kind == PictureKind::grobBinary)) {
    GrobInkSink sink(mono, picture);
    return readPicture(source, sink);
  }
  PictureFitter fitter(width, height, fit);
  ReadOptions options;
  options.orient = orient;
  options.fitWidth = width, options.fitHeight = height;
  if (Outcome<> read = readPicture(source, fitter, options); !read) return read;
  greyToMono(fitter.fitted(), mono, picture);
  return {};
}

// The kind the request asks for, from --to or else from the output's name.
Outcome<OutputKind> outputKindFor(const ConvertRequest& request) {
  const OutputKind kind = request.kind != OutputKind::unknown ? request.kind : outputKindOfName(request.output);
  if (kind != OutputKind::unknown) return kind;
  if (request.output == "-") return failure("standard output needs --to KIND (grob, binary, binary49, png, pbm)");
  return failure(request.output + ": cannot tell what to write from its name (use --to grob|binary|binary49|png|pbm)");
}

// The picture of the request's input, at the size asked or, without one, as
// a GROB keeps it.
Outcome<> readRequested(const ConvertRequest& request, MonoPicture& picture) {
  const bool sized = request.width > 0 && request.height > 0;
  Input input;
  Outcome<> read = openInput(request.input, true, input);
  if (read)
    read = readMono(input.file, sized ? request.width : kGrobWidth, sized ? request.height : kGrobHeight, !sized,
                    request.fit, request.mono, request.orient, picture);
  if (!read) return naming(request.input == "-" ? "standard input" : request.input, read);
  return {};
}

}  // namespace

Outcome<> pictureFromFile(const std::string& path, FitMode fit, const MonoOptions& mono, GrobImage& image) {
  if (isDeviceOrFifo(path)) return failure(path + ": is not a regular file (a device or a FIFO)");
  Input input;
  MonoPicture picture;
  Outcome<> read = openInput(path, false, input);
  if (read) read = readMono(input.file, kGrobWidth, kGrobHeight, false, fit, mono, true, picture);
  if (!read) return naming(path, read);
  image = grobImageOf(picture);
  return {};
}

Outcome<> convertFile(const ConvertRequest& request) {
  const Outcome<OutputKind> kind = outputKindFor(request);
  if (!kind) return kind.failure();
  const bool straight = writesStraightThrough(request.output);
  std::error_code ec;
  if (!straight && !request.force && fs::exists(request.output, ec))
    return failure(request.output + ": exists already (use --force to replace it)");
  MonoPicture picture;
  if (Outcome<> read = readRequested(request, picture); !read) return read;
  std::vector<unsigned char> bytes;
  if (Outcome<> made = outputBytes(kind.value(), picture, bytes); !made) return naming(request.output, made);
  const Outcome<> written = straight ? writeStraight(request.output, bytes) : writeFileWhole(request.output, bytes);
  if (!written) return naming(request.output == "-" ? "standard output" : request.output, written);
  return {};
}
