// The edit screen's geometry, its field layout and building the screen from
// the lines; the input side is in edit_screen_input.cc.
#include "display/edit_screen.hh"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dialog/pan_dynamic.hh"
#include "dialog/var_access.hh"
#include "editor/edit_scroll.hh"
#include "memory/mem_lock.hh"
#include "memory/mem_mgr.hh"
#include "platform/dps.hh"

namespace qved {
namespace {

// Attribute classes written into each field's attribute byte; kClassNoPrefix is or-ed into a class
// whenever the geometry has no prefix area.
constexpr uint8_t kClassData = 1;
constexpr uint8_t kClassNumber = 2;
constexpr uint8_t kClassLabel = 3;
constexpr uint8_t kClassHexOther = 4;
constexpr uint8_t kClassProtected = 5;
constexpr uint8_t kClassGenerated = 7;
constexpr uint8_t kClassTextEntry = 12;
constexpr uint8_t kClassNoPrefix = 0x10;
constexpr uint8_t kClassHexBrowse = 21;

// Six characters hold every prefix text below, such as six digits or ==ERR>; a longer label or
// pending command is cut to this in the prefix field.
constexpr uint16_t kPrefixCapacity = 6;
constexpr uint16_t kSubpoolUsage = 61;

// Points at field `index` of the locked dynamic-area block, at the offset DpsFieldOffset gives;
// callers pass area.first plus the slot number.
DpsField* FieldAt(uint8_t* block, uint16_t index) {
  return reinterpret_cast<DpsField*>(block + DpsFieldOffset(index));
}

// Zero-pads to `width` and keeps only the last `width` digits of a longer number: Digits(42, 5)
// gives "00042", Digits(1234567, 6) gives "234567".
std::string Digits(uint32_t value, int width) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*u", width, value);
  std::string text(buffer);
  if (text.size() > static_cast<size_t>(width)) text = text.substr(text.size() - width);
  return text;
}

}  // namespace

EditScreen::EditScreen(LineStore& store, EditView& view, EditScreenData& data)
    : store_(store), view_(view), data_(data) {}

EditScreen::~EditScreen() {
  FreeStorage();
}

// Destroying the subpool frees every Cvs allocated from it, so the handles are only reset here,
// not freed one by one; marker_row_ 0xFFFF means no row ends in the marker.
void EditScreen::FreeStorage() {
  if (subpool_ != 0) (void)MemDestroySp(subpool_);
  subpool_ = 0;
  rows_.clear();
  slots_.clear();
  top_text_ = bottom_text_ = ruler_ = separator_ = bottom_separator_ = entry_marker_ = kNullHandle;
  marker_row_ = 0xFFFF;
}

// Returns false when nothing that shapes the layout differs from the last call. Otherwise it
// recomputes the geometry, sets layout_changed_ so the next BuildEditScreen rebuilds storage and
// fields, and copies the window values into the view.
bool EditScreen::ComputeEditGeometry(uint16_t area_rows, uint16_t cols,
                                     const EditScreenSettings& settings) {
  // screen_rows counts one row more than the area; BuildEditScreen subtracts it again to find the
  // rows that lie below the area.
  const uint16_t screen_rows = static_cast<uint16_t>(area_rows + 1);
  const uint16_t first_data_row = view_.column_ruler ? 1 : 0;
  const bool same =
      laid_out_ && !view_.layout_changed && geometry_.screen_rows == screen_rows &&
      geometry_.screen_cols == cols && settings_.hex == settings.hex &&
      settings_.seq == settings.seq && settings_.kind == settings.kind &&
      settings_.record_length == settings.record_length && settings_.ebcdic == settings.ebcdic &&
      settings_.translation == settings.translation && geometry_.first_data_row == first_data_row;
  // Stored before the early return, so settings_ always holds the last settings passed in.
  settings_ = settings;
  if (same) return false;
  view_.layout_changed = false;
  laid_out_ = true;
  layout_changed_ = true;

  EditGeometry& g = geometry_;
  g.screen_rows = screen_rows;
  g.screen_cols = cols;
  // Three screen rows are not data rows, and a screen too short still gets one: 25 area rows give
  // 26 screen rows and 23 data rows.
  g.data_rows = screen_rows > 3 ? static_cast<uint16_t>(screen_rows - 3) : 1;
  // The prefix area exists only outside browse with seq on. Then the window is the screen less 8
  // columns, so an 80-column screen gives a 72-column window and a 73-column special width.
  g.prefix = settings.kind != SessionKind::kBrowse && settings.seq;
  g.prefix_width = g.prefix ? 7 : 0;
  g.data_column = g.prefix ? 8 : 0;
  g.window_width = static_cast<uint16_t>(g.prefix ? (cols > 8 ? cols - 8 : 1) : cols);
  g.special_width = static_cast<uint16_t>(g.prefix ? g.window_width + 1 : g.window_width);
  // A record length of 0 counts as 1. Record length 255 in a 72-column window shows 72 columns and
  // lets the left column go up to 183.
  const uint16_t lrecl = std::max<uint16_t>(settings.record_length, 1);
  g.shown_width = std::min(lrecl, g.window_width);
  g.data_field_width = static_cast<uint16_t>(g.shown_width + (g.prefix ? 1 : 0));
  g.max_left_column = lrecl > g.window_width ? lrecl - g.window_width : 0;
  g.rows_per_line = settings.hex ? 4 : 1;
  g.first_data_row = first_data_row;
  const uint16_t usable =
      g.data_rows > first_data_row ? static_cast<uint16_t>(g.data_rows - first_data_row) : 0;
  // In hex each line takes four rows (text, two hex rows, separator), so the usable rows are
  // halved twice after rounding up: 22 usable rows give 5 lines.
  g.lines_shown = settings.hex ? static_cast<uint16_t>((usable + 1) / 2 / 2) : usable;
  if (g.lines_shown == 0) g.lines_shown = 1;
  // An upper bound on fields per line: prefix and data, plus two hex rows and a separator in hex.
  // Example without hex: 23 data rows with the ruler give 22 lines and a capacity of max(47, 45) +
  // 1 = 48.
  const uint16_t per_line = settings.hex ? 5 : 2;
  // One field more for the text-entry marker.
  g.field_capacity = static_cast<uint16_t>(
      std::max<uint16_t>(static_cast<uint16_t>(2 * g.data_rows + 1),
                         static_cast<uint16_t>(g.lines_shown * per_line + 1)) +
      1);
  // A wider window or shorter record can lower the maximum, so the left column is clamped, and the
  // view takes the new window sizes that its scrolling uses.
  if (view_.left_column > g.max_left_column) view_.left_column = g.max_left_column;
  view_.lines_shown = g.lines_shown;
  view_.window_width = g.window_width;
  view_.max_left_column = g.max_left_column;
  return true;
}

