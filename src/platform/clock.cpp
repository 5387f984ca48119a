/*
 * Splits the host's seconds since midnight into clock fields, and passes delays on to the host.
 */
#include "platform/clock.h"

#include "platform/host.h"

namespace dosclock {

void timeOfDay(int& hours, int& minutes, int& seconds, int& hundredths) {
  const double now = platform::host().secondsSinceMidnight();
  // Cut to whole hundredths, then divided from the smallest unit up: 3661.259 becomes 366125,
  // hence 1:01:01.25.
  long total = static_cast<long>(now * 100.0);
  total %= 24L * 3600 * 100;
  hundredths = static_cast<int>(total % 100);
  total /= 100;
  seconds = static_cast<int>(total % 60);
  total /= 60;
  minutes = static_cast<int>(total % 60);
  hours = static_cast<int>(total / 60);
}

void delay(unsigned milliseconds) { platform::host().delay(milliseconds); }

}  // namespace dosclock
