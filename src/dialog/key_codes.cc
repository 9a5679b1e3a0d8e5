/*
 * Splits a 16-bit key code into its character and scan bytes and sorts the key into a kind, with a
 * fallback code for some keys; the other two functions convert between the code word and its
 * 2-byte string, character first.
 */
#include "dialog/key_codes.hh"

namespace qved {

KeyEvent NormaliseKey(uint16_t code) {
  const uint8_t c = KeyCharacter(code);
  const uint8_t s = KeyScan(code);
  KeyEvent event;
  // Example: code 0x1E61 (character 0x61, scan 0x1E) gets the alternative 0xFF61, the same
  // character under any scan. has_alternative is false only when the scan is already 0xFF.
  if (c != 0 && s != 0 && c != 0xE0 && c != 0xE1) {
    event.primary = code;
    event.alternative = MakeKeyCode(c, kKeyAnyScan);
    event.has_alternative = event.alternative != code;
    event.kind = KeyKind::kCharacter;
  } else if (c != 0 && s != 0) {
    event.primary = code;
    event.alternative = MakeKeyCode(0, s);
    event.has_alternative = true;
    event.kind = KeyKind::kFunction;
  } else if (c != 0) {
    event.primary = code;
    event.kind = KeyKind::kCharacter;
  } else if (s != 0) {
    event.primary = code;
    event.kind = KeyKind::kFunction;
  }
  return event;
}

std::string KeyCodeBytes(uint16_t code) {
  return std::string{static_cast<char>(KeyCharacter(code)), static_cast<char>(KeyScan(code))};
}

bool KeyCodeFromBytes(std::string_view bytes, uint16_t* code) {
  if (bytes.size() != 2) return false;
  *code = MakeKeyCode(static_cast<uint8_t>(bytes[0]), static_cast<uint8_t>(bytes[1]));
  return true;
}

}  // namespace qved
