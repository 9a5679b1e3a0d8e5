#pragma once
// A panel's dynamic area: field records that a display of its own (the edit
// screen's data area) writes into the panel's field block, so that the
// panel and that display share one part of the screen. They lie between
// the panel's own fields and its message overlays, so messages are drawn
// over them. Their values belong to the caller, who takes their changes
// itself (and rolls them back) before the panel reads and commits its own
// fields: the panel never frees or commits them.
#include <cstdint>

#include "dialog/pan_area.hh"

namespace qved {

struct PanDynamicArea {
  MemHandle block = kNullHandle;  // the panel's field block
  uint16_t first = 0;             // index of the first dynamic field
  uint16_t count = 0;
};

// Gives the panel room for `count` dynamic fields (all zero, not drawn);
// keeps the panel's fields and overlays. Take the panel off the display
// first: what was typed into its fields is dropped. 1, or 0 on a storage
// failure (the old block stays).
int PanReserveDynamic(PanHandle panel, uint16_t count);

// Where the dynamic fields are. 1, or 0 for a bad handle.
int PanQueryDynamic(PanHandle panel, PanDynamicArea* area);

}  // namespace qved
