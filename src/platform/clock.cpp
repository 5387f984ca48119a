/*
 * Splits the host's seconds since midnight into clock fields and joins them again into one number.
 */
#include "platform/clock.h"

#include "platform/host.h"

namespace dosclock {

void timeOfDay(int& hours, int& minutes, int& seconds, int& hundredths) {
  const double now = platform::host().secondsSinceMidnight();
  long total = static_cast<long>(now * 100.0);
  // 3661.239 s was cut to 366123 hundredths, giving 1:01:01.23; the remainder turns 86400 s into
  // 0, keeping hours below 24.
  total %= 24L * 3600 * 100;
  hundredths = static_cast<int>(total % 100);
  total /= 100;
  seconds = static_cast<int>(total % 60);
  total /= 60;
  minutes = static_cast<int>(total % 60);
  hours = static_cast<int>(total / 60);
}

double secondsOfDay() {
  int h = 0, m = 0, s = 0, hundredths = 0;
  timeOfDay(h, m, s, hundredths);
  return h * 3600.0 + m * 60.0 + s + hundredths / 100.0;
}

void delay(unsigned milliseconds) { platform::host().delay(milliseconds); }

}  // namespace dosclock
