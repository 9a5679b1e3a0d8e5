#pragma once
// The colour switch in effect for this run. The stored setting (ZCOLOR) is
// the user's choice and survives runs on displays without colour; whether
// colours are on is decided once the display is known.
#include <optional>

namespace qved {

// On for a colour display and a stored ZCOLOR that does not begin with "N";
// off for a display without colour. Nothing before the display is known,
// or on a colour display without a stored ZCOLOR.
std::optional<bool> SysvarColourSwitchInEffect();

}  // namespace qved
