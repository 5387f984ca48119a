// Time of day with hundredths, and a delay that keeps the window alive.
#pragma once

namespace dosclock {

void timeOfDay(int& hours, int& minutes, int& seconds, int& hundredths);
// The time of day in seconds, to the hundredth (it starts again at midnight).
double secondsOfDay();
void delay(unsigned milliseconds);

}  // namespace dosclock
