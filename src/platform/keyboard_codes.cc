/*
 * Turns typed characters and symbolic key names into PC key codes, each a 16-bit value with the
 * scan code in the high byte and the character in the low byte (built by `Code`), paired with
 * shift-state bits from `ShiftBits`. Printable characters go through `PcCharKey` and control bytes
 * through `PcControlKey`. Alt, function, grey, named and keypad keys have builders of their own,
 * several of which hand off to `PcNamedKey`. `ParsePcKeyName` strips "S-", "C-" and "A-" prefixes
 * into modifier bits and picks a builder by the rest of the name. `ParseKeyScript` walks a script,
 * sending bracketed names there and every other character, after UTF-8 decoding and code page 437
 * lookup, to `PcCharKey`.
 */
#include "platform/keyboard_codes.hh"

#include <array>
#include <cctype>

#include "platform/cp437.hh"

namespace qved {
namespace {

// Scan code of the key that types each printable ASCII character (0x20-0x7E)
// on a US keyboard; shifted characters share their key's scan code.
constexpr std::array<uint8_t, 95> kScanOfChar = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //   ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 1 2 3 4 5 6 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A B C D E F G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // H I J K L M N O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P Q R S T U V W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ` a b c d e f g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // h i j k l m n o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // p q r s t u v w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};

// Outside 0x20-0x7E the answer is 0, which `PcAltKey` treats as no key and `PcCharKey` passes on
// as a code without a scan.
uint8_t ScanOf(uint8_t ch) {
  return ch >= 0x20 && ch <= 0x7E ? kScanOfChar[ch - 0x20] : 0;
}

// Only ASCII counts: 'A' and '?' are true, while 'a', '1' and every byte above 0x7E are false.
bool IsShiftedChar(uint8_t ch) {
  return (ch >= 'A' && ch <= 'Z') ||
         std::string_view("~!@#$%^&*()_+{}|:\"<>?").find(static_cast<char>(ch)) !=
             std::string_view::npos;
}

// Example: Code(0x1E, 'a') is 0x1E61.
constexpr uint16_t Code(uint8_t scan, uint8_t ch) {
  return static_cast<uint16_t>(scan << 8 | ch);
}

// Ctrl and Alt set both the general bit and the left-hand bit; Shift sets only the left Shift bit.
uint16_t ShiftBits(int mods) {
  uint16_t s = 0;
  if (mods & kModShift) s |= kShiftLeft;
  if (mods & kModCtrl) s |= kShiftCtrl | kShiftLeftCtrl;
  if (mods & kModAlt) s |= kShiftAlt | kShiftLeftAlt;
  return s;
}

// Scan codes of the grey keys: plain (with character 0xE0), Ctrl (0xE0),
// Alt (character 0).
constexpr std::array<uint8_t, 10> kGreyPlain = {0x47, 0x48, 0x49, 0x4B, 0x4D,
                                                0x4F, 0x50, 0x51, 0x52, 0x53};
constexpr std::array<uint8_t, 10> kGreyCtrl = {0x77, 0x8D, 0x84, 0x73, 0x74,
                                               0x75, 0x91, 0x76, 0x92, 0x93};
constexpr std::array<uint8_t, 10> kGreyAlt = {0x97, 0x98, 0x99, 0x9B, 0x9D,
                                              0x9F, 0xA0, 0xA1, 0xA2, 0xA3};

}  // namespace

// Control bytes and 0x7F go to `PcControlKey`; every other byte keeps itself as the character,
// with scan 0 above 0x7E. Example: 'A' gives 0x1E41 with left Shift, and 'a' gives 0x1E61 with no
// shift bits.
PcKey PcCharKey(uint8_t ch) {
  if (ch < 0x20 || ch == 0x7F) return PcControlKey(ch);
  return {Code(ScanOf(ch), ch), static_cast<uint16_t>(IsShiftedChar(ch) ? kShiftLeft : 0)};
}

// The cases come before the letter range, so 0x08 (Ctrl+H), 0x09 (Ctrl+I), 0x0D (Ctrl+M) and 0x1B
// come out as Backspace, Tab, Enter and Esc, and 0x0A (Ctrl+J) as Ctrl+Enter.
PcKey PcControlKey(uint8_t ch) {
  switch (ch) {
    case 0x08:
    case 0x7F:
      return PcNamedKey(NamedKey::kBackspace, 0);
    case 0x09:
      return PcNamedKey(NamedKey::kTab, 0);
    case 0x0D:
      return PcNamedKey(NamedKey::kEnter, 0);
    case 0x0A:
      return PcNamedKey(NamedKey::kEnter, kModCtrl);
    case 0x1B:
      return PcNamedKey(NamedKey::kEsc, 0);
    // 0x00 and 0x1C-0x1F take the table's scan codes for the keys '2', '\', ']', '6' and '-'; the
    // last two add Shift because '^' and '_' are shifted characters.
    case 0x00:
      return {Code(0x03, 0x00), ShiftBits(kModCtrl)};
    case 0x1C:
      return {Code(0x2B, 0x1C), ShiftBits(kModCtrl)};
    case 0x1D:
      return {Code(0x1B, 0x1D), ShiftBits(kModCtrl)};
    case 0x1E:
      return {Code(0x07, 0x1E), ShiftBits(kModCtrl | kModShift)};
    case 0x1F:
      return {Code(0x0C, 0x1F), ShiftBits(kModCtrl | kModShift)};
    default:
      break;
  }
  // The remaining Ctrl letters take the scan of their letter: 0x03 maps to 'c', giving 0x2E03 with
  // Ctrl bits. A printable byte passed here directly gives {0, 0}.
  if (ch >= 0x01 && ch <= 0x1A)
    return {Code(ScanOf(static_cast<uint8_t>('a' + ch - 1)), ch), ShiftBits(kModCtrl)};
  return {0, 0};
}

// With `ctrl`, bytes 0x01-0x1A are first turned back into letters, so 0x08 means Ctrl+Alt+H, not
// Backspace.
PcKey PcAltKey(uint8_t ch, bool ctrl) {
  const int mods = kModAlt | (ctrl ? kModCtrl : 0);
  if (ctrl && ch >= 0x01 && ch <= 0x1A) ch = static_cast<uint8_t>('a' + ch - 1);
  switch (ch) {
    case 0x0D:
      return PcNamedKey(NamedKey::kEnter, mods);
    case 0x09:
      return PcNamedKey(NamedKey::kTab, mods);
    case 0x08:
    case 0x7F:
      return PcNamedKey(NamedKey::kBackspace, mods);
    case 0x1B:
      return PcNamedKey(NamedKey::kEsc, mods);
    case ' ':
      return {Code(0x39, ' '), ShiftBits(mods)};
    case '-':
      return {Code(0x82, 0), ShiftBits(mods)};
    case '=':
      return {Code(0x83, 0), ShiftBits(mods)};
    default:
      break;
  }
  // Digits use their own run of scan codes with character 0: '3' gives 0x78 + 2 = 0x7A, and '0',
  // '-' and '=' continue the run at 0x81-0x83.
  if (ch >= '1' && ch <= '9')
    return {Code(static_cast<uint8_t>(0x78 + ch - '1'), 0), ShiftBits(mods)};
  if (ch == '0') return {Code(0x81, 0), ShiftBits(mods)};
  // Other characters keep their key's scan code with character 0 and add Shift when the character
  // is shifted: 'X' gives 0x2D00 with Shift and Alt bits. Bytes without a scan code give {0, 0}.
  const uint8_t scan = ScanOf(ch);
  if (scan == 0) return {0, 0};
  return {Code(scan, 0), ShiftBits(mods | (IsShiftedChar(ch) ? kModShift : 0))};
}

// Numbers outside 1-12 give {0, 0}. When choosing the base, Alt wins over Ctrl and Ctrl over
// Shift, while `ShiftBits` still reports every modifier. Example: Shift+F3 is 0x54 + 2 = 0x56,
// code 0x5600; Ctrl+F12 is 0x89 + 1 = 0x8A.
PcKey PcFunctionKey(int number, int mods) {
  if (number < 1 || number > 12) return {0, 0};
  uint8_t scan;
  if (number <= 10) {
    const uint8_t base = (mods & kModAlt)     ? 0x68
                         : (mods & kModCtrl)  ? 0x5E
                         : (mods & kModShift) ? 0x54
                                              : 0x3B;
    scan = static_cast<uint8_t>(base + number - 1);
  } else {
    const uint8_t base = (mods & kModAlt)     ? 0x8B
                         : (mods & kModCtrl)  ? 0x89
                         : (mods & kModShift) ? 0x87
                                              : 0x85;
    scan = static_cast<uint8_t>(base + number - 11);
  }
  return {Code(scan, 0), ShiftBits(mods)};
}

// The enum value indexes all three tables, so `key` must be a valid enumerator in table order. Alt
// wins over Ctrl; Shift changes only the shift bits.
PcKey PcGreyKey(GreyKey key, int mods) {
  const auto i = static_cast<size_t>(key);
  if (mods & kModAlt) return {Code(kGreyAlt[i], 0), ShiftBits(mods)};
  if (mods & kModCtrl) return {Code(kGreyCtrl[i], 0xE0), ShiftBits(mods)};
  return {Code(kGreyPlain[i], 0xE0), ShiftBits(mods)};
}

PcKey PcNamedKey(NamedKey key, int mods) {
  const uint16_t s = ShiftBits(mods);
  const bool alt = mods & kModAlt, ctrl = mods & kModCtrl;
  switch (key) {
    case NamedKey::kEnter:
      return {alt ? Code(0x1C, 0) : ctrl ? Code(0x1C, 0x0A) : Code(0x1C, 0x0D), s};
    case NamedKey::kNumEnter:
      return {alt ? Code(0xA6, 0) : ctrl ? Code(0xE0, 0x0A) : Code(0xE0, 0x0D), s};
    case NamedKey::kTab:
      // Shift+Tab becomes Backtab with Shift removed from `mods`. Backtab then sets left Shift
      // itself, so the shift bits still show it, and Ctrl or Alt carry over.
      if (mods & kModShift) return PcNamedKey(NamedKey::kBacktab, mods & ~kModShift);
      return {alt ? Code(0xA5, 0) : ctrl ? Code(0x94, 0) : Code(0x0F, 0x09), s};
    case NamedKey::kBacktab:
      return {Code(0x0F, 0x00), static_cast<uint16_t>(s | kShiftLeft)};
    case NamedKey::kEsc:
      return {alt ? Code(0x01, 0) : Code(0x01, 0x1B), s};
    case NamedKey::kBackspace:
      return {alt ? Code(0x0E, 0) : ctrl ? Code(0x0E, 0x7F) : Code(0x0E, 0x08), s};
  }
  // Reached only for a value outside the enumerators.
  return {0, 0};
}

// When `centre` is set, `key` is ignored. Digits and '.' keep their character under every
// modifier, which changes only the shift bits. Example: '7' gives kDigitScan[7] = 0x47, code
// 0x4737.
PcKey PcKeypadKey(char key, int mods, bool centre) {
  const uint16_t s = ShiftBits(mods);
  const bool alt = mods & kModAlt, ctrl = mods & kModCtrl;
  if (centre) return {ctrl ? Code(0x8F, 0) : Code(0x4C, 0), s};
  if (key >= '0' && key <= '9') {
    static constexpr uint8_t kDigitScan[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B,
                                               0x4C, 0x4D, 0x47, 0x48, 0x49};
    return {Code(kDigitScan[key - '0'], static_cast<uint8_t>(key)), s};
  }
  switch (key) {
    case '.':
      return {Code(0x53, '.'), s};
    case '+':
      return {alt ? Code(0x4E, 0) : ctrl ? Code(0x90, 0) : Code(0x4E, '+'), s};
    case '-':
      return {alt ? Code(0x4A, 0) : ctrl ? Code(0x8E, 0) : Code(0x4A, '-'), s};
    case '*':
      return {alt ? Code(0x37, 0) : ctrl ? Code(0x96, 0) : Code(0x37, '*'), s};
    case '/':
      return {alt ? Code(0xA4, 0) : ctrl ? Code(0x95, 0) : Code(0xE0, '/'), s};
    default:
      break;
  }
  return {0, 0};
}

// Prefixes are peeled off while at least one character follows the dash. An unknown letter before
// a dash fails the whole name, and a repeated prefix just sets the same bit again. Example:
// "C-A-d" leaves mods Ctrl|Alt and name "d".
bool ParsePcKeyName(std::string_view name, PcKey& key) {
  int mods = 0;
  while (name.size() > 2 && name[1] == '-') {
    const char m = name[0];
    if (m == 'S') {
      mods |= kModShift;
    } else if (m == 'C') {
      mods |= kModCtrl;
    } else if (m == 'A') {
      mods |= kModAlt;
    } else {
      return false;
    }
    name.remove_prefix(2);
  }
  if (name.size() == 1) {
    auto ch = static_cast<uint8_t>(name[0]);
    // Shift uppercases letters only: "S-1" gives a plain '1' with no shift bits.
    if (mods & kModShift) ch = static_cast<uint8_t>(std::toupper(ch));
    if (mods & kModAlt) {
      // The letter becomes its control byte, which `PcAltKey` turns back. A non-letter such as '1'
      // gives 0x31 - 0x61 + 1, which wraps to 0xD1; that byte has no scan code, so the name fails.
      key = PcAltKey((mods & kModCtrl) ? static_cast<uint8_t>(std::tolower(ch) - 'a' + 1) : ch,
                     mods & kModCtrl);
    } else if (mods & kModCtrl) {
      // Ctrl alone accepts letters only, and lowering drops any Shift. "C-h" gives 8, which
      // `PcControlKey` makes Backspace.
      const int lower = std::tolower(ch);
      if (lower < 'a' || lower > 'z') return false;
      key = PcControlKey(static_cast<uint8_t>(lower - 'a' + 1));
    } else {
      key = PcCharKey(ch);
    }
    // A zero code means the builder found no key.
    return key.code != 0;
  }
  // With any modifier, "lt" matches nothing further down and fails.
  if (name == "lt" && mods == 0) {
    key = PcCharKey('<');
    return true;
  }
  if (name == "Space") {
    // Shift and Ctrl are ignored here: "S-Space" and "C-Space" give a plain space.
    key = (mods & kModAlt) ? PcAltKey(' ') : PcCharKey(' ');
    return true;
  }
  // Every character after 'F' must be a digit, so "F1x" fails. "F0" and "F13" fail through the
  // zero code from `PcFunctionKey`.
  if (name.size() >= 2 && name[0] == 'F' && std::isdigit(static_cast<unsigned char>(name[1]))) {
    int n = 0;
    for (char c : name.substr(1)) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
      n = n * 10 + (c - '0');
    }
    key = PcFunctionKey(n, mods);
    return key.code != 0;
  }
  // Succeeds whatever the modifiers.
  if (name == "NumCentre") {
    key = PcKeypadKey('5', mods, true);
    return true;
  }
  // Any fourth character is taken here; one the pad lacks, as in "Numx", fails through the zero
  // code.
  if (name.size() == 4 && name.substr(0, 3) == "Num") {
    key = PcKeypadKey(name[3], mods);
    return key.code != 0;
  }
  // Names match exactly, case included, and the modifiers reach the builder unchanged.
  static constexpr std::pair<std::string_view, GreyKey> kGrey[] = {
      {"Home", GreyKey::kHome}, {"Up", GreyKey::kUp},       {"PgUp", GreyKey::kPgUp},
      {"Left", GreyKey::kLeft}, {"Right", GreyKey::kRight}, {"End", GreyKey::kEnd},
      {"Down", GreyKey::kDown}, {"PgDn", GreyKey::kPgDn},   {"Ins", GreyKey::kIns},
      {"Del", GreyKey::kDel}};
  for (const auto& [n, g] : kGrey) {
    if (n == name) {
      key = PcGreyKey(g, mods);
      return true;
    }
  }
  static constexpr std::pair<std::string_view, NamedKey> kNamed[] = {
      {"Enter", NamedKey::kEnter},
      {"NumEnter", NamedKey::kNumEnter},
      {"Tab", NamedKey::kTab},
      {"Backtab", NamedKey::kBacktab},
      {"Esc", NamedKey::kEsc},
      {"BS", NamedKey::kBackspace},
      {"Backspace", NamedKey::kBackspace}};
  for (const auto& [n, k] : kNamed) {
    if (n == name) {
      key = PcNamedKey(k, mods);
      return true;
    }
  }
  return false;
}

