#pragma once
// A panel on the screen: connecting its field block to the area's part of
// the display services (rows below the part and fields past the width are
// left out), taking it off again, the pending messages drawn over it (the
// short message at the right end of the first row, the long message on the
// third row, the message line), the screen tag and, with PANELID on, the
// panel's name at the start of the first row. Everything here does nothing
// while the display services are not set up.
#include <cstdint>

#include "dialog/pan_area.hh"

namespace qved {

// Connects the panel to `area.part` and puts the cursor on its first input
// field. 1, or 0 for a bad handle or a part the display refused.
int PanelShow(PanelArea& area, PanHandle panel);
// Takes the panel off the display when it is the one connected. 1 or 0.
int PanelHide(PanelArea& area, PanHandle panel);

// Takes the area's pending messages (the messages module's slots) and
// draws them over the panel, or removes the messages drawn before when none
// is pending; redraws the tag and panel name. 1 or 0.
int PanelShowMessages(PanelArea& area, PanHandle panel);

// Redraws the overlays (tag, panel name) after the PANELID setting or the
// tag changed. 1 or 0.
int PanelRefreshOverlays(PanelArea& area, PanHandle panel);

// The row of the message line for a panel in `area`.
uint16_t PanMessageRow(const PanelArea& area, uint16_t body_rows);

}  // namespace qved
