#pragma once
// The display presentation services, component `Dps` (component 2). They own
// the character screen: a cell image in the memory manager block "DPS_BUFR",
// divided into up to 8 horizontal parts; fields of a caller's field block
// drawn into a part; the cursor; the key primitives that edit the field under
// the cursor like a block-mode terminal, keeping each changed field's new
// value apart (pending) until the caller commits or rolls it back; and the
// bottom row, the operator information area (OIA).
//
// Everything is drawn into the image; only DpsShow, DpsOvlyFld with mode 1,
// DpsWriteOia and DpsSetCsrPos with show set, and the rollbacks with redraw
// mode 1 send anything to the screen (ActiveScreen()).
//
// Every function returns 0 or a DPS_ code, reports entry and exit to the
// memory manager's trace (identifier 0x200 + API number) and keeps a failing
// code for DpsGetLastError.
#include <cstdint>

#include "foundation/cvs.hh"
#include "memory/mem_types.hh"
#include "platform/keyboard.hh"

namespace qved {

using DpsCode = uint16_t;
inline constexpr DpsCode DPS_OK = 0;
inline constexpr DpsCode DPS_NOTINIT = 0x201;   // no DpsInit yet (or no screen attached)
inline constexpr DpsCode DPS_INSUFMEM = 0x202;  // storage for "DPS_BUFR" not available
inline constexpr DpsCode DPS_INVARG = 0x203;  // part, row, column, field or partition out of range
inline constexpr DpsCode DPS_REJECTED = 0x204;   // key rejected; the OIA indicator says why
inline constexpr DpsCode DPS_REENTERED = 0x205;  // DpsApplyKey entered again from one of its exits
inline constexpr DpsCode DPS_NOMOD = 0x206;      // no (more) modified fields

inline constexpr int kDpsMaxParts = 8;

// Field attribute byte.
inline constexpr uint8_t kDpsAttrVariant = 0x03;    // colour variant 0-3
inline constexpr uint8_t kDpsAttrProtected = 0x04;  // bits 0-2 together: working colour slot
inline constexpr uint8_t kDpsAttrScrollable =
    0x08;  // unprotected: value may be longer than the field
inline constexpr uint8_t kDpsAttrAutoskip = 0x0C;   // protected + 0x08: the cursor skips it
inline constexpr uint8_t kDpsAttrNoAttrPos = 0x10;  // the first cell shows data
inline constexpr uint8_t kDpsAttrOverlay = 0x40;    // set while DpsOvlyFld draws the field

// Field record flags (DpsField::flags).
inline constexpr uint8_t kDpsFieldDisplay = 0x01;  // the field is drawn; others are ignored

// Display types: 0-7 data; 8-9 high hex digit; 10-11 low hex digit; 12-13
// high digit of the EBCDIC byte; 14-15 low digit of the EBCDIC byte. The
// fields of a nonzero group (and nonzero display type) show one value: the
// first field of the group with display type 1-7 owns the value and its
// pending value; hex rows of the group show and change that field's data.
inline constexpr uint8_t kDpsTypeHexHigh = 8;
inline constexpr uint8_t kDpsTypeHexLow = 10;
inline constexpr uint8_t kDpsTypeEbcdicHigh = 12;
inline constexpr uint8_t kDpsTypeEbcdicLow = 14;

#pragma pack(push, 1)
// Field block (a memory-manager block owned by the caller): this 32-byte
// header, then `field_count` field records of 40 bytes. Offsets of records
// within the block are "near offsets" (0 = none).
struct DpsFieldBlockHeader {
  uint8_t owner[8];         // 0: free for the owner
  uint16_t field_count;     // 8
  uint16_t current_field;   // 10: index, 0xFFFF = none
  uint32_t current_offset;  // 12: offset of the current field record, 0 = none
  uint16_t mod_head;        // 16: first field of the modified-field chain, 0 = empty
  uint16_t mod_count;       // 18: fields in the chain
  uint8_t owner2[12];       // 20: free for the owner
};
static_assert(sizeof(DpsFieldBlockHeader) == 32);

// The value is a `Cvs` block of the memory manager (MemAllocCvs). The first
// change of a field copies it into a pending value allocated in the same
// subpool; DpsCommit frees the old value (MemFreeCvs) and the pending value
// takes its place, DpsRollback frees the pending value.
struct DpsField {
  uint16_t chain;          // 0: next field in the modified-field chain (offset), 0 = end
  uint16_t row;            // 2: row within the part
  uint16_t column;         // 4: screen column of the first cell
  uint16_t width;          // 6: cells on the screen, attribute position included
  uint8_t attribute;       // 8: field attribute byte
  uint8_t colour;          // 9: explicit PC attribute; 0 = the working slot of the attribute
  uint8_t display_type;    // 10: 0-15
  uint8_t flags;           // 11: kDpsFieldDisplay
  uint16_t group;          // 12
  uint16_t scroll_offset;  // 14: index of the first data character shown
  MemHandle value;         // 16: committed value, a Cvs block (0 = empty)
  uint16_t max_length;     // 20: longest value insertion may produce
  uint16_t reserved;       // 22
  MemHandle pending;       // 24: changed value while modified, else 0
  uint16_t drawn_width;    // 28: width of the last drawing
  uint8_t owner[10];       // 30: free for the owner
};
static_assert(sizeof(DpsField) == 40);

inline constexpr uint32_t DpsFieldOffset(uint16_t index) {
  return sizeof(DpsFieldBlockHeader) + static_cast<uint32_t>(index) * sizeof(DpsField);
}
inline constexpr uint32_t DpsFieldBlockSize(uint16_t fields) {
  return DpsFieldOffset(fields);
}

// Cursor state, 45 bytes (DpsGetCsrPos).
struct DpsCursor {
  uint16_t row;          // 0: screen row
  uint16_t column;       // 2
  uint16_t cell;         // 4: row * Cols + column
  uint16_t part;         // 6: part under the cursor (1-8)
  int16_t field;         // 8: field index under the cursor, -1 when none
  uint16_t field_data;   // 10: first data cell of that field
  uint16_t field_end;    // 12: cell after its last cell
  uint8_t field_attr;    // 14: its attribute byte
  uint16_t field_width;  // 15: its visible (data) width
  uint16_t field_start;  // 17: its first cell
  uint8_t work[26];      // 19: working words
};
static_assert(sizeof(DpsCursor) == 45);

// Mode record of DpsInit and DpsGetMode.
struct DpsModeRecord {
  uint16_t rows;
  uint16_t cols;
  uint16_t vertical_pixels;
  uint16_t cell_info;  // low byte: cell width in pixels; bit 8: colour display
};

// Error information (DpsGetErrorInfo).
struct DpsErrorInfo {
  uint16_t length;  // 16
  uint16_t code;
  uint16_t api;  // API number of the failing call
  uint16_t args[5];
};
static_assert(sizeof(DpsErrorInfo) == 16);
#pragma pack(pop)

// A part's tab stops (DpsSetTabArray; the services keep a copy, a null
// pointer or no columns clears them). Inside an unprotected field on rows
// `first_row` to `end_row` - 1 of the part, TAB moves to the next of
// `columns` (screen columns, ascending) that lies on the field's data
// before it leaves the field, and BACKTAB to the one before the cursor.
struct DpsTabArray {
  uint16_t first_row = 0;
  uint16_t end_row = 0;
  uint16_t count = 0;
  const uint16_t* columns = nullptr;
};

// Exit routines (DpsRegExit). Slot 1, the scroll exit, gets the request
// (1 up, 2 down, 3 left, 4 right) and the part; nonzero means the caller
// scrolled and the cursor stays. Slot 2, the cursor-move exit, gets request 0,
// the part and the cursor state after a movement; nonzero suppresses the OIA
// cursor-position refresh. Slot 0 is only stored.
using DpsExitRoutine = int (*)(uint16_t request, uint16_t part, const DpsCursor* cursor);

// Display options: first byte.
inline constexpr uint8_t kDpsOptInsOffOnBusy = 0x01;
inline constexpr uint8_t kDpsOptInsOffOnProt = 0x02;
inline constexpr uint8_t kDpsOptInsOffOnInsFull = 0x04;
inline constexpr uint8_t kDpsOptInsOffOnReset = 0x08;
inline constexpr uint8_t kDpsOptCursorShape = 0x80;  // the cursor shape follows insert mode
// Second byte.
inline constexpr uint8_t kDpsOpt2ShowField = 0x02;  // OIA cursor position with part and field
// Sets and reads the two option bytes (settings of the dialog manager).
void DpsSetOptions(uint8_t first, uint8_t second);
uint8_t DpsOptions(int which);

// Key primitive codes.
enum DpsPrimitive : uint16_t {
  kPrimNone = 0,
  kPrimEnter = 2,
  kPrimRollback = 4,
  kPrimNop = 6,
  kPrimAscii = 8,
  kPrimAsciiDead = 10,
  kPrimUpLogical = 12,
  kPrimDownLogical = 14,
  kPrimLeftLogical = 16,
  kPrimRightLogical = 18,
  kPrimLeftDblLogical = 20,
  kPrimRightDblLogical = 22,
  kPrimLeftWord = 24,
  kPrimRightWord = 26,
  kPrimTab = 28,
  kPrimBacktab = 30,
  kPrimHome = 32,
  kPrimNewline = 34,
  kPrimEnd = 36,
  kPrimBspSpaceLogical = 38,
  kPrimReset = 40,
  kPrimInsLogical = 42,
  kPrimDelLogical = 44,
  kPrimEraseEofLogical = 46,
  kPrimDestBspLogical = 48,
  kPrimEraseInputLogical = 50,
  kPrimInsPhysical = 52,
  kPrimDelPhysical = 54,
  kPrimEraseEofPhysical = 56,
  kPrimDestBspPhysical = 58,
  kPrimEraseInputPhysical = 60,
  kPrimUpPhysical = 62,
  kPrimDownPhysical = 64,
  kPrimLeftPhysical = 66,
  kPrimRightPhysical = 68,
  kPrimLeftDblPhysical = 70,
  kPrimRightDblPhysical = 72,
  kPrimBspSpacePhysical = 74,
  kPrimWpBspLogical = 76,
  kPrimWpBspPhysical = 78,
  kPrimLeftWordEnd = 80,
  kPrimRightWordEnd = 82,
};
inline constexpr uint16_t kDpsPrimitiveLimit = 84;

// OIA indicator states (DpsSetBusy).
enum DpsIndicator : uint16_t {
  kIndNone = 0,
  kIndWait = 1,
  kIndProt = 2,
  kIndInsFull = 3,
  kIndHex = 4,
  kIndPrint = 5,
  kIndArrows = 6,
  kIndRecord = 7,
};

[[nodiscard]] DpsCode DpsInit(DpsModeRecord* mode);                 // 1
[[nodiscard]] DpsCode DpsTerm();                                    // 2
[[nodiscard]] DpsCode DpsGetCurrColors(Cvs* dest);                  // 3
[[nodiscard]] DpsCode DpsGetDfltColors(Cvs* dest);                  // 4
[[nodiscard]] DpsCode DpsSetCurrColors(const Cvs* src);             // 5
[[nodiscard]] DpsCode DpsLock();                                    // 6
[[nodiscard]] DpsCode DpsUnlock();                                  // 7
DpsExitRoutine DpsRegExit(uint16_t which, DpsExitRoutine routine);  // 8
// An exit that belongs to an object: registered with its owner, which the
// routine reads back with DpsExitOwner (null for a plain DpsRegExit).
DpsExitRoutine DpsRegOwnedExit(uint16_t which, DpsExitRoutine routine, void* owner);
void* DpsExitOwner(uint16_t which);
DpsCode DpsGetLastError();              // 9
const DpsErrorInfo* DpsGetErrorInfo();  // 10
// 0 when initialised (and DpsModeChanged() tells whether the size changed),
// 1 when not.
uint16_t DpsGetMode(DpsModeRecord* mode);  // 11
// Clears every part and disconnects its field block.
[[nodiscard]] DpsCode DpsClear();  // 12
// what: 0 characters, 1 attributes, 2 field map; `Cells` bytes.
[[nodiscard]] DpsCode DpsCopyBuf(uint16_t what, uint8_t* dest);  // 14
// partition: count n (1-8), then n heights summing to Rows - 1.
[[nodiscard]] DpsCode DpsSetPart(const uint16_t* partition);                          // 15
[[nodiscard]] DpsCode DpsSetTabArray(uint16_t part, const void* tabs);                // 16
[[nodiscard]] DpsCode DpsSetBounds(uint16_t part, uint16_t first_row, uint16_t rows,  // 17
                                   uint16_t first_col, uint16_t cols);
// Draws every field with kDpsFieldDisplay. Refused with DPS_INVARG, nothing
// changed, when such a field does not fit in the part.
[[nodiscard]] DpsCode DpsConnectPart(uint16_t part, MemHandle block, uint16_t connect_value);  // 18
[[nodiscard]] DpsCode DpsDisconnectPart(uint16_t part);                                        // 19
// Clears the part and draws the connected block's fields again (after the
// caller changed values or field records).
[[nodiscard]] DpsCode DpsUpdatePart(uint16_t part);  // 20
// mode 0: image only; 1: also the screen.
[[nodiscard]] DpsCode DpsOvlyFld(uint16_t part, uint16_t field, uint16_t mode);  // 21
[[nodiscard]] DpsCode DpsGetCsrPos(DpsCursor* cursor);                           // 22
// part 0: `row` is a screen row.
[[nodiscard]] DpsCode DpsSetCsrPos(uint16_t part, uint16_t row, uint16_t col, uint16_t show);  // 23
// how bit 1 (2): refresh the OIA memory figure first.
[[nodiscard]] DpsCode DpsShow(uint16_t how);                                         // 24
[[nodiscard]] DpsCode DpsSetBusy(uint16_t state);                                    // 25
[[nodiscard]] DpsCode DpsWriteOia(const Cvs* text, uint16_t column, uint16_t show);  // 26
// flags bit 0: clear the indicator first.
[[nodiscard]] DpsCode DpsApplyKey(const KeyRecord* key, uint16_t primitive, uint16_t flags);  // 27
[[nodiscard]] DpsCode DpsFirstMod(uint16_t part);                                             // 28
[[nodiscard]] DpsCode DpsNextMod(uint16_t part);                                              // 29
[[nodiscard]] DpsCode DpsCommit(uint16_t part);                                               // 30
[[nodiscard]] DpsCode DpsCommitAll(uint16_t part);                                            // 31
[[nodiscard]] DpsCode DpsRollback(uint16_t part, uint16_t redraw);                            // 32
[[nodiscard]] DpsCode DpsRollbackAll(uint16_t part, uint16_t redraw);                         // 33
[[nodiscard]] DpsCode DpsPeekRow(uint16_t row, Cvs* dest);                                    // 34

// Not API functions.
// True once the size reported by DpsGetMode differed from the size in use.
bool DpsModeChanged();
// Takes the new screen size after a resize: the image is allocated again at
// the new size, with one part covering the presentation space and no field
// blocks connected; the caller lays its parts out again.
[[nodiscard]] DpsCode DpsAdoptMode();
// The current insert mode (0 off, 1 physical, 2 logical) and indicator.
int DpsInsertMode();
int DpsIndicatorState();

}  // namespace qved
