// A picture as the converter reads it from any file: grey levels 0 (black)
// to 255 (white), row by row. Colour is taken to its luminance and alpha
// over white when the file is read, so everything after works on grey.
//
// The readers never hold a large picture: they hand it on a row at a time,
// as they decode it, to a RowSink (the fitting step), so a photo of any size
// is converted in a small, fixed amount of memory.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// Larger pictures are refused rather than read: 64 million pixels is a
// 8000 x 8000 photo, far past anything worth fitting into 131 x 64.
constexpr size_t kMaxPicturePixels = size_t{64} << 20;

// The most bytes read from one input: a raw 16-bit colour PNM of the largest
// picture taken, and room for its header. A device such as /dev/zero never
// ends; reading stops here.
constexpr size_t kMaxFileBytes = kMaxPicturePixels * 6 + 4096;

struct GreyPicture {
  int width = 0;
  int height = 0;
  std::vector<float> grey;  // width * height levels, row y at y * width
  // The samples that hold the picture, [x0, x1) x [y0, y1); after a fit
  // that keeps the aspect ratio the rest is padding, which no threshold may
  // weigh.
  int contentX0 = 0, contentY0 = 0, contentX1 = 1 << 30, contentY1 = 1 << 30;
  float at(int x, int y) const { return grey[static_cast<size_t>(y) * width + x]; }
};

// Where a reader's rows go: begin once with the size, then every row from
// the top, each width levels.
class RowSink {
 public:
  virtual ~RowSink() = default;
  virtual void begin(int width, int height) = 0;
  virtual void row(int y, const float* grey) = 0;
};

// Keeps every row: the whole picture, for small ones (GROBs at their own
// size, tests).
class WholePictureSink final : public RowSink {
 public:
  explicit WholePictureSink(GreyPicture& picture) : picture_(picture) {}
  void begin(int width, int height) override;
  void row(int y, const float* grey) override;

 private:
  GreyPicture& picture_;
};

// The bytes of one input, from memory or from an open file or stream (a
// pipe, a FIFO, standard input), read from the front in blocks. Reading past
// kMaxFileBytes stops as at the end, with tooLarge() set.
class ByteSource {
 public:
  ByteSource(const unsigned char* data, size_t size);  // the bytes stay the caller's
  explicit ByteSource(std::FILE* file);                // the file stays the caller's
  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;
  ~ByteSource();

  // The next byte, or -1 at the end.
  int get() {
    if (at_ == end_ && !refill()) return -1;
    return buffer_[at_++];
  }
  // Up to count bytes; fewer only at the end.
  size_t read(unsigned char* into, size_t count);
  // The first bytes, without using them up (up to the block size).
  size_t peek(unsigned char* into, size_t count);
  // The number of bytes in the whole input and its last count bytes, the
  // place reached left as it is. A stream that cannot seek is first copied
  // to a temporary file. False when that fails or there are fewer bytes.
  bool tail(size_t count, unsigned char* into, size_t& total);

  bool tooLarge() const { return tooLarge_; }
  bool failed() const { return failed_; }  // the device reported an error
  size_t position() const { return taken_ - (end_ - at_); }

 private:
  bool refill();
  bool makeSeekable();

  const unsigned char* memory_ = nullptr;
  size_t memorySize_ = 0;
  std::FILE* file_ = nullptr;
  std::FILE* spool_ = nullptr;  // the temporary copy of a stream, owned
  std::vector<unsigned char> block_;
  const unsigned char* buffer_ = nullptr;
  size_t at_ = 0, end_ = 0;
  size_t taken_ = 0;   // bytes of the input moved into the buffer so far
  size_t origin_ = 0;  // the input's offset of the file's first byte
  bool seekable_ = false, tooLarge_ = false, failed_ = false;
};

// The kinds of file the converter reads, told by their first bytes.
enum class PictureKind { unknown, png, pnm, pcx, grobText, grobBinary };

PictureKind pictureKindOf(const std::vector<unsigned char>& bytes);

// Reads any kind the converter knows into the sink. On failure error says
// what is wrong, for a message naming the file; the sink may have had some
// rows.
bool readPicture(ByteSource& source, RowSink& sink, std::string& error);
// The whole picture, from memory. On failure the picture is left empty.
bool readPictureBytes(const std::vector<unsigned char>& bytes, GreyPicture& picture,
                      std::string& error);

// One reader per kind, each from the front of the source.
bool readPng(ByteSource& source, RowSink& sink, std::string& error);
bool readPnm(ByteSource& source, RowSink& sink, std::string& error);
bool readPcx(ByteSource& source, RowSink& sink, std::string& error);
// GROBs, ASCII or binary, of any size.
bool readGrob(ByteSource& source, RowSink& sink, std::string& error);

