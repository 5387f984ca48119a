#include "app/start_picture.h"

#include "convert/convert.h"
#include "editor/mouse.h"
#include "exchange/grob_file.h"
#include "exchange/io_error_box.h"
#include "image/canvas.h"

void openStartPicture(const std::string& path) {
  GrobImage image{};
  std::string error;
  if (!pictureFromFile(path, FitMode::fit, MonoOptions{}, image, error)) {
    grobIoError = 1;
    showIoErrorBox();
    grobIoError = 0;
    return;
  }
  hidePointer();
  for (int16_t y = 0; y < kGrobHeight; ++y)
    for (int16_t x = 0; x < kGrobWidth; ++x) plotCell(x, y, image.at(x, y));
  showPointer();
}
