#pragma once
// The key stack: up to 2 pending key sequences (strings of 2-byte key codes)
// that DATA and KEYMACRO definitions produce, each with its read position.
// Keys are taken from the innermost (most recently pushed) sequence first; a
// sequence is removed as soon as its last key has been taken.
//
// Nesting is counted by where the key being applied came from: a sequence
// pushed by a key of a level-n sequence is at level n + 1, even when that
// sequence was used up by taking the key. So a key macro that names itself
// last is refused at the third level like any other, instead of being played
// back for ever.
#include <cstdint>
#include <string_view>

namespace qved {

inline constexpr int kKeyStackDepth = 2;

// Pushes a sequence of 2-byte codes (character, scan). When 2 sequences are
// already pending, or the key being applied came from a level-2 sequence,
// the whole stack is cleared and the push fails (0). An empty sequence or
// one of odd length pushes nothing; an empty one succeeds.
[[nodiscard]] int KeyPush(std::string_view sequence);

void KeyStackClear();

// The number of pending sequences.
int KeyStackDepth();

// Takes the next key code from the innermost sequence; false when the stack
// is empty. The key's level is that sequence's (1 or 2).
bool KeyStackNext(uint16_t* code);

// A key read from the keyboard is being applied (level 0).
void KeyStackNoteKeyboardKey();

}  // namespace qved
