#pragma once
// The country information: the separators and date and time conventions that
// number formatting and the date and time variables follow. The process holds
// one current value; it starts with the defaults below and the platform layer
// may replace it once at start-up with what the system reports.
#include <cstdint>

namespace qved {

struct CountryInfo {
  char thousands_separator = ',';
  char decimal_separator = '.';
  char date_separator = '/';
  char time_separator = ':';
  uint8_t date_order = 2;   // 0 month-day-year, 1 day-month-year, 2 year-month-day
  uint8_t time_format = 1;  // bit 0 set: 24-hour clock
  uint16_t country = 1;
  uint16_t code_page = 437;

  bool clock_24_hour() const { return (time_format & 1) != 0; }
};

// The current country information.
const CountryInfo& CurrentCountryInfo();
// Replaces the current country information (start-up, tests).
void SetCurrentCountryInfo(const CountryInfo& info);

}  // namespace qved
