#include "image/grob_image.h"

#include <cstring>

GrobImage workImage;    // the picture being edited, shown on the canvas
GrobImage clipImage;    // the clipboard, written only by the copy
GrobImage backupImage;  // the backup copy taken by F9, restored by F10

void clearAllPictures() {
  std::memset(workImage.pixels, 0, sizeof workImage.pixels);
  std::memset(clipImage.pixels, 0, sizeof clipImage.pixels);
  std::memset(backupImage.pixels, 0, sizeof backupImage.pixels);
}
