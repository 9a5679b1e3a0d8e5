#pragma once
// Key codes of the key definitions: 2 bytes, the character byte followed by
// the scan byte, as the keyboard reports them. As a 16-bit number (the key
// record's code word, the number of a key variable) the character is the low
// byte and the scan code the high byte. Each key press is normalised into a
// key event with a primary code and, for some keys, an alternative code
// whose definition applies when the primary code has none.
#include <cstdint>
#include <string>
#include <string_view>

namespace qved {

constexpr uint16_t MakeKeyCode(uint8_t character, uint8_t scan) {
  return static_cast<uint16_t>(scan << 8 | character);
}
constexpr uint8_t KeyCharacter(uint16_t code) {
  return static_cast<uint8_t>(code & 0xFF);
}
constexpr uint8_t KeyScan(uint16_t code) {
  return static_cast<uint8_t>(code >> 8);
}

// The scan byte that stands for "any key producing this character".
inline constexpr uint8_t kKeyAnyScan = 0xFF;
// The code of a shift-key event (no key).
inline constexpr uint16_t kKeyNone = MakeKeyCode(0xFF, 0xFF);

enum class KeyKind : uint8_t {
  kNoKey = 1,      // a shift-key event: ignored
  kFunction = 2,   // no character: beeps when undefined
  kCharacter = 3,  // typed when undefined
};

struct KeyEvent {
  uint16_t primary = kKeyNone;
  uint16_t alternative = 0;
  bool has_alternative = false;
  KeyKind kind = KeyKind::kNoKey;
};

// Character c and scan s:
//   c != 0, s != 0, c not 0xE0/0xE1 -> (c, s), alternative (c, 0xFF), character
//   c 0xE0/0xE1, s != 0 (grey keys) -> (c, s), alternative (0, s),   function key
//   c != 0, s == 0                   -> (c, 0),                        character
//   c == 0, s != 0                   -> (0, s),                        function key
//   c == 0, s == 0                   -> (0xFF, 0xFF),                  no key
KeyEvent NormaliseKey(uint16_t code);

// The 2-byte string form (character, scan) and back.
std::string KeyCodeBytes(uint16_t code);
// False unless `bytes` is exactly 2 bytes long.
bool KeyCodeFromBytes(std::string_view bytes, uint16_t* code);

}  // namespace qved
