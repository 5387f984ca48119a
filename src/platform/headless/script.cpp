/*
 * Turns the text of a test script into the list of steps the headless host plays. parseScript goes
 * line by line: splitLine cuts a line into words, the first word picks a form from the table in
 * stepForms, and that form's reader checks the other words and appends one or more steps. The
 * readers judge only whether the words fit; what a step does is left to the host. The first line
 * that does not fit ends the parse with a message, and no steps are returned.
 */
#include "platform/headless/script.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>

namespace headless {
namespace {

// Two-byte entries start with 0, which the host's pushKey takes as the mark of an extended key
// with its scan code second; single bytes go in as characters. Names are matched with their case,
// so "enter" is not found.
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

bool toInt(const std::string& s, int& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  const long n = std::strtol(s.c_str(), &end, 10);
  // The whole word must be a number: "12x" is refused and v keeps its old value.
  if (*end != '\0') return false;
  v = static_cast<int>(n);
  return true;
}

bool buttonBit(const std::string& name, int& bit) {
  // The values are bits of the host's button mask, so pressing left and then right holds both down
  // as 3.
  if (name == "left") bit = 1;
  else if (name == "right") bit = 2;
  else return false;
  return true;
}

// One line of a script cut into its words. `rest` is the line after its first
// word as it stands, for the steps that take text.
struct ScriptLine {
  std::vector<std::string> words;
  std::string rest;
};

// `type` keeps the rest of its line, '#' included; every other step ends at a '#'.
ScriptLine splitLine(const std::string& raw) {
  ScriptLine line;
  std::string lead = raw;
  while (!lead.empty() && std::isspace(static_cast<unsigned char>(lead.front()))) lead.erase(0, 1);
  const std::string verb = lead.substr(0, lead.find(' '));
  // Taken before the cut at '#', so the steps that read rest, expect-output among them, get a '#'
  // and what follows it. Just one space is dropped: a second one after type is itself typed.
  line.rest = verb.size() < lead.size() ? lead.substr(verb.size() + 1) : "";
  if (verb != "type") {
    const size_t hash = lead.find('#');
    if (hash != std::string::npos) lead = lead.substr(0, hash);
  }
  std::istringstream words(lead);
  for (std::string s; words >> s;) line.words.push_back(s);
  return line;
}

// Exactly `count` whole numbers after the step's word.
bool numbers(const ScriptLine& line, size_t count, std::vector<int>& out) {
  // The step's own word is words[0], hence the one more; a surplus word fails the line as a
  // missing one does.
  if (line.words.size() != count + 1) return false;
  out.resize(count);
  for (size_t i = 0; i < count; ++i)
    if (!toInt(line.words[i + 1], out[i])) return false;
  return true;
}

// The readers of a step's words: each gets the step with its kind and line
// set, appends what the line makes, and is false when the words do not fit.

bool readPosition(const ScriptLine& line, Step step, std::vector<Step>& steps) {
  std::vector<int> n;
  if (!numbers(line, 2, n)) return false;
  step.x = n[0];
  step.y = n[1];
  steps.push_back(step);
  return true;
}

bool readButton(const ScriptLine& line, Step step, std::vector<Step>& steps) {
  if (line.words.size() != 2 || !buttonBit(line.words[1], step.value)) return false;
  steps.push_back(step);
  return true;
}

bool readKey(const ScriptLine& line, Step step, std::vector<Step>& steps) {
  if (line.words.size() != 2 || !keyBytes(line.words[1], step.bytes)) return false;
  steps.push_back(step);
  return true;
}

// `type` is one key step a character, all on the same script line.
bool readTyping(const ScriptLine& line, Step step, std::vector<Step>& steps) {
  if (line.rest.empty()) return false;
  // ASCII goes in as its bytes; any other character as the keyboard types
  // it, in the calculator's set (the host's `text`).
  for (size_t i = 0; i < line.rest.size();) {
    // Each character gets its own copy with the kind and line already set, so the host lets the
    // program poll between characters. The first byte gives the UTF-8 length: "aé" makes a step
    // with the byte 97, then one whose text is the two bytes of é.
    Step key = step;
    const auto lead = static_cast<unsigned char>(line.rest[i]);
    size_t length = 1;
    if (lead >= 0xC0) length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (length == 1)
      key.bytes.push_back(lead);
    else
      key.text = line.rest.substr(i, length);
    steps.push_back(key);
    i += length;
  }
  return true;
}

bool readWait(const ScriptLine& line, Step step, std::vector<Step>& steps) {
  std::vector<int> n;
  if (!numbers(line, 1, n) || n[0] < 0) return false;
  step.value = n[0];
  steps.push_back(step);
  return true;
}

bool readCount(const ScriptLine& line, Step step, std::vector<Step>& steps) {
  std::vector<int> n;
  if (!numbers(line, 1, n)) return false;
  step.value = n[0];
  steps.push_back(step);
  return true;
}

bool readFileName(const ScriptLine& line, Step step, std::vector<Step>& steps) {
  if (line.words.size() != 2) return false;
  step.text = line.words[1];
  steps.push_back(step);
  return true;
}

bool readFiles(const ScriptLine& line, Step step, std::vector<Step>& steps) {
  if (line.words.size() < 2) return false;
  // The order is kept, and the host adds the files in it, so the first name is the file that
  // opens. Names are cut at white space and cannot contain any.
  step.files.assign(line.words.begin() + 1, line.words.end());
  steps.push_back(step);
  return true;
}

bool readNothing(const ScriptLine& line, Step step, std::vector<Step>& steps) {
  if (line.words.size() != 1) return false;
  steps.push_back(step);
  return true;
}

bool readPointValue(const ScriptLine& line, Step step, std::vector<Step>& steps) {
  std::vector<int> n;
  if (!numbers(line, 3, n)) return false;
  step.x = n[0];
  step.y = n[1];
  step.value = n[2];
  steps.push_back(step);
  return true;
}

bool readDisplay(const ScriptLine& line, Step step, std::vector<Step>& steps) {
  const auto& w = line.words;
  if (w.size() != 2 || (w[1] != "on" && w[1] != "off")) return false;
  step.value = w[1] == "on";
  steps.push_back(step);
  return true;
}

bool readText(const ScriptLine& line, Step step, std::vector<Step>& steps) {
  if (line.rest.empty()) return false;
  // Blanks at the end of the line are part of the text and count when the host compares it with
  // the output.
  step.text = line.rest;
  steps.push_back(step);
  return true;
}

// What the machine offers, set before the program starts.
bool readMachine(const ScriptLine& line, Step step, std::vector<Step>& steps) {
  const auto& w = line.words;
  if (w.size() == 2 && (w[1] == "no-display" || w[1] == "no-mouse")) {
    // The host's setScript applies machine steps before playing anything, wherever they stand in
    // the script, and passes over them when their turn comes. start-time is in seconds since
    // midnight: 3600 starts the run at one in the morning.
    step.text = w[1];
  } else if (w.size() == 3 && w[1] == "start-time" && toInt(w[2], step.value) && step.value >= 0) {
    step.text = w[1];
  } else {
    return false;
  }
  steps.push_back(step);
  return true;
}

// How one step's words are read, the kind of step it makes, and what a line
// whose words do not fit is told.
struct StepForm {
  bool (*read)(const ScriptLine& line, Step step, std::vector<Step>& steps);
  Step::Kind kind;
  const char* usage;
};

// A new step needs an entry here and a case in the host; a kind the host has no case for passes
// there without doing anything. type and key both make Step::key, so the host's messages call a
// type line "key".
const std::map<std::string, StepForm>& stepForms() {
  static const std::map<std::string, StepForm> forms = {
      {"move", {readPosition, Step::move, "move takes X Y"}},
      {"motion", {readPosition, Step::motion, "motion takes MX MY"}},
      {"press", {readButton, Step::press, "press takes left or right"}},
      {"release", {readButton, Step::release, "release takes left or right"}},
      {"click", {readButton, Step::click, "click takes left or right"}},
      {"key", {readKey, Step::key, "unknown key"}},
      {"type", {readTyping, Step::key, "type needs text"}},
      {"wait", {readWait, Step::wait, "wait takes milliseconds"}},
      {"shot", {readFileName, Step::shot, "shot takes a file name"}},
      {"picture", {readFileName, Step::picture, "picture takes a file name"}},
      {"expect-picture", {readFileName, Step::expectPicture, "expect-picture takes a file name"}},
      {"expect-exit", {readNothing, Step::expectExit, "expect-exit takes nothing"}},
      {"expect-pixel", {readPointValue, Step::expectPixel, "expect-pixel takes X Y VALUE"}},
      {"expect-cell", {readPointValue, Step::expectCell, "expect-cell takes X Y VALUE"}},
      {"expect-display", {readDisplay, Step::expectDisplay, "expect-display takes on or off"}},
      {"expect-output", {readText, Step::expectOutput, "expect-output needs text"}},
      {"expect-only-output", {readText, Step::expectOnlyOutput, "expect-only-output needs text"}},
      {"close", {readNothing, Step::close, "close takes nothing"}},
      {"drop", {readFiles, Step::drop, "drop takes one or more file names"}},
      {"expect-keys", {readCount, Step::expectKeys, "expect-keys takes a count"}},
      {"machine", {readMachine, Step::machine, "machine takes no-display, no-mouse or start-time SECONDS"}},
  };
  return forms;
}

}  // namespace

bool keyBytes(const std::string& name, std::vector<uint8_t>& bytes) {
  bytes.clear();
  // Names are tried first, then code:N, then a single character: "5" gives the byte 53, "code:5"
  // the byte 5. When nothing fits, bytes is left empty.
  const auto& keys = namedKeys();
  if (auto it = keys.find(name); it != keys.end()) {
    bytes = it->second;
    return true;
  }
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

Outcome<std::vector<Step>> parseScript(const std::string& text) {
  std::vector<Step> steps;
  std::istringstream in(text);
  std::string raw;
  int lineNumber = 0;
  while (std::getline(in, raw)) {
    ++lineNumber;
    // getline leaves the '\r' of a CR LF line ending in place; kept, it would be typed as one more
    // key at the end of a type line.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const ScriptLine line = splitLine(raw);
    // Blank and comment lines make no step but have been counted, so the numbers in messages match
    // the script's own lines.
    if (line.words.empty()) continue;
    std::string why = "unknown step";
    if (auto form = stepForms().find(line.words[0]); form != stepForms().end()) {
      Step step;
      step.kind = form->second.kind;
      step.line = lineNumber;
      if (form->second.read(line, step, steps)) continue;
      why = form->second.usage;
    }
    return failure("line " + std::to_string(lineNumber) + ": " + why + ": " + raw);
  }
  return steps;
}

}  // namespace headless
