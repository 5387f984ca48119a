// The dispatch tables of the main loop: every key, icon and bottom-strip
// panel and the command it runs.
#pragma once
#include <cstdint>

// Runs the key table's row for code (readKey's codes); keys without a row do
// nothing.
void dispatchKey(uint16_t code);
// The click dispatch with the pointer off the canvas: icons 1-8, icons 9-24,
// then the bottom-strip panels.
void dispatchClick();