// Copies text into the Cvs behind a handle after marking it modified; a handle that cannot be
// locked is skipped without notice.
void EditScreen::SetCvs(MemHandle h, std::string_view text) {
  MemLocked<Cvs> cvs(h);
  if (!cvs) return;
  cvs.modified();
  CvsCopyView(cvs.get(), text);
}

// Drops the old subpool and allocates, for the current geometry, each row's prefix and special
// strings and the shared texts. Returns false on the first failed allocation; what was already
// allocated stays in the subpool until the next FreeStorage.
bool EditScreen::EnsureStorage() {
  FreeStorage();
  subpool_ = MemCreateSp(16384, 65536, 0, kSubpoolUsage);
  if (subpool_ == 0) return false;
  const EditGeometry& g = geometry_;
  // Wide enough for a whole screen row or for the window plus one, whichever is larger.
  const uint16_t special_capacity =
      std::max<uint16_t>(g.screen_cols, static_cast<uint16_t>(g.window_width + 1));
  rows_.resize(g.lines_shown);
  for (Row& row : rows_) {
    row.prefix = MemAllocCvs(subpool_, kPrefixCapacity);
    row.special = MemAllocCvs(subpool_, special_capacity);
    if (row.prefix == kNullHandle || row.special == kNullHandle) return false;
  }
  // The ruler grows in groups of ten until it reaches the record length, so it can run up to nine
  // characters past it; the extra 10 cover that.
  const uint32_t ruler_capacity = std::max<uint32_t>(settings_.record_length, g.window_width) + 10;
  top_text_ = MemAllocCvs(subpool_, g.window_width);
  bottom_text_ = MemAllocCvs(subpool_, g.window_width);
  ruler_ = MemAllocCvs(subpool_, ruler_capacity);
  separator_ = MemAllocCvs(subpool_, g.screen_cols);
  bottom_separator_ = MemAllocCvs(subpool_, g.screen_cols);
  entry_marker_ = MemAllocCvs(subpool_, kMarkerWidth);
  return top_text_ != kNullHandle && bottom_text_ != kNullHandle && ruler_ != kNullHandle &&
         separator_ != kNullHandle && bottom_separator_ != kNullHandle &&
         entry_marker_ != kNullHandle;
}

