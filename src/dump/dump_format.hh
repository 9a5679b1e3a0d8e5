#pragma once
// The dump file "QSDUMP12.BIN": a sequence of records, each starting with
// its 16-bit length (the word included) and a record type at offset 2; all
// numbers little-endian. Order: header (96 bytes, type 2), keyboard segment
// (type 10), control structure MMCstruc (434 bytes, type 6), trace segment
// (type 8, only with a trace table), data segment DGROUP (type 12), then
// every segment of the page table that has a length, header included.
#include <cstddef>
#include <cstdint>

#include "memory/mem_types.hh"

namespace qved {

#pragma pack(push, 2)
// Register frames. There is no 16-bit register file here: the slots hold
// stand-ins. In the dump writer's entry frame AX is the dump reason and the
// registers that the reason text names hold the faulty object (DX the handle
// segment for reason 10, ES:SI the block address for 8, DX the segment
// selector or 0 for 12 and 14, DS:BX the queue anchor for 4, DS the segment
// for 6, ES:BX the debugging prefix for 16 to 28; for 30 DX is the key code
// and CX the shift state). In the frame of the function in progress BX, DX,
// CX, SI and DI hold the call's argument words 0 to 4 (a handle: offset word,
// then page table word) and IP the function number x 2. Selectors are fixed
// stand-ins (DS = SS = 0x0007, CS = 0x000F, a segment: entry / 16 x 8 + 7);
// stack pointers read 0.
struct DumpEntryFrame {
  uint16_t fl, ds, es, di, si, dx, cx, bx, ax, bp, ip;
};
struct DumpCallFrame {
  uint16_t fl, ds, es, di, si, dx, cx, bx, bp, ip, cs;
};

struct DumpHeader {
  uint16_t length;             // 0: 96
  uint16_t type;               // 2: 2
  uint16_t version;            // 4: 0x0201 (1.2)
  uint16_t version2;           // 6: 2
  uint8_t hours;               // 8
  uint8_t minutes;             // 9
  uint8_t seconds;             // 10
  uint8_t hundredths;          // 11
  uint8_t day;                 // 12
  uint8_t month;               // 13
  uint16_t year;               // 14
  int16_t timezone;            // 16
  uint8_t weekday;             // 18
  uint8_t zero19;              // 19
  uint16_t reason;             // 20
  uint16_t page_table_length;  // 22
  uint16_t trace_length;       // 24
  uint16_t keyboard_length;    // 26
  uint16_t data_length;        // 28
  uint16_t data_selector;      // 30
  uint8_t zero32[8];           // 32
  uint16_t cs;                 // 40
  uint16_t ss;                 // 42
  uint16_t sp;                 // 44
  DumpEntryFrame entry;        // 46
  uint16_t function2;          // 68: function in progress x 2
  DumpCallFrame call;          // 70
  uint16_t call_ss;            // 92
  uint16_t call_sp;            // 94
};
#pragma pack(pop)
static_assert(sizeof(DumpHeader) == 96);
static_assert(offsetof(DumpHeader, reason) == 20);
static_assert(offsetof(DumpHeader, entry) == 46);
static_assert(offsetof(DumpHeader, function2) == 68);
static_assert(offsetof(DumpHeader, call) == 70);

inline constexpr uint16_t kDumpHeaderLength = 96;
inline constexpr uint16_t kDumpVersion2 = 2;

// The data segment record: length and type 12 in its first two words, the
// control structure at offset 16, the driver's state block at offset 456.
inline constexpr uint16_t kDataSegMmcOffset = 16;
inline constexpr uint16_t kDataSegDriverOffset = 456;

// Dump reason texts, one line per element; empty for a code that is not a
// reason.
struct DumpReasonText {
  const char* lines[4];
};
DumpReasonText DumpReasonLines(uint16_t reason);

}  // namespace qved
