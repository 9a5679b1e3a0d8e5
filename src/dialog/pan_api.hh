#pragma once
// The panel services, component `Pan` (component 8): load a panel, prepare
// and fill it from the dialog variables, show it in a screen area through
// the display services, draw the pending messages over it, and take the
// user's input back into the variables.
//
// A panel's life in a dialog:
//
//   PanHandle p = PanCreate(area, "QVED1", width, &error);   // null: say why
//   (run the INIT procedure: PanQueryRexxNames)
//   PanInit(p);                 // prepare and fill
//   PanConnect(area, p);        // on the screen, cursor on the first input
//   PanMessage(area, p);        // pending messages over it
//   ... the user types, an input-ending key ...
//   PanApply(area, p);          // changed fields into their variables
//   PanCommit(area, p);         // the display keeps what was typed
//   (run the PROC procedure; act on ZCMD)
//   PanReinit(area, p);         // fill again for the next display
//   PanDestroy(area, p);        // off the screen, storage freed
//
// Every function reports its entry and exit to the memory manager's trace
// as 0x800 + its number and returns 1 for success or 0 (PanCreate a handle
// or null). Panels belong to the `PanelArea` (and through it the
// `PanelSession`) they are created for; state is kept there, not here.
#include <cstdint>
#include <string>
#include <string_view>

#include "dialog/pan_area.hh"
#include "dialog/pan_load.hh"

namespace qved {

enum class PanFn : uint16_t {
  PanCreate = 1,
  PanInit = 2,
  PanReinit = 3,
  PanDestroy = 4,
  PanApply = 5,
  PanConnect = 6,
  PanDisconnect = 7,
  PanMessage = 8,
  PanQueryRexxNames = 9,
  PanPeekZcmd = 10,
  PanEraseZcmd = 11,
  PanFirstInput = 12,
  PanNextInput = 13,
  PanCommit = 14,
};
constexpr uint16_t PanApiId(PanFn fn) {
  return ApiId(kComponentPan, static_cast<uint16_t>(fn));
}

// 1: loads panel `id` (".PAN" added when it has no extension) for `area`,
// `width` columns wide. Null on failure, with the reason in `*error`.
[[nodiscard]] PanHandle PanCreate(PanelArea& area, std::string_view id, uint16_t width,
                                  PanLoadError* error = nullptr);
// The same from the member's text (tests, fuzzing, panels built at run
// time). Traced as PanCreate.
[[nodiscard]] PanHandle PanCreateFromText(PanelArea& area, std::string_view id,
                                          std::string_view text, uint16_t width,
                                          PanLoadError* error = nullptr);
// 2: prepares the panel (attribute keywords, placeholders from ZVARS) and
// fills it from the variables.
int PanInit(PanelArea& area, PanHandle panel);
// 3: fills it again from the variables (for the next display); redraws it
// when it is connected.
int PanReinit(PanelArea& area, PanHandle panel);
// 4: takes it off the display and frees it.
int PanDestroy(PanelArea& area, PanHandle panel);
// 5: the fields the user changed go into their variables; ZMDT says
// whether there were any.
int PanApply(PanelArea& area, PanHandle panel);
// 6 and 7: on and off the area's part of the display.
int PanConnect(PanelArea& area, PanHandle panel);
int PanDisconnect(PanelArea& area, PanHandle panel);
// 8: draws the area's pending messages over the panel (and removes the
// ones drawn before when none is pending).
int PanMessage(PanelArea& area, PanHandle panel);

// 9: the procedures named by the INIT, REINIT and PROC headers (empty when
// none).
struct PanProcedureNames {
  std::string init, reinit, proc;
};
int PanQueryRexxNames(PanHandle panel, PanProcedureNames* names);

// 10: what the command field (the field of ZCMD) holds now, typed but not
// yet applied included, trailing blanks stripped. 0 when the panel has no
// command field.
int PanPeekZcmd(PanelArea& area, PanHandle panel, std::string* command);
// 11: empties the command field (on the screen too) and the variable ZCMD.
int PanEraseZcmd(PanelArea& area, PanHandle panel);

// 12 and 13: the panel's input fields in order. `index` starts the walk at
// the field after the one `PanNextInput` gets.
struct PanInputField {
  uint16_t index = 0;    // the field's number in the panel
  std::string variable;  // its variable's name (empty for an unnamed field)
  std::string text;      // the field text as written in the body
  std::string value;     // the display value
  uint16_t row = 0;      // body row, from 0
  uint16_t column = 0;   // column of the attribute character
};
int PanFirstInput(PanHandle panel, PanInputField* field);
int PanNextInput(PanHandle panel, PanInputField* field);

// 14: what the user typed becomes the fields' committed display values.
int PanCommit(PanelArea& area, PanHandle panel);
// Not an API function: what the user typed is dropped (ROLLBACK).
int PanRollback(PanelArea& area, PanHandle panel);

// Not an API function: the panel's id as loaded (upper case), empty for a
// bad handle.
std::string PanId(PanHandle panel);

}  // namespace qved
