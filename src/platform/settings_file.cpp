#include "platform/settings_file.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace settingsfile {

const char* const deviceKeys[kDeviceKeys] = {"com1", "com2", "com3", "com4", "lpt1", "lpt2"};

namespace {

Settings current;                           // the settings in use
bool deviceFromOptions[kDeviceKeys] = {};  // named on the command line: wins over the variables

// As many digits as the fastest rate has: a longer number is none of the rates.
constexpr size_t kLongestBaud = 6;
// The calculator takes longer names, but a name typed on it stays short.
constexpr size_t kLongestName = 31;

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

int deviceIndex(std::string_view key) {
  for (int i = 0; i < kDeviceKeys; ++i)
    if (key == deviceKeys[i]) return i;
  return -1;
}

// A calculator variable's name that every ROM takes and every Kermit passes
// as it is: a letter, then letters and digits.
bool isCalculatorName(std::string_view name) {
  if (name.empty() || name.size() > kLongestName) return false;
  if (!std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

bool parseBaud(std::string_view text, long& baud) {
  if (text.empty() || text.size() > kLongestBaud) return false;
  long value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = value * 10 + (c - '0');
  }
  if (!linespeed::supported(value)) return false;
  baud = value;
  return true;
}

// A comment runs from a "#" at the start of the line or after a blank.
std::string_view withoutComment(std::string_view line) {
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) return line.substr(0, i);
  return line;
}

}  // namespace

Outcome<> applySetting(Settings& settings, std::string_view key, std::string_view value) {
  const std::string k = lowered(key);
  if (value.empty()) return failure("no value for " + k);
  if (const int device = deviceIndex(k); device >= 0) {
    settings.devices[device] = std::string(value);
    return {};
  }
  const std::string v = lowered(value);
  const std::string quoted = std::string(1, '"').append(value).append(1, '"');  // not "\"" + ...: GCC 12's false -Wrestrict
  if (k == "link") {
    if (v == "raw") settings.link = LinkKind::raw;
    else if (v == "kermit") settings.link = LinkKind::kermit;
    else if (v == "xmodem") settings.link = LinkKind::xmodem;
    else return failure("link is raw, kermit or xmodem, not " + quoted);
    return {};
  }
  if (k == "mode") {
    if (v == "ascii") settings.mode = TransferMode::ascii;
    else if (v == "binary") settings.mode = TransferMode::binary;
    else return failure("mode is ascii or binary, not " + quoted);
    return {};
  }
  if (k == "name") {
    if (!isCalculatorName(value)) return failure("name is a letter, then up to 30 letters and digits, not " + quoted);
    settings.name = std::string(value);
    return {};
  }
  if (k == "baud") {
    if (!parseBaud(value, settings.baud))
      return failure("baud is one of " + linespeed::spelledOut(" ", " ") + ", not " + quoted);
    return {};
  }
  return failure("unknown key \"" + std::string(key) + "\"");
}

std::vector<BadLine> parseSettings(std::string_view text, Settings& settings) {
  std::vector<BadLine> bad;
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++number;
    line = trimmed(withoutComment(line));
    if (line.empty()) continue;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      bad.push_back({number, "not a \"key = value\" line"});
      continue;
    }
    const std::string_view key = trimmed(line.substr(0, equals));
    if (key.empty()) {
      bad.push_back({number, "no key before \"=\""});
      continue;
    }
    if (const Outcome<> set = applySetting(settings, key, trimmed(line.substr(equals + 1))); !set)
      bad.push_back({number, set.reason()});
  }
  return bad;
}

std::string settingsPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string folder;
  if (config != nullptr && *config != '\0') {
    folder = config;
  } else {
    const char* home = std::getenv("HOME");
    folder = std::string(home != nullptr ? home : "") + "/.config";
  }
  return folder + "/telmix/telmix.conf";
}

void loadSettings(const char* program) {
  resetSettings();
  const std::string path = settingsPath();
  std::ifstream in(path, std::ios::binary);
  if (!in) return;  // no file: every setting at its default
  std::stringstream text;
  text << in.rdbuf();
  for (const BadLine& line : parseSettings(text.str(), current))
    std::fprintf(stderr, "%s: %s:%d: %s; line ignored\n", program, path.c_str(), line.number, line.reason.c_str());
}

Outcome<> applyOption(std::string_view key, std::string_view value) {
  if (Outcome<> set = applySetting(current, key, value); !set) return set;
  if (const int device = deviceIndex(lowered(key)); device >= 0) deviceFromOptions[device] = true;
  return {};
}

const Settings& currentSettings() { return current; }

void resetSettings() {
  current = Settings{};
  for (bool& given : deviceFromOptions) given = false;
}

std::string deviceSetting(std::string_view key, bool& fromOptions) {
  const int device = deviceIndex(key);
  fromOptions = device >= 0 && deviceFromOptions[device];
  return device >= 0 ? current.devices[device] : std::string();
}

}  // namespace settingsfile
