// The file name dialog over any key sequence, ended by Enter once the keys
// are used up: the name is the one the keys make (name characters kept as
// typed, at most 19, Backspace taking the last back, Esc giving none) and the
// screen under the dialog is given back as it was.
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
  // The name worked out from the keys alone: every byte on its own (an
  // extended key's 0 takes no part), then the Enter given at the end.
  std::string expected;
  for (size_t i = 0; i <= size; ++i) {
    const uint8_t c = i < size ? data[i] : 13;
    const int u = c >= 'a' && c <= 'z' ? c - 32 : c;
    const bool nameCharacter =
        u == '.' || (u >= '0' && u <= '9') || u == ':' || (u >= 'A' && u <= 'Z') || u == '\\' || u == '_';
    if (c == 13) break;
    if (c == 27) {
      expected.clear();
      break;
    }
    if (c == 8 && !expected.empty()) expected.pop_back();
    if (nameCharacter && expected.size() < 19) expected += static_cast<char>(c);
  }
  if (name != expected) {
    std::fprintf(stderr, "fuzz: the dialog gave \"%s\", the keys make \"%s\"\n", name.c_str(), expected.c_str());
    std::abort();
  }
  kbd::clearBuffer();
  return 0;
}
