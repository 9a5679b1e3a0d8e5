#pragma once
// The owners of panel state. A `PanelSession` holds what every logical
// screen shares (whether panel names are shown, how procedures run); a
// `PanelArea` belongs to one screen area and holds what its panels need
// from it: its number, the count of panels it loaded, the display part its
// panels are shown in and that part's size, and which panel is connected.
#include <cstdint>
#include <string>

#include "memory/mem_types.hh"

namespace qved {

class PanelProcedureRunner;

// A panel is addressed by the handle of its panel record.
using PanHandle = MemHandle;

struct PanelSession {
  // PANELID: the panel's name is shown on its first line.
  bool show_panel_ids = false;
  // Runs INIT, REINIT and PROC procedures; null: a panel that names one
  // gets the "not found" message.
  PanelProcedureRunner* procedures = nullptr;
};

struct PanelArea {
  PanelSession* session = nullptr;
  uint8_t number = 0;                 // area context 0 to 7
  uint8_t panel_counter = 0;          // panels loaded so far (goes into the subpool's usage)
  uint16_t part = 1;                  // the display services' part of this area
  uint16_t rows = 0;                  // that part's height; 0: every body row is shown
  uint16_t width = 80;                // the screen's width
  PanHandle connected = kNullHandle;  // the panel connected to `part`
  // Drawn over the start of the panel's first row when not empty: the
  // screen tag of the logical screens, for the area at the top.
  std::string tag;
};

}  // namespace qved
