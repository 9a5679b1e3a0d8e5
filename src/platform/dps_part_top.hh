#pragma once
// The first screen row of a part of the display, found by placing the
// cursor at the part's origin and reading it back; the cursor is put back
// where it was. 0 when the cursor cannot be read.
#include <cstdint>

#include "platform/dps.hh"

namespace qved {

inline uint16_t DpsPartTop(uint16_t part) {
  DpsCursor saved{};
  if (DpsGetCsrPos(&saved) != DPS_OK) return 0;
  uint16_t top = 0;
  if (DpsSetCsrPos(part, 0, 0, 0) == DPS_OK) {
    DpsCursor probe{};
    if (DpsGetCsrPos(&probe) == DPS_OK) top = probe.row;
  }
  (void)DpsSetCsrPos(0, saved.row, saved.column, 0);
  return top;
}

}  // namespace qved
