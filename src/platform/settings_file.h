// The user's settings as desktop programs keep them: the file
// $XDG_CONFIG_HOME/telmix/telmix.conf (~/.config/telmix/telmix.conf when the
// variable is not set or empty), plain "key = value" lines; "#" starts a
// comment at the start of a line or after a blank. The editor and the link
// tool read it at start-up; their command-line options change a setting for
// one run. Nothing is ever written back.
//
// Keys: com1..com4 and lpt1, lpt2 (the device behind a port: a path, or for
// a printer any text its driver understands, such as "cups:QUEUE"; the
// TELMIX_COMn and TELMIX_LPTn variables win over the file), link (raw, the
// designed link, kermit or xmodem), name (the calculator variable a sent
// picture is stored in), mode (ascii or binary), baud (the line speed of
// Kermit and XModem; the raw link always runs at 9600).
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/line_speed.h"
#include "platform/outcome.h"

namespace settingsfile {

enum class LinkKind { raw, kermit, xmodem };
enum class TransferMode { ascii, binary };

// Index of each device key in Settings::devices.
constexpr int kDeviceKeys = 6;
extern const char* const deviceKeys[kDeviceKeys];  // "com1".."com4", "lpt1", "lpt2"

struct Settings {
  std::string devices[kDeviceKeys];  // as written; empty: the port's own default
  LinkKind link = LinkKind::raw;
  std::string name = "PIC";
  TransferMode mode = TransferMode::ascii;
  long baud = linespeed::kDesignedBaud;
};

// One key set to one value (blanks around both already gone). A failure,
// with a short reason, when the key is unknown or the value does not suit
// it; settings is unchanged then.
Outcome<> applySetting(Settings& settings, std::string_view key, std::string_view value);

struct BadLine {
  int number;  // 1 for the first line
  std::string reason;
};
// The lines of a settings file applied in order over settings (a key given
// twice: the last one counts). Bad lines change nothing and are returned.
std::vector<BadLine> parseSettings(std::string_view text, Settings& settings);

// Where the settings file is looked for.
std::string settingsPath();

// The text of the settings file at path: none when there is no file; a
// failure when the path names a folder, a FIFO, a device, or a file larger
// than 64 KB.
Outcome<std::optional<std::string>> readSettingsFile(const std::string& path);

// Reads the settings file into the settings in use (no file: the defaults)
// and names its first five bad lines on standard error as
// "PROGRAM: PATH:LINE: reason; line ignored", then counts the rest
// ("... and 4,000 more bad lines ignored"). A path that is no settings file
// is named once ("PROGRAM: PATH: a folder, not a settings file; settings
// file ignored") and the defaults hold.
void loadSettings(const char* program);
// A command-line option for this run, over the file: the same keys and
// values. A device given here also wins over the TELMIX_ variables.
Outcome<> applyOption(std::string_view key, std::string_view value);

const Settings& currentSettings();
// Back to the defaults, nothing given on the command line (tests).
void resetSettings();

// The device for a port key ("com2", "lpt1") as the settings name it, and
// whether the command line named it (then it wins over the variables).
// Empty when neither did.
std::string deviceSetting(std::string_view key, bool& fromOptions);

}  // namespace settingsfile
