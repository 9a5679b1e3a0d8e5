// The input side of the edit screen: where the cursor was after an
// interaction, and what was typed into the data area, taken into the lines
// through the line store's operations.
#include <cctype>
#include <string>

#include "dialog/msg_show.hh"
#include "dialog/pan_dynamic.hh"
#include "display/edit_screen.hh"
#include "editor/edit_scroll.hh"
#include "memory/mem_lock.hh"
#include "platform/dps.hh"
#include "platform/dps_part_top.hh"

namespace qved {
namespace {

// Removes trailing spaces only, so leading blanks stay. A text that is empty or all spaces gives
// "" because find_last_not_of returns npos and the erase starts at 0. For example, "AB  " gives
// "AB".
std::string StripRight(std::string text) {
  const size_t last = text.find_last_not_of(' ');
  text.erase(last == std::string::npos ? 0 : last + 1);
  return text;
}

// Copies the text behind a handle. When the lock yields nothing, the result is an empty string
// instead of a failure.
std::string TextOf(MemHandle h) {
  MemLocked<Cvs> cvs(h);
  return cvs ? std::string(cvs->view()) : std::string();
}

}  // namespace

uint16_t EditScreen::PartTop(uint16_t part) const {
  return DpsPartTop(part);
}

// Sorts the cursor into one class for the edit screen. The class and column are reset first, so
// every early return leaves kCursorOutside or kCursorBelow with column 0. cursor_line and
// cursor_row_offset are written only once a real line is found, so on an early return they keep
// their earlier values.
void EditScreen::ReadEditCursor(uint16_t part, PanHandle panel) {
  (void)panel;
  const EditGeometry& g = geometry_;
  view_.cursor_class = kCursorOutside;
  view_.cursor_column = Column(0);
  DpsCursor cursor{};
  // A failed cursor query, or a cursor in another part, leaves the class as outside.
  if (DpsGetCsrPos(&cursor) != DPS_OK || cursor.part != part) return;
  const uint16_t top = PartTop(part);
  // Rows above the data area are outside: the panel's own rows plus the header rows before the
  // first data row.
  if (cursor.row < top + kPanelRows + g.first_data_row) return;
  // Each line takes rows_per_line screen rows. With rows_per_line 4, data row 9 gives index 2 and
  // offset 1.
  const uint16_t data_row = static_cast<uint16_t>(cursor.row - top - kPanelRows - g.first_data_row);
  const uint16_t index = static_cast<uint16_t>(data_row / g.rows_per_line);
  const uint16_t offset = static_cast<uint16_t>(data_row % g.rows_per_line);
  // Past the lines built for this screen, or on a slot with no line, the cursor counts as below
  // the data.
  if (index >= lines_built_ || index >= rows_.size() || !rows_[index].line) {
    view_.cursor_class = kCursorBelow;
    return;
  }
  if (settings_.hex && offset == 3) {
    view_.cursor_class = kCursorBelow;  // the separator row belongs to no line
    return;
  }
  view_.cursor_line = rows_[index].line;
  view_.cursor_row_offset = offset;
  const uint16_t col = cursor.column;
  // The order of these tests decides overlaps. The prefix columns win first. The marker span beats
  // the data columns, so a marker drawn over data reads as text-entry end. Column 0 without a
  // prefix counts only outside browse, on a line that is neither data nor input.
  if (g.prefix && col < g.prefix_width) {
    view_.cursor_class = kCursorPrefix;
  } else if (g.prefix && col == g.prefix_width) {
    view_.cursor_class = kCursorAfterPrefix;
  } else if (!g.prefix && col == 0 && settings_.kind != SessionKind::kBrowse &&
             !(store_.Kind(view_.cursor_line) & (LINE_DATA | LINE_INPUT))) {
    view_.cursor_class = kCursorNoPrefixCol0;
  } else if (index == marker_row_ && offset == 0 && col >= MarkerColumn() &&
             col < MarkerColumn() + kMarkerWidth) {
    view_.cursor_class = kCursorTextEntryEnd;
  } else if (offset == 0 && col >= g.data_column && col < g.data_column + g.shown_width) {
    view_.cursor_class = kCursorData;
    // The column is the 1-based file column: left_column plus the distance into the window, plus
    // one. With left_column 10 and the cursor 4 past data_column, it is 15.
    view_.cursor_column = Column(view_.left_column + (col - g.data_column) + 1);
  } else {
    // This covers the other rows of a line (the hex rows) and columns past shown_width.
    view_.cursor_class = kCursorHexOrBeyond;
  }
}

// Builds the "line column" text for the cursor. The result is empty when the part differs, the
// screen is not laid out, the row is above the data, no line is there, or the offset is 3
// (whatever the hex setting).
std::string EditScreen::CursorIndicator(uint16_t part, const DpsCursor& cursor) const {
  const EditGeometry& g = geometry_;
  if (cursor.part != part || !laid_out_) return {};
  const uint16_t first = static_cast<uint16_t>(PartTop(part) + kPanelRows + g.first_data_row);
  if (cursor.row < first) return {};
  const uint16_t data_row = static_cast<uint16_t>(cursor.row - first);
  const uint16_t index = static_cast<uint16_t>(data_row / g.rows_per_line);
  const uint16_t offset = static_cast<uint16_t>(data_row % g.rows_per_line);
  if (index >= lines_built_ || index >= rows_.size() || !rows_[index].line || offset == 3)
    return {};
  const LineHandle line = rows_[index].line;
  const uint16_t kind = store_.Kind(line);
  uint32_t column = 0;
  // A column is given only on data, input and text-entry lines within window_width. A column past
  // the record length shows as 0.
  if ((kind & (LINE_DATA | LINE_INPUT | LINE_TEXTENTRY)) && cursor.column >= g.data_column &&
      cursor.column < g.data_column + g.window_width) {
    column = view_.left_column + (cursor.column - g.data_column) + 1;
    if (column > settings_.record_length) column = 0;
  }
  std::string text;
  if (kind & (LINE_TOP | LINE_BOTTOM))
    text = "0 " + std::to_string(column);
  else if (kind & LINE_DATA)
    text = std::to_string(store_.Number(line)) + " " + std::to_string(column);
  else
    text = std::to_string(store_.Number(line) + 1) + " " + std::to_string(column);
  // Lines that are not top, bottom or data get a leading "~", which takes one place of the width.
  const bool tilde = !(kind & (LINE_TOP | LINE_BOTTOM | LINE_DATA));
  const size_t room = kIndicatorWidth - (tilde ? 1 : 0);
  // Too long a text loses its left end, so the column stays visible. With room 8, "12345 1234"
  // becomes "345 1234". A shorter text is padded with spaces on the left.
  if (text.size() > room) text = text.substr(text.size() - room);
  return (tilde ? "~" : "") + std::string(room - text.size(), ' ') + text;
}

// Works in two passes. The first collects every changed field of the dynamic area and rolls the
// field back. The second applies the collected texts through the store, so the display never holds
// its own copy of a line.
void EditScreen::ApplyEditInput(uint16_t part, PanHandle panel, bool enter) {
  PanDynamicArea area;
  // With no dynamic area, or an empty one, there is nothing to read.
  if (PanQueryDynamic(panel, &area) != 1 || area.count == 0) return;
  const uint16_t first = area.first;
  // end is also capped by the slot count, so index - first always stays inside slots_.
  const uint16_t end =
      static_cast<uint16_t>(std::min<size_t>(area.first + slots_.size(), area.first + area.count));
  struct Change {
    Role role;
    uint16_t row;
    std::string text;
  };
  std::vector<Change> changes;
  for (DpsCode rc = DpsFirstMod(part); rc == DPS_OK; rc = DpsNextMod(part)) {
    uint16_t index = 0xFFFF;
    MemHandle pending = kNullHandle;
    {
      // The block is locked only inside this scope, so it is released before TextOf and the
      // rollback. A failed lock stops the scan. A field outside the range goes on to the next
      // modified field without a rollback.
      MemLocked<uint8_t> block(area.block);
      if (!block) break;
      const auto* header = reinterpret_cast<const DpsFieldBlockHeader*>(block.get());
      index = header->current_field;
      if (index < first || index >= end) continue;
      pending = reinterpret_cast<const DpsField*>(block.get() + DpsFieldOffset(index))->pending;
    }
    const Slot slot = slots_[index - first];
    // A modified field with no pending value adds no change, but it is still rolled back.
    if (pending != kNullHandle) changes.push_back({slot.role, slot.row, TextOf(pending)});
    // The field's value is the line's own text: the change is taken below
    // through the store, never committed by the display.
    (void)DpsRollback(part, 0);
  }
  if (changes.empty()) return;

  // In browse, the changes are collected and rolled back, but none is applied.
  const bool browse = settings_.kind == SessionKind::kBrowse;
  for (const Change& change : changes) {
    if (change.row >= rows_.size()) continue;
    const LineHandle line = rows_[change.row].line;
    if (!line || browse) continue;
    const uint16_t kind = store_.Kind(line);
    if (change.role == Role::kPrefix) {
      // The prefix text is trimmed on both sides before it is stored.
      std::string text = StripRight(change.text);
      while (!text.empty() && text.front() == ' ') text.erase(0, 1);
      // The shown text is read before SetCvs overwrites it, so PrefixTyped gets both the raw typed
      // text and what was on the screen before.
      const std::string shown = TextOf(rows_[change.row].prefix);
      SetCvs(rows_[change.row].prefix, text);
      (void)store_.SetMarks(line, 0, MARK_ERROR | MARK_CHANGED);
      data_.PrefixTyped(line, change.text, shown);
      continue;
    }
    if (change.role != Role::kData && change.role != Role::kHex1 && change.role != Role::kHex2)
      continue;
    // The text loses trailing spaces and, with caps set, is upper-cased. A refused ReplaceText
    // skips the line. An input line becomes a data line once it is replaced.
    if (kind & (LINE_DATA | LINE_INPUT | LINE_TEXTENTRY)) {
      std::string text = StripRight(change.text);
      if (settings_.caps)
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      const bool was_input = kind & LINE_INPUT;
      if (!store_.ReplaceText(line, text)) continue;
      if (was_input) (void)store_.ChangeKind(line, LINE_DATA);
      // Enter with the cursor in this input line's data gives a fresh input line after it, unless
      // the next displayable line is already an input line. A failed allocation adds nothing.
      if (was_input && enter && line == view_.cursor_line && view_.cursor_class == kCursorData) {
        const LineHandle next = store_.NextLine(line, kMaskDisplayable);
        if (!next || !(store_.Kind(next) & LINE_INPUT)) {
          const LineHandle fresh = store_.AllocLine(LINE_INPUT);
          if (fresh) (void)store_.InsertAfter(fresh, line);
        }
      }
      continue;
    }
    // Only special lines remain. A subtype other than tabs, mask or bounds is ignored.
    if (!(kind & LINE_SPECIAL)) continue;
    const uint16_t subtype = store_.Subtype(line);
    if (subtype == static_cast<uint16_t>(SpecialLine::kTabs)) {
      // On the tabs line only '*' positions count, and every other character becomes a blank
      // before trailing blanks are cut.
      std::string text = change.text;
      for (char& c : text)
        if (c != '*') c = ' ';
      (void)store_.SetSessionLine(SpecialLine::kTabs, StripRight(text));
    } else if (subtype == static_cast<uint16_t>(SpecialLine::kMask)) {
      (void)store_.SetSessionLine(SpecialLine::kMask, StripRight(change.text));
    } else if (subtype == static_cast<uint16_t>(SpecialLine::kBounds)) {
      const std::string& text = change.text;
      // The last character 0x04 sets both bounds to one column. Otherwise the last '<' sets the
      // left bound and the last '>' the right, 1-based, with 0 when either is absent. For example,
      // "  <   >" gives left 3 and right 7.
      const size_t both = text.rfind('\x04');
      uint32_t left = 0, right = 0;
      if (both != std::string::npos) {
        left = right = static_cast<uint32_t>(both + 1);
      } else {
        const size_t l = text.rfind('<'), r = text.rfind('>');
        left = l == std::string::npos ? 0 : static_cast<uint32_t>(l + 1);
        right = r == std::string::npos ? 0 : static_cast<uint32_t>(r + 1);
      }
      data_.SetBounds(left, right);
    }
  }
}

}  // namespace qved
