// The effects menu (key E, icon 4): six effect buttons, an unavailable
// rotation by any angle, and a leave button. runEffectsMenu is declared with
// the other commands in app/commands.h.
#pragma once
#include <cstdint>

constexpr int kEffectsMenuLeave = 10;  // the result when the box is left without a choice
