/*
 * Turns the text of a script into a flat list of steps, checking words and numbers here so that
 * whoever plays the list gets typed values. Each line is split into words, its first word picks
 * the step kind, and the remaining words fill x, y, value, text or bytes. Key names go through one
 * lookup that yields keyboard-buffer bytes. Parsing stops at the first bad line, and the steps
 * before it stay in the list.
 */
#include "platform/headless/script.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>

namespace headless {
namespace {

// Extended keys are two bytes, 0 and then the scan code, the form in which the keyboard buffer
// holds them. Names match by exact case.
const std::map<std::string, std::vector<uint8_t>>& namedKeys() {
  static const std::map<std::string, std::vector<uint8_t>> keys = {
      {"Enter", {13}},    {"Esc", {27}},       {"Backspace", {8}},  {"Tab", {9}},
      {"Space", {32}},    {"F1", {0, 59}},     {"F2", {0, 60}},     {"F3", {0, 61}},
      {"F4", {0, 62}},    {"F5", {0, 63}},     {"F6", {0, 64}},     {"F7", {0, 65}},
      {"F8", {0, 66}},    {"F9", {0, 67}},     {"F10", {0, 68}},    {"Home", {0, 71}},
      {"Up", {0, 72}},    {"PgUp", {0, 73}},   {"Left", {0, 75}},   {"Right", {0, 77}},
      {"End", {0, 79}},   {"Down", {0, 80}},   {"PgDn", {0, 81}},   {"Ins", {0, 82}},
      {"Del", {0, 83}},
  };
  return keys;
}

// Accepts a decimal number only if it fills the whole string: "12x" fails because strtol stops at
// the x. On failure v is left as it was.
bool toInt(const std::string& s, int& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  const long n = std::strtol(s.c_str(), &end, 10);
  if (*end != '\0') return false;
  v = static_cast<int>(n);
  return true;
}

// The bits are those of the mouse driver's button mask: 1 for left, 2 for right.
bool buttonBit(const std::string& name, int& bit) {
  if (name == "left") bit = 1;
  else if (name == "right") bit = 2;
  else return false;
  return true;
}

}  // namespace

bool keyBytes(const std::string& name, std::vector<uint8_t>& bytes) {
  bytes.clear();
  const auto& keys = namedKeys();
  if (auto it = keys.find(name); it != keys.end()) {
    bytes = it->second;
    return true;
  }
  // Reaches bytes that have no name here: "code:27" gives the same byte as Esc. A bare "code:"
  // fails in toInt, and values outside 0 to 255 are refused rather than wrapped.
  if (name.rfind("code:", 0) == 0) {
    int v = 0;
    if (!toInt(name.substr(5), v) || v < 0 || v > 255) return false;
    bytes.push_back(static_cast<uint8_t>(v));
    return true;
  }
  if (name.size() == 1) {
    bytes.push_back(static_cast<uint8_t>(name[0]));
    return true;
  }
  return false;
}

bool parseScript(const std::string& text, std::vector<Step>& steps, std::string& error) {
  steps.clear();
  std::istringstream in(text);
  std::string raw;
  int lineNumber = 0;
  while (std::getline(in, raw)) {
    ++lineNumber;
    // Scripts with CR LF line ends would otherwise carry the CR into typed text and expected
    // output.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    // `type` keeps the rest of its line, '#' included.
    std::string lead = raw;
    while (!lead.empty() && std::isspace(static_cast<unsigned char>(lead.front()))) lead.erase(0, 1);
    std::string verb = lead.substr(0, lead.find(' '));
    // Exactly one space is dropped after the verb, so "type  ab" with two spaces types a space, a
    // and b. This is taken before comments are cut, so the expected-output steps keep a '#' in
    // their text too.
    std::string rest = verb.size() < lead.size() ? lead.substr(verb.size() + 1) : "";
    if (verb != "type") {
      // The cut falls at the first '#', even inside a word: "key #" is left without a key name and
      // fails, while "key code:35" works.
      const size_t hash = lead.find('#');
      if (hash != std::string::npos) lead = lead.substr(0, hash);
    }
    std::istringstream words(lead);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    // Read again from the words, because the first split looked only for a space: "close#done"
    // becomes close only after the comment is cut.
    verb = w[0];

    Step step;
    step.line = lineNumber;
    // Always returns false, so a check can set the message and leave the parser in one return
    // statement.
    auto bad = [&](const std::string& why) {
      error = "line " + std::to_string(lineNumber) + ": " + why + ": " + raw;
      return false;
    };
    // Wants exactly count numbers after the verb; a missing or extra word fails just as a
    // malformed number does.
    auto ints = [&](size_t count, std::vector<int>& out) {
      if (w.size() != count + 1) return false;
      out.resize(count);
      for (size_t i = 0; i < count; ++i)
        if (!toInt(w[i + 1], out[i])) return false;
      return true;
    };
    std::vector<int> n;
    if (verb == "move") {
      if (!ints(2, n)) return bad("move takes X Y");
      step.kind = Step::move;
      step.x = n[0];
      step.y = n[1];
    } else if (verb == "motion") {
      if (!ints(2, n)) return bad("motion takes MX MY");
      step.kind = Step::motion;
      step.x = n[0];
      step.y = n[1];
    } else if (verb == "press" || verb == "release" || verb == "click") {
      if (w.size() != 2 || !buttonBit(w[1], step.value)) return bad(verb + " takes left or right");
      step.kind = verb == "press" ? Step::press : verb == "release" ? Step::release : Step::click;
    } else if (verb == "key") {
      if (w.size() != 2 || !keyBytes(w[1], step.bytes)) return bad("unknown key");
      step.kind = Step::key;
    } else if (verb == "type") {
      if (rest.empty()) return bad("type needs text");
      // One step per byte: "type ab" adds two key steps, 97 and 98, both carrying this line's
      // number for messages.
      for (char c : rest) {
        Step k;
        k.kind = Step::key;
        k.line = lineNumber;
        k.bytes.push_back(static_cast<uint8_t>(c));
        steps.push_back(k);
      }
      // The key steps are already in the list; going on to the common push_back would add an empty
      // wait step.
      continue;
    } else if (verb == "wait") {
      if (!ints(1, n) || n[0] < 0) return bad("wait takes milliseconds");
      step.kind = Step::wait;
      step.value = n[0];
    } else if (verb == "shot" || verb == "picture") {
      if (w.size() != 2) return bad(verb + " takes a file name");
      step.kind = verb == "shot" ? Step::shot : Step::picture;
      step.text = w[1];
    } else if (verb == "expect-picture") {
      if (w.size() != 2) return bad("expect-picture takes a file name");
      step.kind = Step::expectPicture;
      step.text = w[1];
    } else if (verb == "expect-exit") {
      if (w.size() != 1) return bad("expect-exit takes nothing");
      step.kind = Step::expectExit;
    } else if (verb == "expect-pixel" || verb == "expect-cell") {
      if (!ints(3, n)) return bad(verb + " takes X Y VALUE");
      step.kind = verb == "expect-pixel" ? Step::expectPixel : Step::expectCell;
      step.x = n[0];
      step.y = n[1];
      step.value = n[2];
    } else if (verb == "expect-display") {
      if (w.size() != 2 || (w[1] != "on" && w[1] != "off")) return bad("expect-display takes on or off");
      step.kind = Step::expectDisplay;
      step.value = w[1] == "on";
    } else if (verb == "expect-output") {
      if (rest.empty()) return bad("expect-output needs text");
      step.kind = Step::expectOutput;
      step.text = rest;
    } else if (verb == "expect-only-output") {
      if (rest.empty()) return bad("expect-only-output needs text");
      step.kind = Step::expectOnlyOutput;
      step.text = rest;
    } else if (verb == "close") {
      if (w.size() != 1) return bad("close takes nothing");
      step.kind = Step::close;
    } else if (verb == "expect-keys") {
      if (!ints(1, n)) return bad("expect-keys takes a count");
      step.kind = Step::expectKeys;
      step.value = n[0];
    } else if (verb == "machine") {
      // What the machine offers, set before the program starts.
      if (w.size() == 2 && (w[1] == "no-display" || w[1] == "no-mouse")) {
        step.text = w[1];
      } else if (w.size() == 3 && w[1] == "start-time" && toInt(w[2], step.value) && step.value >= 0) {
        // The condition has already stored the seconds in step.value; text tells which setting it
        // is.
        step.text = w[1];
      } else {
        return bad("machine takes no-display, no-mouse or start-time SECONDS");
      }
      step.kind = Step::machine;
    } else {
      return bad("unknown step");
    }
    steps.push_back(step);
  }
  return true;
}

}  // namespace headless
