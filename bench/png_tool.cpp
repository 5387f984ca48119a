// png-tool, for the converter's memory bench:
//   png-tool make W H FILE   writes a W x H colour PNG like a photo (shapes
//                            and noise), a row at a time
//   png-tool decode FILE     a bare libpng decode of FILE: every row read,
//                            no transforms, one row in memory
// Both keep only a row, so the figures of the second are libpng's own.
#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

int make(int w, int h, const char* name) {
  std::FILE* file = std::fopen(name, "wb");
  if (file == nullptr) return 1;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) return 1;
  png_init_io(png, file);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 3);
  png_write_info(png, info);
  std::vector<png_byte> row(3 * static_cast<size_t>(w));
  unsigned noise = 12345;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      noise = noise * 1103515245u + 12345u;
      const double r = std::hypot(x - w / 2.0, y - h / 2.0);
      row[3 * x] = static_cast<png_byte>(128 + 100 * std::sin(r / 40) + (noise >> 28));
      row[3 * x + 1] = static_cast<png_byte>((x * 7 + y * 13) / 64 + (noise >> 29));
      row[3 * x + 2] = static_cast<png_byte>(((x / 50) ^ (y / 50)) * 31);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0 ? 0 : 1;
}

int decode(const char* name) {
  std::FILE* file = std::fopen(name, "rb");
  if (file == nullptr) return 1;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) return 1;
  png_init_io(png, file);
  png_read_info(png, info);
  std::vector<png_byte> row(png_get_rowbytes(png, info));
  const png_uint_32 h = png_get_image_height(png, info);
  unsigned sum = 0;
  for (png_uint_32 y = 0; y < h; ++y) {
    png_read_row(png, row.data(), nullptr);
    sum += row[y % row.size()];
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return sum == 0xFFFFFFFFu ? 2 : 0;  // the rows are used
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string_view(argv[1]) == "make") return make(std::atoi(argv[2]), std::atoi(argv[3]), argv[4]);
  if (argc == 3 && std::string_view(argv[1]) == "decode") return decode(argv[2]);
  std::fprintf(stderr, "usage: png-tool make W H FILE | png-tool decode FILE\n");
  return 2;
}
