#pragma once
// Splitting a primary command line into its first word and its operands.
//
// Words are separated by blanks and commas. A quoted word ('...' or
// "...", a doubled quote standing for one) runs to its closing quote and
// may carry a one-letter prefix (C, P, T or X: C'abc'); such a word keeps
// its quotes and prefix in `text` and its content without them in
// `value`. A word whose closing quote is missing runs to the end of the
// line and is invalid. At most 16 operands are kept; the rest are ignored.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qved {

enum class OperandClass : uint8_t {
  kInvalid = 0,  // unbalanced quote (or an X-string with a non-hex digit)
  kWord = 1,
  kStar = 2,     // the single character "*"
  kQuoted = 3,   // '...' or "..."
  kCString = 4,  // C'...'
  kPString = 5,  // P'...'
  kTString = 6,  // T'...'
  kXString = 7,  // X'...' holding only hexadecimal digits
};

struct Operand {
  std::string text;   // as typed
  std::string value;  // a quoted string's content, doubled quotes made single; else the text
  OperandClass kind = OperandClass::kWord;

  // The text in upper case (keywords are compared this way).
  std::string Upper() const;
  bool IsKeyword(std::string_view keyword) const;
};

inline constexpr size_t kMaxOperands = 16;

struct OperandList {
  std::vector<Operand> items;
  size_t size() const { return items.size(); }
  bool empty() const { return items.empty(); }
  const Operand& operator[](size_t i) const { return items[i]; }
};

// The first word of `line` (a quoted one with its quotes) and the position
// after it.
struct FirstWord {
  std::string word;
  size_t end = 0;
  bool quoted = false;
};
FirstWord TakeFirstWord(std::string_view line);

// Splits `text` into at most 16 classified operands.
OperandList SplitCommandOperands(std::string_view text);

// A number operand: the digits of `text`, at most `limit`; false for
// anything else (signs, blanks, empty, too large).
bool OperandNumber(std::string_view text, uint32_t limit, uint32_t* value);

}  // namespace qved
