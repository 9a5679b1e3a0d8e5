#pragma once
// The data area of the edit, view and browse screens: between a session's
// line store and the panel whose dynamic area shows it.
//
// Before every display the screen turns the lines that fit into screen
// fields: a prefix field (line number, label, flag or pending line
// command), a data field and, in hex mode, two hex rows and a separator
// row per line. The geometry (rows, columns, prefix area, hex mode, record
// length) decides the layout; the row table, its texts and the field list
// are made once per geometry and reused, and a data field shows the line's
// own text by reference. After every interaction the screen works out
// where the cursor was, takes what was typed back into the lines through
// the store's operations, and hands prefix input to the line commands.
//
// The field list lives in the panel's field block (pan_dynamic.hh), below
// the panel's own rows (the title and the command line). A field's value
// handle is the text it shows: the line's text for data fields (never
// committed, never freed by the display: its changes are taken and rolled
// back here), a text of the screen's own subpool for everything else.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/key_input.hh"
#include "dialog/pan_area.hh"
#include "editor/command_context.hh"
#include "editor/edit_view.hh"
#include "editor/line_store.hh"
#include "memory/mem_types.hh"
#include "platform/dps.hh"

namespace qved {

// What the screen needs of the session besides its lines.
class EditScreenData {
 public:
  virtual ~EditScreenData() = default;
  // The label of `line` at level 0 (".NAME"), false when it has none.
  virtual bool LabelOf(LineHandle line, std::string* label) = 0;
  // The typed text of the line command pending on `line`.
  virtual bool PendingCommand(LineHandle line, std::string* text) = 0;
  // The text of profile display line `subtype` (1 to 4), without the
  // filling dots.
  virtual std::string ProfileLine(uint16_t subtype) = 0;
  // The bounds, 1-based.
  virtual void Bounds(uint32_t* left, uint32_t* right) = 0;
  virtual void SetBounds(uint32_t left, uint32_t right) = 0;
  // A prefix field was typed on (the flags are already cleared): `typed`
  // is the field's text, `shown` what it showed before.
  virtual void PrefixTyped(LineHandle line, std::string_view typed, std::string_view shown) = 0;
  // The last line of the open text entry, which carries the marker that
  // extends it; none when no text entry is open.
  virtual LineHandle TextEntryLast() { return LineHandle(); }
};

struct EditScreenSettings {
  SessionKind kind = SessionKind::kEdit;
  bool seq = true;  // the prefix area (never in browse)
  bool hex = false;
  bool caps = false;
  bool tabs = false;
  bool ebcdic = false;       // input character set
  bool translation = false;  // EBCDIC shown through the display tables
  uint16_t record_length = 80;
};

struct EditGeometry {
  uint16_t screen_rows = 0, screen_cols = 0;
  uint16_t data_rows = 0;
  uint16_t prefix_width = 0;
  uint16_t data_column = 0;
  uint16_t window_width = 0;
  uint16_t special_width = 0;
  uint16_t shown_width = 0;
  uint16_t data_field_width = 0;
  uint32_t max_left_column = 0;
  uint16_t rows_per_line = 1;
  uint16_t first_data_row = 0;
  uint16_t lines_shown = 0;
  uint16_t field_capacity = 0;
  bool prefix = false;
};

class EditScreen {
 public:
  // Rows of the panel above the data area (the title and the command line).
  static constexpr uint16_t kPanelRows = 2;

  EditScreen(LineStore& store, EditView& view, EditScreenData& data);
  ~EditScreen();
  EditScreen(const EditScreen&) = delete;
  EditScreen& operator=(const EditScreen&) = delete;

  // Recomputes the geometry for an area `area_rows` high and `cols` wide
  // when it or the settings changed; true when the layout changed.
  bool ComputeEditGeometry(uint16_t area_rows, uint16_t cols, const EditScreenSettings& settings);
  const EditGeometry& geometry() const { return geometry_; }
  // The next display lays the fields out again (a new panel took the
  // place of the old one).
  void ForceLayout() { laid_out_ = false; }

  // Moves the top and cursor lines to displayable lines and carries out
  // the pending cursor request (`after_enter`: the interaction was Enter
  // without a command).
  void PlaceEditCursor(bool after_enter);
  // Fills the rows and the field list of `panel` from the lines; false when
  // storage ran out (the rows built so far are shown).
  bool BuildEditScreen(PanHandle panel);
  // Puts the cursor where `PlaceEditCursor` decided, in part `part`
  // (whose first screen row is `part_top`). Without a cursor line the
  // cursor stays where it is.
  void ShowEditCursor(uint16_t part);

  // Hands part `part` the tab stops: with TABS ON, the window columns
  // whose record column holds a '*' in the session's tabs line, on the
  // data rows; none otherwise.
  void ShowTabStops(uint16_t part, bool tabs_on);

