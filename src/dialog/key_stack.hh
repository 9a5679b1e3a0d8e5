#pragma once
// The key stack: up to 2 pending key sequences (strings of 2-byte key codes)
// that DATA and KEYMACRO definitions produce, each with its read position.
// Keys are taken from the innermost (most recently pushed) sequence first; a
// sequence is removed as soon as its last key has been taken.
#include <cstdint>
#include <string_view>

namespace qved {

inline constexpr int kKeyStackDepth = 2;

// Pushes a sequence of 2-byte codes (character, scan). When 2 sequences are
// already pending the whole stack is cleared and the push fails (0). An
// empty sequence or one of odd length pushes nothing; an empty one succeeds.
[[nodiscard]] int KeyPush(std::string_view sequence);

void KeyStackClear();

// The number of pending sequences.
int KeyStackDepth();

// Takes the next key code from the innermost sequence; false when the stack
// is empty.
bool KeyStackNext(uint16_t* code);

}  // namespace qved
