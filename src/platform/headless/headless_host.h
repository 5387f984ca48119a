// The test host: the screen stays in memory, input comes from a script, time
// is virtual (1 ms per input poll, plus every delay).
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless/script.h"
#include "platform/host.h"

namespace headless {

class HeadlessHost : public platform::Host {
 public:
  HeadlessHost();

  // What the machine offers: a display and a mouse (both by default).
  void setDisplayAvailable(bool available) { display_ = available; }
  void setMouseAttached(bool attached) { mouse_ = attached; }
  // Whether serial transfers keep real time (by default they do, for a peer
  // that lives in real time); a peer that only drains and babbles needs not.
  void setRealTimeTransfers(bool on) { realTimeTransfers_ = on; }
  // Virtual time of day at which the run starts (seconds since midnight).
  void setStartTime(double seconds) { now_ = seconds; }

  // The script to play; name is used in messages.
  void setScript(std::vector<Step> steps, std::string name);
  bool scriptDone() const { return next_ >= steps_.size(); }
  // Where `picture` and `expect-cell` read the picture (x, y) -> 0 / 1.
  void setPictureSource(std::function<uint8_t(int, int)> source) { picture_ = std::move(source); }
  // Called when the script has run out while the program still runs, and on a
  // failed expectation (with a message). By default: the message on standard
  // error and exit with status 0 (script done) or 1 (failure).
  void setEndHandler(std::function<void(bool failed, const std::string& message)> handler) {
    end_ = std::move(handler);
  }
  // Called at every input poll and delay, after the script's step: lets a
  // test look at the screen from inside a command, or answer its windows.
  void setPollHook(std::function<void(platform::Poll)> hook) { pollHook_ = std::move(hook); }
  // Runs the steps that need no program (shots, expectations) left after the
  // program ended; a failure says which input step or expectation could not
  // be met.
  Outcome<> finishAfterExit();

  bool openDisplay() override;
  void closeDisplay() override;
  bool mouseAttached() override { return mouse_; }
  void poll(platform::Poll kind) override;
  void delay(unsigned milliseconds) override;
  double secondsSinceMidnight() override { return now_; }

  double now() const { return now_; }
  uint64_t polls() const { return polls_; }

 private:
  void advance();
  bool nextStepDue();
  void finishClick();
  bool takeStep(const Step& step);
  void setButtons(const Step& step);
  void pushKey(const Step& step);
  void keepRealTime(double before);
  Outcome<> applyOutputStep(const Step& step);
  Outcome<> applyPictureStep(const Step& step);
  std::string pictureText() const;
  void fail(const std::string& message);
  std::string where(const Step& step) const;

  bool display_ = true;
  bool mouse_ = true;
  double now_ = 12 * 3600.0;
  uint64_t polls_ = 0;
  std::vector<Step> steps_;
  std::string name_ = "script";
  size_t next_ = 0;
  int pollsSinceStep_ = 2;
  double waitUntil_ = -1;
  uint16_t buttons_ = 0;
  int pendingRelease_ = 0;  // click: the button bit to release once seen
  bool mouseSeen_ = false;  // the program polled the mouse since the press
  double stepStarted_ = 0;
  platform::Poll lastPoll_ = platform::Poll::mouse;
  bool expectingExit_ = false;
  int expectExitLine_ = 0;
  std::function<uint8_t(int, int)> picture_;
  std::function<void(bool, const std::string&)> end_;
  std::function<void(platform::Poll)> pollHook_;
  bool realTimeTransfers_ = true;
  bool realTime_ = false;  // a serial transfer runs: virtual time follows real time
  double realTimeVirtualStart_ = 0;
  std::chrono::steady_clock::time_point realTimeStart_;
};

// Writes the presented screen (no pointer) as a PNG; false on failure.
bool writeScreenPng(const std::string& path);

}  // namespace headless
