#pragma once
// The country information the system reports. Linux offers no country
// table with these fields, so the process uses the defaults:
// thousands ",", decimal ".", date "/", time ":", year-month-day, the 24-hour
// clock, country 1, code page 437. There is no system case map either; the
// character tables' own national upper-case fallback applies.
#include "foundation/country_info.hh"

namespace qved {

// The country information of this system.
CountryInfo OsQueryCountryInfo();
// Makes it the process's current country information.
void OsSetCountryInfo();

}  // namespace qved
