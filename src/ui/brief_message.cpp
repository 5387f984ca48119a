#include "ui/brief_message.h"

#include "editor/mouse.h"
#include "platform/clock.h"
#include "ui/message_box.h"

namespace {

constexpr double kMessageSeconds = 1.0;

bool messageShown = false;  // a brief message stands in the message box
double messageStamp = 0.0;  // when it was shown, seconds of the day

}  // namespace

void showBriefMessage(std::string_view text) {
  messageBoxLine1(text);
  messageShown = true;
  messageStamp = dosclock::secondsOfDay();
}

void expireBriefMessage() {
  if (!messageShown) return;
  const double elapsed = dosclock::secondsOfDay() - messageStamp;
  // Across midnight the difference is negative: the box goes then too.
  if (!anyButtonHeld() && elapsed >= 0.0 && elapsed < kMessageSeconds) return;
  hidePointer();
  dropBriefMessage();
  showPointer();
}

void dropBriefMessage() {
  if (!messageShown) return;
  removeMessageBox();
  messageShown = false;
}

bool briefMessageShown() { return messageShown; }
