// The idle timer and the screen saver.
#pragma once

constexpr double idleLimit = 60.0;  // seconds without activity before the blanking

double timeOfDaySeconds();
void resetIdleTimer();
bool idleTimeElapsed();
void runScreenSaver();
