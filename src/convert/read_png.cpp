// PNG through libpng's simplified reader: any bit depth and colour type
// comes out as 8-bit grey with alpha, which is laid over white.
#include <png.h>

#include "convert/picture.h"

bool readPng(const std::vector<unsigned char>& bytes, GreyPicture& picture, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    error = std::string("not a readable PNG (") + image.message + ")";
    return false;
  }
  image.format = PNG_FORMAT_GA;
  if (image.width == 0 || image.height == 0 || static_cast<size_t>(image.width) * image.height > kMaxPicturePixels) {
    png_image_free(&image);
    error = "a PNG of an unusable size";
    return false;
  }
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    error = std::string("a damaged or truncated PNG (") + image.message + ")";
    png_image_free(&image);
    return false;
  }
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.grey.resize(static_cast<size_t>(picture.width) * picture.height);
  for (size_t i = 0; i < picture.grey.size(); ++i) {
    const float grey = pixels[2 * i], alpha = pixels[2 * i + 1] / 255.0f;
    picture.grey[i] = grey * alpha + 255.0f * (1.0f - alpha);
  }
  return true;
}
