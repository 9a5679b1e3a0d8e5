// DpsApplyKey: the key primitives applied to the image and to the field
// under the cursor.
#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/ascii.hh"
#include "foundation/char_tables.hh"
#include "memory/mem_mgr.hh"
#include "platform/dps.hh"
#include "platform/dps_internal.hh"

namespace qved {
namespace dps {
namespace {

// These values are also passed to the exit routine exits[1].
enum Direction : uint16_t { kUp = 1, kDown = 2, kLeft = 3, kRight = 4 };
// kFieldScrolled means the field contents moved and the cursor stayed. kCallerScrolled means
// exits[1] handled the move.
enum class Step { kMoved, kCallerScrolled, kFieldScrolled };

// The part and field under the cursor, with the part's field block locked.
struct KeyContext {
  // part -1 means the cursor is in no part, and field -1 means it is on no field.
  int part = -1;
  Block block;
  int field = -1;

  const Part& part_ref() const { return S().parts[part]; }
  DpsField& f() const { return *block.field(static_cast<uint16_t>(field)); }
};

void Locate(KeyContext& k) {
  State& s = S();
  const int part = PartOfCell(s.cursor);
  // The block is relocked only when the part changes, so moves within one part keep the same lock.
  if (part != k.part) {
    k.part = part;
    k.block =
        part >= 0 && s.parts[part].block != kNullHandle ? Block(s.parts[part].block) : Block();
  }
  k.field = k.part >= 0 && k.block ? FieldAt(k.part_ref(), k.block, s.cursor) : -1;
  if (k.block) {
    DpsFieldBlockHeader& h = *k.block.header();
    // The current field goes into the block header: 0xFFFF and offset 0 when the cursor is on no
    // field.
    h.current_field = k.field >= 0 ? static_cast<uint16_t>(k.field) : 0xFFFF;
    h.current_offset = k.field >= 0 ? DpsFieldOffset(static_cast<uint16_t>(k.field)) : 0;
  }
}

uint32_t Cells() {
  return S().cells;
}
uint32_t Cols() {
  return S().cols;
}

uint32_t PhysicalStep(uint32_t cell, uint16_t direction) {
  const uint32_t cells = Cells(), cols = Cols();
  // cells leaves out the OIA row, so every move wraps within the presentation rows only. Example:
  // 24 rows of 80 columns; moving up from cell 5 goes to 1845, and moving left from cell 0 goes to
  // cells - 1.
  const uint32_t rows = cells / cols;
  const uint32_t row = cell / cols, col = cell % cols;
  switch (direction) {
    case kUp:
      return (row == 0 ? rows - 1 : row - 1) * cols + col;
    case kDown:
      return (row + 1 == rows ? 0 : row + 1) * cols + col;
    case kLeft:
      return cell == 0 ? cells - 1 : cell - 1;
    default:
      return cell + 1 == cells ? 0 : cell + 1;
  }
}

void MoveTo(KeyContext& k, uint32_t cell) {
  S().cursor = cell;
  Locate(k);
}

// Scrolls a horizontally scrollable field (and its group) by one character.
void ScrollField(KeyContext& k, int delta) {
  DpsField& f = k.f();
  const uint16_t group = f.group;
  // There is no range check here; LogicalStep scrolls only while the offset stays between 0 and
  // max_length minus the visible width.
  f.scroll_offset = static_cast<uint16_t>(f.scroll_offset + delta);
  if (group != 0 && f.display_type != 0) {
    for (uint16_t i = 0; i < k.block.count(); ++i) {
      DpsField& g = *k.block.field(i);
      // Group members with a display type share the new offset, so hex rows stay aligned with
      // their character row.
      if (&g != &f && g.group == group && g.display_type != 0) g.scroll_offset = f.scroll_offset;
    }
  }
  DrawFieldAndGroup(k.part_ref(), k.block, static_cast<uint16_t>(k.field));
  k.block.modified();
}

// One step of a logical cursor primitive.
Step LogicalStep(KeyContext& k, uint16_t direction) {
  State& s = S();
  if ((direction == kLeft || direction == kRight) && k.field >= 0) {
    DpsField& f = k.f();
    // Only fields whose autoskip bits equal kDpsAttrScrollable scroll. Left on the first data cell
    // scrolls back while the offset is above 0. Right on the last cell scrolls forward while
    // max_length leaves room. In both cases the cursor stays where it is.
    if ((f.attribute & kDpsAttrAutoskip) == kDpsAttrScrollable) {
      const Part& p = k.part_ref();
      const uint32_t data = FieldDataCell(p, f), last = FieldStart(p, f) + f.width - 1;
      if (direction == kLeft && s.cursor == data && f.scroll_offset > 0) {
        ScrollField(k, -1);
        return Step::kFieldScrolled;
      }
      if (direction == kRight && s.cursor == last &&
          f.scroll_offset + FieldDataWidth(f) < f.max_length) {
        ScrollField(k, +1);
        return Step::kFieldScrolled;
      }
    }
  }
  // With a boundary exit set and bounds on the part, a step that would leave the bounds rectangle
  // from inside is offered to exits[1]. A nonzero answer stops the move. A zero answer runs Locate
  // again and then takes the physical step.
  if (s.exits[1] != nullptr && k.part >= 0 && k.part_ref().HasBounds()) {
    const uint16_t* b = k.part_ref().bounds;
    const uint32_t row = s.cursor / s.cols, col = s.cursor % s.cols;
    const bool inside = row >= b[0] && row < b[2] && col >= b[1] && col < b[3];
    const bool leaves =
        (direction == kUp && row == b[0]) || (direction == kDown && row + 1 == b[2]) ||
        (direction == kLeft && col == b[1]) || (direction == kRight && col + 1 == b[3]);
    if (inside && leaves) {
      const DpsCursor state = CursorState();
      if (s.exits[1](direction, static_cast<uint16_t>(k.part + 1), &state) != 0)
        return Step::kCallerScrolled;
      Locate(k);
    }
  }
  MoveTo(k, PhysicalStep(s.cursor, direction));
  return Step::kMoved;
}

bool IsBlankCell(uint32_t cell) {
  const uint8_t ch = S().image[cell * 2];
  // A blank or a NUL counts as a gap between words.
  return ch == ' ' || ch == 0;
}

// Word moves over the characters of the presentation space, wrapping.
// `forward` searches forward; `word_end` looks for a last character.
void WordMove(KeyContext& k, bool forward, bool word_end) {
  const uint32_t cells = Cells();
  const uint32_t start = S().cursor;
  // At most one full round of the screen is scanned, so an all-blank screen leaves the cursor
  // where it is. A word start is a nonblank cell after a blank; a word end is a nonblank cell
  // before a blank.
  for (uint32_t n = 1; n <= cells; ++n) {
    const uint32_t c = forward ? (start + n) % cells : (start + cells - n) % cells;
    if (IsBlankCell(c)) continue;
    const uint32_t neighbour = word_end ? (c + 1) % cells : (c + cells - 1) % cells;
    if (IsBlankCell(neighbour)) {
      MoveTo(k, c);
      return;
    }
  }
}

// First data cells of the unprotected fields of the screen, in screen order:
// shown fields whose first cell still marks an unprotected field start.
template <typename Visit>
void ForEachTabStop(Visit visit) {
  State& s = S();
  // Stops from every part are sorted and deduplicated, so visits follow screen order whatever the
  // block order. A visit returning false ends the walk.
  std::vector<uint32_t> stops;
  for (int p = 0; p < s.part_count; ++p) {
    const Part& part = s.parts[p];
    if (part.block == kNullHandle) continue;
    const Block block(part.block);
    const uint16_t n = block.count();
    for (uint16_t i = 0; i < n; ++i) {
      const DpsField& f = *block.field(i);
      if (!FieldShown(part, f) || (f.attribute & kDpsAttrProtected) || FieldDataWidth(f) == 0)
        continue;
      const uint8_t m = s.map[FieldStart(part, f)];
      // The map byte is tested as well as the field attribute. A field start can therefore drop
      // out when its map byte shows the protected bit.
      if (m & kDpsAttrProtected) continue;
      stops.push_back(FieldDataCell(part, f));
    }
  }
  std::sort(stops.begin(), stops.end());
  stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
  for (const uint32_t data : stops) {
    if (!visit(data)) return;
  }
}

// The first stop after `from` (or at/after when `inclusive`), wrapping to
// the first stop of the screen.
bool NextStop(uint32_t from, bool inclusive, uint32_t* stop) {
  bool have_first = false, found = false;
  uint32_t first = 0;
  // The first stop is kept for wrapping. Example: with stops {100, 300}, from 300 exclusive wraps
  // to 100, and from 100 inclusive gives 100.
  ForEachTabStop([&](uint32_t data) {
    if (!have_first) {
      first = data;
      have_first = true;
    }
    if (data > from || (inclusive && data == from)) {
      *stop = data;
      found = true;
      return false;
    }
    return true;
  });
  if (!found && have_first) *stop = first;
  return found || have_first;
}

bool PreviousStop(uint32_t from, uint32_t* stop) {
  bool have_any = false, found = false;
  uint32_t last = 0, before = 0;
  // Keeps the last stop below from, and wraps to the last stop on the screen when there is none.
  // Returns false only when the screen has no stops.
  ForEachTabStop([&](uint32_t data) {
    have_any = true;
    last = data;
    if (data < from) {
      before = data;
      found = true;
    }
    return true;
  });
  if (!have_any) return false;
  *stop = found ? before : last;
  return true;
}

// The tab stop after (or before) the cursor on the data of its unprotected
// field, when the part has stops on the cursor's row.
bool TabStopInField(const KeyContext& k, bool forward, uint32_t* cell) {
  const State& s = S();
  if (k.part < 0 || k.field < 0) return false;
  const Part& p = k.part_ref();
  const DpsField& f = k.f();
  const uint32_t row = s.cursor / s.cols, col = s.cursor % s.cols;
  // Part tab stops apply only inside an unprotected field on a row from tab_first_row up to
  // tab_end_row. Because the columns ascend, forward takes the first stop after the cursor within
  // the field's cells and backward takes the last one before it.
  if (p.tab_columns.empty() || row < p.tab_first_row || row >= p.tab_end_row ||
      (f.attribute & kDpsAttrProtected))
    return false;
  const uint32_t data = FieldDataCell(p, f), end = FieldStart(p, f) + f.width;
  const uint32_t row_start = row * s.cols;
  if (forward) {
    for (uint16_t stop : p.tab_columns) {
      const uint32_t at = row_start + stop;
      if (stop > col && at >= data && at < end) {
        *cell = at;
        return true;
      }
    }
  } else {
    for (auto it = p.tab_columns.rbegin(); it != p.tab_columns.rend(); ++it) {
      const uint32_t at = row_start + *it;
      if (*it < col && at >= data && at < end) {
        *cell = at;
        return true;
      }
    }
  }
  return false;
}

void Tab(KeyContext& k) {
  uint32_t stop;
  // A stop inside the field comes first; otherwise the cursor goes to the next field's first data
  // cell.
  if (TabStopInField(k, true, &stop) || NextStop(S().cursor, false, &stop)) MoveTo(k, stop);
}

bool InUnprotectedData(const KeyContext& k) {
  if (k.field < 0) return false;
  const DpsField& f = k.f();
  // The attribute position is not data, so a cursor on it counts as protected.
  return !(f.attribute & kDpsAttrProtected) && S().cursor >= FieldDataCell(k.part_ref(), f);
}

DpsCode RejectProtected() {
  State& s = S();
  SetIndicator(kIndProt);
  // kDpsOptInsOffOnProt also turns insert mode off, and RefreshInsertIndicator then runs after the
  // key.
  if (s.options[0] & kDpsOptInsOffOnProt) s.insert_mode = 0;
  return DPS_REJECTED;
}

DpsCode RejectInsertFull() {
  State& s = S();
  SetIndicator(kIndInsFull);
  if (s.options[0] & kDpsOptInsOffOnInsFull) s.insert_mode = 0;
  return DPS_REJECTED;
}

// The field data being edited: the data owner's pending value.
struct Edit {
  uint16_t owner = 0;
  MemLocked<Cvs> value;
  uint32_t index = 0;         // data index under the cursor
  uint32_t visible_end = 0;   // index after the last visible character
  uint32_t insert_limit = 0;  // longest value insert mode 2 may make
};

uint32_t CursorIndex(const KeyContext& k) {
  const DpsField& f = k.f();
  // Example: offset 4, data cell 101, cursor 103 gives data index 6.
  return f.scroll_offset + (S().cursor - FieldDataCell(k.part_ref(), f));
}

// The data a field shows now (pending value, else value), read-only.
MemLocked<Cvs> CurrentData(const KeyContext& k, uint16_t owner) {
  const DpsField& o = *k.block.field(owner);
  const MemHandle h = o.pending != kNullHandle ? o.pending : o.value;
  return h != kNullHandle ? MemLocked<Cvs>(h) : MemLocked<Cvs>();
}

// Insert mode 2 may lengthen the value up to max_length, and never to less than the visible end.
uint32_t InsertLimit(const DpsField& owner, const DpsField& f) {
  return std::max<uint32_t>(owner.max_length,
                            static_cast<uint32_t>(f.scroll_offset) + FieldDataWidth(f));
}

// The pre-step of the editing primitives: the field gets a pending value
// (copied from its value and linked into the modified-field chain on its
// first change), padded with blanks up to the cursor.
DpsCode BeginEdit(KeyContext& k, Edit& e) {
  DpsField& f = k.f();
  e.owner = DataOwner(k.block, static_cast<uint16_t>(k.field));
  DpsField& o = *k.block.field(e.owner);
  e.index = CursorIndex(k);
  e.visible_end = f.scroll_offset + FieldDataWidth(f);
  e.insert_limit = InsertLimit(o, f);
  // Only the first edit copies the value into a new pending buffer. It is allocated in the subpool
  // of the value, or of the block when there is no value, with room for the largest of the sizes
  // that may be needed. Later edits find pending set, so the owner joins the modified chain just
  // once.
  if (o.pending == kNullHandle) {
    MemLocked<Cvs> old;
    if (o.value != kNullHandle) old = MemLocked<Cvs>(o.value);
    const uint32_t length = old ? old->effective_length() : 0;
    const uint32_t capacity =
        std::max({length, e.insert_limit, e.visible_end, static_cast<uint32_t>(o.max_length)});
    const uint16_t sp = MemHandToSp(o.value != kNullHandle ? o.value : k.block.handle());
    MemAllocLocked<Cvs> fresh(sp, capacity);
    if (!fresh) return DPS_INSUFMEM;
    if (length > 0) std::memcpy(fresh->text(), old->text(), length);
    fresh->length = static_cast<uint16_t>(length);
    o.pending = fresh.keep();
    LinkModified(k.part_ref(), k.block, static_cast<uint16_t>(DpsFieldOffset(e.owner)));
    k.block.modified();
  }
  e.value = MemLocked<Cvs>(o.pending);
  if (!e.value) return DPS_INSUFMEM;
  e.value.modified();
  Cvs& v = *e.value;
  // The index is clamped to the capacity. The value is then padded with blanks up to the cursor,
  // so a character typed past the end leaves blanks in between.
  if (e.index > v.capacity) e.index = v.capacity;
  while (v.length < e.index) v.text()[v.length++] = ' ';
  return DPS_OK;
}

void Redraw(KeyContext& k, const Edit& e) {
  const Part& p = k.part_ref();
  DrawFieldAndGroup(p, k.block, static_cast<uint16_t>(k.field));
  // The field, its data owner and both their groups are redrawn, because they show the same data.
  if (e.owner != k.field) DrawFieldAndGroup(p, k.block, e.owner);
  // Hex rows of a group-less data owner are still its own rows.
  for (uint16_t i = 0; i < k.block.count(); ++i) {
    if (i != e.owner && i != k.field && DataOwner(k.block, i) == e.owner &&
        FieldShown(p, *k.block.field(i))) {
      DrawField(p, k.block, i);
    }
  }
}

bool BlankOrNul(char c) {
  return c == ' ' || c == '\0';
}

void Advance(KeyContext& k);

DpsCode TypeCharacter(KeyContext& k, uint8_t ch, bool advance) {
  State& s = S();
  if (!InUnprotectedData(k)) return RejectProtected();
  const DpsField& f = k.f();
  const uint8_t type = f.display_type & 15;
  const int digit = HexDigitValue(static_cast<char>(ch));
  // A hex row accepts only hex digits; anything else sets the HEX indicator and is rejected.
  if (type >= 8 && digit < 0) {
    SetIndicator(kIndHex);
    return DPS_REJECTED;
  }
  // Room for insertion is decided on the data as it stands, before the key
  // changes anything.
  if (type < 8 && s.insert_mode != 0) {
    const uint16_t owner = DataOwner(k.block, static_cast<uint16_t>(k.field));
    MemLocked<Cvs> data = CurrentData(k, owner);
    const uint32_t length = data ? data->effective_length() : 0;
    const uint32_t index = CursorIndex(k);
    // In mode 1 the row is full when the last visible character is not blank. Example: width 5,
    // offset 0, text "abcde": last = 4, 'e' is not blank, so the key is rejected.
    if (s.insert_mode == 1) {
      const uint32_t last = f.scroll_offset + FieldDataWidth(f) - 1;
      if (last < length && !BlankOrNul(data->text()[last])) return RejectInsertFull();
    } else {
      // Inserting before the end needs room below the limit, or a trailing
      // blank that can go.
      const uint32_t limit = InsertLimit(*k.block.field(owner), f);
      // Mode 2 is rejected only when inserting before the end, the length has reached the limit,
      // and the last character is not blank.
      if (index < length && length >= limit && !BlankOrNul(data->text()[length - 1]))
        return RejectInsertFull();
    }
  }
  Edit e;
  if (const DpsCode rc = BeginEdit(k, e); rc != DPS_OK) return rc;
  Cvs& v = *e.value;
  char* t = v.text();
  const uint32_t i = e.index;
  // After clamping, an index equal to the capacity means there is no room left in the buffer.
  if (i >= v.capacity) return RejectInsertFull();
  if (type >= 8) {
    // Typing replaces one nibble; a position past the end starts from a blank. EBCDIC rows convert
    // to EBCDIC, set the nibble and convert back. Example: an ASCII high row on 'A' (0x41), typing
    // '6' gives 0x61.
    uint8_t byte = i < v.length ? static_cast<uint8_t>(t[i]) : ' ';
    const bool ebcdic = type >= kDpsTypeEbcdicHigh;
    if (ebcdic) byte = static_cast<uint8_t>(CharToEbcdic(static_cast<char>(byte), 0));
    const bool high = type < kDpsTypeHexLow || (ebcdic && type < kDpsTypeEbcdicLow);
    byte = high ? static_cast<uint8_t>((digit << 4) | (byte & 15))
                : static_cast<uint8_t>((byte & 0xF0) | digit);
    if (ebcdic) byte = static_cast<uint8_t>(CharFromEbcdic(static_cast<char>(byte), 0));
    t[i] = static_cast<char>(byte);
  } else if (s.insert_mode == 1) {
    // Mode 1 shifts only within the visible cells. A short value grows by one; otherwise the
    // character in the last visible cell is dropped and the data beyond it stays put.
    const uint32_t last = e.visible_end - 1;
    if (v.length <= last) {
      std::memmove(t + i + 1, t + i, v.length - i);
      ++v.length;
    } else {
      std::memmove(t + i + 1, t + i, last - i);
    }
    t[i] = static_cast<char>(ch);
  } else if (s.insert_mode == 2) {
    // Mode 2 shifts the rest of the value. At the limit the last character, already known to be
    // blank, is dropped first.
    if (i < v.length && v.length >= e.insert_limit) --v.length;  // a trailing blank makes room
    std::memmove(t + i + 1, t + i, v.length - i);
    ++v.length;
    t[i] = static_cast<char>(ch);
  } else {
    t[i] = static_cast<char>(ch);
  }
  // Typing over or past the end extends the length to include the new character.
  if (i >= v.length) v.length = static_cast<uint16_t>(i + 1);
  Redraw(k, e);
  if (advance) Advance(k);
  return DPS_OK;
}

// After a typed character: one step right; arriving on the first cell of
// another field, the cursor skips an autoskip field to the next unprotected
// field, and otherwise steps past the attribute position.
void Advance(KeyContext& k) {
  const int field_before = k.field;
  // No advance when a field or the exit scrolled. Landing on another field's start (map bit 0x80),
  // an autoskip field tabs on, and a field with an attribute position steps one cell further.
  if (LogicalStep(k, kRight) != Step::kMoved) return;
  State& s = S();
  const uint8_t m = s.map[s.cursor];
  if (!(m & 0x80) || k.field == field_before) return;
  if ((m & kDpsAttrAutoskip) == kDpsAttrAutoskip) {
    Tab(k);
  } else if (!(m & kDpsAttrNoAttrPos)) {
    MoveTo(k, PhysicalStep(s.cursor, kRight));
  }
}

enum class Range { kValue, kVisible };

DpsCode Delete(KeyContext& k, Range range) {
  if (!InUnprotectedData(k)) return RejectProtected();
  Edit e;
  if (const DpsCode rc = BeginEdit(k, e); rc != DPS_OK) return rc;
  Cvs& v = *e.value;
  // kValue deletes across the whole value; kVisible only up to the visible end, so data beyond the
  // view stays put. The freed last position becomes a blank and the length is unchanged.
  const uint32_t end =
      range == Range::kValue ? v.length : std::min<uint32_t>(v.length, e.visible_end);
  if (e.index < end) {
    std::memmove(v.text() + e.index, v.text() + e.index + 1, end - e.index - 1);
    v.text()[end - 1] = ' ';
  }
  Redraw(k, e);
  return DPS_OK;
}

DpsCode EraseToEnd(KeyContext& k, Range range) {
  if (!InUnprotectedData(k)) return RejectProtected();
  Edit e;
  if (const DpsCode rc = BeginEdit(k, e); rc != DPS_OK) return rc;
  Cvs& v = *e.value;
  const uint32_t end =
      range == Range::kValue ? v.length : std::min<uint32_t>(v.length, e.visible_end);
  // Erasing writes blanks and does not shorten the value.
  for (uint32_t i = e.index; i < end; ++i) v.text()[i] = ' ';
  Redraw(k, e);
  return DPS_OK;
}

// Backspace forms: a step left, then blank or delete there. Where the step
// does not land in unprotected data the key is rejected and the cursor
// stays.
DpsCode Backspace(KeyContext& k, bool logical, bool destructive) {
  State& s = S();
  const uint32_t before = s.cursor;
  if (logical) {
    // When the exit scrolled, nothing is erased. A landing outside unprotected data puts the
    // cursor back before rejecting.
    if (LogicalStep(k, kLeft) == Step::kCallerScrolled) return DPS_OK;
  } else {
    MoveTo(k, PhysicalStep(s.cursor, kLeft));
  }
  if (!InUnprotectedData(k)) {
    MoveTo(k, before);
    return RejectProtected();
  }
  // Logical deletes shift the whole value; physical deletes shift only the visible span.
  if (destructive) return Delete(k, logical ? Range::kValue : Range::kVisible);
  Edit e;
  if (const DpsCode rc = BeginEdit(k, e); rc != DPS_OK) return rc;
  if (e.index < e.value->length) e.value->text()[e.index] = ' ';
  Redraw(k, e);
  return DPS_OK;
}

void EndOfField(KeyContext& k) {
  if (k.field < 0 || (k.f().attribute & kDpsAttrProtected)) return;
  const DpsField& f = k.f();
  MemLocked<Cvs> data = CurrentData(k, DataOwner(k.block, static_cast<uint16_t>(k.field)));
  // Trailing blanks and NULs are ignored. The cursor goes one past the last character, clamped to
  // the last data cell. Example: "abc  ", offset 0, width 10 goes to first + 3; data ending before
  // the offset goes to the first cell.
  uint32_t end = data ? data->effective_length() : 0;
  while (end > 0 && BlankOrNul(data->text()[end - 1])) --end;
  const uint32_t first = FieldDataCell(k.part_ref(), f);
  const uint32_t width = FieldDataWidth(f);
  if (width == 0) return;
  uint32_t offset = end > f.scroll_offset ? end - f.scroll_offset : 0;
  if (offset >= width) offset = width - 1;
  MoveTo(k, first + offset);
}

DpsCode Run(KeyContext& k, uint16_t primitive, uint8_t ch) {
  State& s = S();
  switch (primitive) {
    // These primitives are accepted and change nothing here.
    case kPrimNone:
    case kPrimEnter:
    case kPrimRollback:
    case kPrimNop:
    case kPrimEraseInputLogical:
    case kPrimEraseInputPhysical:
      return DPS_OK;
    case kPrimAscii:
      return TypeCharacter(k, ch, true);
    case kPrimAsciiDead:
      return TypeCharacter(k, ch, false);
    case kPrimUpLogical:
      LogicalStep(k, kUp);
      return DPS_OK;
    case kPrimDownLogical:
      LogicalStep(k, kDown);
      return DPS_OK;
    case kPrimLeftLogical:
      LogicalStep(k, kLeft);
      return DPS_OK;
    case kPrimRightLogical:
      LogicalStep(k, kRight);
      return DPS_OK;
    case kPrimLeftDblLogical:
      // The second step is skipped only when the first one was handled by the exit.
      if (LogicalStep(k, kLeft) != Step::kCallerScrolled) LogicalStep(k, kLeft);
      return DPS_OK;
    case kPrimRightDblLogical:
      if (LogicalStep(k, kRight) != Step::kCallerScrolled) LogicalStep(k, kRight);
      return DPS_OK;
    case kPrimLeftWord:
      WordMove(k, false, false);
      return DPS_OK;
    case kPrimRightWord:
      WordMove(k, true, false);
      return DPS_OK;
    case kPrimLeftWordEnd:
      WordMove(k, false, true);
      return DPS_OK;
    case kPrimRightWordEnd:
      WordMove(k, true, true);
      return DPS_OK;
    case kPrimTab:
      Tab(k);
      return DPS_OK;
    case kPrimBacktab: {
      uint32_t stop;
      if (TabStopInField(k, false, &stop) || PreviousStop(s.cursor, &stop)) MoveTo(k, stop);
      return DPS_OK;
    }
    case kPrimHome: {
      uint32_t stop;
      if (NextStop(0, true, &stop)) MoveTo(k, stop);
      return DPS_OK;
    }
    case kPrimNewline: {
      // Goes to the first stop at or after the start of the next row, wrapping to the screen's
      // first stop from the last presentation row.
      const uint32_t next_row = (s.cursor / s.cols + 1) * s.cols;
      uint32_t stop;
      if (next_row >= s.cells ? NextStop(0, true, &stop) : NextStop(next_row, true, &stop))
        MoveTo(k, stop);
      return DPS_OK;
    }
    case kPrimEnd:
      EndOfField(k);
      return DPS_OK;
    case kPrimBspSpaceLogical:
      return Backspace(k, true, false);
    case kPrimBspSpacePhysical:
      return Backspace(k, false, false);
    case kPrimDestBspLogical:
      return Backspace(k, true, true);
    case kPrimDestBspPhysical:
      return Backspace(k, false, true);
    case kPrimWpBspLogical:
      // The word-processing backspace deletes in either insert mode and blanks otherwise.
      return Backspace(k, true, s.insert_mode != 0);
    case kPrimWpBspPhysical:
      return Backspace(k, false, s.insert_mode != 0);
    case kPrimReset:
      SetIndicator(kIndNone);
      if (s.options[0] & kDpsOptInsOffOnReset) s.insert_mode = 0;
      return DPS_OK;
    case kPrimInsLogical:
      // Toggles between off and mode 2; from mode 1 it goes to mode 2.
      s.insert_mode = s.insert_mode == 2 ? 0 : 2;
      return DPS_OK;
    case kPrimInsPhysical:
      s.insert_mode = s.insert_mode == 1 ? 0 : 1;
      return DPS_OK;
    case kPrimDelLogical:
      return Delete(k, Range::kValue);
    case kPrimDelPhysical:
      return Delete(k, Range::kVisible);
    case kPrimEraseEofLogical:
      return EraseToEnd(k, Range::kValue);
    case kPrimEraseEofPhysical:
      return EraseToEnd(k, Range::kVisible);
    case kPrimUpPhysical:
      MoveTo(k, PhysicalStep(s.cursor, kUp));
      return DPS_OK;
    case kPrimDownPhysical:
      MoveTo(k, PhysicalStep(s.cursor, kDown));
      return DPS_OK;
    case kPrimLeftPhysical:
      MoveTo(k, PhysicalStep(s.cursor, kLeft));
      return DPS_OK;
    case kPrimRightPhysical:
      MoveTo(k, PhysicalStep(s.cursor, kRight));
      return DPS_OK;
    case kPrimLeftDblPhysical:
      MoveTo(k, PhysicalStep(PhysicalStep(s.cursor, kLeft), kLeft));
      return DPS_OK;
    case kPrimRightDblPhysical:
      MoveTo(k, PhysicalStep(PhysicalStep(s.cursor, kRight), kRight));
      return DPS_OK;
    default:
      return DPS_INVARG;
  }
}

}  // namespace
}  // namespace dps

DpsCode DpsApplyKey(const KeyRecord* key, uint16_t primitive, uint16_t flags) {
  dps::Call call(27, primitive, flags);
  if (!call.initialised()) return call.exit(DPS_NOTINIT);
  dps::State& s = dps::S();
  // applying blocks calls made while a key runs, such as calls from an exit routine.
  if (s.applying) return call.exit(DPS_REENTERED);
  // The low bit is cleared, so each odd primitive acts as the even one below it.
  primitive = static_cast<uint16_t>(primitive & ~1u);
  if (primitive >= kDpsPrimitiveLimit) return call.exit(DPS_INVARG);
  if (key == nullptr && (primitive == kPrimAscii || primitive == kPrimAsciiDead))
    return call.exit(DPS_INVARG);
  s.applying = true;
  // Bit 1 of flags clears the indicator before the key runs.
  if (flags & 1) dps::SetIndicator(kIndNone);
  const uint32_t cursor_before = s.cursor;
  const int insert_before = s.insert_mode;
  DpsCode rc;
  {
    // The context, and with it the block lock, ends before the indicator, the exit and the cursor
    // refresh run.
    dps::KeyContext k;
    dps::Locate(k);
    rc = dps::Run(k, primitive, key != nullptr ? static_cast<uint8_t>(key->code & 0xFF) : 0);
  }
  if (s.insert_mode != insert_before) dps::RefreshInsertIndicator();
  // Only a cursor that moved reaches exits[2], and a nonzero result from it skips the position
  // refresh.
  if (s.cursor != cursor_before) {
    const DpsCursor state = dps::CursorState();
    int suppress = 0;
    if (s.exits[2] != nullptr) suppress = s.exits[2](0, state.part, &state);
    if (suppress == 0) dps::RefreshCursorPosition();
  }
  s.applying = false;
  return call.exit(rc);
}

}  // namespace qved
