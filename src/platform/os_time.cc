/*
 * Reads the local wall clock into an OsDateTime record, waits through signal interruptions, and
 * rings the terminal bell only while a process-wide sound flag, set by OsSetSound and read by
 * OsSoundOn, is on.
 */
#include "platform/os_time.hh"

#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/os_console.hh"

namespace qved {
namespace {

bool sound_on = true;

}  // namespace

void OsGetDateTime(OsDateTime* now) {
  struct timespec clock;
  clock_gettime(CLOCK_REALTIME, &clock);
  struct tm local;
  localtime_r(&clock.tv_sec, &local);
  now->hours = static_cast<uint8_t>(local.tm_hour);
  now->minutes = static_cast<uint8_t>(local.tm_min);
  // A leap second can make tm_sec 60; it is clamped to 59.
  now->seconds = static_cast<uint8_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
  // Nanoseconds divided by ten million give hundredths, for example 123456789 becomes 12.
  now->hundredths = static_cast<uint8_t>(clock.tv_nsec / 10000000);
  now->day = static_cast<uint8_t>(local.tm_mday);
  now->month = static_cast<uint8_t>(local.tm_mon + 1);
  now->year = static_cast<uint16_t>(local.tm_year + 1900);
  // tm_gmtoff is seconds east of UTC, so +3600 becomes -60 minutes west.
  now->timezone = static_cast<int16_t>(-local.tm_gmtoff / 60);
  now->weekday = static_cast<uint8_t>(local.tm_wday);
}

void OsSleep(uint32_t milliseconds) {
  struct timespec wait = {static_cast<time_t>(milliseconds / 1000),
                          static_cast<long>(milliseconds % 1000) * 1000000L};
  // nanosleep writes the unslept time back into wait, so each retry after EINTR sleeps only the
  // remainder.
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

void OsBeep(uint16_t frequency, uint16_t duration) {
  (void)duration;
  if (!sound_on || frequency < 37 || frequency > 32767) return;
  const OsTerminalHooks& hooks = OsCurrentTerminalHooks();
  if (hooks.bell != nullptr) {
    hooks.bell();
  } else if (isatty(STDOUT_FILENO)) {
    (void)OsWriteTty("\a");
  }
}

void OsSetSound(bool on) {
  sound_on = on;
}

bool OsSoundOn() {
  return sound_on;
}

}  // namespace qved
