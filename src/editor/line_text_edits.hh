#pragma once
// Edits of one line's text between the bounds (1-based, inclusive), shared
// by the line commands and the macro statements: the column and data
// shifts, case changes and the overlay of one line onto another. Columns
// outside the bounds keep their characters. A line that ends within the
// bounds loses the trailing blanks an edit leaves (typed lines are stored
// the same way); one that goes on past the right bound keeps its layout.
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/units.hh"

namespace qved {

// ( and ): the characters between the bounds move `count` columns; those
// pushed past a bound are lost, vacated columns become blanks.
std::string ShiftColumns(std::string_view text, Column left, Column right, uint32_t count,
                         bool to_right);

// < and >: the data between the bounds moves `count` columns without
// losing a non-blank character: only blanks at the leading (trailing) edge
// give way. `complete` is false when the data moved fewer columns.
std::string ShiftData(std::string_view text, Column left, Column right, uint32_t count,
                      bool to_right, bool* complete);

// UC and LC between the bounds, through the national case tables.
std::string ChangeCase(std::string_view text, Column left, Column right, bool upper);

// O and OO: each character of `source` goes into `dest` where `dest` has a
// blank (or ends), between the bounds; `dest`'s own characters stay.
std::string OverlayLine(std::string_view dest, std::string_view source, Column left, Column right);

// The 0-based offset of the first non-blank character at or after
// `from`, or npos.
size_t FirstNonBlank(std::string_view text, size_t from = 0);

}  // namespace qved
