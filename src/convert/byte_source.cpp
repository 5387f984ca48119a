/*
 * Hands out an input's bytes front to back through one buffer, and lets a reader look elsewhere in
 * the input without losing its place. For memory the buffer is the caller's whole block; for a
 * file it is a block that refill() replaces once it is used up. The file's own position must stand
 * where the buffer ends whenever refill() runs, so readAt() and tail() seek back there before
 * returning normally. Both first go through seekable(), which may swap a stream for a temporary
 * copy.
 */
#include <algorithm>
#include <cstring>

#include "convert/byte_source.h"

namespace {

constexpr size_t kBlockBytes = 65536;

}  // namespace

// Everything counts as taken from the start, so position() is simply at_, and refill() has no file
// to read from.
ByteSource::ByteSource(const unsigned char* data, size_t size)
    : memory_(data), memorySize_(size), buffer_(data), end_(std::min(size, kMaxFileBytes)) {
  taken_ = end_;
  tooLarge_ = size > kMaxFileBytes;
}

ByteSource::ByteSource(std::FILE* file) : file_(file), block_(kBlockBytes) { buffer_ = block_.data(); }

ByteSource::~ByteSource() {
  if (spool_ != nullptr) std::fclose(spool_);
}

bool ByteSource::refill() {
  if (file_ == nullptr || failed_) return false;
  at_ = end_ = 0;
  if (taken_ >= kMaxFileBytes) {
    // One byte more tells a file of exactly the largest size from one past it.
    unsigned char more = 0;
    if (std::fread(&more, 1, 1, file_) == 1) tooLarge_ = true;
    return false;
  }
  // The cap keeps taken_ from ever passing kMaxFileBytes.
  const size_t want = std::min(kBlockBytes, kMaxFileBytes - taken_);
  end_ = std::fread(block_.data(), 1, want, file_);
  // A short block is also how the end looks; only ferror tells the two apart. Bytes that came
  // before the error are still handed out.
  if (end_ < want && std::ferror(file_)) failed_ = true;
  taken_ += end_;
  return end_ > 0;
}

size_t ByteSource::read(unsigned char* into, size_t count) {
  size_t done = 0;
  while (done < count) {
    if (at_ == end_ && !refill()) break;
    const size_t n = std::min(count - done, end_ - at_);
    std::memcpy(into + done, buffer_ + at_, n);
    at_ += n;
    done += n;
  }
  return done;
}

size_t ByteSource::peek(unsigned char* into, size_t count) {
  // Refills only an empty buffer and never joins two blocks: with 3 bytes left in it, a peek of 8
  // gives 3.
  if (at_ == end_) refill();
  const size_t n = std::min(count, end_ - at_);
  if (n > 0) std::memcpy(into, buffer_ + at_, n);
  return n;
}

Outcome<> ByteSource::makeSeekable() {
  if (std::fseek(file_, 0, SEEK_END) == 0) {
    if (std::fseek(file_, static_cast<long>(taken_), SEEK_SET) != 0) return failure("the input cannot seek back");
    return {};
  }
  // A stream: the rest of it goes to a temporary file, which is read from
  // here on, so the bytes already taken are the offset of its start.
  std::FILE* spool = std::tmpfile();
  if (spool == nullptr) return failure("no temporary file for the input");
  // Taken before the loop, since refill() moves taken_. With 65536 bytes taken and 100 used, base
  // is 100 and the copy begins with the 65436 still unread.
  const size_t base = position();
  bool ok = std::fwrite(buffer_ + at_, 1, end_ - at_, spool) == end_ - at_;
  while (ok && refill()) ok = std::fwrite(buffer_, 1, end_, spool) == end_;
  // refill() returns false at the end, on an error and at the size limit alike, so the flags
  // decide whether the copy is whole.
  ok = ok && !failed_ && !tooLarge_ && std::fflush(spool) == 0 && std::fseek(spool, 0, SEEK_SET) == 0;
  if (!ok) {
    std::fclose(spool);
    return failure("the input could not be copied to a temporary file");
  }
  spool_ = file_ = spool;
  origin_ = base;
  taken_ = base;
  at_ = end_ = 0;
  return {};
}

Outcome<> ByteSource::seekable() {
  if (spool_ == nullptr && !seekable_) {
    if (Outcome<> made = makeSeekable(); !made) return made;
    seekable_ = true;
  }
  return {};
}

Outcome<size_t> ByteSource::readAt(size_t at, unsigned char* into, size_t count) {
  if (file_ == nullptr) {
    const size_t size = std::min(memorySize_, kMaxFileBytes);
    const size_t n = at >= size ? 0 : std::min(count, size - at);
    if (n > 0) std::memcpy(into, memory_ + at, n);
    return n;
  }
  if (Outcome<> made = seekable(); !made) return made.failure();
  // Bytes used before the copy was made are not in it.
  if (at < origin_) return failure("the input cannot seek back");
  const size_t limit = kMaxFileBytes > at ? kMaxFileBytes - at : 0;
  size_t n = 0;
  if (std::fseek(file_, static_cast<long>(at - origin_), SEEK_SET) == 0) n = std::fread(into, 1, std::min(count, limit), file_);
  if (std::ferror(file_)) failed_ = true;
  if (std::fseek(file_, static_cast<long>(taken_ - origin_), SEEK_SET) != 0) return failure("the input cannot seek back");
  return n;
}

Outcome<size_t> ByteSource::tail(size_t count, unsigned char* into) {
  if (file_ == nullptr) {
    if (memorySize_ < count) return failure("the input is shorter than its tail");
    if (count > 0) std::memcpy(into, memory_ + memorySize_ - count, count);
    return memorySize_;
  }
  if (Outcome<> made = seekable(); !made) return made.failure();
  // Offsets in the file are the input's less origin_ (a spool starts there).
  if (std::fseek(file_, 0, SEEK_END) != 0) return failure("the input cannot be sized");
  const long size = std::ftell(file_);
  if (size < 0) return failure("the input cannot be sized");
  const size_t total = origin_ + static_cast<size_t>(size);
  // The tail must lie wholly within the file: with origin_ 100 and total 5000, a count of 4950
  // would start at 50 and is refused.
  bool ok = total >= count + origin_ && total <= kMaxFileBytes;
  if (total > kMaxFileBytes) tooLarge_ = true;
  ok = ok && std::fseek(file_, static_cast<long>(total - count - origin_), SEEK_SET) == 0 &&
       (count == 0 || std::fread(into, 1, count, file_) == count);
  // Back to where the buffer ends.
  if (std::fseek(file_, static_cast<long>(taken_ - origin_), SEEK_SET) != 0) return failure("the input cannot seek back");
  if (!ok) return failure("the input's tail cannot be read");
  return total;
}
