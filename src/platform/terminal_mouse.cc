/*
 * Decodes terminal mouse reports into MouseEvent: the SGR form ESC [ < b;x;y M or m, the decimal
 * form ESC [ b;x;y M and the three-byte X10 form all end in FromButtonCode. kNotMouse tells the
 * key decoder that a sequence is no report, and kIgnored marks a report that makes no event, such
 * as motion or a malformed SGR report.
 */
#include "platform/terminal_mouse.hh"

#include <array>
#include <charconv>

namespace qved {
namespace {

constexpr int kMotion = 32;
constexpr int kWheel = 64;
constexpr int kExtraButtons = 128;

// The event of button code `b` at 1-based `x`, `y`; `released` for the
// SGR release form.
MouseDecode FromButtonCode(int b, int x, int y, bool released, MouseEvent* event) {
  // Coordinates are 1-based and must fit in uint16_t, and motion reports and buttons beyond the
  // wheel make no event.
  if (x < 1 || y < 1 || x > 0xFFFF || y > 0xFFFF || b < 0) return MouseDecode::kIgnored;
  if (b & (kMotion | kExtraButtons)) return MouseDecode::kIgnored;
  MouseEvent e;
  e.col = static_cast<uint16_t>(x - 1);
  e.row = static_cast<uint16_t>(y - 1);
  if (b & 4) e.shift |= kShiftLeft;
  if (b & 8) e.shift |= kShiftAlt;
  if (b & 16) e.shift |= kShiftCtrl;
  // The low two bits are the button and bits 4, 8 and 16 the modifiers; for example, SGR
  // "<64;10;5M" is wheel up at column 9, row 4, and a code of 65 is wheel down.
  const int low = b & 3;
  if (b & kWheel) {
    if (low > 1 || released) return MouseDecode::kIgnored;
    e.action = low == 0 ? MouseEvent::Action::kWheelUp : MouseEvent::Action::kWheelDown;
  } else if (low == 3) {
    // The older forms do not say which button was released.
    e.action = MouseEvent::Action::kRelease;
    e.button = 0;
  } else {
    e.action = released ? MouseEvent::Action::kRelease : MouseEvent::Action::kPress;
    e.button = static_cast<uint8_t>(low);
  }
  *event = e;
  return MouseDecode::kEvent;
}

// Exactly three decimal numbers separated by ';'.
bool ThreeNumbers(std::string_view text, std::array<int, 3>& n) {
  const char* at = text.data();
  const char* end = text.data() + text.size();
  for (size_t i = 0; i < n.size(); ++i) {
    if (i > 0) {
      if (at == end || *at != ';') return false;
      ++at;
    }
    const auto [next, error] = std::from_chars(at, end, n[i]);
    if (error != std::errc() || next == at) return false;
    at = next;
  }
  return at == end;
}

}  // namespace

MouseDecode DecodeMouseSequence(std::string_view sequence, MouseEvent* event) {
  if (sequence.size() < 2 || sequence[0] != '[') return MouseDecode::kNotMouse;
  const char final = sequence.back();
  std::array<int, 3> n{};
  if (sequence[1] == '<') {
    if (final != 'M' && final != 'm') return MouseDecode::kNotMouse;
    // The three numbers lie between the '<' and the final byte.
    if (!ThreeNumbers(sequence.substr(2, sequence.size() - 3), n)) return MouseDecode::kIgnored;
    return FromButtonCode(n[0], n[1], n[2], final == 'm', event);
  }
  if (final != 'M' || !ThreeNumbers(sequence.substr(1, sequence.size() - 2), n))
    return MouseDecode::kNotMouse;
  // The button code of the decimal form carries the same offset of 32 as the X10 byte, so it is
  // taken off here, while SGR codes have none.
  return FromButtonCode(n[0] - 32, n[1], n[2], false, event);
}

MouseDecode DecodeX10Mouse(uint8_t b, uint8_t x, uint8_t y, MouseEvent* event) {
  // X10 bytes carry 32 added to the button and to both coordinates, so an x byte of 33 is column
  // 1; smaller bytes cannot be a report.
  if (b < 32 || x < 33 || y < 33) return MouseDecode::kIgnored;
  return FromButtonCode(b - 32, x - 32, y - 32, false, event);
}

}  // namespace qved
