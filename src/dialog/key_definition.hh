#pragma once
// The definition language of keys. A definition's first word decides:
//   DATA 'text'            types the text: each character is pushed on the
//                          key stack as (character, 0xFF);
//   KEYMACRO x{^M}y{PF03}  plays keys back: plain characters as (character,
//                          0xFF), groups in braces as the code they name:
//                          {} nothing, {^A}..{^_} a control character,
//                          {ALTn} (n, 0) for n 1 to 255, {HEXhhhh} two bytes,
//                          any other name a key (with or without its "Z");
//   PRIMITIVE name [char]  an editing primitive of the display services;
//                          ENTER and ROLLBACK end the input; ASCII and
//                          ASCII_DEAD take one quoted character;
// and anything else, or one of these forms that does not parse, is a
// command that ends the input.
#include <cstdint>
#include <string>
#include <string_view>

namespace qved {

// The primitive named `name` (upper case): its even code 2 to 82, or 0.
uint16_t PrimitiveCode(std::string_view name);
// The name of primitive `code`, or "" for none.
std::string_view PrimitiveName(uint16_t code);

enum class KeyActionKind : uint8_t {
  kPushed,     // DATA or KEYMACRO: keys were pushed on the key stack
  kPrimitive,  // apply `primitive` (with `character` for ASCII forms)
  kEnter,      // input ends with ENTER
  kRollback,   // input ends with ROLLBACK
  kCommand,    // the whole definition is a command
};

struct KeyAction {
  KeyActionKind kind = KeyActionKind::kCommand;
  uint16_t primitive = 0;
  uint8_t character = 0;
};

// Interprets a non-empty definition. DATA and KEYMACRO push their keys on
// the key stack (a push that the stack refuses makes the definition a
// command, the stack having been cleared).
KeyAction InterpretKeyDefinition(std::string_view definition);

// Builds the key sequence of a KEYMACRO body (the text after the word and
// its separators); false when a group names no key or a brace is not closed.
[[nodiscard]] bool BuildKeyMacro(std::string_view body, std::string* sequence);

}  // namespace qved
