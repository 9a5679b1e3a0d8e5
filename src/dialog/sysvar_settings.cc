/*
 * Owns the single process-wide settings, start facts and keyboard operations behind accessor
 * functions, and derives the effective date and time conventions from the settings and the country
 * data.
 */
#include "dialog/sysvar_settings.hh"

#include "dialog/var_startup.hh"
#include "foundation/country_info.hh"

namespace qved {
namespace {

SysvarSettings g_settings;
SysvarStartInfo g_start;
SysvarKeyboardOps g_keyboard;

}  // namespace

SysvarSettings& Sysvars() {
  return g_settings;
}
SysvarStartInfo& SysvarStart() {
  return g_start;
}
SysvarKeyboardOps& SysvarKeyboard() {
  return g_keyboard;
}

bool SysvarUserProfilePresent() {
  return VarUserProfilePresent();
}

uint8_t SysvarDateOrder() {
  // An unset field reads the current country data on each call, so country changes show until a
  // setter stores a value.
  return g_settings.date_order.value_or(CurrentCountryInfo().date_order);
}
char SysvarDateSeparator() {
  return g_settings.date_separator.value_or(CurrentCountryInfo().date_separator);
}
bool SysvarClock24Hour() {
  return g_settings.clock_24_hour.value_or(CurrentCountryInfo().clock_24_hour());
}
char SysvarTimeSeparator() {
  return g_settings.time_separator.value_or(CurrentCountryInfo().time_separator);
}

// Assigning fresh structs restores every member initialiser, the keyboard function pointers
// included.
void SysvarResetForTesting() {
  g_settings = SysvarSettings{};
  g_start = SysvarStartInfo{};
  g_keyboard = SysvarKeyboardOps{};
}

}  // namespace qved
