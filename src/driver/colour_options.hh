#pragma once
// The user's colours: the profile variable ZCLROPTS holds the screen
// attribute table as 44 hexadecimal digits (22 bytes). Any other length, or
// a character that is not a hexadecimal digit, leaves the built-in table.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qved {

inline constexpr size_t kColourTableSize = 22;
using ColourTable = std::array<uint8_t, kColourTableSize>;

std::optional<ColourTable> ParseColourOptions(std::string_view value);

// Installs a table as the screen's attribute table.
using ColourTableInstaller = void (*)(const ColourTable& table);

// Reads ZCLROPTS from the profile pool; a valid value is installed through
// `install` and a full redisplay is requested. Returns whether it was
// installed. Without an installer nothing happens.
bool ApplyProfileColourOptions(ColourTableInstaller install);

}  // namespace qved
