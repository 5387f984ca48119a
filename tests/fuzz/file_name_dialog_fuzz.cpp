// The file name dialog over any key sequence, ended by Enter once the keys
// are used up: the name holds at most 19 name characters and the screen
// under the dialog is given back as it was.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor_screen.h"
#include "exchange/file_name_dialog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzHost& host = startEditorScreen();
  size_t next = 0;
  bool ended = false;
  host.hook = [&](platform::Poll kind) {
    if (kind != platform::Poll::key || kbd::waitingBytes() != 0) return;
    if (next < size) {
      // A 0 byte and the one after it make one extended key.
      if (data[next] == 0 && next + 1 < size) {
        kbd::pushExtended(data[next + 1]);
        next += 2;
      } else {
        kbd::pushChar(data[next++]);
      }
    } else if (!ended) {
      kbd::pushChar(13);
      ended = true;
    }
  };
  host.startInput(100000 + 100 * size);
  const FileDialogMode mode = size > 0 ? static_cast<FileDialogMode>(data[0] % 3) : FileDialogMode::save;
  hidePointer();
  const std::vector<uint8_t> under = screenRows(150, 250);
  showPointer();
  const std::string name = fileNameDialog(mode);
  host.hook = nullptr;
  hidePointer();
  if (const auto now = screenRows(150, 250); now != under) {
    for (size_t i = 0; i < now.size(); ++i)
      if (now[i] != under[i]) {
        std::fprintf(stderr, "fuzz: pixel (%zu, %zu) is %d after the dialog, was %d\n", i % vga::kWidth, 150 + i / vga::kWidth, now[i], under[i]);
        break;
      }
    std::abort();
  }
  showPointer();
  if (name.size() > static_cast<size_t>(kFileNameMaxLength)) std::abort();
  for (char c : name)
    if (!isFileNameCharacter(static_cast<uint8_t>(c))) std::abort();
  kbd::clearBuffer();
  return 0;
}
