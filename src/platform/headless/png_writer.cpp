/*
 * Renders the presented frame into memory without the pointer, then unpacks its 32-bit pixels to
 * RGB bytes and hands them to libpng row by row.
 */
#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/headless/headless_host.h"
#include "platform/present.h"
#include "platform/vga.h"

namespace headless {

bool writeScreenPng(const std::string& path) {
  std::vector<uint32_t> frame(vga::kWidth * vga::kHeight);
  platform::renderFrame(frame.data(), false);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports an error by jumping back here with a non-zero value, so a failure in a later
  // png_ call also ends in this branch.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, vga::kWidth, vga::kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(vga::kWidth * 3);
  for (int y = 0; y < vga::kHeight; ++y) {
    for (int x = 0; x < vga::kWidth; ++x) {
      const uint32_t p = frame[y * vga::kWidth + x];
      // The casts keep only the low byte: 0x00AA5500 gives AA, 55, 00.
      row[x * 3] = static_cast<png_byte>(p >> 16);
      row[x * 3 + 1] = static_cast<png_byte>(p >> 8);
      row[x * 3 + 2] = static_cast<png_byte>(p);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered data may reach the file only now, so a failed close counts as a failed write.
  return std::fclose(file) == 0;
}

}  // namespace headless
