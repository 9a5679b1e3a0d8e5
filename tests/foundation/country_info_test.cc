/*
 * Checks the built-in country settings and that a replacement set becomes the current one.
 */
#include <gtest/gtest.h>

#include "foundation/country_info.hh"

namespace qved {
namespace {

TEST(CountryInfoTest, DefaultsAndReplacement) {
  // The current settings are shared by the whole process, so they are saved first and put back at
  // the end, and a failed EXPECT does not skip the restore.
  const CountryInfo saved = CurrentCountryInfo();
  const CountryInfo defaults;
  EXPECT_EQ(defaults.thousands_separator, ',');
  EXPECT_EQ(defaults.decimal_separator, '.');
  EXPECT_EQ(defaults.date_separator, '/');
  EXPECT_EQ(defaults.time_separator, ':');
  EXPECT_EQ(defaults.date_order, 2);
  EXPECT_TRUE(defaults.clock_24_hour());
  EXPECT_EQ(defaults.country, 1);
  EXPECT_EQ(defaults.code_page, 437);

  CountryInfo german = defaults;
  german.thousands_separator = '.';
  german.decimal_separator = ',';
  // A time format of 0 is a 12-hour clock.
  german.time_format = 0;
  german.country = 49;
  german.code_page = 850;
  SetCurrentCountryInfo(german);
  EXPECT_EQ(CurrentCountryInfo().country, 49);
  EXPECT_FALSE(CurrentCountryInfo().clock_24_hour());
  SetCurrentCountryInfo(saved);
}

}  // namespace
}  // namespace qved
