#pragma once
// The screen as the system variables see it: the colour tables and the
// video mode, read from the display services once they are set up and
// from the attached screen (or the profile's colour options) before that.
#include <cstdint>
#include <string_view>

#include "foundation/cvs.hh"

namespace qved {

inline constexpr uint16_t kColourTableSize = 22;
using ColourTable = CvsBuffer<kColourTableSize>;

// The built-in default table: switch 1, then the monochrome and colour sets.
ColourTable DefaultColourTable();
// The default table of the display services, else the built-in one.
ColourTable SysvarDefaultColours();
// The current table of the display services; before they are set up, the
// profile variable ZCLROPTS when it holds 44 hexadecimal digits (what the
// start-up will install), else the default table.
ColourTable SysvarCurrentColours();
// The switch word (bytes 0 and 1, low byte first).
uint16_t ColourSwitch(const Cvs* table);
void SetColourSwitch(Cvs* table, uint16_t value);

struct SysvarVideo {
  uint16_t rows = 0;
  uint16_t cols = 0;
  uint16_t cell_width = 0;       // pixels
  uint16_t vertical_pixels = 0;  // rows times cell height
  bool colour = false;
  bool known = false;  // false: no screen attached yet
};
SysvarVideo SysvarVideoMode();

// The adapter name for an adapter type the system reports (-1: no answer).
std::string_view AdapterName(int adapter_type, bool colour);

}  // namespace qved
