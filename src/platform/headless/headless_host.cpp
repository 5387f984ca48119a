#include "platform/headless/headless_host.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/calculator_charset.h"
#include "platform/console.h"
#include "platform/drop.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/serial.h"
#include "platform/vga.h"

namespace headless {
namespace {

// A step that the program does not take up within this much virtual time
// (a click whose press is never read, say) fails the script.
constexpr double kStuckSeconds = 120.0;

const char* pollName(platform::Poll kind) {
  switch (kind) {
    case platform::Poll::mouse: return "mouse polls";
    case platform::Poll::key: return "key tests";
    case platform::Poll::delay: return "delays";
  }
  return "polls";
}

const char* stepName(const Step& step) {
  switch (step.kind) {
    case Step::move: return "move";
    case Step::press: return "press";
    case Step::release: return "release";
    case Step::click: return "click";
    case Step::key: return "key";
    case Step::wait: return "wait";
    case Step::shot: return "shot";
    case Step::picture: return "picture";
    case Step::expectExit: return "expect-exit";
    case Step::expectPixel: return "expect-pixel";
    case Step::expectCell: return "expect-cell";
    case Step::expectPicture: return "expect-picture";
    case Step::expectDisplay: return "expect-display";
    case Step::expectOutput: return "expect-output";
    case Step::expectOnlyOutput: return "expect-only-output";
    case Step::expectKeys: return "expect-keys";
    case Step::machine: return "machine";
    case Step::close: return "close";
    case Step::motion: return "motion";
    case Step::drop: return "drop";
  }
  return "step";
}

}  // namespace

// The default ending flushes the console before stderr gets the message, so the program's output
// comes first, and exits with 1 on failure, 0 on success.
HeadlessHost::HeadlessHost() {
  end_ = [](bool failed, const std::string& message) {
    console::flush();
    if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
    std::exit(failed ? 1 : 0);
  };
}

void HeadlessHost::setScript(std::vector<Step> steps, std::string name) {
  // Machine steps describe the surroundings, so they take effect here, before the first poll and
  // wherever they stand in the script.
  for (const Step& step : steps) {
    if (step.kind != Step::machine) continue;
    if (step.text == "no-display") display_ = false;
    if (step.text == "no-mouse") mouse_ = false;
    if (step.text == "start-time") now_ = step.value;
  }
  steps_ = std::move(steps);
  name_ = std::move(name);
  next_ = 0;
  // 2 means settled: the first step may run at the very first poll.
  pollsSinceStep_ = 2;
  waitUntil_ = -1;
  pendingRelease_ = 0;
  expectingExit_ = false;
}

bool HeadlessHost::openDisplay() { return display_; }
void HeadlessHost::closeDisplay() {}

std::string HeadlessHost::where(const Step& step) const {
  return name_ + ":" + std::to_string(step.line) + " (" + stepName(step) + ")";
}

void HeadlessHost::fail(const std::string& message) {
  // Leave no step behind that could be run again by finishAfterExit.
  next_ = steps_.size();
  // end_ may return instead of exiting, so callers in this class return right after fail.
  if (end_) end_(true, message);
}

// The device at the far end of a serial transfer (a pseudo-terminal peer)
// lives in real time: while a transfer runs, delays take their length and
// virtual time never runs ahead of the real time since the transfer began.
void HeadlessHost::keepRealTime(double before) {
  // Outside a transfer the anchor is dropped, so the next transfer starts its own comparison of
  // the two clocks.
  if (!realTimeTransfers_ || !serial::transferInProgress()) {
    realTime_ = false;
    return;
  }
  const auto real = std::chrono::steady_clock::now();
  if (!realTime_) {
    realTime_ = true;
    realTimeStart_ = real;
    // The anchor is the virtual time before the current step forward, so that this first delay is
    // also slept in full.
    realTimeVirtualStart_ = before;
  }
  // If 0.5 virtual seconds have passed since the anchor but only 0.2 real ones, this sleeps 0.3.
  // When real time is ahead, nothing is done.
  const double ahead = (now_ - realTimeVirtualStart_) - std::chrono::duration<double>(real - realTimeStart_).count();
  if (ahead > 0) std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
}

void HeadlessHost::poll(platform::Poll kind) {
  ++polls_;
  // Each poll costs a virtual millisecond, so a program that only polls still gets through waits
  // and reaches the time limit.
  now_ += 0.001;
  keepRealTime(now_ - 0.001);
  lastPoll_ = kind;
  advance();
  // The hook runs after advance and so sees the effect of a step taken at this poll.
  if (pollHook_) pollHook_(kind);
  // The program reads the buttons right after this poll: a click's press is
  // seen now and may be released at the next poll.
  if (kind == platform::Poll::mouse && pendingRelease_) mouseSeen_ = true;
}

void HeadlessHost::delay(unsigned milliseconds) {
  now_ += milliseconds / 1000.0;
  keepRealTime(now_ - milliseconds / 1000.0);
  lastPoll_ = platform::Poll::delay;
  // A program in a delay has seen whatever the last step did.
  pollsSinceStep_ = 2;
  advance();
  if (pollHook_) pollHook_(platform::Poll::delay);
}

void HeadlessHost::advance() {
  for (;;) {
    if (!nextStepDue()) return;
    if (next_ >= steps_.size()) {
      if (end_) end_(false, "");
      return;
    }
    const Step& step = steps_[next_++];
    stepStarted_ = now_;
    if (!takeStep(step)) return;
  }
}

// The next step waits until the program has taken up the last one: a wait has
// run out, a click's button has come up again, the program has polled twice
// since, and no expect-exit is still waiting for the end.
bool HeadlessHost::nextStepDue() {
  if (waitUntil_ >= 0) {
    if (now_ < waitUntil_) return false;
    waitUntil_ = -1;
  }
  if (pendingRelease_) {
    finishClick();
    return false;
  }
  if (pollsSinceStep_ < 2) {
    ++pollsSinceStep_;
    if (pollsSinceStep_ < 2) return false;
  }
  if (expectingExit_) {
    if (now_ - stepStarted_ > kStuckSeconds)
      fail(name_ + ":" + std::to_string(expectExitLine_) +
           " (expect-exit): the program did not end; it is still waiting for input at its " + pollName(lastPoll_));
    return false;
  }
  return true;
}

// A click's button comes up only once the program has read the mouse with it
// down, so that whatever loop runs sees the press.
void HeadlessHost::finishClick() {
  if (!mouseSeen_) {
    if (now_ - stepStarted_ > kStuckSeconds)
      fail(where(steps_[next_ - 1]) + ": the program never read the mouse after the press; it went on with " +
           pollName(lastPoll_));
    return;
  }
  buttons_ &= static_cast<uint16_t>(~pendingRelease_);
  mousedrv::notifyButtons(buttons_);
  pendingRelease_ = 0;
  pollsSinceStep_ = 0;
}

// Plays one step; true when the next may follow at once (the step needs no
// poll of the program's to be seen).
bool HeadlessHost::takeStep(const Step& step) {
  switch (step.kind) {
    case Step::move:
      mousedrv::notifyPosition(step.x, step.y);
      pollsSinceStep_ = 0;
      return false;
    case Step::motion:
      // Relative motion, as the captured window delivers it.
      mousedrv::notifyMotion(step.x, step.y);
      pollsSinceStep_ = 0;
      return false;
    case Step::press:
    case Step::release:
    case Step::click:
      setButtons(step);
      pollsSinceStep_ = 0;
      return false;
    case Step::key:
      pushKey(step);
      pollsSinceStep_ = 0;
      return false;
    case Step::close:
      platform::requestClose();
      pollsSinceStep_ = 0;
      return false;
    case Step::drop:
      for (const std::string& file : step.files) platform::addDroppedFile(file);
      platform::endDrop();
      pollsSinceStep_ = 0;
      return false;
    case Step::wait:
      waitUntil_ = now_ + step.value / 1000.0;
      return true;
    case Step::machine:
      return true;
    case Step::expectExit:
      expectingExit_ = true;
      expectExitLine_ = step.line;
      return false;
    default:
      if (const Outcome<> applied = applyOutputStep(step); !applied) {
        fail(applied.reason());
        return false;
      }
      return true;
  }
}

// Press, release or click; a click's release waits for finishClick.
void HeadlessHost::setButtons(const Step& step) {
  if (step.kind == Step::release)
    buttons_ &= static_cast<uint16_t>(~step.value);
  else
    buttons_ |= static_cast<uint16_t>(step.value);
  mousedrv::notifyButtons(buttons_);
  if (step.kind == Step::click) {
    pendingRelease_ = step.value;
    mouseSeen_ = false;
  }
}

// A 0 followed by one byte is an extended key (its scan code); anything else
// goes in as characters; a typed character beyond ASCII as the keyboard types it.
void HeadlessHost::pushKey(const Step& step) {
  for (char32_t typed : charset::codePoints(step.text)) kbd::pushTyped(typed, 0);
  for (uint8_t b : step.bytes) {
    if (b == 0 && step.bytes.size() == 2) {
      kbd::pushExtended(step.bytes[1]);
      break;
    }
    kbd::pushChar(b);
  }
}

// The picture as a plain PBM, as `picture` writes it and `expect-picture`
// reads it back.
std::string HeadlessHost::pictureText() const {
  // The header fixes 131 columns by 64 rows; the loops below must match it, or the file is no
  // valid PBM.
  std::string out = "P1\n131 64\n";
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 131; ++x) {
      if (x) out += ' ';
      out += picture_(x, y) ? '1' : '0';
    }
    out += '\n';
  }
  return out;
}