void EditScreen::BuildFixedTexts() {
  const uint16_t w = geometry_.window_width;
  // Centres the words in a window-wide row of asterisks and cuts them when the window is narrower:
  // in a 72-column window the 13 characters of " TOP OF DATA " start at column 29.
  auto marker = [&](std::string_view words) {
    std::string text(w, '*');
    const size_t at = w > words.size() ? (w - words.size()) / 2 : 0;
    text.replace(at, std::min(words.size(), text.size() - at), words.substr(0, text.size() - at));
    return text;
  };
  SetCvs(top_text_, marker(" TOP OF DATA "));
  SetCvs(bottom_text_, marker(" BOTTOM OF DATA "));
  std::string ruler;
  // One group of ten columns per loop, each ending in its group number mod 10, so column 100 shows
  // 0.
  for (uint32_t group = 1; ruler.size() < settings_.record_length; ++group)
    ruler += "----+----" + std::to_string(group % 10);
  SetCvs(ruler_, ruler);
  SetCvs(separator_, std::string(geometry_.screen_cols, '-'));
  // The separator after the bottom-of-data line is all blanks, unlike the dashed one used after
  // other lines.
  SetCvs(bottom_separator_, std::string(geometry_.screen_cols, ' '));
  SetCvs(entry_marker_, kTextEntryMarker);
}

// Gives each field slot a role and a line index in screen order: the heading when the ruler row is
// on, then per line prefix, data and in hex two hex rows and a separator, then the marker. Slots
// left over stay kNone, and BuildEditScreen clears those fields.
bool EditScreen::ArrangeEditFields() {
  const EditGeometry& g = geometry_;
  slots_.assign(g.field_capacity, Slot{});
  uint16_t n = 0;
  if (g.first_data_row == 1) slots_[n++] = {Role::kHeading, 0};
  for (uint16_t i = 0; i < g.lines_shown && n < slots_.size(); ++i) {
    if (g.prefix) slots_[n++] = {Role::kPrefix, i};
    slots_[n++] = {Role::kData, i};
    if (settings_.hex) {
      slots_[n++] = {Role::kHex1, i};
      slots_[n++] = {Role::kHex2, i};
      slots_[n++] = {Role::kSeparator, i};
    }
  }
  if (n < slots_.size()) slots_[n++] = {Role::kMarker, 0};
  BuildFixedTexts();
  return true;
}

// Places the marker so that it ends at the right edge of the special-width field: prefix width 7
// and special width 73 put it at 80 minus kMarkerWidth. A field no wider than the marker uses
// kMarkerWidth + 1 instead.
uint16_t EditScreen::MarkerColumn() const {
  const EditGeometry& g = geometry_;
  const uint16_t width = g.special_width > kMarkerWidth ? g.special_width : kMarkerWidth + 1;
  return static_cast<uint16_t>(g.prefix_width + width - kMarkerWidth);
}

LineHandle EditScreen::NextShown(LineHandle line) const {
  return store_.NextLine(line, kMaskDisplayable);
}

// Rows past the lines actually built have no line, so rows below the bottom of data give a null
// handle.
LineHandle EditScreen::LineOnRow(uint16_t index) const {
  return index < rows_.size() && index < lines_built_ ? rows_[index].line : LineHandle();
}

// Precedence is a label, then a pending line command, then the line kind. Only an unmarked data
// line gets the number class, a text-entry line gets its own class, and every other prefix keeps
// the label class.
void EditScreen::PrefixText(LineHandle line, uint16_t kind, std::string* text, uint8_t* cls) {
  *cls = kClassLabel;
  if ((kind & MARK_LABEL) && data_.LabelOf(line, text)) return;
  if ((kind & MARK_PENDING) && data_.PendingCommand(line, text)) return;
  if (kind & LINE_DATA) {
    if (kind & MARK_ERROR) {
      *text = "==ERR>";
    } else if (kind & MARK_CHANGED) {
      *text = "==CHG>";
    } else {
      *text = Digits(store_.Number(line), 6);
      *cls = kClassNumber;
    }
  } else if (kind & (LINE_TOP | LINE_BOTTOM)) {
    *text = "******";
  } else if (kind & LINE_INPUT) {
    *text = "''''''";
  } else if (kind & LINE_GROUP) {
    *text = "- - - ";
  } else if (kind & LINE_TEXTENTRY) {
    // A text-entry line shows an empty prefix.
    text->clear();
    *cls = kClassTextEntry;
  } else if (kind & LINE_SPECIAL) {
    // Indexed by the special line's subtype; subtypes 1 to 4 share =PROF>, and any subtype past
    // the end of the table shows the first entry.
    static constexpr std::string_view kLabels[] = {"??????", "=PROF>", "=PROF>", "=PROF>",
                                                   "=PROF>", "=TABS>", "=MASK>", "=BNDS>",
                                                   "=COLS>", "======", "==MSG>", "=NOTE="};
    const uint16_t subtype = store_.Subtype(line);
    *text = std::string(subtype < std::size(kLabels) ? kLabels[subtype] : kLabels[0]);
  } else {
    *text = "??????";
  }
}

// Fills the window with a repeating dash pattern and right-aligns the count of hidden lines, which
// is the group's last line number minus the group line's own number (0 when there is no last
// line). A message wider than the window is left off.
std::string EditScreen::ExcludedText(LineHandle group) {
  const uint16_t w = geometry_.window_width;
  std::string text;
  while (text.size() < w) text += "-  ";
  const LineHandle last = store_.GroupLast(group);
  const uint32_t hidden = last ? store_.Number(last) - store_.Number(group) : 0;
  const std::string message = " " + std::to_string(hidden) + " LINE(S) NOT DISPLAYED ";
  text.resize(w);
  if (message.size() <= w) text.replace(w - message.size(), message.size(), message);
  return text;
}

