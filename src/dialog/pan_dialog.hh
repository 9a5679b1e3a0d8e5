#pragma once
// A panel as a dialog: the steps the application manager takes with a
// panel application, with the panel's procedures run around them and its
// problems reported as messages (the dialog always goes on).
//
//   start       load; INIT; prepare and fill; connect; messages
//   input       the changed fields into their variables (ROLLBACK: dropped)
//   process     PROC; when a message is pending afterwards the panel is
//               shown again (REINIT, fill, messages) and the input does
//               not stand
//   redisplay   REINIT; fill; connect; messages
//   end         off the screen, freed
//
// A procedure is the dialog program NAME.REX named on the INIT, REINIT or
// PROC header, run through the session's `PanelProcedureRunner` with the
// panel's variables (its fields' variables, ZCMD, ZSEL and ZVARS).
#include <cstdint>
#include <string_view>

#include "dialog/pan_area.hh"

namespace qved {

// Messages of the panel dialogs; ZMSG01 holds the panel's name, ZMSG02 the
// reason or the procedure.
inline constexpr uint16_t kMsgPanelNotFound = 1501;
inline constexpr uint16_t kMsgPanelInvalid = 1502;
inline constexpr uint16_t kMsgProcedureFailed = 1503;
inline constexpr uint16_t kMsgProcedureNotFound = 1504;
inline constexpr uint16_t kMsgProcedureTooLarge = 1505;

// Starts panel `id` in `area`. Null when it cannot be loaded: message 1501
// (not found, or not a panel name) or 1502 (damaged) is set, and the caller
// shows what it showed before.
[[nodiscard]] PanHandle PanelDialogStart(PanelArea& area, std::string_view id);

// Takes the user's input after an input-ending key: the changed fields into
// their variables and committed, or, with `rollback`, dropped.
void PanelDialogTakeInput(PanelArea& area, PanHandle panel, bool rollback);

// Runs the PROC procedure. True when the input stands; false when a message
// is pending afterwards: the panel has been shown again with it.
bool PanelDialogProcess(PanelArea& area, PanHandle panel);

// Shows the panel again: the REINIT procedure when `reinit`, the variables'
// values, the pending messages.
void PanelDialogRedisplay(PanelArea& area, PanHandle panel, bool reinit = true);

// Takes the panel off the screen and frees it.
void PanelDialogEnd(PanelArea& area, PanHandle panel);

// Runs one of the panel's procedures (0 INIT, 1 REINIT, 2 PROC); a panel
// without one runs nothing. False when it could not run or failed (a
// message says so).
bool PanelRunProcedure(PanelArea& area, PanHandle panel, int which);

}  // namespace qved
