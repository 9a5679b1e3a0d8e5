#pragma once
// Dates and times as the system variables show them. The clock is read at
// every call (nothing is cached); two-digit fields have leading zeros and
// seconds are never shown.
#include <cstdint>
#include <string>

#include "platform/os_time.hh"

namespace qved {

// The user's conventions: date order (0 month-day-year, 1 day-month-year, 2
// and 3 year-month-day), date separator, 24-hour clock, time separator.
struct DateTimeForm {
  uint8_t date_order = 2;
  char date_separator = '/';
  bool clock_24_hour = true;
  char time_separator = ':';
};

// The form of the current settings (setters 20 to 23, else the country's).
DateTimeForm SysvarDateTimeForm();

// The three two-digit fields (year modulo 100) in the form's order.
std::string FormatUserDate(const OsDateTime& now, const DateTimeForm& form);
// "MM", "DD" and "YY" in the form's order, joined by its separator.
std::string FormatDatePattern(const DateTimeForm& form);
// Year modulo 100, ".", the day of the year in three digits.
std::string FormatJulianDate(const OsDateTime& now);
// Hours and minutes on the 24-hour clock and one blank.
std::string FormatTime24(const OsDateTime& now, char separator);
// The form's clock: as FormatTime24, or the hour 1 to 12 right-aligned in
// two places, the separator, the minutes and "a" (before noon) or "p".
std::string FormatUserTime(const OsDateTime& now, const DateTimeForm& form);
// 1 January is day 1.
uint16_t DayOfYear(const OsDateTime& now);

// The clock the getters read; tests replace it. Null puts back the
// system clock.
using SysvarClock = void (*)(OsDateTime* now);
void SysvarSetClock(SysvarClock clock);
OsDateTime SysvarNow();

}  // namespace qved
