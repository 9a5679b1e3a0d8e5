/*
 * Formats dates and times for system variables from an OsDateTime read through a replaceable
 * clock. A DateTimeForm built from the current settings decides field order, separators and the
 * 12- or 24-hour clock; InOrder and Join arrange three pre-formatted fields. Each formatter takes
 * the time as a parameter, so a caller reads the clock once through SysvarNow and formats that
 * snapshot.
 */
#include "dialog/sysvar_datetime.hh"

#include "dialog/sysvar_settings.hh"

namespace qved {
namespace {

SysvarClock g_clock = &OsGetDateTime;

std::string TwoDigits(unsigned n) {
  // Keeps only the last two decimal digits: 7 gives "07" and 123 gives "23".
  return {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

bool LeapYear(unsigned year) {
  // Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The three fields in the form's order.
template <typename T>
void InOrder(const DateTimeForm& form, const T& month, const T& day, const T& year, T out[3]) {
  // Order 0 is month-day-year and 1 is day-month-year; any other value, 3 included, falls to
  // year-month-day.
  switch (form.date_order) {
    case 0:
      out[0] = month, out[1] = day, out[2] = year;
      break;
    case 1:
      out[0] = day, out[1] = month, out[2] = year;
      break;
    default:
      out[0] = year, out[1] = month, out[2] = day;
      break;
  }
}

std::string Join(const std::string fields[3], char separator) {
  return fields[0] + separator + fields[1] + separator + fields[2];
}

}  // namespace

DateTimeForm SysvarDateTimeForm() {
  return {SysvarDateOrder(), SysvarDateSeparator(), SysvarClock24Hour(), SysvarTimeSeparator()};
}

std::string FormatUserDate(const OsDateTime& now, const DateTimeForm& form) {
  std::string fields[3];
  // For 5 March 2024 with order 1 and separator '.', the result is "05.03.24".
  InOrder(form, TwoDigits(now.month), TwoDigits(now.day), TwoDigits(now.year % 100u), fields);
  return Join(fields, form.date_separator);
}

std::string FormatDatePattern(const DateTimeForm& form) {
  std::string fields[3];
  InOrder(form, std::string("MM"), std::string("DD"), std::string("YY"), fields);
  return Join(fields, form.date_separator);
}

uint16_t DayOfYear(const OsDateTime& now) {
  static constexpr uint16_t kBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  // A month outside 1 to 12 is counted as January, so the table index stays in range.
  const unsigned month = now.month >= 1 && now.month <= 12 ? now.month : 1;
  uint16_t day = static_cast<uint16_t>(kBefore[month - 1] + now.day);
  // For 1 March 2024: 59 + 1, plus 1 for the leap year, gives day 61.
  if (month > 2 && LeapYear(now.year)) ++day;
  return day;
}

std::string FormatJulianDate(const OsDateTime& now) {
  const uint16_t day = DayOfYear(now);
  // The hundreds digit and the last two digits give three places, so day 61 of 2024 becomes
  // "24.061".
  return TwoDigits(now.year % 100u) + '.' + static_cast<char>('0' + day / 100 % 10) +
         TwoDigits(day % 100u);
}

std::string FormatTime24(const OsDateTime& now, char separator) {
  // 9:05 becomes "09:05 " with its trailing blank.
  return TwoDigits(now.hours) + separator + TwoDigits(now.minutes) + ' ';
}

std::string FormatUserTime(const OsDateTime& now, const DateTimeForm& form) {
  if (form.clock_24_hour) return FormatTime24(now, form.time_separator);
  unsigned hour = now.hours % 12u;
  // Both midnight and noon show as 12, so 0:15 gives "12:15a" and 12:30 gives "12:30p".
  if (hour == 0) hour = 12;
  std::string text =
      hour < 10 ? std::string(1, ' ') + static_cast<char>('0' + hour) : TwoDigits(hour);
  return text + form.time_separator + TwoDigits(now.minutes) + (now.hours < 12 ? 'a' : 'p');
}

void SysvarSetClock(SysvarClock clock) {
  // A null clock restores the system clock, so g_clock is never null when SysvarNow calls it.
  g_clock = clock != nullptr ? clock : &OsGetDateTime;
}

OsDateTime SysvarNow() {
  OsDateTime now;
  g_clock(&now);
  return now;
}

}  // namespace qved
