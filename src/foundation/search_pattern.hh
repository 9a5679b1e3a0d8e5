#pragma once
// The text search engine: a search string is compiled once into a
// caller-provided `SearchPattern`, then matched against any number of lines
// between two 1-based columns, forwards or backwards, exactly, ignoring case,
// or as a picture whose characters stand for character classes. Neither
// compile nor match allocates.
#include <cstdint>
#include <string_view>

#include "foundation/cvs.hh"
#include "foundation/units.hh"

namespace qved {

// Search options: the low byte of the options word. The high byte is a mask
// that is ANDed into the low byte before use; when the mask's
// `kSearchShiftTable` bit is clear the engine chooses that bit itself from the
// pattern length (exact 3 and more, ignoring case 1 and more; pictures never).
enum SearchOption : uint8_t {
  kSearchBackward = 0x01,       // from the right end of the range to the left
  kSearchShiftTable = 0x02,     // shift-table matcher instead of the direct one
  kSearchIgnoreCase = 0x04,     // compare through the upper-case table
  kSearchPicture = 0x08,        // pattern characters stand for classes
  kSearchTrailingBlanks = 0x10  // the line continues with blanks up to the range's end
};

// Builds an options word: every option in `options` applies, and the engine
// chooses the matcher (bit `kSearchShiftTable` of the mask clear).
constexpr uint16_t SearchOptionsAuto(uint8_t options) {
  return static_cast<uint16_t>(((0xFF & ~kSearchShiftTable) << 8) | options);
}
// Builds an options word that states every bit itself, the matcher included.
constexpr uint16_t SearchOptionsExplicit(uint8_t options) {
  return static_cast<uint16_t>(0xFF00 | options);
}

inline constexpr uint16_t kSearchPatternSize = 1294;
inline constexpr uint16_t kSearchPatternMaxLength = 255;

// Picture class characters: "=" any; "^" and 0xAA non-blank; "." control;
// "#" digit; "-" not a digit; "@" letter; "<" lower case; ">" upper case;
// "$" special (other or control). Everything else is a literal.
enum SearchPictureClass : uint8_t {
  kPictureAny = 0,
  kPictureNonBlank = 1,
  kPictureNonBlankAlt = 2,
  kPictureControl = 3,
  kPictureDigit = 4,
  kPictureNonDigit = 5,
  kPictureLetter = 6,
  kPictureLower = 7,
  kPictureUpper = 8,
  kPictureSpecial = 9,
  kPictureLiteral = 10,      // matched exactly
  kPictureLiteralFold = 11,  // ignoring case: exactly or after upper-casing the text
};

// The compiled pattern. The caller sets `capacity` to the size of the storage
// it provides (the default member value fits a plain `SearchPattern`
// variable); compile refuses storage smaller than `kSearchPatternSize`.
struct SearchPattern {
  uint16_t capacity = kSearchPatternSize;
  uint16_t size;                  // kSearchPatternSize once compiled
  uint16_t variant;               // matcher variant (low four option bits) x 2
  uint16_t length;                // 1 to 255
  uint16_t head_length;           // length less the trailing blanks
  uint16_t trailing_blanks;       // 0 unless kSearchTrailingBlanks
  uint16_t picture_head_length;   // length less the trailing run of "=", "-", blank
  uint16_t picture_trailing_run;  // 0 unless kSearchTrailingBlanks
  uint8_t shift[256];             // per character value; 0 = not in the pattern
  uint8_t fold[256];              // the upper-case table at compile time
  uint8_t char_class[256];        // the class table at compile time
  uint8_t picture_codes[kSearchPatternMaxLength];  // picture class x 2 per position
  uint8_t pattern[kSearchPatternMaxLength];        // upper-cased when ignoring case
};
static_assert(sizeof(SearchPattern) == kSearchPatternSize);

// The storage a pattern needs: kSearchPatternSize when its length is 1 to
// 255, else 0.
uint16_t SearchPatternSize(const Cvs* pattern);
uint16_t SearchPatternSize(std::string_view pattern);

// Compiles `pattern` with the options word into `buffer`. Returns 1 when
// compiled, 0 when refused (length outside 1 to 255, or buffer capacity below
// kSearchPatternSize); a refused buffer is left as it was.
[[nodiscard]] int SearchCompile(SearchPattern* buffer, const Cvs* pattern, uint16_t options);
[[nodiscard]] int SearchCompile(SearchPattern* buffer, std::string_view pattern, uint16_t options);

// Finds the compiled pattern in `line` within the columns `from` to `to`
// (1-based, inclusive). Returns the column where the match starts, or
// Column(0) when there is none or `from` is 0. `to` is clamped to the line
// length, except where the trailing-blank rules look past the line's end.
Column SearchMatch(const SearchPattern& pattern, const Cvs* line, Column from, Column to);
Column SearchMatch(const SearchPattern& pattern, std::string_view line, Column from, Column to);

}  // namespace qved
