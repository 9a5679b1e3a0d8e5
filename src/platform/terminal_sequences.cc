/*
 * Turns the bytes after ESC into a PC key. DecodeEscapeSequence sends "[" bodies to
 * ControlSequence and "O" bodies to Ss3Sequence. Each of those splits off the final byte, parses
 * up to four numeric parameters with ParseParameters and decodes the xterm modifier with ModsOf.
 * The final byte then picks a helper: TildeKey for VT220 key numbers, LetterKey for the cursor and
 * function letters both introducers share, or CharacterKey for keys reported by their code. The
 * caller's extra modifiers are ORed into every decoded set, and a form that matches nothing yields
 * kUnknown, a key with code 0.
 */
#include "platform/terminal_sequences.hh"

#include <array>
#include <charconv>

#include "platform/cp437.hh"
#include "platform/keyboard_codes.hh"

namespace qved {
namespace {

constexpr PcKey kUnknown{0, 0};

// Modifier bits from the xterm parameter m (1 or absent: none).
int ModsOf(int m) {
  // An absent parameter parses as 0, so 0 and 1 both mean no modifiers; otherwise m - 1 holds the
  // bits, e.g. m = 6 gives 5, Shift and Ctrl, and Meta (8) folds into Alt.
  if (m < 2) return 0;
  const int bits = m - 1;
  int mods = 0;
  if (bits & 1) mods |= kModShift;
  if (bits & (2 | 8)) mods |= kModAlt;
  if (bits & 4) mods |= kModCtrl;
  return mods;
}

// Numeric parameters separated by ';' (sub-parameters after ':' are
// skipped); an empty parameter is 0. False on anything else.
bool ParseParameters(std::string_view text, std::array<int, 4>& p, size_t& count) {
  count = 0;
  p.fill(0);
  if (text.empty()) return true;
  size_t i = 0;
  for (;;) {
    // A fifth parameter fails the whole sequence instead of being dropped.
    if (count == p.size()) return false;
    int value = 0;
    // An empty field such as the first in ";5" converts nothing, so value stays 0 and the ';'
    // check goes on; only a number too large for int is rejected here.
    const auto [end, error] = std::from_chars(text.data() + i, text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) return false;
    i = static_cast<size_t>(end - text.data());
    p[count++] = value;
    // Sub-parameters such as the ":2" in "1:2" are stepped over digit by digit and never stored.
    while (i < text.size() && text[i] == ':') {
      ++i;
      while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    }
    if (i == text.size()) return true;
    if (text[i] != ';') return false;
    ++i;
  }
}

PcKey Function(int number, int mods) {
  return PcFunctionKey(number, mods);
}

// ESC [ n ~ (with the modifiers already decoded).
PcKey TildeKey(int n, int mods) {
  switch (n) {
    case 1:
    case 7:
      return PcGreyKey(GreyKey::kHome, mods);
    case 2:
      return PcGreyKey(GreyKey::kIns, mods);
    case 3:
      return PcGreyKey(GreyKey::kDel, mods);
    case 4:
    case 8:
      return PcGreyKey(GreyKey::kEnd, mods);
    case 5:
      return PcGreyKey(GreyKey::kPgUp, mods);
    case 6:
      return PcGreyKey(GreyKey::kPgDn, mods);
    default:
      break;
  }
  // 11-15 map to F1-F5, 17-21 to F6-F10 and 23-24 to F11-F12, skipping 16 and 22; e.g. 19 - 11
  // gives F8.
  if (n >= 11 && n <= 15) return Function(n - 10, mods);
  if (n >= 17 && n <= 21) return Function(n - 11, mods);
  if (n == 23 || n == 24) return Function(n - 12, mods);
  // The VT220's F13-F20, which the Linux console, rxvt and PuTTY send for
  // Shift+F3 to Shift+F10.
  static constexpr int kShifted[] = {25, 26, 28, 29, 31, 32, 33, 34};
  for (int i = 0; i < 8; ++i) {
    // Index i gives F(i + 3): 25 is Shift+F3 and 34, at index 7, Shift+F10; 27 and 30 are not
    // listed and stay unknown.
    if (kShifted[i] == n) return Function(i + 3, mods | kModShift);
  }
  return kUnknown;
}

// A character key reported with its modifiers (xterm's modifyOtherKeys and
// the "CSI u" form).
PcKey CharacterKey(int code, int mods) {
  const bool ctrl = mods & kModCtrl, alt = mods & kModAlt;
  switch (code) {
    case 9:
      return PcNamedKey(NamedKey::kTab, mods);
    case 13:
      return PcNamedKey(NamedKey::kEnter, mods);
    case 27:
      return PcNamedKey(NamedKey::kEsc, mods);
    case 8:
    case 127:
      return PcNamedKey(NamedKey::kBackspace, mods);
    default:
      break;
  }
  if (code >= 0x20 && code < 0x7F) {
    const auto ch = static_cast<uint8_t>(code);
    const bool letter = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
    if (alt) {
      // Ctrl+Alt on a letter gives its control code with Alt: 'K' | 0x20 is 'k', and 'k' - 'a' + 1
      // = 11; any other Alt key keeps its character.
      if (ctrl && letter) return PcAltKey(static_cast<uint8_t>((ch | 0x20) - 'a' + 1), true);
      return PcAltKey(ch);
    }
    if (ctrl) {
      if (letter) return PcControlKey(static_cast<uint8_t>((ch | 0x20) - 'a' + 1));
      // '@' to '_' become 0 to 31 (e.g. '[' gives 27); other Ctrl characters fall through to the
      // plain character, losing Ctrl.
      if (ch >= '@' && ch <= '_') return PcControlKey(static_cast<uint8_t>(ch - '@'));
      if (ch == ' ') return PcControlKey(0);
    }
    return PcCharKey(ch);
  }
  // Beyond ASCII the code point is mapped to its CP437 byte; unmappable points, such points with
  // Ctrl or Alt, and codes below 0x20 other than the named four all yield unknown.
  const int byte = code > 0x7F ? Cp437FromUnicode(static_cast<char32_t>(code)) : -1;
  if (byte >= 0 && !ctrl && !alt) return PcCharKey(static_cast<uint8_t>(byte));
  return kUnknown;
}

// Final letters shared by ESC [ and ESC O.
PcKey LetterKey(char final, int mods) {
  switch (final) {
    case 'A':
      return PcGreyKey(GreyKey::kUp, mods);
    case 'B':
      return PcGreyKey(GreyKey::kDown, mods);
    case 'C':
      return PcGreyKey(GreyKey::kRight, mods);
    case 'D':
      return PcGreyKey(GreyKey::kLeft, mods);
    case 'H':
      return PcGreyKey(GreyKey::kHome, mods);
    case 'F':
      return PcGreyKey(GreyKey::kEnd, mods);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      // 'P' to 'S' give F1 to F4.
      return Function(final - 'P' + 1, mods);
    case 'E':
      return PcKeypadKey('5', mods, true);
    default:
      return kUnknown;
  }
}

PcKey ControlSequence(std::string_view body, int extra) {
  if (body.empty()) return kUnknown;
  // The Linux console's F1-F5.
  if (body.size() == 2 && body[0] == '[') {
    // The body is "[A" to "[E" and carries no parameters, so `extra` is the only modifier.
    if (body[1] >= 'A' && body[1] <= 'E') return Function(body[1] - 'A' + 1, extra);
    return kUnknown;
  }
  const char final = body.back();
  const std::string_view text = body.substr(0, body.size() - 1);
  std::array<int, 4> p;
  size_t count = 0;
  if (!ParseParameters(text, p, count)) return kUnknown;
  // The modifier is the second parameter, as in "1;5A" or "3;2~".
  const int mods = (count >= 2 ? ModsOf(p[1]) : 0) | extra;
  switch (final) {
    case '~':
      if (count == 0) return kUnknown;
      // "27;m;c~" carries the character code third.
      if (p[0] == 27) return count >= 3 ? CharacterKey(p[2], mods) : kUnknown;
      return TildeKey(p[0], mods);
    case 'u':
      return count >= 1 ? CharacterKey(p[0], mods) : kUnknown;
    case '$':
      // These finals carry only the key number; the modifier is implied by the final itself.
      return count == 1 ? TildeKey(p[0], mods | kModShift) : kUnknown;
    case '^':
      return count == 1 ? TildeKey(p[0], mods | kModCtrl) : kUnknown;
    case '@':
      return count == 1 ? TildeKey(p[0], mods | kModCtrl | kModShift) : kUnknown;
    case 'Z':
      return count <= 1 ? PcNamedKey(NamedKey::kBacktab, mods) : kUnknown;
    case 'G':
      return count == 0 ? PcKeypadKey('5', mods, true) : kUnknown;
    case 'a':
    case 'b':
    case 'c':
    case 'd':
      // Lower-case finals "a" to "d" are the arrows with Shift, e.g. "[a" is Shift+Up.
      return count == 0 ? LetterKey(static_cast<char>(final - 'a' + 'A'), mods | kModShift)
                        : kUnknown;
    default:
      break;
  }
  // Cursor and function letters: no parameters, or "1;m".
  if (count >= 1 && p[0] > 1) return kUnknown;
  return LetterKey(final, mods);
}

PcKey Ss3Sequence(std::string_view body, int extra) {
  if (body.empty()) return kUnknown;
  const char final = body.back();
  const std::string_view text = body.substr(0, body.size() - 1);
  std::array<int, 4> p;
  size_t count = 0;
  if (!ParseParameters(text, p, count)) return kUnknown;
  // "O m X" and "O 1 ; m X": the modifier is the last number.
  const int mods = (count >= 1 ? ModsOf(p[count - 1]) : 0) | extra;
  // 'p' to 'y' are the keypad digits 0 to 9.
  if (final >= 'p' && final <= 'y') return PcKeypadKey(static_cast<char>('0' + final - 'p'), mods);
  switch (final) {
    case 'M':
      return PcNamedKey(NamedKey::kNumEnter, mods);
    case 'j':
      return PcKeypadKey('*', mods);
    case 'k':
    case 'l':
      return PcKeypadKey('+', mods);
    case 'm':
      return PcKeypadKey('-', mods);
    case 'n':
      return PcKeypadKey('.', mods);
    case 'o':
      return PcKeypadKey('/', mods);
    case 'X':
      // The keypad '=' keeps only Alt; any other modifier is dropped.
      return (mods & kModAlt) ? PcAltKey('=') : PcCharKey('=');
    case 'a':
    case 'b':
    case 'c':
    case 'd':
      // "Oa" to "Od" are the arrows with Ctrl.
      return LetterKey(static_cast<char>(final - 'a' + 'A'), mods | kModCtrl);
    default:
      // Everything else, such as "OA", "OH", "OP" or "OE", goes through the shared letter table.
      return LetterKey(final, mods);
  }
}

}  // namespace

PcKey DecodeEscapeSequence(std::string_view sequence, int extra_mods) {
  // Fewer than two bytes leave no final byte after the introducer.
  if (sequence.size() < 2) return kUnknown;
  if (sequence[0] == '[') return ControlSequence(sequence.substr(1), extra_mods);
  if (sequence[0] == 'O') return Ss3Sequence(sequence.substr(1), extra_mods);
  return kUnknown;
}

}  // namespace qved
