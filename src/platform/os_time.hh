#pragma once
// The clock, waiting and the bell.
#include <cstdint>

namespace qved {

// The date and time record, local time.
struct OsDateTime {
  uint8_t hours = 0;
  uint8_t minutes = 0;
  uint8_t seconds = 0;
  uint8_t hundredths = 0;
  uint8_t day = 0;       // 1 to 31
  uint8_t month = 0;     // 1 to 12
  uint16_t year = 0;     // four digits
  int16_t timezone = 0;  // minutes west of UTC (negative east of it)
  uint8_t weekday = 0;   // 0 Sunday to 6 Saturday
};

void OsGetDateTime(OsDateTime* now);
// Waits `milliseconds`, carrying on through signals.
void OsSleep(uint32_t milliseconds);

// The terminal bell, when sound is on and `frequency` lies in 37 to 32767 Hz;
// a terminal can honour neither the frequency nor the duration.
void OsBeep(uint16_t frequency, uint16_t duration);
// The sound setting (on at start).
void OsSetSound(bool on);
bool OsSoundOn();

}  // namespace qved