// Returns a string as long as the right bound, with '<' at the left bound and '>' at the right
// one; equal bounds get a single other character instead. Bounds 1 and 72 give '<', 70 blanks and
// '>'.
std::string EditScreen::BoundsText() {
  uint32_t left = 1, right = settings_.record_length;
  data_.Bounds(&left, &right);
  std::string text(std::max<uint32_t>(right, 1), ' ');
  if (left == right && left >= 1) {
    text[left - 1] = '\x04';
  } else {
    if (left >= 1 && left <= text.size()) text[left - 1] = '<';
    if (right >= 1 && right <= text.size()) text[right - 1] = '>';
  }
  return text;
}

// Gives the window column of the first non-blank character of this line, failing that of the
// previous displayable line, then the next one. A line counts only when it is data and that
// character lies inside the window. Text after four blanks gives 4 at left column 0, but with left
// column 10 the next candidate decides, and 0 is the last resort.
uint16_t EditScreen::IndentColumn(LineHandle line) {
  const uint32_t left = view_.left_column;
  const uint16_t w = geometry_.window_width;
  auto of = [&](LineHandle h, uint16_t* column) {
    if (!h || !(store_.Kind(h) & LINE_DATA)) return false;
    const LineText text = store_.Text(h);
    const std::string_view view = text.view();
    const size_t at = view.find_first_not_of(' ');
    if (at == std::string_view::npos || at < left || at >= left + w) return false;
    *column = static_cast<uint16_t>(at - left);
    return true;
  };
  uint16_t column = 0;
  if (of(line, &column)) return column;
  if (of(store_.PrevLine(line, kMaskDisplayable), &column)) return column;
  if (of(store_.NextLine(line, kMaskDisplayable), &column)) return column;
  return 0;
}

// With a prefix area, home is column 1 in the prefix field; without one it is the data column plus
// the indent.
uint16_t EditScreen::HomeColumn(LineHandle line) {
  if (geometry_.prefix) return 1;
  return static_cast<uint16_t>(geometry_.data_column + IndentColumn(line));
}

// Walks the shown lines from the top, stopping at bottom of data, and returns the row index of the
// first inserted line (setting `line`), or -1.
int EditScreen::FirstInputShown(LineHandle* line) {
  LineHandle h = view_.top;
  for (int i = 0; i < geometry_.lines_shown && h; ++i) {
    const uint16_t kind = store_.Kind(h);
    if (kind & LINE_INPUT) {
      *line = h;
      return i;
    }
    if (kind & LINE_BOTTOM) break;
    h = NextShown(h);
  }
  return -1;
}