  // Hands part `part` the rectangle inside which the cursor moves without
  // scrolling: the data rows and the window columns, narrowed by the
  // vertical margin less one line at top and bottom and by the horizontal
  // margin less one column at each side (each margin at most half the
  // lines or columns); both 0: none.
  void ShowCursorBounds(uint16_t part, uint16_t vertical, uint16_t horizontal);
  // Scrolls by one line or column for a cursor that would leave that
  // rectangle (1 up, 2 down, 3 left, 4 right); false when the data ends
  // that way. The caller builds and shows the screen again.
  bool ScrollOne(uint16_t direction);

  // After an interaction: classifies the cursor (view.cursor_class,
  // cursor line and column). On the marker of the last text-entry line
  // the class is kCursorTextEntryEnd.
  void ReadEditCursor(uint16_t part, PanHandle panel);
  // Takes the changed fields of the data area into the lines and rolls
  // them back on the display; `enter`: the interaction was Enter.
  void ApplyEditInput(uint16_t part, PanHandle panel, bool enter);

  // The status line's cursor indicator for `cursor` in part `part`: 13
  // characters, the number of the line under the cursor and a blank and
  // the cursor's record column (0 off the line's data or past the record
  // length), right-aligned; for a special, inserted or text-entry line "~"
  // first and the number of the data line above it plus 1; 0 for the top
  // and bottom of data. Empty when the cursor is on no line.
  static constexpr uint16_t kIndicatorWidth = 13;
  std::string CursorIndicator(uint16_t part, const DpsCursor& cursor) const;

  // ZSCR, ZCL, ZCR and ZLINE.
  void StoreEditTitleVars(std::string_view scroll_amount);

  // The lines built on the screen, top to bottom (for tests and the mouse).
  uint16_t lines_built() const { return lines_built_; }
  LineHandle LineOnRow(uint16_t index) const;
  // The text of the marker at the end of the last text-entry line.
  static constexpr std::string_view kTextEntryMarker = ">>";
  static constexpr uint16_t kMarkerWidth = 2;
  // The record length shown now.
  uint16_t record_length() const { return settings_.record_length; }
  // The screen row (relative to the data area) of the cursor placement,
  // and its column; row 0xFFFF when there is none.
  uint16_t cursor_row() const { return cursor_row_; }
  uint16_t cursor_col() const { return cursor_col_; }

 private:
  struct Row {
    MemHandle prefix = kNullHandle;   // Cvs, capacity 6
    MemHandle special = kNullHandle;  // Cvs, capacity screen columns (at least the ruler's)
    LineHandle line;
  };
  enum class Role : uint8_t {
    kNone,
    kHeading,
    kPrefix,
    kData,
    kHex1,
    kHex2,
    kSeparator,
    kMarker,  // the text-entry marker, on the row of the last entry line
  };
  struct Slot {
    Role role = Role::kNone;
    uint16_t row = 0;  // index into rows_
  };

  bool EnsureStorage();
  void FreeStorage();
  bool ArrangeEditFields();
  void BuildFixedTexts();
  void SetCvs(MemHandle h, std::string_view text);
  uint16_t IndentColumn(LineHandle line);
  uint16_t HomeColumn(LineHandle line);
  // The index among the lines that fit of the first inserted line shown
  // (the line in `*line`), or -1.
  int FirstInputShown(LineHandle* line);
  LineHandle NextShown(LineHandle line) const;
  void PrefixText(LineHandle line, uint16_t kind, std::string* text, uint8_t* cls);
  std::string ExcludedText(LineHandle group);
  std::string BoundsText();
  uint16_t PartTop(uint16_t part) const;
  // The screen column of the text-entry marker: the last columns of the
  // entry line's data field.
  uint16_t MarkerColumn() const;

  LineStore& store_;
  EditView& view_;
  EditScreenData& data_;
  EditScreenSettings settings_;
  EditGeometry geometry_;
  bool laid_out_ = false;
  bool layout_changed_ = true;

  uint16_t subpool_ = 0;
  std::vector<Row> rows_;
  std::vector<Slot> slots_;
  MemHandle top_text_ = kNullHandle;
  MemHandle bottom_text_ = kNullHandle;
  MemHandle ruler_ = kNullHandle;
  MemHandle separator_ = kNullHandle;
  MemHandle bottom_separator_ = kNullHandle;
  MemHandle entry_marker_ = kNullHandle;
  // The row index of the text-entry marker in the screen built last;
  // 0xFFFF when none is shown.
  uint16_t marker_row_ = 0xFFFF;
  uint16_t fields_built_ = 0;
  uint16_t lines_built_ = 0;
  uint16_t cursor_row_ = 0xFFFF;
  uint16_t cursor_col_ = 0;
};

}  // namespace qved
