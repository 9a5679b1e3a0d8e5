/*
 * Installs a default-constructed country record as the process's current country information.
 */
#include "platform/os_country.hh"

namespace qved {

CountryInfo OsQueryCountryInfo() {
  return CountryInfo{};
}

void OsSetCountryInfo() {
  SetCurrentCountryInfo(OsQueryCountryInfo());
}

}  // namespace qved
