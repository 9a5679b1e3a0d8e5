#pragma once
// What the edit screen shows of a session and where its cursor is. The
// commands change it (scrolling moves the top line and the left column, a
// search puts the cursor on what it found, END and CANCEL ask to end); the
// screen reads it before every display and writes back what it measured,
// so that the editor never reaches into the display.
#include <cstdint>
#include <string>

#include "editor/line_record.hh"
#include "foundation/units.hh"

namespace qved {

// Where the cursor goes for the next display.
enum class CursorRequest : uint8_t {
  kNone,     // the screen's own rule (the next line after typing)
  kHome,     // the cursor line's home position
  kAdvance,  // the next line
  kPlace,    // `cursor_line` at record column `cursor_column` (0: home)
};

// How the cursor of the last interaction lay (the screen's classes).
enum CursorClass : uint16_t {
  kCursorOutside = 1,      // not on the data area (the command line, ...)
  kCursorBelow = 2,        // on the data area below the last line shown
  kCursorHexOrBeyond = 4,  // on a hex row, or past the shown width
  kCursorNoPrefixCol0 = 8,
  kCursorPrefix = 16,
  kCursorAfterPrefix = 32,
  kCursorData = 64,
  kCursorTextEntryEnd = 128,
};

struct EditView {
  // The first line shown (a displayable line) and the cursor's line.
  LineHandle top;
  LineHandle cursor_line;
  // The cursor's record column on its line's data; Column(0) when it was
  // not on the data.
  Column cursor_column;
  uint16_t cursor_row_offset = 0;  // hex rows: 0 to 2
  uint16_t cursor_class = kCursorOutside;
  CursorRequest request = CursorRequest::kNone;

  // The record column shown at the data column, from 0.
  uint32_t left_column = 0;

  // Measured by the screen before each command: how many lines fit, the
  // width of the data window and the largest left column.
  uint16_t lines_shown = 0;
  uint16_t window_width = 0;
  uint32_t max_left_column = 0;

  // The scroll field's amount (PAGE, HALF, DATA, CSR, MAX or a number).
  std::string scroll_amount = "PAGE";

  bool column_ruler = false;    // COLUMNS ON
  bool layout_changed = false;  // the screen must lay itself out again
  bool end_requested = false;
  bool cancel_requested = false;
  // CANCEL of changed data asked for confirmation; a second CANCEL in the
  // next interaction ends without saving.
  bool cancel_armed = false;
};

}  // namespace qved
