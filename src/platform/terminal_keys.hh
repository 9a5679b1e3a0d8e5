#pragma once
// Turns what a terminal sends into PC keys. The terminal's own key layer
// (ncurses with keypad on) already names the sequences its description
// knows; what is left arrives as characters. This decoder pairs ESC with the
// following character as an Alt key (ESC then a control letter as Ctrl+Alt),
// and drops any other escape sequence whole, so that an unknown sequence
// never turns into keys it was not.
#include <cstdint>
#include <deque>
#include <functional>

#include "platform/keyboard_codes.hh"
#include "platform/screen.hh"

namespace qved {

// One unit of terminal input.
struct TermInput {
  enum class Kind { kNone, kChar, kKey, kIgnored };
  Kind kind = Kind::kNone;
  char32_t ch = 0;  // kChar: the Unicode character
  // kKey: a function, grey or named key with its modifiers.
  enum class KeyType { kFunction, kGrey, kNamed } key_type = KeyType::kFunction;
  int number = 0;  // F-key number, or the GreyKey / NamedKey value
  int mods = 0;

  static TermInput None() { return {}; }
  static TermInput Char(char32_t c) {
    TermInput t;
    t.kind = Kind::kChar;
    t.ch = c;
    return t;
  }
  static TermInput Function(int n, int mods);
  static TermInput Grey(GreyKey key, int mods);
  static TermInput Named(NamedKey key, int mods);
  static TermInput Ignored() {
    TermInput t;
    t.kind = Kind::kIgnored;
    return t;
  }
};

// The PC key of a kKey unit.
PcKey PcKeyOf(const TermInput& input);

class TerminalKeyDecoder {
 public:
  // Fetches the next unit: `timeout_ms` -1 waits, 0 polls, >0 waits at
  // most that long. Returns kNone when nothing arrived.
  using Source = std::function<TermInput(int timeout_ms)>;

  explicit TerminalKeyDecoder(int escape_timeout_ms = 30) : escape_timeout_ms_(escape_timeout_ms) {}

  // The next key, or false when none arrived (without `wait`) or the source
  // ended (with `wait`).
  bool Next(const Source& source, PcKey& key, bool wait);

 private:
  TermInput Get(const Source& source, int timeout_ms);
  bool AfterEscape(const Source& source, PcKey& key);
  void DropSequence(const Source& source, bool csi);

  int escape_timeout_ms_;
  std::deque<TermInput> pushed_back_;
};

}  // namespace qved
