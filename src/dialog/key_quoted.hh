#pragma once
// Quoted strings as the dialog data files and key definitions write them:
// 'text' or "text", where two quotes of the enclosing kind stand for one.
// With `forms` a C (characters) or X (hexadecimal digits, two per byte)
// may stand directly before the opening quote or after the closing one, in
// either case. A quoted string must be followed by a blank, a comma or the
// end of the text.
#include <cstddef>
#include <string>
#include <string_view>

namespace qved {

enum class QuoteForms {
  kPlain,      // 'text' and "text" only
  kCharOrHex,  // also C'text', 'text'C, X'0D1C', '0D1C'X
};

// Scans the quoted string that starts at `text[pos]` (at the prefix letter
// or the opening quote). On success stores its value in `*value`, the offset
// just after it in `*end`, and returns true. Fails on an unterminated string,
// on bad hexadecimal digits (an odd count or a non-digit), and when anything
// but a blank or a comma follows directly.
[[nodiscard]] bool ScanQuoted(std::string_view text, size_t pos, QuoteForms forms,
                              std::string* value, size_t* end);

// Blanks and commas separate fields in the data files.
inline bool IsFieldSeparator(char c) {
  return c == ' ' || c == ',';
}

// The offset of the first character at or after `pos` that is not a
// separator (the text's length when there is none).
size_t SkipSeparators(std::string_view text, size_t pos);

// The offset of the first separator at or after `pos`.
size_t FindSeparator(std::string_view text, size_t pos);

// True for a valid dialog name: 1 or more letters, digits and "_", not
// beginning with a digit (the caller checks the length).
bool IsDialogNameText(std::string_view name);

}  // namespace qved
