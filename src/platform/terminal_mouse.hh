#pragma once
// The mouse reports of the common terminals, and the modes that ask for
// them.
//
// The terminal is asked for press and release reports (mode 1000, which
// includes the wheel) in the SGR form (mode 1006): ESC [ < b ; x ; y M for
// a press, the same ending in "m" for a release, with decimal 1-based
// coordinates. Terminals that lack the SGR form send the older forms, which
// are understood too: ESC [ M followed by three bytes b + 32, x + 32,
// y + 32 (the Linux console, old xterms), and ESC [ b ; x ; y M with b + 32
// in decimal (rxvt). Motion is never asked for: Shift with a drag stays the
// terminal's own selection.
//
// The button code b: bits 0-1 the button (0 left, 1 middle, 2 right, 3 a
// release in the older forms), 4 Shift, 8 Meta (Alt), 16 Ctrl, 32 motion,
// 64 the wheel (0 up, 1 down, 2 and 3 sideways), 128 the extra buttons.
// Motion, sideways wheel and extra buttons make no event.
#include <cstdint>
#include <string_view>

#include "platform/screen.hh"

namespace qved {

// Sent when the full screen starts (and after a program had the terminal),
// and when it ends.
inline constexpr std::string_view kMouseReportingOn = "\x1b[?1000h\x1b[?1006h";
inline constexpr std::string_view kMouseReportingOff = "\x1b[?1006l\x1b[?1000l";

enum class MouseDecode {
  kNotMouse,  // the sequence is no mouse report
  kEvent,     // `event` is set
  kIgnored,   // a mouse report that makes no event (motion, other buttons)
};

// A sequence after ESC in the SGR form ("[<b;x;yM", "[<b;x;ym") or rxvt's
// ("[b;x;yM").
MouseDecode DecodeMouseSequence(std::string_view sequence, MouseEvent* event);
// The three bytes after ESC [ M.
MouseDecode DecodeX10Mouse(uint8_t b, uint8_t x, uint8_t y, MouseEvent* event);

}  // namespace qved
