#pragma once
// Shared state and helpers of the display presentation services (dps*.cc).
#include <cstdint>
#include <vector>

#include "memory/mem_lock.hh"
#include "platform/dps.hh"

namespace qved::dps {

struct Part {
  uint16_t height = 0;
  uint16_t size = 0;        // height * Cols
  uint16_t top = 0;         // first screen row
  uint16_t end = 0;         // top + height
  uint32_t start_cell = 0;  // top * Cols
  // Tab stops (DpsSetTabArray), copied: screen rows and ascending columns.
  uint16_t tab_first_row = 0, tab_end_row = 0;
  std::vector<uint16_t> tab_columns;
  uint16_t bounds[4] = {0, 0, 0,
                        0};  // screen rows and columns: first row, first col, end row, end col
  MemHandle block = kNullHandle;
  uint16_t connect_value = 0;
  uint16_t current_mod = 0;  // offset of the walk's current field, 0 = none
  uint16_t walk_next = 0;    // offset of the next field of the walk
  bool HasBounds() const { return bounds[2] != 0; }
};

struct State {
  uint16_t use_count = 0;
  uint16_t rows = 0, cols = 0;
  uint32_t cells = 0;  // presentation cells: (rows - 1) * cols
  bool colour = false;
  uint16_t subpool = 0;
  MemHandle buffer = kNullHandle;
  int lock_depth = 0;
  uint8_t* image = nullptr;  // 2 bytes a cell, rows * cols cells
  uint8_t* map = nullptr;    // rows * cols bytes
  Cvs* oia = nullptr;        // capacity cols
  CvsBuffer<22> current_colours;
  uint8_t working[10] = {};
  Part parts[kDpsMaxParts];
  uint16_t part_count = 0;
  uint32_t cursor = 0;  // cell
  int insert_mode = 0;
  int indicator = 0;
  uint8_t options[2] = {0xAB, 0x09};
  DpsExitRoutine exits[3] = {nullptr, nullptr, nullptr};
  void* exit_owners[3] = {nullptr, nullptr, nullptr};
  DpsErrorInfo error{16, 0, 0, {0, 0, 0, 0, 0}};
  DpsCode last_error = 0;
  uint16_t api = 0;
  bool applying = false;
  bool mode_changed = false;
  int32_t shown_memory_k = -1;
};

State& S();
const CvsBuffer<22>& DefaultColours();

// One API call: records the number, traces entry and exit, keeps the image
// locked while it runs and keeps a failing code for DpsGetLastError.
class Call {
 public:
  explicit Call(uint16_t function, uint16_t a0 = 0, uint16_t a1 = 0, uint16_t a2 = 0);
  ~Call();
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;
  DpsCode exit(DpsCode rc);
  bool initialised() const { return S().use_count > 0 && S().image != nullptr; }

 private:
  ApiTrace trace_;
  uint16_t function_;
  uint16_t args_[3];
  bool locked_ = false;
};

// Locks the image block and sets the pointers (nesting).
bool LockImage();
void UnlockImage();

// A connected field block, locked for the duration of an operation.
class Block {
 public:
  Block() = default;
  // The services write into every block they lock (drawn widths, scroll
  // offsets, the current field, the chain), so it unlocks as modified.
  explicit Block(MemHandle h) : lock_(h) { lock_.modified(); }
  explicit operator bool() const { return static_cast<bool>(lock_); }
  MemHandle handle() const { return lock_.handle(); }
  DpsFieldBlockHeader* header() const {
    return reinterpret_cast<DpsFieldBlockHeader*>(lock_.get());
  }
  uint16_t count() const { return lock_ ? header()->field_count : 0; }
  DpsField* field(uint16_t index) const {
    return reinterpret_cast<DpsField*>(lock_.get() + DpsFieldOffset(index));
  }
  DpsField* at_offset(uint16_t offset) const {
    return reinterpret_cast<DpsField*>(lock_.get() + offset);
  }
  static uint16_t index_of_offset(uint16_t offset) {
    return static_cast<uint16_t>((offset - sizeof(DpsFieldBlockHeader)) / sizeof(DpsField));
  }
  void modified() { lock_.modified(); }

 private:
  MemLocked<uint8_t> lock_;
};

// Geometry of fields.
uint32_t FieldStart(const Part& part, const DpsField& f);
uint32_t FieldDataCell(const Part& part, const DpsField& f);
uint16_t FieldDataWidth(const DpsField& f);
bool FieldFits(const Part& part, const DpsField& f);
bool FieldShown(const Part& part, const DpsField& f);  // displayed, fits, start still marked
// The part (0-based index) that holds a presentation cell.
int PartOfCell(uint32_t cell);
// The shown field of `block` whose cells hold `cell`, or -1.
int FieldAt(const Part& part, const Block& block, uint32_t cell);
// The field that owns the data shown by field `index` (see dps.hh).
uint16_t DataOwner(const Block& block, uint16_t index);

// Drawing into the image.
void PutCell(uint32_t cell, uint8_t ch, uint8_t attr);
void ClearPart(Part& part);
void DrawField(const Part& part, const Block& block, uint16_t index);
void DrawFieldAndGroup(const Part& part, const Block& block, uint16_t index);
void DrawAllFields(const Part& part, const Block& block);
void ShowCells(uint32_t first, uint32_t count);
void ShowRow(uint16_t row);

// The OIA.
void SetIndicator(int state);
void RefreshInsertIndicator();
void RefreshCursorPosition();
void RefreshMemory(bool force);
void CopyOiaToImage();
void WriteOiaText(uint16_t column, const char* text, uint16_t length);

// The modified-field chain.
void LinkModified(const Part& part, const Block& block, uint16_t offset);
void UnlinkModified(const Block& block, uint16_t offset);

// The cursor state as DpsGetCsrPos returns it.
DpsCursor CursorState();

}  // namespace qved::dps
