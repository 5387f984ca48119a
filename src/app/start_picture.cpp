#include "app/start_picture.h"

#include <cstdio>
#include <filesystem>

#include "convert/convert.h"
#include "editor/mouse.h"
#include "exchange/grob_file.h"
#include "exchange/io_error_box.h"
#include "image/canvas.h"
#include "image/picture_history.h"
#include "platform/dos_files.h"
#include "ui/message_box.h"

void openStartPicture(const std::string& path) {
  GrobImage image{};
  const Outcome<> read = pictureFromFile(path, FitMode::fit, MonoOptions{}, image);
  if (!read) {
    const std::string& error = read.reason();
    // The reason goes to the terminal that started the editor as well as to
    // the message box under the error box.
    std::fprintf(stderr, "telmix: %s\n", error.c_str());
    showIoErrorBox(failure(error));
    // The press that closed the box is not the pen's (mended: it wrote ink
    // under the pointer).
    waitRelease();
    return;
  }
  // A 131 x 64 GROB is the file Ctrl+S saves back to; a picture of another
  // kind or size is never overwritten with GROB text, nor is the file of the
  // picture it replaces. Through a link it is the file the link points to
  // now, as for L and S: Ctrl+S writes where the picture came from even when
  // the link is pointed elsewhere meanwhile.
  char stream[kGrobStreamBytes];
  notePictureFile(grobSaveBackPath);  // undoing the open gives it back
  grobSaveBackPath.clear();
  if (readGrobFileAt(path, stream).ok()) grobSaveBackPath = dosfiles::fileBehind(path);
  dosfiles::setNamesFolder(dosfiles::folderOf(path));
  hidePointer();
  for (int16_t y = 0; y < kGrobHeight; ++y)
    for (int16_t x = 0; x < kGrobWidth; ++x) plotCell(x, y, image.at(x, y));
  showPointer();
  // The picture is its file's, as after L (mended: a dropped GROB was
  // marked changed at once).
  if (!grobSaveBackPath.empty()) markPictureSaved();
}

void openDroppedPicture(const platform::Drop& drop) {
  openStartPicture(drop.firstPath);
  if (drop.fileCount < 2) return;
  hidePointer();
  messageBoxLine1(std::to_string(drop.fileCount) + " files dropped; only the first is opened:");
  messageBoxLine2(fitMessageLine(std::filesystem::path(drop.firstPath).filename().string()));
  holdMessageUntilKeyOrClick();
  showPointer();
}
