// The bytes of one input to the converter, read from the front in blocks:
// from memory, or from an open file or stream (a pipe, a FIFO, standard
// input), with a limit on how much of it is read at all.
#pragma once
#include <cstddef>
#include <cstdio>
#include <vector>

#include "platform/outcome.h"

// Larger pictures are refused rather than read: 64 million pixels is a
// 8000 x 8000 photo, far past anything worth fitting into 131 x 64.
constexpr size_t kMaxPicturePixels = size_t{64} << 20;

// The most bytes read from one input: a raw 16-bit colour PNM of the largest
// picture taken, and room for its header. A device such as /dev/zero never
// ends; reading stops here.
constexpr size_t kMaxFileBytes = kMaxPicturePixels * 6 + 4096;

// Reading past kMaxFileBytes stops as at the end, with tooLarge() set; a
// device's error stops it too, with failed() set. Both stay set, as a
// stream's error does, for the reader's caller to look at once the reader
// is done.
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
  // The last count bytes of the whole input into `into`, and the number of
  // bytes in the whole input, the place reached left as it is. A stream that
  // cannot seek is first copied to a temporary file. Fails when that fails
  // or there are fewer bytes.
  Outcome<size_t> tail(size_t count, unsigned char* into);
  // Up to count bytes from the input's offset `at`, the place reached left
  // as it is (a stream is copied as for tail); fewer past the end. A kind
  // whose parts lie anywhere in the file (TIFF, a BMP stored bottom up)
  // reads them so.
  Outcome<size_t> readAt(size_t at, unsigned char* into, size_t count);
  // The number of bytes in the whole input, as tail finds it.
  Outcome<size_t> size() { return tail(0, nullptr); }

  bool tooLarge() const { return tooLarge_; }
  bool failed() const { return failed_; }  // the device reported an error
  size_t position() const { return taken_ - (end_ - at_); }

 private:
  bool refill();
  Outcome<> makeSeekable();
  Outcome<> seekable();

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
