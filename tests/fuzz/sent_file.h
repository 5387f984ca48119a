// The send drivers' input: a header byte of the driver's choices, the
// file's length (two bytes, low first, at most kMaxFile), the file, then
// what the receiving calculator answers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct SendInput {
  uint8_t header = 0;
  std::vector<uint8_t> file;
  const uint8_t* answers = nullptr;
  size_t answersSize = 0;
};

constexpr size_t kMaxFile = 4096;

inline bool splitSendInput(const uint8_t* data, size_t size, SendInput& in) {
  if (size < 3) return false;
  in.header = data[0];
  size_t length = (data[1] | static_cast<size_t>(data[2]) << 8) % (kMaxFile + 1);
  if (length > size - 3) length = size - 3;
  in.file.assign(data + 3, data + 3 + length);
  in.answers = data + 3 + length;
  in.answersSize = size - 3 - length;
  return true;
}
