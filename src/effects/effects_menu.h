// The effects menu (key E, icon 4): six effect buttons, an unavailable
// rotation by any angle, and a leave button.
#pragma once
#include <cstdint>

constexpr int kEffectsMenuLeave = 10;  // the result when the box is left without a choice

// Key E, icon 4: an effect kind kRotate90..kInvert, other: nothing.
int runEffectsMenu();
