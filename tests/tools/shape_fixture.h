// The editor on a headless host that can look at the screen on every input
// poll, for driving the shape tools through their icons and watching their
// rubber bands as the user would see them.
#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "app/editor_fixture.h"
#include "image/canvas.h"
#include "tools/pen.h"
#include "platform/script_steps.h"

class ProbeHost : public headless::HeadlessHost {
 public:
  void poll(platform::Poll kind) override {
    if (onPoll) onPoll();
    HeadlessHost::poll(kind);
  }
  std::function<void()> onPoll;  // runs before every input poll
};

using CellSet = std::set<std::pair<int, int>>;
using CellColours = std::map<std::pair<int, int>, int>;

// The picture's inked cells.
inline CellSet inkedCells() {
  CellSet cells;
  for (int x = 0; x < kGrobWidth; ++x)
    for (int y = 0; y < kGrobHeight; ++y)
      if (workImage.at(x, y)) cells.insert({x, y});
  return cells;
}

// The cells of a visit-style walk, as a set.
inline CellSet cellsOf(const std::function<void(const std::function<void(int, int)>&)>& walk) {
  CellSet cells;
  walk([&cells](int x, int y) { cells.insert({x, y}); });
  return cells;
}

inline CellSet inPicture(const CellSet& cells) {
  CellSet inside;
  for (const auto& [x, y] : cells)
    if (x >= 0 && x < kGrobWidth && y >= 0 && y < kGrobHeight) inside.insert({x, y});
  return inside;
}

class ShapeToolTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    probe.setEndHandler([this](bool failed, const std::string& message) {
      if (failed) ADD_FAILURE() << message;
      scriptEnded = true;
    });
    platform::installHost(&probe);
  }

  void TearDown() override {
    probe.onPoll = nullptr;
    EditorFixture::TearDown();
  }

  // As EditorFixture::play, on the probing host.
  void play(const std::string& script) {
    std::vector<headless::Step> steps = scriptSteps(script);
    scriptEnded = false;
    probe.setScript(std::move(steps), "test");
    for (int guard = 0; !scriptEnded && guard < 2000000; ++guard) runMainLoopPass();
    for (int i = 0; i < 5; ++i) runMainLoopPass();
    ASSERT_TRUE(scriptEnded) << "the script was not used up";
  }

  using EditorFixture::at;
  static std::string at(Cell c) { return EditorFixture::at(c.x, c.y); }

  // The middle of icon i.
  static std::string icon(int i) {
    return std::to_string(iconTable[i].x + 12) + " " + std::to_string(iconTable[i].y + 12);
  }

  // Starts the tool of icon i: its cross-hair is up when this returns.
  static std::string startTool(int i) { return "move " + icon(i) + "\nclick left\nwait 30\n"; }

  // A drag with button from a over the cells between to b.
  static std::string dragSteps(Cell a, std::initializer_list<Cell> path, const std::string& button = "left") {
    std::string s = "move " + at(a) + "\nwait 5\npress " + button + "\nwait 5\n";
    for (Cell c : path) s += "move " + at(c) + "\nwait 5\n";
    return s + "release " + button + "\nwait 30\n";
  }

  // Icon i, then one drag from a to b.
  void drawShape(int i, Cell a, Cell b, const std::string& button = "left") {
    play(startTool(i) + dragSteps(a, {b}, button));
  }

  // The cells whose canvas colour is not workImage's, with their colours
  // (cells are painted whole, so one pixel tells).
  static CellColours cellsOffPicture() {
    CellColours off;
    for (int x = 0; x < kGrobWidth; ++x)
      for (int y = 0; y < kGrobHeight; ++y) {
        const int c = vga::pixel(cellLeft(x), cellTop(y));
        if (c != canvasColours[workImage.at(x, y)]) off[{x, y}] = c;
      }
    return off;
  }

  // The middle preview shows workImage.
  static bool previewShowsPicture() {
    for (int x = 0; x < kGrobWidth; ++x)
      for (int y = 0; y < kGrobHeight; ++y)
        if (vga::pixel(kWorkPreviewLeft + x, kPreviewTop + y) != previewColours[workImage.at(x, y)])
          return false;
    return true;
  }

  static CellSet crossHair(Cell c) {
    CellSet cells;
    for (int x = 0; x < kGrobWidth; ++x) cells.insert({x, c.y});
    for (int y = 0; y < kGrobHeight; ++y) cells.insert({c.x, y});
    return cells;
  }

  // The canvas frame, which no marker may touch: both outlines in colour 3.
  static bool canvasFrameIntact() {
    const auto outline = [](int x1, int y1, int x2, int y2) {
      for (int x = x1; x <= x2; ++x)
        if (vga::pixel(x, y1) != 3 || vga::pixel(x, y2) != 3) return false;
      for (int y = y1; y <= y2; ++y)
        if (vga::pixel(x1, y) != 3 || vga::pixel(x2, y) != 3) return false;
      return true;
    };
    return outline(42, 52, 566, 310) && outline(41, 53, 567, 309);
  }

  ProbeHost probe;
};

void PrintTo(const Cell& c, std::ostream* os);
