#pragma once
// ASCII-only character helpers for names, keywords, options and hexadecimal
// text. Unlike the case tables of char_tables.hh they never follow the
// national case rules, so a name or keyword means the same under every
// country setting and only the letters a-z change.
#include <string>
#include <string_view>

namespace qved {

constexpr bool IsAsciiUpper(char ch) {
  return ch >= 'A' && ch <= 'Z';
}
constexpr bool IsAsciiLower(char ch) {
  return ch >= 'a' && ch <= 'z';
}
constexpr bool IsAsciiLetter(char ch) {
  return IsAsciiUpper(ch) || IsAsciiLower(ch);
}
constexpr bool IsAsciiDigit(char ch) {
  return ch >= '0' && ch <= '9';
}

constexpr char AsciiUpper(char ch) {
  return IsAsciiLower(ch) ? static_cast<char>(ch - 'a' + 'A') : ch;
}
inline std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& ch : upper) ch = AsciiUpper(ch);
  return upper;
}

// Upper-case hexadecimal digits, indexed by value.
inline constexpr char kHexDigits[] = "0123456789ABCDEF";

// The value of a hexadecimal digit of either case; -1 for any other
// character.
constexpr int HexDigitValue(char ch) {
  if (IsAsciiDigit(ch)) return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

}  // namespace qved