// Turns the view's cursor request and last cursor into cursor_row_ and cursor_col_ for
// ShowEditCursor, moving the top line or left column where needed. The request is consumed so it
// acts once. Any path that returns early leaves cursor_row_ at 0xFFFF, which ShowEditCursor skips.
void EditScreen::PlaceEditCursor(bool after_enter) {
  const EditGeometry& g = geometry_;
  // A record that a cleanup pass gave back has no kind any more.
  if (view_.top && !(store_.Kind(view_.top) & kLineKindMask)) view_.top = LineHandle();
  if (view_.cursor_line && !(store_.Kind(view_.cursor_line) & kLineKindMask))
    view_.cursor_line = LineHandle();
  view_.top = NearestDisplayable(store_, view_.top);
  if (view_.cursor_line && !(store_.Kind(view_.cursor_line) & kMaskDisplayable))
    view_.cursor_line = NearestDisplayable(store_, view_.cursor_line);
  // Outside hex a line has only one row, so the row offset is reset.
  if (!settings_.hex) view_.cursor_row_offset = 0;
  cursor_row_ = 0xFFFF;

  const CursorRequest request = view_.request;
  view_.request = CursorRequest::kNone;
  LineHandle line = view_.cursor_line;
  if (!line) return;

  // Where the cursor line is among the lines that fit.
  auto index_of = [&](LineHandle target) -> int {
    LineHandle h = view_.top;
    for (int i = 0; i < g.lines_shown && h; ++i) {
      if (h == target) return i;
      if (store_.Kind(h) & LINE_BOTTOM) break;
      h = NextShown(h);
    }
    return -1;
  };
  // Returns the target's row index. A target just below the last row scrolls the screen by one
  // line and lands on the last row; any other target not shown gives -1. With 22 lines the loop
  // steps 21 times to reach the last row's line.
  auto scroll_to = [&](LineHandle target) {
    int index = index_of(target);
    if (index < 0) {
      // Just below the last line: the screen moves by one line.
      LineHandle h = view_.top;
      for (int i = 0; i + 1 < g.lines_shown && h; ++i) h = NextShown(h);
      if (h && NextShown(h) == target) {
        view_.top = NextShown(view_.top);
        index = g.lines_shown - 1;
      }
    }
    return index;
  };

  uint16_t column = 0;
  int index = -1;
  switch (request) {
    // A target not shown becomes the top line. Column 0 means home; otherwise the 1-based record
    // column is brought into the window. Column 100 with left 0 and a 72-column window sets the
    // left column to 99, capped at the maximum, and the cursor lands on the data column.
    case CursorRequest::kPlace: {
      index = index_of(line);
      if (index < 0) {
        view_.top = line;
        index = 0;
      }
      const uint32_t record_column = view_.cursor_column.value();
      if (record_column == 0) {
        column = HomeColumn(line);
      } else {
        const uint32_t at = record_column - 1;
        if (at < view_.left_column || at >= view_.left_column + g.window_width) {
          view_.left_column = std::min<uint32_t>(at, g.max_left_column);
        }
        column = static_cast<uint16_t>(g.data_column + (at - view_.left_column));
      }
      break;
    }
    case CursorRequest::kHome:
      index = scroll_to(line);
      column = HomeColumn(line);
      break;
    // Moves to the next displayable line; an inserted line gets its indent and any other line its
    // home column. With no next line there is no position.
    case CursorRequest::kAdvance: {
      const LineHandle next = NextShown(line);
      if (!next) return;
      view_.cursor_line = line = next;
      index = scroll_to(line);
      column = (store_.Kind(line) & LINE_INPUT)
                   ? static_cast<uint16_t>(g.data_column + IndentColumn(line))
                   : HomeColumn(line);
      break;
    }
    case CursorRequest::kNone: {
      // An inserted line on the screen takes the cursor: typing goes on
      // where the new text is wanted (I, TS, or the line that Enter added
      // after a typed one).
      if (LineHandle input; (index = FirstInputShown(&input)) >= 0) {
        view_.cursor_line = input;
        view_.cursor_row_offset = 0;
        column = static_cast<uint16_t>(g.data_column + IndentColumn(input));
        break;
      }
      // In hex, Enter first steps through the line's text and two hex rows (offset 0 to 2). Then
      // it moves to the next line in the same screen column, or to the indent when that line is an
      // inserted one.
      if (after_enter && view_.cursor_class == kCursorData) {
        column = static_cast<uint16_t>(g.data_column +
                                       (view_.cursor_column.value() - 1 - view_.left_column));
        if (settings_.hex && view_.cursor_row_offset < 2) {
          ++view_.cursor_row_offset;
          index = index_of(line);
          break;
        }
        const LineHandle next = NextShown(line);
        if (!next) return;
        view_.cursor_line = line = next;
        view_.cursor_row_offset = 0;
        if (store_.Kind(line) & LINE_INPUT)
          column = static_cast<uint16_t>(g.data_column + IndentColumn(line));
        index = scroll_to(line);
        break;
      }
      // A cursor in the prefix area stays on its line: column 1 for the prefix itself, column 7
      // just after it.
      if (view_.cursor_class == kCursorPrefix || view_.cursor_class == kCursorAfterPrefix) {
        view_.cursor_row_offset = 0;
        column = view_.cursor_class == kCursorPrefix ? 1 : 7;
        index = index_of(line);
        break;
      }
      if (view_.cursor_class == kCursorData && view_.cursor_column.value() > 0) {
        // A command ran: the cursor stays on its line and column when they
        // are still shown.
        const uint32_t at = view_.cursor_column.value() - 1;
        index = index_of(line);
        if (at < view_.left_column || at >= view_.left_column + g.window_width) return;
        column = static_cast<uint16_t>(g.data_column + (at - view_.left_column));
        break;
      }
      return;
    }
  }
  // Example: row index 3 in hex with offset 2 and the ruler on gives cursor row 3 * 4 + 2 + 1 =
  // 15.
  if (index < 0) return;
  cursor_row_ =
      static_cast<uint16_t>(index * g.rows_per_line + view_.cursor_row_offset + g.first_data_row);
  cursor_col_ = column;
}

