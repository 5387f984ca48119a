# A port's device made again, a device that is no terminal, a key during a
# flood, how a transfer's end and the transfer menu's port are said (see
# editor.sh for the form).

fault serial-old-device-kept src/platform/serial.cpp \
  's/ || !stillTheDevice(p, path)))/))/' \
  "a device made again at the port's path is not opened afresh: the next transfer fails or writes to the old one"
fault devices-no-terminal-cannot-be-opened src/platform/devices.cpp \
  's/error == ENOTTY || error == EISDIR/error == EISDIR/' \
  "a file, a pipe or /dev/zero as a port is said as a device that cannot be opened"
fault brief-message-ten-seconds src/ui/brief_message.cpp \
  's/constexpr double kMessageSeconds = 1.0;/constexpr double kMessageSeconds = 10.0;/' \
  "a transfer's end message stays ten seconds, not one"
fault transfer-menu-message-stays src/exchange/transfer_menu.cpp \
  's/^  removeMessageBox();$//' \
  "the transfer menu's port and link stay in the message box after the menu closed"
fault calc-link-key-only-on-a-quiet-line src/exchange/calculator_link.cpp \
  's/const bool lookDue = takenSinceLook_ >= kKeyLookBytes || Clock::now() - lookedAt_ >= kKeyLookInterval;/const bool lookDue = false;/' \
  "during a flood of bytes a key waits until the line falls quiet"
