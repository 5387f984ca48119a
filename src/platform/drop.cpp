#include "platform/drop.h"

#include <utility>

namespace platform {
namespace {

Drop underWay;                // the files added since the last drop ended
std::optional<Drop> waiting;  // a complete drop the editing screen has not taken

}  // namespace

void addDroppedFile(std::string path) {
  if (underWay.fileCount == 0) underWay.firstPath = std::move(path);
  ++underWay.fileCount;
}

void endDrop() {
  if (underWay.fileCount > 0) waiting = std::move(underWay);
  underWay = Drop{};
}

bool dropPending() { return waiting.has_value(); }

std::optional<Drop> takeDrop() {
  std::optional<Drop> taken = std::move(waiting);
  waiting.reset();
  return taken;
}

}  // namespace platform