// Fills the panel's dynamic fields from the lines. After a layout change it first rebuilds
// storage, reserves the fields and arranges the slots. Returns false when storage, the reservation
// or the area query fails, or when the area has fewer fields than slots.
bool EditScreen::BuildEditScreen(PanHandle panel) {
  const EditGeometry& g = geometry_;
  if (layout_changed_) {
    if (!EnsureStorage()) return false;
    if (PanReserveDynamic(panel, g.field_capacity) != 1) return false;
    ArrangeEditFields();
    layout_changed_ = false;
  }
  PanDynamicArea area;
  if (PanQueryDynamic(panel, &area) != 1 || area.count < slots_.size()) return false;
  MemLocked<uint8_t> block(area.block);
  if (!block) return false;
  block.modified();

  const bool browse = settings_.kind == SessionKind::kBrowse;
  const uint8_t no_prefix = g.prefix ? 0 : kClassNoPrefix;
  uint8_t hex_high = kDpsTypeHexHigh, hex_low = kDpsTypeHexLow;
  // EBCDIC picks the EBCDIC hex display types, each one higher when translation is on.
  if (settings_.ebcdic) {
    hex_high = settings_.translation ? kDpsTypeEbcdicHigh + 1 : kDpsTypeEbcdicHigh;
    hex_low = settings_.translation ? kDpsTypeEbcdicLow + 1 : kDpsTypeEbcdicLow;
  }

  // The lines from the top; none after the bottom of data.
  LineHandle line = NearestDisplayable(store_, view_.top);
  view_.top = line;
  lines_built_ = 0;
  for (uint16_t i = 0; i < rows_.size(); ++i) {
    rows_[i].line = line;
    if (line) {
      ++lines_built_;
      // No line is taken after bottom of data, so lines_built_ counts only the filled rows and the
      // rows below stay empty.
      line = (store_.Kind(line) & LINE_BOTTOM) ? LineHandle() : NextShown(line);
    }
  }
  // The last text-entry line, when it is shown, ends in the marker.
  marker_row_ = 0xFFFF;
  // Browse never shows the text-entry marker.
  if (!browse) {
    const LineHandle last = data_.TextEntryLast();
    for (uint16_t i = 0; last && i < lines_built_ && i < rows_.size(); ++i)
      if (rows_[i].line == last) {
        marker_row_ = i;
        break;
      }
  }
  const uint16_t marker_column = MarkerColumn();

  for (uint16_t n = 0; n < slots_.size(); ++n) {
    DpsField* f = FieldAt(block.get(), static_cast<uint16_t>(area.first + n));
    const Slot slot = slots_[n];
    *f = DpsField{};
    if (slot.role == Role::kNone) continue;
    const uint16_t screen_row =
        static_cast<uint16_t>(kPanelRows + g.first_data_row + slot.row * g.rows_per_line);
    if (slot.role == Role::kMarker) {
      if (marker_row_ == 0xFFFF) continue;
      f->row = static_cast<uint16_t>(kPanelRows + g.first_data_row + marker_row_ * g.rows_per_line);
      f->column = marker_column;
      f->width = kMarkerWidth;
      f->attribute = static_cast<uint8_t>(kClassGenerated | no_prefix);
      f->value = entry_marker_;
      f->max_length = kMarkerWidth;
      f->flags = kDpsFieldDisplay;
      continue;
    }
    if (slot.role == Role::kHeading) {
      f->row = kPanelRows;
      f->column = g.prefix_width;
      f->width = g.special_width;
      f->attribute = static_cast<uint8_t>(kClassGenerated | no_prefix);
      f->value = ruler_;
      // The ruler scrolls with the data, by the same left column.
      f->scroll_offset = static_cast<uint16_t>(view_.left_column);
      f->max_length = settings_.record_length;
      f->flags = kDpsFieldDisplay;
      continue;
    }
    Row& row = rows_[slot.row];
    if (!row.line) continue;
    const LineHandle ln = row.line;
    const uint16_t kind = store_.Kind(ln);
    const bool data_like = kind & (LINE_DATA | LINE_INPUT);
    f->flags = kDpsFieldDisplay;
    switch (slot.role) {
      case Role::kPrefix: {
        std::string text;
        uint8_t cls = kClassLabel;
        PrefixText(ln, kind, &text, &cls);
        if (text.size() > kPrefixCapacity) text.resize(kPrefixCapacity);
        SetCvs(row.prefix, text);
        f->row = screen_row;
        f->column = 0;
        f->width = 7;
        f->attribute = cls;
        f->value = row.prefix;
        f->max_length = kPrefixCapacity;
        break;
      }
      case Role::kData: {
        f->row = screen_row;
        f->column = g.prefix_width;
        f->width = g.data_field_width;
        f->max_length = settings_.record_length;
        f->scroll_offset = static_cast<uint16_t>(view_.left_column);
        // Browse protects the text of data and inserted lines; top and bottom of data are always
        // protected.
        uint8_t cls = browse ? kClassProtected : kClassData;
        if (data_like) {
          f->value = store_.ShownText(ln).raw();
        } else if (kind & (LINE_TOP | LINE_BOTTOM)) {
          f->value = (kind & LINE_TOP) ? top_text_ : bottom_text_;
          f->width = g.special_width;
          f->scroll_offset = 0;
          cls = kClassProtected;
        } else if (kind & LINE_TEXTENTRY) {
          f->value = store_.ShownText(ln).raw();
          // The marker takes the last columns of the last entry line.
          f->width = slot.row == marker_row_ ? static_cast<uint16_t>(marker_column - f->column)
                                             : g.special_width;
          cls = kClassData;
        } else if (kind & LINE_GROUP) {
          SetCvs(row.special, ExcludedText(ln));
          f->value = row.special;
          f->width = g.special_width;
          f->scroll_offset = 0;
          cls = kClassGenerated;
        } else if (kind & LINE_SPECIAL) {
          const uint16_t subtype = store_.Subtype(ln);
          // Profile text is padded with dots to the special string's capacity. The lock is
          // released before SetCvs, which locks the same handle again.
          if (subtype >= 1 && subtype <= 4) {
            std::string text = data_.ProfileLine(subtype);
            MemLocked<Cvs> special(row.special);
            if (special) text.resize(special->capacity, '.');
            special.release();
            SetCvs(row.special, text);
            f->value = row.special;
            f->width = g.special_width;
            f->scroll_offset = 0;
            cls = kClassGenerated;
          } else if (subtype >= 5 && subtype <= 7) {
            // Subtype 7 is rebuilt from the current bounds each time and written back to the
            // session line only when its text differs.
            if (subtype == 7) {
              const std::string bounds = BoundsText();
              if (store_.Text(ln).view() != bounds)
                (void)store_.SetSessionLine(SpecialLine::kBounds, bounds);
            }
            f->value = store_.ShownText(ln).raw();
            cls = browse ? kClassGenerated : kClassLabel;
          } else if (subtype == 8) {
            // An empty line of this subtype shows the shared ruler text instead.
            f->value = store_.Text(ln).length() > 0 ? store_.ShownText(ln).raw() : ruler_;
            cls = kClassGenerated;
          } else {
            f->value = store_.ShownText(ln).raw();
            // Subtypes 10 and above span the special width; 11 is protected and the rest are
            // generated.
            cls = subtype == 11 ? kClassProtected : kClassGenerated;
            if (subtype >= 10) f->width = g.special_width;
          }
        }
        f->attribute = static_cast<uint8_t>(cls | no_prefix);
        // In hex, the data field and its two hex rows carry the same group number, slot.row + 1.
        if (settings_.hex) {
          f->display_type = 1;
          f->group = static_cast<uint16_t>(slot.row + 1);
        }
        break;
      }
      case Role::kHex1:
      case Role::kHex2: {
        f->row = static_cast<uint16_t>(screen_row + (slot.role == Role::kHex1 ? 1 : 2));
        f->column = g.prefix_width;
        // Data lines keep the data field width in their hex rows; other kinds use the special
        // width.
        f->width = (kind & LINE_DATA) ? g.data_field_width : g.special_width;
        f->display_type = slot.role == Role::kHex1 ? hex_high : hex_low;
        f->group = static_cast<uint16_t>(slot.row + 1);
        f->scroll_offset = static_cast<uint16_t>(data_like ? view_.left_column : 0);
        f->max_length = settings_.record_length;
        uint8_t cls = data_like ? kClassData : kClassHexOther;
        // Browse overrides every hex row class, whatever the line kind.
        if (browse)
          cls = kClassHexBrowse;
        else
          cls = static_cast<uint8_t>(cls | no_prefix);
        f->attribute = cls;
        break;
      }
      case Role::kSeparator:
        f->row = static_cast<uint16_t>(screen_row + 3);
        f->column = 0;
        f->width = g.screen_cols;
        f->attribute = static_cast<uint8_t>(
            browse ? kClassHexBrowse : (g.prefix ? kClassGenerated : kClassGenerated | 0x10));
        f->value = (kind & LINE_BOTTOM) ? bottom_separator_ : separator_;
        f->max_length = g.screen_cols;
        break;
      default:
        break;
    }
  }
  // An area too low for any data row (a split at the command line) still
  // shows the rows it has: fields below it stay off the display.
  const uint16_t area_rows = static_cast<uint16_t>(g.screen_rows - 1);
  for (uint16_t n = 0; n < slots_.size(); ++n) {
    DpsField* f = FieldAt(block.get(), static_cast<uint16_t>(area.first + n));
    // Any field whose row is at or past screen_rows - 1 loses the display flag.
    if (f->row >= area_rows) f->flags = 0;
  }
  // fields_built_ records how many fields this pass wrote, one per slot.
  fields_built_ = static_cast<uint16_t>(slots_.size());
  return true;
}

