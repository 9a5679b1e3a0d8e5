// Drawing fields and the OIA into the cell image, and sending parts of the
// image to the screen.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/ascii.hh"
#include "foundation/char_tables.hh"
#include "memory/mem_mgr.hh"
#include "platform/dps_internal.hh"
#include "platform/screen.hh"

namespace qved::dps {
namespace {

// The byte a display type shows for a data byte.
uint8_t Transform(uint8_t byte, uint8_t type) {
  // Types below 8 show the data byte unchanged. Higher types show one hex digit of the byte, taken
  // from kHexDigits.
  if (type < 8) return byte;
  // EBCDIC types convert the byte first, so the digit shown belongs to the EBCDIC code and not to
  // the stored byte.
  if (type >= kDpsTypeEbcdicHigh)
    byte = static_cast<uint8_t>(CharToEbcdic(static_cast<char>(byte), 0));
  // The high nibble is used for types below kDpsTypeHexLow and for EBCDIC types below
  // kDpsTypeEbcdicLow. Example: byte 0x4A shows kHexDigits[4] in a high row and kHexDigits[10] in
  // a low row.
  const bool high =
      type < kDpsTypeHexLow || (type >= kDpsTypeEbcdicHigh && type < kDpsTypeEbcdicLow);
  return static_cast<uint8_t>(kHexDigits[high ? byte >> 4 : byte & 15]);
}

// What a blank shows in each kind of row.
uint8_t Fill(uint8_t type) {
  // Cells past the end of the data show what Transform would give for a blank. A blank is 0x20 in
  // ASCII and 0x40 in EBCDIC, so high rows show '2' or '4' and low rows show '0'.
  if (type < 8) return ' ';
  if (type < kDpsTypeHexLow) return '2';
  if (type < kDpsTypeEbcdicHigh) return '0';
  if (type < kDpsTypeEbcdicLow) return '4';
  return '0';
}

// The OIA's fixed positions.
constexpr uint16_t kOiaIndicatorColumn = 8;
constexpr uint16_t kOiaMemoryColumn = 14;
constexpr uint16_t kOiaInsertColumn = 62;

// Counts decimal digits, and zero counts as 1. Example: 80 gives 2 and 132 gives 3. The results
// size the row and column fields of the cursor position.
int Digits(unsigned value) {
  int n = 1;
  while (value >= 10) {
    value /= 10;
    ++n;
  }
  return n;
}

}  // namespace

uint32_t FieldStart(const Part& part, const DpsField& f) {
  // Field rows and columns are relative to the part. Example: start_cell 160, 80 columns, row 2,
  // column 5 gives cell 160 + 160 + 5 = 325.
  return part.start_cell + static_cast<uint32_t>(f.row) * S().cols + f.column;
}

uint32_t FieldDataCell(const Part& part, const DpsField& f) {
  // Unless kDpsAttrNoAttrPos is set, the first cell is the attribute position, so the data begins
  // one cell later.
  return FieldStart(part, f) + ((f.attribute & kDpsAttrNoAttrPos) ? 0 : 1);
}

uint16_t FieldDataWidth(const DpsField& f) {
  if (f.attribute & kDpsAttrNoAttrPos) return f.width;
  // A width of 0 gives 0 here instead of wrapping round to 65535.
  return f.width > 0 ? static_cast<uint16_t>(f.width - 1) : 0;
}

bool FieldFits(const Part& part, const DpsField& f) {
  // A field may run on across rows. It is rejected when it is empty, wider than the whole part, or
  // starts outside the part.
  if (f.width == 0 || f.width > S().cols * part.height) return false;
  if (f.column >= S().cols || f.row >= part.height) return false;
  // The last cell must lie inside the part. Example: a 2-row part of 80 columns starting at 160
  // accepts a field at row 1, column 70 with width 10 (230 + 10 <= 320), but not one with width
  // 11.
  return FieldStart(part, f) + f.width <= part.start_cell + part.size;
}

bool FieldShown(const Part& part, const DpsField& f) {
  return (f.flags & kDpsFieldDisplay) && FieldFits(part, f) &&
         (S().map[FieldStart(part, f)] & 0x80);
}

int PartOfCell(uint32_t cell) {
  const State& s = S();
  // Each part owns the whole rows from top up to end. Any cell in no part, such as one on the OIA
  // row, gives -1.
  const uint32_t row = cell / s.cols;
  for (int i = 0; i < s.part_count; ++i) {
    if (row >= s.parts[i].top && row < s.parts[i].end) return i;
  }
  return -1;
}

int FieldAt(const Part& part, const Block& block, uint32_t cell) {
  if (!block) return -1;
  int found = -1;
  uint32_t found_start = 0;
  const uint16_t n = block.count();
  for (uint16_t i = 0; i < n; ++i) {
    const DpsField& f = *block.field(i);
    if (!(f.flags & kDpsFieldDisplay) || !FieldFits(part, f)) continue;
    const uint32_t start = FieldStart(part, f);
    // Only displayed, fitting fields with a marked start are hit. The cell must lie in [start,
    // start + width), and the attribute position counts as part of the field.
    if (cell < start || cell >= start + f.width || !(S().map[start] & 0x80)) continue;
    // Where fields overlap, the one that starts last (nearest the cell) wins.
    if (found < 0 || start > found_start) {
      found = i;
      found_start = start;
    }
  }
  return found;
}

uint16_t DataOwner(const Block& block, uint16_t index) {
  const DpsField& f = *block.field(index);
  // A hex row (type 8 or more) in a nonzero group shows the data of the group's first displayed
  // field of types 1 to 7. If the field has group 0, is a character type, or no such field exists,
  // it owns its own data.
  if (f.group == 0 || f.display_type < 8) return index;
  const uint16_t n = block.count();
  for (uint16_t i = 0; i < n; ++i) {
    const DpsField& g = *block.field(i);
    if (g.group == f.group && g.display_type >= 1 && g.display_type <= 7 &&
        (g.flags & kDpsFieldDisplay))
      return i;
  }
  return index;
}

void PutCell(uint32_t cell, uint8_t ch, uint8_t attr) {
  // The image holds two bytes per cell: the character first, then the attribute.
  S().image[cell * 2] = ch;
  S().image[cell * 2 + 1] = attr;
}

void ClearPart(Part& part) {
  State& s = S();
  // Every cell becomes a blank with attribute working[5]. The whole map is zeroed, so no field
  // start survives, and then the part's first cell is given map value 0x85.
  const uint8_t attr = s.working[5];
  for (uint32_t c = part.start_cell; c < part.start_cell + part.size; ++c) {
    s.image[c * 2] = ' ';
    s.image[c * 2 + 1] = attr;
  }
  std::memset(s.map + part.start_cell, 0, part.size);
  s.map[part.start_cell] = 0x85;
}

void DrawField(const Part& part, const Block& block, uint16_t index) {
  State& s = S();
  DpsField& f = *block.field(index);
  if (!(f.flags & kDpsFieldDisplay) || !FieldFits(part, f)) return;
  const uint32_t start = FieldStart(part, f);
  // The map keeps the field's attribute with the overlay bit removed, plus the 0x80 start bit that
  // FieldShown and FieldAt test.
  s.map[start] = static_cast<uint8_t>((f.attribute & ~kDpsAttrOverlay) | 0x80);
  // A nonzero colour on the field wins. Otherwise the low three attribute bits index working.
  const uint8_t colour = f.colour != 0 ? f.colour : s.working[f.attribute & 7];
  uint32_t cell = start;
  uint32_t n = f.width;
  if (!(f.attribute & kDpsAttrNoAttrPos)) {
    // The attribute position is drawn as a blank in the field colour and does not count toward the
    // data cells.
    PutCell(cell++, ' ', colour);
    --n;
  }
  const DpsField& owner = *block.field(DataOwner(block, index));
  // A pending value, which is the one being edited, is shown in place of the committed value. If
  // both are null, only fill characters are shown.
  const MemHandle data_handle = owner.pending != kNullHandle ? owner.pending : owner.value;
  MemLocked<Cvs> data;
  if (data_handle != kNullHandle) data = MemLocked<Cvs>(data_handle);
  const uint8_t* text = data ? reinterpret_cast<const uint8_t*>(data->text()) : nullptr;
  const uint32_t length = data ? data->effective_length() : 0;
  const uint8_t type = f.display_type & 15;
  for (uint32_t i = 0; i < n; ++i) {
    // scroll_offset is the data index shown in the first data cell. Example: offset 3, 5 data
    // cells, length 6 shows text[3..5] followed by two fill cells.
    const uint32_t k = f.scroll_offset + i;
    PutCell(cell + i, k < length ? Transform(text[k], type) : Fill(type), colour);
  }
  f.drawn_width = f.width;
}

void DrawFieldAndGroup(const Part& part, const Block& block, uint16_t index) {
  DrawField(part, block, index);
  const DpsField& f = *block.field(index);
  // The other group members are redrawn too, so hex rows follow their character row. Members with
  // display type 0, and members no longer shown, are skipped.
  if (f.group == 0 || f.display_type == 0) return;
  const uint16_t n = block.count();
  for (uint16_t i = 0; i < n; ++i) {
    if (i == index) continue;
    const DpsField& g = *block.field(i);
    if (g.group == f.group && g.display_type != 0 && FieldShown(part, g)) DrawField(part, block, i);
  }
}

void DrawAllFields(const Part& part, const Block& block) {
  const uint16_t n = block.count();
  for (uint16_t i = 0; i < n; ++i) DrawField(part, block, i);
}

void ShowCells(uint32_t first, uint32_t count) {
  Screen* screen = ActiveScreen();
  if (screen == nullptr) return;
  // Without an active screen only the image changes. The whole image is passed, with the range of
  // cells to show.
  screen->Show(S().image, S().cols, first, count);
}

void ShowRow(uint16_t row) {
  ShowCells(static_cast<uint32_t>(row) * S().cols, S().cols);
}

void WriteOiaText(uint16_t column, const char* text, uint16_t length) {
  Cvs* oia = S().oia;
  // A column beyond the OIA capacity writes nothing, and text that would pass the capacity is cut
  // off there. No terminator is written.
  if (column >= oia->capacity) return;
  const uint16_t n = std::min<uint16_t>(length, static_cast<uint16_t>(oia->capacity - column));
  std::memcpy(oia->text() + column, text, n);
}

void CopyOiaToImage() {
  State& s = S();
  // The OIA fills the last screen row. Each call recopies the whole row with attribute working[9].
  const uint32_t first = static_cast<uint32_t>(s.rows - 1) * s.cols;
  const uint8_t attr = s.working[9];
  for (uint16_t c = 0; c < s.cols; ++c)
    PutCell(first + c, static_cast<uint8_t>(s.oia->text()[c]), attr);
}

void SetIndicator(int state) {
  static const char* const kTexts[8] = {"      ",    "X WAIT", "X PROT",       "X INS>",
                                        "X \xAAHEX", "X PRNT", "X \x18\x19  ", "RECORD"};
  S().indicator = state;
  // state & 7 keeps the index inside the eight six-column texts, and the full state is still
  // recorded.
  WriteOiaText(kOiaIndicatorColumn, kTexts[state & 7], 6);
  CopyOiaToImage();
}

void RefreshInsertIndicator() {
  const int mode = S().insert_mode;
  // Mode 1 and mode 2 each have their own marker, and mode 0 blanks the column. The cursor shape
  // follows only when kDpsOptCursorShape is set.
  const char ch = mode == 1 ? '^' : mode == 2 ? '\x1E' : ' ';
  WriteOiaText(kOiaInsertColumn, &ch, 1);
  CopyOiaToImage();
  Screen* screen = ActiveScreen();
  if (screen != nullptr && (S().options[0] & kDpsOptCursorShape)) screen->SetCursorShape(mode);
}

void RefreshCursorPosition() {
  State& s = S();
  // The row and column shown count from 1.
  const unsigned row = s.cursor / s.cols + 1, col = s.cursor % s.cols + 1;
  const int wr = Digits(s.rows), wc = Digits(s.cols);
  char text[48];
  int n;
  if (s.options[1] & kDpsOpt2ShowField) {
    const DpsCursor c = CursorState();
    // Shows the part as one digit, the field number plus one as three digits (no field shows 000),
    // then the row and column. Example: 25 rows, 80 columns, cursor 85 gives " 2/ 6".
    n = std::snprintf(text, sizeof text, "%1u%03d %*u/%*u", c.part % 10, (c.field + 1) % 1000, wr,
                      row, wc, col);
  } else {
    n = std::snprintf(text, sizeof text, "%*u/%*u", wr, row, wc, col);
  }
  // Clear the widest form first, so a narrower one leaves nothing behind.
  const int widest = 5 + wr + 1 + wc;
  char blanks[48];
  std::memset(blanks, ' ', sizeof blanks);
  if (widest <= s.cols)
    WriteOiaText(static_cast<uint16_t>(s.cols - widest), blanks, static_cast<uint16_t>(widest));
  // The text is written only when snprintf succeeded and the result fits in the row.
  if (n > 0 && n <= s.cols)
    WriteOiaText(static_cast<uint16_t>(s.cols - n), text, static_cast<uint16_t>(n));
  CopyOiaToImage();
}

void RefreshMemory(bool force) {
  State& s = S();
  const uint32_t bytes = MemAvail();
  // Rounds to the nearest K by adding 512 before dropping the low ten bits. Example: 1535 bytes
  // gives 1 and 1536 gives 2. The sum is taken in 64 bits so it cannot overflow.
  const int32_t k =
      static_cast<int32_t>(((static_cast<uint64_t>(bytes) + 512) & ~uint64_t{1023}) / 1024);
  // shown_memory_k starts at -1, so the first call always writes. After that, an unchanged value
  // is skipped unless force is set.
  if (!force && k == s.shown_memory_k) return;
  s.shown_memory_k = k;
  char text[16];
  // The value is capped at 999999 so it fits six columns. The 11 characters written include
  // trailing blanks, which clear longer text left from before.
  std::snprintf(text, sizeof text, "%6dK    ", std::min<int32_t>(k, 999999));
  WriteOiaText(kOiaMemoryColumn, text, 11);
  CopyOiaToImage();
}

DpsCursor CursorState() {
  State& s = S();
  // When the cursor is in no part, or on no field, part stays 0 and field stays -1.
  DpsCursor c{};
  c.row = static_cast<uint16_t>(s.cursor / s.cols);
  c.column = static_cast<uint16_t>(s.cursor % s.cols);
  c.cell = static_cast<uint16_t>(s.cursor);
  c.field = -1;
  const int p = PartOfCell(s.cursor);
  if (p < 0) return c;
  // part is 1-based here, so 0 means no part.
  c.part = static_cast<uint16_t>(p + 1);
  const Part& part = s.parts[p];
  if (part.block == kNullHandle) return c;
  Block block(part.block);
  const int i = FieldAt(part, block, s.cursor);
  if (i < 0) return c;
  const DpsField& f = *block.field(static_cast<uint16_t>(i));
  c.field = static_cast<int16_t>(i);
  c.field_start = static_cast<uint16_t>(FieldStart(part, f));
  c.field_data = static_cast<uint16_t>(FieldDataCell(part, f));
  // field_end is one past the last cell, counting the attribute position. field_width counts only
  // the data cells.
  c.field_end = static_cast<uint16_t>(FieldStart(part, f) + f.width);
  c.field_attr = f.attribute;
  c.field_width = FieldDataWidth(f);
  return c;
}

}  // namespace qved::dps
