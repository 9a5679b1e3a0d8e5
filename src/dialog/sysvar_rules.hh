#pragma once
// The value rules of the system-variable setters. Each rule reads the
// working value of a write (the text, cut to 256 characters, and its number
// parsed as an unsigned 16-bit value, 65535 when it does not parse),
// rewrites the text to the normalised form that is stored, and returns the
// setting it stands for. No rule rejects a value: anything it cannot use
// takes the default.
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/cvs.hh"

namespace qved {

inline constexpr uint16_t kSysvarValueCapacity = 256;
inline constexpr uint16_t kSysvarNoNumber = 65535;

struct SysvarValue {
  CvsBuffer<kSysvarValueCapacity> text;
  uint16_t number = kSysvarNoNumber;

  SysvarValue() = default;
  // Copies `value` (cut at 256 characters) and parses its number.
  explicit SysvarValue(std::string_view value);
  std::string_view view() const { return text->view(); }
  void Set(std::string_view value) { CvsCopyView(text, value); }
};

// The first character upper-cased; a blank for an empty value.
char SysvarFirstUpper(const SysvarValue& value);

// Y/N, default Y: only a first character N (either case) gives N.
bool RuleYesNoDefaultY(SysvarValue& value);
// Y/N, default N: only a first character Y (either case) gives Y.
bool RuleYesNoDefaultN(SysvarValue& value);
// Y/N exact, default N: only an upper-case Y gives Y.
bool RuleYesNoExactN(SysvarValue& value);
// The number when it lies in low..high, else `fallback`; stored in decimal.
uint16_t RuleNumber(SysvarValue& value, uint16_t low, uint16_t high, uint16_t fallback);
// A letter A to Z (either case) gives its index 0 to 25 and is stored upper
// case; anything else (an empty value too) gives "A" and 0.
uint8_t RuleLetter(SysvarValue& value);
// The first character, or `fallback` for an empty value; stored alone.
char RuleOneChar(SysvarValue& value, char fallback);
// The command delimiter: a first character that is not a blank, a letter,
// a digit or "_", else ";"; stored alone.
char RuleCommandDelimiter(SysvarValue& value);
// File-list sort keys: upper-cased letters, each at most once, from N, E,
// D, S. Returns the letters; anything else gives none and stores "*".
std::string RuleSortKeys(SysvarValue& value);
// The default scroll amount: a number 1 to 9999 (after upper-casing and
// trimming) is kept; otherwise the first character picks CSR (C), DATA (D),
// HALF (H) or PAGE (P), and anything else (MAX and empty too) gives CSR.
std::string RuleScrollAmount(SysvarValue& value);
// The clipboard name: upper-cased, a valid variable name of at most 8
// characters, else DEFAULT.
std::string RuleClipboardName(SysvarValue& value);

}  // namespace qved