// The steps on the edited picture: write it, or check one cell or the whole.
Outcome<> HeadlessHost::applyPictureStep(const Step& step) {
  switch (step.kind) {
    case Step::picture: {
      if (!picture_) return failure(where(step) + ": no picture to write");
      std::ofstream out(step.text);
      out << pictureText();
      if (!out) return failure(where(step) + ": cannot write " + step.text);
      return {};
    }
    case Step::expectCell: {
      const int got = picture_ ? picture_(step.x, step.y) : -1;
      if (got != step.value)
        return failure(where(step) + ": cell (" + std::to_string(step.x) + "," + std::to_string(step.y) + ") is " +
                       std::to_string(got) + ", expected " + std::to_string(step.value));
      return {};
    }
    case Step::expectPicture: {
      std::ifstream in(step.text);
      std::stringstream text;
      text << in.rdbuf();
      if (!in || !picture_) return failure(where(step) + ": cannot read " + step.text);
      if (text.str() != pictureText()) return failure(where(step) + ": the picture differs from " + step.text);
      return {};
    }
    default:
      return {};
  }
}

// Shots, pictures and expectations: taken at once, between two polls.
Outcome<> HeadlessHost::applyOutputStep(const Step& step) {
  switch (step.kind) {
    case Step::shot:
      if (!writeScreenPng(step.text)) return failure(where(step) + ": cannot write " + step.text);
      return {};
    case Step::expectPixel: {
      const int got = vga::pixel(step.x, step.y);
      if (got != step.value)
        return failure(where(step) + ": pixel (" + std::to_string(step.x) + "," + std::to_string(step.y) +
                       ") is colour " + std::to_string(got) + ", expected " + std::to_string(step.value));
      return {};
    }
    case Step::picture:
    case Step::expectCell:
    case Step::expectPicture:
      return applyPictureStep(step);
    case Step::expectDisplay:
      if (vga::displayEnabled() != (step.value != 0))
        return failure(where(step) + ": the display is " + (vga::displayEnabled() ? "on" : "off"));
      return {};
    case Step::expectOutput:
      if (console::transcript().find(step.text) == std::string::npos)
        return failure(where(step) + ": the output does not contain \"" + step.text + "\"; it was:\n" +
                       console::transcript());
      return {};
    case Step::expectOnlyOutput: {
      std::string all = console::transcript();
      while (!all.empty() && (all.back() == '\n' || all.back() == '\r')) all.pop_back();
      if (all != step.text)
        return failure(where(step) + ": the output is not just \"" + step.text + "\"; it was:\n" +
                       console::transcript());
      return {};
    }
    case Step::expectKeys:
      if (kbd::waitingBytes() != step.value)
        return failure(where(step) + ": " + std::to_string(kbd::waitingBytes()) + " key bytes wait, expected " +
                       std::to_string(step.value));
      return {};
    default:
      return {};
  }
}

Outcome<> HeadlessHost::finishAfterExit() {
  for (; next_ < steps_.size(); ++next_) {
    const Step& step = steps_[next_];
    if (step.kind == Step::expectExit || step.kind == Step::machine) continue;
    if (step.kind == Step::wait) continue;
    if (step.kind == Step::shot || step.kind == Step::picture || step.kind == Step::expectCell ||
        step.kind == Step::expectPicture ||
        step.kind == Step::expectOutput || step.kind == Step::expectOnlyOutput ||
        step.kind == Step::expectPixel || step.kind == Step::expectKeys || step.kind == Step::expectDisplay) {
      if (Outcome<> applied = applyOutputStep(step); !applied) return applied;
      continue;
    }
    return failure(where(step) + ": the program had already ended");
  }
  return {};
}

}  // namespace headless