// A failed cursor set clears the view's cursor line, so the next PlaceEditCursor places no cursor
// until one is set again.
void EditScreen::ShowEditCursor(uint16_t part) {
  if (cursor_row_ == 0xFFFF) return;
  if (DpsSetCsrPos(part, static_cast<uint16_t>(kPanelRows + cursor_row_), cursor_col_, 0) != DPS_OK)
    view_.cursor_line = LineHandle();
}

// Collects the window columns whose record column in the tabs line holds '*' and hands them to the
// display as tab stops over the data rows. With tabs off, in browse or with no '*', the array is
// cleared with null. A '*' at index 9 with left 0 and data column 8 gives a stop at 17.
void EditScreen::ShowTabStops(uint16_t part, bool tabs_on) {
  const EditGeometry& g = geometry_;
  std::vector<uint16_t> columns;
  if (tabs_on && settings_.kind != SessionKind::kBrowse) {
    const LineText tabs(store_.list().tabs_line);
    const std::string_view text = tabs.view();
    for (uint16_t w = 0; w < g.shown_width; ++w) {
      const uint64_t at = view_.left_column + w;
      if (at < text.size() && text[at] == '*')
        columns.push_back(static_cast<uint16_t>(g.data_column + w));
    }
  }
  DpsTabArray array;
  array.first_row = static_cast<uint16_t>(kPanelRows + g.first_data_row);
  array.end_row = static_cast<uint16_t>(array.first_row + g.lines_shown * g.rows_per_line);
  array.count = static_cast<uint16_t>(columns.size());
  array.columns = columns.data();
  (void)DpsSetTabArray(part, columns.empty() ? nullptr : &array);
}

