# The calculator protocols' faults the fuzz drivers found, planted again: the
# fixtures of tests/fuzz/regressions must catch them. The form: editor.sh.

fault xmodem-key-while-quiet-is-gone src/link/xmodem.cpp \
  's/      if (c < 0) return cut(c);/      if (c < 0) return cut(kLineGone);/' \
  "a key while the XModem receive waits for the line to fall quiet is taken for the line gone"
fault xmodem-block-zero-first-again src/link/xmodem.cpp \
  's/ != static_cast<uint8_t>(expected - 1) || file.empty()) {/ != static_cast<uint8_t>(expected - 1)) {/' \
  "a block 0 before block 1 is taken for a block sent again"
