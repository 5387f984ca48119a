#include "platform/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace settingsfile {

// The position here is also the index into Settings::devices and deviceFromOptions, so the order
// is shared by all three. One string too few would leave a null pointer that deviceIndex cannot
// compare.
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

// Matches capitals exactly, so callers pass the key in lower case; -1 means that it names no
// device.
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
  // A "#" inside a word stays: "cups:A#1" is kept whole, while "raw # note" becomes "raw " and
  // parseSettings trims the blank.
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

namespace {

// No settings file needs more: a bigger one is no settings file, and reading
// it whole would let a stray link (to /dev/zero, a log) eat the memory.
constexpr size_t kLargestSettingsFile = 64 * 1024;
// A file of bad lines is named by its first few; the rest are counted.
constexpr size_t kBadLinesNamed = 5;

// "4,000": a count of lines as a person writes it.
std::string withThousands(size_t count) {
  const std::string digits = std::to_string(count);
  std::string text;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

// Reads at most one byte past the largest file, so that a file that grows
// while it is read is still found too big.
Outcome<std::string> readSmallFile(int fd) {
  std::string text(kLargestSettingsFile + 1, '\0');
  size_t filled = 0;
  while (filled < text.size()) {
    const ssize_t got = ::read(fd, text.data() + filled, text.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return failure(std::strerror(errno));
    if (got == 0) break;
    filled += static_cast<size_t>(got);
  }
  if (filled > kLargestSettingsFile) return failure("larger than 64 KB, which no settings file is");
  text.resize(filled);
  return text;
}

}  // namespace

// Only a regular file is read: a FIFO (opened without waiting for a writer),
// a device or a folder at the path is refused before a byte is read.
Outcome<std::optional<std::string>> readSettingsFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::optional<std::string>();  // no file
    return failure(std::strerror(errno));
  }
  struct stat info {};
  Outcome<std::string> text = failure("cannot be examined");
  if (::fstat(fd, &info) == 0) {
    if (S_ISDIR(info.st_mode))
      text = failure("a folder, not a settings file");
    else if (!S_ISREG(info.st_mode))
      text = failure("not a regular file");
    else
      text = readSmallFile(fd);
  }
  ::close(fd);
  if (!text) return text.failure();
  return std::optional<std::string>(std::move(text.value()));
}

void loadSettings(const char* program) {
  resetSettings();
  const std::string path = settingsPath();
  const Outcome<std::optional<std::string>> text = readSettingsFile(path);
  if (!text) {
    std::fprintf(stderr, "%s: %s: %s; settings file ignored\n", program, path.c_str(), text.reason().c_str());
    return;
  }
  if (!text.value()) return;  // no file: every setting at its default
  const std::vector<BadLine> bad = parseSettings(*text.value(), current);
  for (size_t i = 0; i < bad.size() && i < kBadLinesNamed; ++i)
    std::fprintf(stderr, "%s: %s:%d: %s; line ignored\n", program, path.c_str(), bad[i].number, bad[i].reason.c_str());
  if (bad.size() > kBadLinesNamed)
    std::fprintf(stderr, "%s: %s: ... and %s more bad lines ignored\n", program, path.c_str(),
                 withThousands(bad.size() - kBadLinesNamed).c_str());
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
  // The key is not lowered here: "COM2" gives an empty string and false, as an unknown key does.
  const int device = deviceIndex(key);
  fromOptions = device >= 0 && deviceFromOptions[device];
  return device >= 0 ? current.devices[device] : std::string();
}

}  // namespace settingsfile
