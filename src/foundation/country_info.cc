// The process-wide country information.
#include "foundation/country_info.hh"

namespace qved {
namespace {

CountryInfo g_country_info;

}  // namespace

const CountryInfo& CurrentCountryInfo() {
  return g_country_info;
}

void SetCurrentCountryInfo(const CountryInfo& info) {
  g_country_info = info;
}

}  // namespace qved
