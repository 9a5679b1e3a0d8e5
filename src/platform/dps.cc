// The display presentation services: initialisation, colours, parts, field
// blocks, the cursor, the OIA and the physical output.
#include "platform/dps.hh"

#include <algorithm>
#include <cstring>

#include "memory/mem_mgr.hh"
#include "platform/dps_internal.hh"
#include "platform/screen.hh"

namespace qved {
namespace dps {
namespace {

// The single display state that every function here works on. Other dps files reach it through
// S(). DpsTerm replaces it with a default State and keeps only the two option bytes.
State g_state;

// Switch 1, then the monochrome set, then the colour set.
CvsBuffer<22> MakeDefaultColours() {
  // The 22 bytes are laid out as follows: bytes 0 and 1 are the switch word (here 1, 0), bytes
  // 2..11 are the ten monochrome attributes, and bytes 12..21 are the ten colour attributes.
  // SelectWorkingColours copies ten bytes from one of these two offsets.
  static constexpr uint8_t kBytes[22] = {1,    0,    0x07, 0x07, 0x07, 0x0F, 0x07, 0x07,
                                         0x0F, 0x0F, 0x07, 0x70, 0x07, 0x0A, 0x0A, 0x0C,
                                         0x07, 0x0B, 0x0E, 0x0F, 0x07, 0x1F};
  CvsBuffer<22> b;
  std::memcpy(b.storage, kBytes, 22);
  b.head.length = 22;
  return b;
}

// The colour set is chosen only when the screen reports colour and the switch word is not zero.
// Otherwise the monochrome set is copied. With the defaults on a colour screen, working becomes
// the bytes from offset 12 (0x07, 0x0A, ...). Call this again whenever current_colours or the
// colour flag changes, before anything is drawn.
void SelectWorkingColours() {
  State& s = g_state;
  const uint8_t* t = reinterpret_cast<const uint8_t*>(s.current_colours->text());
  const bool use_colour = s.colour && (t[0] | t[1]) != 0;
  std::memcpy(s.working, t + (use_colour ? 12 : 2), 10);
}

// The name of the display block. It is used both to allocate the block (MemAllocName) and to free
// it (MemFreeName), so both calls must see the same eight characters. The object is static, so the
// returned pointer stays valid.
const Cvs* BufferName() {
  static const struct {
    Cvs head{8, 8};
    char text[8] = {'D', 'P', 'S', '_', 'B', 'U', 'F', 'R'};
  } kName;
  return &kName.head;
}

// The block holds the image, the field map and the OIA text; one segment
// must hold it, so a very large terminal is used only up to the rows that fit.
uint32_t BufferSize(uint32_t rows, uint32_t cols) {
  // Two bytes per cell hold the image, one byte per cell holds the field map, and then come a Cvs
  // header and cols bytes of OIA text. LockImage depends on this order. rows includes the OIA row.
  // For 25 x 80 the size is 6000 + sizeof(Cvs) + 80.
  return 3 * rows * cols + sizeof(Cvs) + cols;
}
// TakeMode removes rows until BufferSize is at most this limit. At 80 columns, with a small Cvs
// header, the rows stop at 272.
constexpr uint32_t kSegmentLimit = 65536 - 16 - 16;

// One part covers every row except the last one, which belongs to the OIA. The partition array has
// the same form that DpsSetPart takes: a count followed by the heights. With 25 rows this gives
// one part of 24 rows, which is 1920 cells at 80 columns.
void SetSinglePart() {
  State& s = g_state;
  const uint16_t partition[2] = {1, static_cast<uint16_t>(s.rows - 1)};
  for (Part& p : s.parts) p = Part{};
  s.part_count = partition[0];
  Part& p = s.parts[0];
  p.height = partition[1];
  p.top = 0;
  p.end = p.height;
  p.size = static_cast<uint16_t>(p.height * s.cols);
  p.start_cell = 0;
  ClearPart(p);
}

// Allocates and fills "DPS_BUFR" for the current rows and columns.
DpsCode AllocateBuffer() {
  State& s = g_state;
  const uint32_t size = BufferSize(s.rows, s.cols);
  // The segment is the block size plus 32, rounded up to whole 4096-byte units and capped at
  // 65536. For example, a 25 x 80 block of about 6100 bytes gets an 8192-byte segment.
  const uint32_t segment = std::min<uint32_t>((size + 32 + 4095) / 4096 * 4096, 65536);
  s.subpool = MemCreateSp(segment, segment, 0, 6);
  // A subpool number of 0 means the subpool could not be created. Each later failure destroys the
  // subpool again, so a failed allocation leaves nothing behind.
  if (s.subpool == 0) return DPS_INSUFMEM;
  s.buffer = MemAllocName(s.subpool, size, BufferName());
  if (s.buffer == kNullHandle) {
    (void)MemDestroySp(s.subpool);
    s.subpool = 0;
    return DPS_INSUFMEM;
  }
  // The block must be locked so that image, map and oia point into it before the fill below.
  // Without the lock those pointers are null.
  if (!LockImage()) {
    (void)MemDestroySp(s.subpool);
    s.subpool = 0;
    s.buffer = kNullHandle;
    return DPS_INSUFMEM;
  }
  // The map is cleared for every row, including the OIA row.
  std::memset(s.map, 0, static_cast<size_t>(s.rows) * s.cols);
  // s.cells is the first cell of the OIA row, so this byte marks the end of the part cells in the
  // map.
  s.map[s.cells] = 0x80;
  s.oia->capacity = s.cols;
  s.oia->length = s.cols;
  std::memset(s.oia->text(), ' ', s.cols);
  SetSinglePart();
  s.cursor = 0;
  s.shown_memory_k = -1;
  SetIndicator(kIndWait);
  RefreshMemory(true);
  RefreshInsertIndicator();
  RefreshCursorPosition();
  ShowCells(0, static_cast<uint32_t>(s.rows) * s.cols);
  if (Screen* screen = ActiveScreen()) screen->SetCursor(0, 0);
  // This balances the lock taken above. Callers reach this point with lock_depth at 0 (a fresh
  // State, or after ReleaseBuffer), so the block ends up unlocked.
  UnlockImage();
  return DPS_OK;
}

// All nested locks are unwound first, so the block is unlocked before it is freed. This also drops
// the lock held by the current Call, which is why DpsAdoptMode locks the new block again.
void ReleaseBuffer() {
  State& s = g_state;
  while (s.lock_depth > 0) UnlockImage();
  (void)MemFreeName(BufferName());
  (void)MemDestroySp(s.subpool);
  s.subpool = 0;
  s.buffer = kNullHandle;
}

// Takes the size from the screen, capped so the block fits one segment.
bool TakeMode(const VideoMode& mode) {
  State& s = g_state;
  // At least one row is needed for a part above the OIA row.
  if (mode.rows < 2 || mode.cols == 0) return false;
  s.cols = mode.cols;
  s.rows = mode.rows;
  while (s.rows > 2 && BufferSize(s.rows, s.cols) > kSegmentLimit) --s.rows;
  if (BufferSize(s.rows, s.cols) > kSegmentLimit) return false;
  // cells counts only the part rows. For 25 x 80 that is 1920.
  s.cells = static_cast<uint32_t>(s.rows - 1) * s.cols;
  s.colour = mode.colour;
  return true;
}

void FillModeRecord(DpsModeRecord* mode) {
  if (mode == nullptr) return;
  const State& s = g_state;
  mode->rows = s.rows;
  mode->cols = s.cols;
  // The height is reported as 16 pixels per row. Bit 0x100 of cell_info marks a colour screen. A
  // null record is skipped.
  mode->vertical_pixels = static_cast<uint16_t>(s.rows * 16);
  mode->cell_info = static_cast<uint16_t>(8 | (s.colour ? 0x100 : 0));
}

// The part for a 1-based part number, or null.
Part* PartNumber(uint16_t part) {
  if (part < 1 || part > g_state.part_count) return nullptr;
  return &g_state.parts[part - 1];
}

// The part is always cleared first. Fields are drawn only when a block is connected and the Block
// for that handle can be used. Otherwise the part stays blank.
void RedrawPart(Part& part) {
  ClearPart(part);
  if (part.block == kNullHandle) return;
  Block block(part.block);
  if (block) DrawAllFields(part, block);
}

// Every displayed field of the block fits in the part.
bool BlockFits(const Part& part, const Block& block) {
  const uint16_t n = block.count();
  for (uint16_t i = 0; i < n; ++i) {
    const DpsField& f = *block.field(i);
    // Fields without the display flag are not checked, so they may lie outside the part.
    if ((f.flags & kDpsFieldDisplay) && !FieldFits(part, f)) return false;
  }
  return true;
}

}  // namespace

// Gives the other dps files access to the shared state.
State& S() {
  return g_state;
}

// The defaults are built once, on first use, and are shared by DpsInit, DpsGetDfltColors and
// DpsAdoptMode.
const CvsBuffer<22>& DefaultColours() {
  static const CvsBuffer<22> kDefault = MakeDefaultColours();
  return kDefault;
}

// Locks nest. Only the step from depth 0 to 1 locks the memory block and points image, map and oia
// into it, following the layout of BufferSize. If MemLock fails, the depth goes back to 0 so the
// next call tries again. Without a buffer the result is false and the depth does not change.
bool LockImage() {
  State& s = g_state;
  if (s.buffer == kNullHandle) return false;
  if (s.lock_depth++ > 0) return true;
  auto* base = static_cast<uint8_t*>(MemLock(s.buffer));
  if (base == nullptr) {
    s.lock_depth = 0;
    return false;
  }
  const size_t cells = static_cast<size_t>(s.rows) * s.cols;
  s.image = base;
  s.map = base + 2 * cells;
  s.oia = reinterpret_cast<Cvs*>(base + 3 * cells);
  return true;
}

// Only the last level unlocks the block, and the three pointers are cleared so no stale address is
// kept. An unlock at depth 0 is ignored.
void UnlockImage() {
  State& s = g_state;
  if (s.lock_depth == 0) return;
  if (--s.lock_depth > 0) return;
  (void)MemModUnlock(s.buffer);
  s.image = nullptr;
  s.map = nullptr;
  s.oia = nullptr;
}

// Every API function starts with a Call. The trace id is component 2 x 256 + function; for
// example, DpsSetCurrColors (5) is traced as 0x205. A lock is taken only when the display is
// already initialised, so the image stays addressable until the destructor releases it.
Call::Call(uint16_t function, uint16_t a0, uint16_t a1, uint16_t a2)
    : trace_(ApiId(kComponentDps, function)), function_(function), args_{a0, a1, a2} {
  g_state.api = function;
  if (g_state.use_count > 0) locked_ = LockImage();
}

Call::~Call() {
  if (locked_) UnlockImage();
}

// Only a failure replaces the stored error. The record gets length 16, the code, the function and
// the first three arguments; the last two argument words are 0. A success leaves an earlier error
// in place until DpsGetLastError clears it.
DpsCode Call::exit(DpsCode rc) {
  if (rc != DPS_OK) {
    State& s = g_state;
    s.last_error = rc;
    s.error = DpsErrorInfo{16, rc, function_, {args_[0], args_[1], args_[2], 0, 0}};
  }
  return trace_.exit(rc);
}

}  // namespace dps

using dps::Block;
using dps::Call;
using dps::Part;
using dps::S;

// Init calls are counted. A second DpsInit only increases the count and reports the mode. The
// first call sets up everything, and use_count becomes 1 only after the buffer is built, so a
// failed first call leaves the display uninitialised. Its Call took no lock, because use_count was
// still 0.
DpsCode DpsInit(DpsModeRecord* mode) {
  Call call(1);
  dps::State& s = S();
  if (s.use_count > 0) {
    ++s.use_count;
    dps::FillModeRecord(mode);
    return call.exit(DPS_OK);
  }
  Screen* screen = ActiveScreen();
  if (screen == nullptr) return call.exit(DPS_NOTINIT);
  if (!dps::TakeMode(screen->Mode())) return call.exit(DPS_INVARG);
  (void)screen->TakeResized();
  s.current_colours = dps::DefaultColours();
  dps::SelectWorkingColours();
  s.insert_mode = 0;
  s.applying = false;
  s.mode_changed = false;
  const DpsCode rc = dps::AllocateBuffer();
  if (rc != DPS_OK) return call.exit(rc);
  s.use_count = 1;
  dps::FillModeRecord(mode);
  return call.exit(DPS_OK);
}

DpsCode DpsTerm() {
  Call call(2);
  dps::State& s = S();
  if (s.use_count == 0) return call.exit(DPS_NOTINIT);
  // Only the last DpsTerm releases anything.
  if (--s.use_count > 0) return call.exit(DPS_OK);
  s.insert_mode = 0;
  if (Screen* screen = ActiveScreen()) screen->SetCursorShape(0);
  dps::ReleaseBuffer();
  // The option bytes survive the reset, so options set before DpsInit or between runs are kept.
  // The Call's destructor then finds lock_depth at 0 and does nothing.
  const uint8_t options[2] = {s.options[0], s.options[1]};
  s = dps::State{};
  s.options[0] = options[0];
  s.options[1] = options[1];
  return call.exit(DPS_OK);
}

DpsCode DpsGetCurrColors(Cvs* dest) {
  Call call(3);
  if (!call.initialised()) return call.exit(DPS_NOTINIT);
  // At most 22 bytes are copied, and fewer if the target is smaller. A capacity of 10 gives 10
  // bytes and length 10.
  const uint16_t n = std::min<uint16_t>(dest->capacity, 22);
  std::memcpy(dest->text(), S().current_colours->text(), n);
  dest->length = n;
  return call.exit(DPS_OK);
}

DpsCode DpsGetDfltColors(Cvs* dest) {
  Call call(4);
  if (!call.initialised()) return call.exit(DPS_NOTINIT);
  const uint16_t n = std::min<uint16_t>(dest->capacity, 22);
  std::memcpy(dest->text(), dps::DefaultColours()->text(), n);
  dest->length = n;
  return call.exit(DPS_OK);
}

DpsCode DpsSetCurrColors(const Cvs* src) {
  Call call(5);
  if (!call.initialised()) return call.exit(DPS_NOTINIT);
  // Only a full 22-byte colour table is accepted.
  if (src == nullptr || src->effective_length() != 22) return call.exit(DPS_INVARG);
  dps::State& s = S();
  std::memcpy(s.current_colours.storage, src->text(), 22);
  s.current_colours->length = 22;
  dps::SelectWorkingColours();
  // Every part and the OIA are drawn again into the image, so the new attributes take effect at
  // once.
  for (uint16_t i = 0; i < s.part_count; ++i) dps::RedrawPart(s.parts[i]);
  dps::CopyOiaToImage();
  return call.exit(DPS_OK);
}

DpsCode DpsLock() {
  Call call(6);
  if (!call.initialised()) return call.exit(DPS_NOTINIT);
  // This level stays in place after the Call's own lock is released, until DpsUnlock removes it.
  return call.exit(dps::LockImage() ? DPS_OK : DPS_INSUFMEM);
}

DpsCode DpsUnlock() {
  Call call(7);
  if (!call.initialised()) return call.exit(DPS_NOTINIT);
  // The Call itself holds one level; a caller's DpsLock holds another.
  if (S().lock_depth > 1) dps::UnlockImage();
  return call.exit(DPS_OK);
}

DpsExitRoutine DpsRegExit(uint16_t which, DpsExitRoutine routine) {
  Call call(8, which);
  // Exit numbers 0..2 are valid. Number 2 is the cursor exit that DpsSetCsrPos calls.
  if (which > 2) {
    call.exit(DPS_INVARG);
    return nullptr;
  }
  DpsExitRoutine previous = S().exits[which];
  S().exits[which] = routine;
  // Registering through here always clears the owner. DpsRegOwnedExit sets the owner afterwards.
  S().exit_owners[which] = nullptr;
  call.exit(DPS_OK);
  return previous;
}

DpsExitRoutine DpsRegOwnedExit(uint16_t which, DpsExitRoutine routine, void* owner) {
  const DpsExitRoutine previous = DpsRegExit(which, routine);
  // An invalid number was already rejected by DpsRegExit, so no owner is stored for it.
  if (which <= 2) S().exit_owners[which] = owner;
  return previous;
}

void* DpsExitOwner(uint16_t which) {
  return which <= 2 ? S().exit_owners[which] : nullptr;
}

// Reading the error also clears it: the code is returned, and both the code and the error record
// are reset, with the record keeping its length of 16.
DpsCode DpsGetLastError() {
  Call call(9);
  dps::State& s = S();
  const DpsCode rc = s.last_error;
  s.last_error = 0;
  s.error = DpsErrorInfo{16, 0, 0, {0, 0, 0, 0, 0}};
  call.exit(DPS_OK);
  return rc;
}

const DpsErrorInfo* DpsGetErrorInfo() {
  Call call(10);
  call.exit(DPS_OK);
  // The record lives in the shared state and changes with the next failing call.
  return &S().error;
}

uint16_t DpsGetMode(DpsModeRecord* mode) {
  Call call(11);
  dps::State& s = S();
  Screen* screen = ActiveScreen();
  // Returns 1 when the display is not initialised or there is no screen, and 0 otherwise.
  if (s.use_count == 0 || screen == nullptr) {
    call.exit(DPS_OK);
    return 1;
  }
  const VideoMode now = screen->Mode();
  // When the size differs, TakeResized is not called because of short-circuit evaluation, so a
  // pending resize stays pending until the sizes match again.
  if (now.rows != s.rows || now.cols != s.cols || screen->TakeResized()) {
    // A capped size is not a change.
    const bool capped = now.cols == s.cols && now.rows > s.rows &&
                        dps::BufferSize(s.rows + 1u, s.cols) > dps::kSegmentLimit;
    if (!capped) s.mode_changed = true;
  }
  // The record reports the screen's real size, which can be larger than the capped size in use.
  if (mode != nullptr) {
    mode->rows = now.rows;
    mode->cols = now.cols;
    mode->vertical_pixels = static_cast<uint16_t>(now.rows * 16);
    mode->cell_info = static_cast<uint16_t>(8 | (now.colour ? 0x100 : 0));
  }
  call.exit(DPS_OK);
  return 0;
}

DpsCode DpsClear() {
  Call call(12);
  if (!call.initialised()) return call.exit(DPS_NOTINIT);
  dps::State& s = S();
  // Every part loses its block and is cleared. The partition itself stays as it was.
  for (uint16_t i = 0; i < s.part_count; ++i) {
    s.parts[i].block = kNullHandle;
    s.parts[i].current_mod = s.parts[i].walk_next = 0;
    dps::ClearPart(s.parts[i]);
  }
  return call.exit(DPS_OK);
}

DpsCode DpsCopyBuf(uint16_t what, uint8_t* dest) {
  Call call(14, what);
  if (!call.initialised()) return call.exit(DPS_NOTINIT);
  if (what > 2 || dest == nullptr) return call.exit(DPS_INVARG);
  const dps::State& s = S();
  // Only the s.cells part cells are copied; the OIA row is left out. Value 2 copies the field map.
  // Values 0 and 1 pick byte 0 or byte 1 of each two-byte image cell. dest must have room for
  // s.cells bytes.
  if (what == 2) {
    std::memcpy(dest, s.map, s.cells);
  } else {
    for (uint32_t c = 0; c < s.cells; ++c) dest[c] = s.image[c * 2 + what];
  }
  return call.exit(DPS_OK);
}

DpsCode DpsSetPart(const uint16_t* partition) {
  Call call(15, partition ? partition[0] : 0);
  if (!call.initialised()) return call.exit(DPS_NOTINIT);
  dps::State& s = S();
  if (partition == nullptr) return call.exit(DPS_INVARG);
  // partition[0] is the number of parts, and partition[1..n] are their heights in rows.
  const uint16_t n = partition[0];
  if (n < 1 || n > kDpsMaxParts) return call.exit(DPS_INVARG);
  uint32_t sum = 0;
  for (uint16_t i = 1; i <= n; ++i) {
    if (partition[i] == 0) return call.exit(DPS_INVARG);
    sum += partition[i];
  }
  // The heights must add up to every row except the OIA row. For 25 rows, {2, 20, 4} is accepted.
  if (sum + 1 != s.rows) return call.exit(DPS_INVARG);
  uint16_t top = 0;
  for (Part& p : s.parts) p = Part{};
  s.part_count = n;
  // Parts are stacked from row 0 downwards with no gaps. Every earlier part, along with its
  // connection, tabs and bounds, was cleared above.
  for (uint16_t i = 0; i < n; ++i) {
    Part& p = s.parts[i];
    p.height = partition[i + 1];
    p.top = top;
    p.end = static_cast<uint16_t>(top + p.height);
    p.size = static_cast<uint16_t>(p.height * s.cols);
    p.start_cell = static_cast<uint32_t>(top) * s.cols;
    dps::ClearPart(p);
    top = p.end;
  }
  return call.exit(DPS_OK);
}

DpsCode DpsSetTabArray(uint16_t part, const void* tabs) {
  Call call(16, part);
  if (!call.initialised()) return call.exit(DPS_NOTINIT);
  Part* p = dps::PartNumber(part);
  if (p == nullptr) return call.exit(DPS_INVARG);
  const auto* array = static_cast<const DpsTabArray*>(tabs);
  p->tab_columns.clear();
  p->tab_first_row = p->tab_end_row = 0;
  // Tab rows are given relative to the part and are stored as screen rows. The end row is clipped
  // to the part's height. A null or empty array leaves the part without tabs.
  if (array != nullptr && array->count > 0 && array->columns != nullptr) {
    p->tab_first_row = static_cast<uint16_t>(p->top + array->first_row);
    p->tab_end_row = static_cast<uint16_t>(p->top + std::min(array->end_row, p->height));
    p->tab_columns.assign(array->columns, array->columns + array->count);
  }
  return call.exit(DPS_OK);
}

DpsCode DpsSetBounds(uint16_t part, uint16_t first_row, uint16_t rows, uint16_t first_col,
                     uint16_t cols) {
  Call call(17, part, first_row, rows);
  if (!call.initialised()) return call.exit(DPS_NOTINIT);
  Part* p = dps::PartNumber(part);
  if (p == nullptr) return call.exit(DPS_INVARG);
  // Zero rows removes the bounds.
  if (rows == 0) {
    std::fill(std::begin(p->bounds), std::end(p->bounds), 0);
    return call.exit(DPS_OK);
  }
  const dps::State& s = S();
  if (first_col >= s.cols || cols == 0 || first_col + cols > s.cols) return call.exit(DPS_INVARG);
  if (first_row >= p->height || rows > p->height || first_row + rows > p->height)
    return call.exit(DPS_INVARG);
  // Bounds are stored in screen coordinates as the top row, left column, and an exclusive bottom
  // row and right column. For example, a part at row 5 with first_row 2, rows 3, first_col 10 and
  // cols 20 stores {7, 10, 10, 30}.
  p->bounds[0] = static_cast<uint16_t>(p->top + first_row);
  p->bounds[1] = first_col;
  p->bounds[2] = static_cast<uint16_t>(p->top + first_row + rows);
  p->bounds[3] = static_cast<uint16_t>(first_col + cols);
  return call.exit(DPS_OK);
}

DpsCode DpsConnectPart(uint16_t part, MemHandle block_handle, uint16_t connect_value) {
  Call call(18, part);
  if (!call.initialised()) return call.exit(DPS_NOTINIT);
  Part* p = dps::PartNumber(part);
  if (p == nullptr) return call.exit(DPS_INVARG);
  // A null handle is accepted and simply leaves the part blank. Any other block must be usable,
  // and all of its displayed fields must fit the part.
  if (block_handle != kNullHandle) {
    Block block(block_handle);
    if (!block || !dps::BlockFits(*p, block)) return call.exit(DPS_INVARG);
  }
  p->block = block_handle;
  p->connect_value = connect_value;
  // Connecting resets the part's field position state and draws the part again.
  p->current_mod = p->walk_next = 0;
  dps::RedrawPart(*p);
  return call.exit(DPS_OK);
}

DpsCode DpsDisconnectPart(uint16_t part) {
  Call call(19, part);
  if (!call.initialised()) return call.exit(DPS_NOTINIT);
  Part* p = dps::PartNumber(part);
  if (p == nullptr) return call.exit(DPS_INVARG);
  p->block = kNullHandle;
  p->current_mod = p->walk_next = 0;
  dps::ClearPart(*p);
  return call.exit(DPS_OK);
}

DpsCode DpsUpdatePart(uint16_t part) {
  Call call(20, part);
  if (!call.initialised()) return call.exit(DPS_NOTINIT);
  Part* p = dps::PartNumber(part);
  if (p == nullptr) return call.exit(DPS_INVARG);
  if (p->block != kNullHandle) {
    Block block(p->block);
    if (!block || !dps::BlockFits(*p, block)) return call.exit(DPS_INVARG);
  }
  dps::RedrawPart(*p);
  return call.exit(DPS_OK);
}

DpsCode DpsOvlyFld(uint16_t part, uint16_t field, uint16_t mode) {
  Call call(21, part, field, mode);
  if (!call.initialised()) return call.exit(DPS_NOTINIT);
  Part* p = dps::PartNumber(part);
  if (p == nullptr || p->block == kNullHandle || mode > 1) return call.exit(DPS_INVARG);
  Block block(p->block);
  if (!block || field >= block.count()) return call.exit(DPS_INVARG);
  DpsField& f = *block.field(field);
  // Only a displayed field of display type 0 that fits the part can be overlaid.
  if (!(f.flags & kDpsFieldDisplay) || f.display_type != 0 || !dps::FieldFits(*p, f))
    return call.exit(DPS_INVARG);
  const uint32_t start = dps::FieldStart(*p, f);
  // The field's map cells are cleared before the field is drawn again.
  std::memset(S().map + start, 0, f.width);
  f.attribute |= kDpsAttrOverlay;
  dps::DrawField(*p, block, field);
  // The overlay attribute is set only for this one drawing. The field keeps its own attribute, and
  // the block is marked as modified.
  f.attribute &= static_cast<uint8_t>(~kDpsAttrOverlay);
  block.modified();
  // Mode 1 shows the cells on the terminal at once. Mode 0 leaves them for a later DpsShow.
  if (mode == 1) dps::ShowCells(start, f.width);
  return call.exit(DPS_OK);
}

DpsCode DpsGetCsrPos(DpsCursor* cursor) {
  Call call(22);
  if (!call.initialised()) return call.exit(DPS_NOTINIT);
  *cursor = dps::CursorState();
  return call.exit(DPS_OK);
}

DpsCode DpsSetCsrPos(uint16_t part, uint16_t row, uint16_t col, uint16_t show) {
  Call call(23, part, row, col);
  if (!call.initialised()) return call.exit(DPS_NOTINIT);
  dps::State& s = S();
  uint32_t screen_row;
  // Part 0 means the whole screen above the OIA row.
  if (part == 0) {
    if (row >= s.rows - 1) return call.exit(DPS_INVARG);
    screen_row = row;
  } else {
    Part* p = dps::PartNumber(part);
    if (p == nullptr || row >= p->height) return call.exit(DPS_INVARG);
    screen_row = p->top + row;
  }
  if (col >= s.cols) return call.exit(DPS_INVARG);
  // The cursor is stored as a cell index. For example, a part at row 10, row 2, col 5 and 80
  // columns gives 12 x 80 + 5 = 965.
  s.cursor = screen_row * s.cols + col;
  if (show != 0) {
    const DpsCursor state = dps::CursorState();
    int suppress = 0;
    // A nonzero return from exit 2 suppresses only the OIA cursor position. The terminal cursor
    // still moves.
    if (s.exits[2] != nullptr) suppress = s.exits[2](0, state.part, &state);
    if (suppress == 0) dps::RefreshCursorPosition();
    if (Screen* screen = ActiveScreen()) {
      dps::ShowRow(static_cast<uint16_t>(s.rows - 1));
      screen->SetCursor(static_cast<uint16_t>(screen_row), col);
    }
  }
  return call.exit(DPS_OK);
}

DpsCode DpsShow(uint16_t how) {
  Call call(24, how);
  if (!call.initialised()) return call.exit(DPS_NOTINIT);
  dps::State& s = S();
  // Bit 2 refreshes the memory indicator before the screen is shown.
  if (how & 2) dps::RefreshMemory(false);
  dps::ShowCells(0, static_cast<uint32_t>(s.rows) * s.cols);
  if (Screen* screen = ActiveScreen()) {
    // The cell index is turned back into a row and column; 965 gives row 12, column 5.
    screen->SetCursor(static_cast<uint16_t>(s.cursor / s.cols),
                      static_cast<uint16_t>(s.cursor % s.cols));
  }
  return call.exit(DPS_OK);
}

DpsCode DpsSetBusy(uint16_t state) {
  Call call(25, state);
  if (!call.initialised()) return call.exit(DPS_NOTINIT);
  // Busy states range from 0 to 7.
  if (state > 7) return call.exit(DPS_INVARG);
  dps::State& s = S();
  const bool changed = s.indicator != static_cast<int>(state);
  dps::SetIndicator(state);
  // The terminal shows the new state at once: a command that runs for a
  // while shows that it is working, not a screen that seems to ignore
  // the key.
  if (changed) dps::ShowRow(static_cast<uint16_t>(s.rows - 1));
  // With the option set, any nonzero busy state turns insert mode off and updates its indicator.
  if (state != 0 && (s.options[0] & kDpsOptInsOffOnBusy) && s.insert_mode != 0) {
    s.insert_mode = 0;
    dps::RefreshInsertIndicator();
  }
  return call.exit(DPS_OK);
}

DpsCode DpsWriteOia(const Cvs* text, uint16_t column, uint16_t show) {
  Call call(26, column, show);
  if (!call.initialised()) return call.exit(DPS_NOTINIT);
  dps::State& s = S();
  if (text == nullptr || column >= s.cols) return call.exit(DPS_INVARG);
  // The text goes into the OIA buffer first and is then copied into the image row. The terminal
  // row is redrawn only when show is nonzero.
  dps::WriteOiaText(column, text->text(), text->effective_length());
  dps::CopyOiaToImage();
  if (show != 0) dps::ShowRow(static_cast<uint16_t>(s.rows - 1));
  return call.exit(DPS_OK);
}

DpsCode DpsPeekRow(uint16_t row, Cvs* dest) {
  Call call(34, row);
  if (!call.initialised()) return call.exit(DPS_NOTINIT);
  const dps::State& s = S();
  // The OIA row can also be read. The row is cut to the target's capacity.
  if (row >= s.rows || dest == nullptr) return call.exit(DPS_INVARG);
  const uint16_t n = std::min<uint16_t>(dest->capacity, s.cols);
  // Only byte 0 of each image cell is copied.
  for (uint16_t c = 0; c < n; ++c)
    dest->text()[c] = static_cast<char>(s.image[(static_cast<uint32_t>(row) * s.cols + c) * 2]);
  dest->length = n;
  return call.exit(DPS_OK);
}

// The options can be set before DpsInit, and DpsTerm keeps them.
void DpsSetOptions(uint8_t first, uint8_t second) {
  S().options[0] = first;
  S().options[1] = second;
}

uint8_t DpsOptions(int which) {
  // which & 1 maps any value to one of the two option bytes.
  return S().options[which & 1];
}

bool DpsModeChanged() {
  return S().mode_changed;
}

// Rebuilds the display block for the screen's current size. Parts, connections and tabs are lost,
// because AllocateBuffer sets up a single part again.
DpsCode DpsAdoptMode() {
  Call call(11);
  dps::State& s = S();
  if (!call.initialised()) return call.exit(DPS_NOTINIT);
  Screen* screen = ActiveScreen();
  if (screen == nullptr) return call.exit(DPS_NOTINIT);
  const uint16_t old_rows = s.rows, old_cols = s.cols;
  dps::ReleaseBuffer();
  // If the new mode cannot be used, the old size is kept and the block is rebuilt at that size.
  if (!dps::TakeMode(screen->Mode())) {
    s.rows = old_rows;
    s.cols = old_cols;
    s.cells = static_cast<uint32_t>(s.rows - 1) * s.cols;
  }
  dps::SelectWorkingColours();
  const DpsCode rc = dps::AllocateBuffer();
  if (rc != DPS_OK) {
    // If the allocation fails, the whole state is reset, which leaves the display uninitialised
    // with no options or exits.
    s = dps::State{};
    return call.exit(rc);
  }
  s.mode_changed = false;
  (void)screen->TakeResized();
  // The Call's own lock was released with the old block; take one on the new.
  dps::LockImage();
  return call.exit(DPS_OK);
}

int DpsInsertMode() {
  return S().insert_mode;
}
int DpsIndicatorState() {
  return S().indicator;
}

}  // namespace qved
