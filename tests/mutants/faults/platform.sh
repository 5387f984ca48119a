# The settings file, the CUPS queue and the frames a window shows (see
# editor.sh for the form).

fault settings-name-30-letters src/platform/settings_file.cpp \
  's/kLongestName = 31;/kLongestName = 30;/' \
  "a calculator name of 31 characters is refused"
fault settings-reset-keeps-option-devices src/platform/settings_file.cpp \
  '/^void resetSettings() {/,/^}/{/deviceFromOptions/d}' \
  "a device given as an option outlives a reset of the settings"
fault settings-hash-always-comment src/platform/settings_file.cpp \
  "s/if (line\[i\] == '#' \&\& (i == 0 || std::isspace(static_cast<unsigned char>(line\[i - 1\]))))/if (line[i] == '#')/" \
  "a # inside a value (a device path) starts a comment"
fault cups-media-letter src/platform/cups_queue.cpp \
  's/addOption("media", "A4"/addOption("media", "Letter"/' \
  "the rendered page goes to CUPS as a Letter sheet"
fault cups-ppi-300 src/platform/cups_queue.cpp \
  's/std::to_string(document.dotsPerInch).c_str()/"300"/' \
  "the rendered page goes to CUPS at 300 ppi whatever the print's resolution"
fault cups-png-sent-as-raw src/platform/cups_queue.cpp \
  '/format = "image\/png";/d' \
  "the rendered page goes to CUPS as raw data, not as a PNG"
fault cups-raw-suffix-first-colon src/platform/cups_queue.cpp \
  "s/rest.rfind(':')/rest.find(':')/" \
  "the :raw suffix is looked for after the queue name's first colon"
fault cups-default-queue-not-looked-up src/platform/cups_queue.cpp \
  's/return target.queue.empty() ? defaultQueue(cups, http) : target.queue;/return target.queue;/' \
  "cups: is refused as a queue with no name instead of going to the server's default queue"
fault cups-gives-up-after-300-s src/platform/cups_wait.h \
  's/kGiveUpSeconds = 30;/kGiveUpSeconds = 300;/' \
  "a CUPS server that does not answer holds the print five minutes"
fault cups-watcher-not-asked src/platform/cups_session.cpp \
  's/if (watcher != nullptr \&\& !watcher(serverOf(shared)/if (false \&\& !watcher(serverOf(shared)/' \
  "a key does not stop the wait for CUPS"
fault frames-column-write-unseen src/platform/vga.cpp \
  '/^void fillColumn/,/^}/s/noteMemoryWrite();/++state.changes;/' \
  "a column drawn while the planes were not written otherwise leaves the kept frame as it was"
fault frames-palette-step-over-pointer src/platform/present.cpp \
  's/    if (!planesDiffer \&\& !pointerHere) {/    if (!planesDiffer) {/' \
  "a palette step recolours the pixels under the pointer"
fault frames-narrow-recolour-unwritten src/platform/present.cpp \
  's/      out\[x\] = colours\[index\];/      (void)colours;/' \
  "without AVX2 a palette step leaves the frame in the old colours"
fault x11-frames-rows-unscaled src/platform/sdl/x11_frames.cpp \
  's/scale.matrix\[1\]\[1\] = XDoubleToFixed(1.0 \/ factor);/scale.matrix[1][1] = XDoubleToFixed(1.0);/' \
  "the server scales the frames across but not down"
