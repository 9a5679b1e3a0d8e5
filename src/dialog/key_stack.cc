/*
 * Keeps pending key sequences in a fixed array used as a stack. KeyPush copies a sequence into the
 * next free slot, tagged one level above the key being applied. KeyStackNext takes two bytes at a
 * time from the top slot and records that slot's level as the current key's.
 * KeyStackNoteKeyboardKey sets the level back to 0.
 */
#include "dialog/key_stack.hh"

#include <string>

#include "dialog/key_codes.hh"

namespace qved {
namespace {

struct Sequence {
  std::string codes;
  size_t position = 0;
  int level = 0;
};

Sequence g_stack[kKeyStackDepth];
int g_depth = 0;
int g_key_level = 0;  // level of the sequence the key being applied came from

}  // namespace

int KeyPush(std::string_view sequence) {
  if (sequence.size() % 2 != 0) return 0;
  if (sequence.empty()) return 1;
  // Example: a key taken from a level-2 sequence would push level 3, so the push is refused; the
  // clear also resets the level to 0.
  if (g_depth >= kKeyStackDepth || g_key_level >= kKeyStackDepth) {
    KeyStackClear();
    return 0;
  }
  g_stack[g_depth].codes.assign(sequence);
  g_stack[g_depth].position = 0;
  g_stack[g_depth].level = g_key_level + 1;
  ++g_depth;
  return 1;
}

void KeyStackClear() {
  for (Sequence& s : g_stack) {
    s.codes.clear();
    s.position = 0;
  }
  g_depth = 0;
  g_key_level = 0;
}

int KeyStackDepth() {
  return g_depth;
}

bool KeyStackNext(uint16_t* code) {
  if (g_depth == 0) return false;
  Sequence& top = g_stack[g_depth - 1];
  g_key_level = top.level;
  (void)KeyCodeFromBytes(std::string_view(top.codes).substr(top.position, 2), code);
  top.position += 2;
  if (top.position >= top.codes.size()) {
    top.codes.clear();
    top.position = 0;
    --g_depth;
  }
  return true;
}

void KeyStackNoteKeyboardKey() {
  g_key_level = 0;
}

}  // namespace qved