// Sets a cursor box inset vertical - 1 lines and horizontal - 1 columns from each side of the data
// window, each clamped to half the window. Zero for both, or an inset that leaves nothing, clears
// it. With 22 lines, not hex, 3 and 5 in a 72-column window, the box is 18 rows high and 64
// columns wide.
void EditScreen::ShowCursorBounds(uint16_t part, uint16_t vertical, uint16_t horizontal) {
  const EditGeometry& g = geometry_;
  if (vertical == 0 && horizontal == 0) {
    (void)DpsSetBounds(part, 0, 0, 0, 0);
    return;
  }
  const uint16_t v = std::min<uint16_t>(vertical, static_cast<uint16_t>((g.lines_shown + 1) / 2));
  const uint16_t h =
      std::min<uint16_t>(horizontal, static_cast<uint16_t>((g.window_width + 1) / 2));
  const uint16_t v_rows = static_cast<uint16_t>((v > 0 ? v - 1 : 0) * g.rows_per_line);
  const uint16_t h_cols = static_cast<uint16_t>(h > 0 ? h - 1 : 0);
  const uint16_t data_rows = static_cast<uint16_t>(g.lines_shown * g.rows_per_line);
  if (data_rows <= 2 * v_rows || g.window_width <= 2 * h_cols) {
    (void)DpsSetBounds(part, 0, 0, 0, 0);
    return;
  }
  (void)DpsSetBounds(part, static_cast<uint16_t>(kPanelRows + g.first_data_row + v_rows),
                     static_cast<uint16_t>(data_rows - 2 * v_rows),
                     static_cast<uint16_t>(g.data_column + h_cols),
                     static_cast<uint16_t>(g.window_width - 2 * h_cols));
}

// Directions 1 to 4 move up, down, left and right by one line or column; false when already at
// that edge, so the caller knows nothing moved.
bool EditScreen::ScrollOne(uint16_t direction) {
  switch (direction) {
    case 1: {
      const LineHandle previous =
          view_.top ? store_.PrevLine(view_.top, kMaskDisplayable) : LineHandle();
      if (!previous) return false;
      view_.top = previous;
      return true;
    }
    case 2: {
      // Down only when every row holds a line and the last one is not bottom of data, so the
      // bottom of data never rises above the last row.
      if (lines_built_ < rows_.size() || !view_.top) return false;
      const LineHandle last = LineOnRow(static_cast<uint16_t>(lines_built_ - 1));
      if (!last || (store_.Kind(last) & LINE_BOTTOM)) return false;
      const LineHandle next = NextShown(view_.top);
      if (!next) return false;
      view_.top = next;
      return true;
    }
    case 3:
      if (view_.left_column == 0) return false;
      --view_.left_column;
      return true;
    case 4:
      if (view_.left_column >= geometry_.max_left_column) return false;
      ++view_.left_column;
      return true;
    default:
      return false;
  }
}

// ZCL and ZCR are the 1-based first and last record columns shown, in five digits (00001 and 00072
// for left 0 and width 72); ZLINE is the top line's number in six digits, or 0 with no top line.
void EditScreen::StoreEditTitleVars(std::string_view scroll_amount) {
  (void)VarPut("ZSCR", scroll_amount.empty() ? std::string_view("CSR") : scroll_amount);
  (void)VarPut("ZCL", Digits(view_.left_column + 1, 5));
  (void)VarPut("ZCR", Digits(view_.left_column + geometry_.shown_width, 5));
  const LineHandle top = view_.top;
  (void)VarPut("ZLINE", Digits(top ? store_.Number(top) : 0, 6));
}

}  // namespace qved