// Keys are appended as they are parsed, so on failure the keys before the bad spot stay in `keys`.
// A literal '<' has to be written "<lt>".
bool ParseKeyScript(std::string_view script, std::vector<PcKey>& keys, std::string* error) {
  size_t i = 0;
  while (i < script.size()) {
    const char c = script[i];
    if (c == '<') {
      // Without a closing '>', the error holds the rest of the script from the '<'. Otherwise it
      // holds the whole bracketed name, for example "<>" for an empty name, which no rule accepts.
      const size_t close = script.find('>', i + 1);
      PcKey key;
      if (close == std::string_view::npos ||
          !ParsePcKeyName(script.substr(i + 1, close - i - 1), key)) {
        if (error)
          *error = std::string(
              script.substr(i, close == std::string_view::npos ? close : close - i + 1));
        return false;
      }
      keys.push_back(key);
      i = close + 1;
      continue;
    }
    // Text is UTF-8; characters that code page 437 has become their byte.
    char32_t ch = static_cast<unsigned char>(c);
    size_t len = 1;
    // Only two- and three-byte sequences are decoded, and continuation bytes are not checked.
    // Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9. A lead byte with too few bytes after it, a
    // four-byte lead or a stray continuation byte stays a single byte and is looked up as that
    // value.
    if (ch >= 0xC0 && ch < 0xE0 && i + 1 < script.size()) {
      ch = ((ch & 0x1F) << 6) | (static_cast<unsigned char>(script[i + 1]) & 0x3F);
      len = 2;
    } else if (ch >= 0xE0 && ch < 0xF0 && i + 2 < script.size()) {
      ch = ((ch & 0x0F) << 12) | ((static_cast<unsigned char>(script[i + 1]) & 0x3F) << 6) |
           (static_cast<unsigned char>(script[i + 2]) & 0x3F);
      len = 3;
    }
    // ASCII passes through, control bytes included: a newline (0x0A) becomes Ctrl+Enter by way of
    // `PcControlKey`.
    const int byte = ch < 0x80 ? static_cast<int>(ch) : Cp437FromUnicode(ch);
    if (byte < 0) {
      if (error) *error = std::string(script.substr(i, len));
      return false;
    }
    keys.push_back(PcCharKey(static_cast<uint8_t>(byte)));
    i += len;
  }
  return true;
}

}  // namespace qved
