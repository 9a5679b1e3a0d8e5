#pragma once
// The keyboard component `Keybd` (component 3): reads keys from the attached
// key input (a terminal or a key script) into 8-byte key records, reports
// every key to the memory manager's trace and drops the Ctrl+Alt+D key that
// took a dump. API identifiers 0x301 to 0x30C; codes 0x301 and up.
//
// A terminal cannot report a lone Ctrl or Alt press, nor set the typematic
// rate: `KeybdSetAddlKeys` refuses a nonzero mask and `KeybdTmRate` answers
// KEYBD_SYSERR, so the callers' fallbacks apply.
//
// A change of the screen's size ends a waiting `KeybdRead` (or the next
// `KeybdRead`, `KeybdCond` or `KeybdTest`) with KEYBD_RESIZED and no key,
// before any key typed after it: the caller lays the screen out for the new
// size (DpsGetMode, DpsAdoptMode) and draws it whole, then reads on. While
// the screen is smaller than 80 columns or 4 rows, the read shows a notice
// saying so instead, holds on, and drops typed keys with a beep; the
// caller hears of the change once the screen is large enough again.
// A mouse report (a click or the wheel, where the terminal sends them) ends
// a read with KEYBD_MOUSE and no key; `KeybdMouse` tells what it was.
// KEYBD_SYSERR from a read means input has ended for good: the terminal is
// gone, or a hangup or termination signal came (OsHangupPending).
#include <cstdint>

#include "foundation/cvs.hh"
#include "platform/screen.hh"

namespace qved {

// The key record, owned by the caller.
struct KeyRecord {
  uint16_t length = 8;  // must be 8
  uint16_t reserved = 0;
  uint16_t code = 0;   // character in the low byte, scan code in the high byte
  uint16_t shift = 0;  // shift state (kShift... bits of screen.hh)
};
static_assert(sizeof(KeyRecord) == 8);

using KeybdCode = uint16_t;
inline constexpr KeybdCode KEYBD_OK = 0;
inline constexpr KeybdCode KEYBD_NOTINIT = 0x301;  // not initialised, or no key input attached
inline constexpr KeybdCode KEYBD_BADREC = 0x302;   // the record's length word is not 8
inline constexpr KeybdCode KEYBD_SYSERR = 0x303;   // the terminal failed or cannot do it
inline constexpr KeybdCode KEYBD_NOKEY = 0x304;    // KeybdCond/KeybdTest: no key is waiting
inline constexpr KeybdCode KEYBD_RESIZED = 0x305;  // no key: the screen changed size
inline constexpr KeybdCode KEYBD_MOUSE = 0x306;    // no key: a mouse report (KeybdMouse)

// Synthesised codes of lone Ctrl and Alt taps (never produced on a terminal).
inline constexpr uint16_t kKeyLeftCtrlAlone = 0xB800;
inline constexpr uint16_t kKeyLeftAltAlone = 0xB900;
inline constexpr uint16_t kKeyRightCtrlAlone = 0xBA00;
inline constexpr uint16_t kKeyRightAltAlone = 0xBB00;

[[nodiscard]] KeybdCode KeybdInit();                      // 0x301
[[nodiscard]] KeybdCode KeybdTerm();                      // 0x302
[[nodiscard]] KeybdCode KeybdSetAddlKeys(uint16_t mask);  // 0x303
// Sets `*enhanced` to 1: a terminal reports the grey cursor keys apart.
[[nodiscard]] KeybdCode KeybdTestEnh(KeyRecord* record, uint16_t* enhanced);  // 0x304
[[nodiscard]] KeybdCode KeybdRead(KeyRecord* record);                         // 0x305
[[nodiscard]] KeybdCode KeybdCond(KeyRecord* record);                         // 0x306
[[nodiscard]] KeybdCode KeybdTest(KeyRecord* record);                         // 0x307
[[nodiscard]] KeybdCode KeybdStat(KeyRecord* record);                         // 0x308
[[nodiscard]] KeybdCode KeybdTmRate(uint16_t rate, uint16_t delay);           // 0x309
[[nodiscard]] KeybdCode KeybdPurge();                                         // 0x30A
[[nodiscard]] KeybdCode KeybdPurgeDup();                                      // 0x30B
// Reads a line with echo into `buffer` (truncated at its capacity).
[[nodiscard]] KeybdCode KeybdLine(Cvs* buffer);  // 0x30C

// The mouse report of the last read that answered KEYBD_MOUSE.
MouseEvent KeybdMouse();

// True while a read is in progress (the Ctrl+Break handler leaves the
// keyboard alone then).
bool KeybdBusy();
// The initialisation nesting count.
uint16_t KeybdNesting();

}  // namespace qved
