#pragma once
// Putting a change string in place of one occurrence within a line, with
// the rules for a change string of another length.
//
// The text between the occurrence and the limit column moves; text beyond
// the limit stays in its columns. How the moving text shifts is the
// session's CHGSHIFT setting:
//   data (D)     everything up to the limit moves left or right by the
//                difference in length;
//   columns (C)  the text moves only up to the next gap of two or more
//                blanks, which absorbs the growth (one blank is always
//                kept) or takes the blanks a shorter string leaves, so the
//                text after the gap keeps its columns; without such a gap
//                (or when it is too narrow) the rest moves as with D.
// Blanks at the end of the moving text give way before the change fails: a
// change fails only when non-blank text would pass the limit, and then the
// line is left as it was.
#include <cstdint>
#include <string>
#include <string_view>

namespace qved {

enum class ChangeShift : uint8_t { kColumns = 1, kData = 2 };

// The text that replaces `found` (the characters of the occurrence) for a
// change string of `form`: a picture keeps ("="), lower-cases ("<") or
// upper-cases (">") the character under it and puts any other character in
// place; other forms are the change text itself.
void ChangeTextFor(std::string_view found, std::string_view change, bool picture, std::string* out);

// Replaces the `length` characters at offset `at` of `line` with
// `replacement`; `limit` is the number of columns the moving text may use
// (the limit column). The line is first extended with blanks when the
// occurrence reaches past its end. False, and `line` unchanged, when the
// result does not fit. `scratch` is working room the caller keeps between
// calls, so that a walk over many lines allocates nothing once warm.
bool ReplaceInLine(std::string* line, size_t at, size_t length, std::string_view replacement,
                   size_t limit, ChangeShift shift, std::string* scratch);

}  // namespace qved
