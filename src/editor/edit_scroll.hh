#pragma once
// Scroll amounts and moving what the screen shows: the top line by
// displayable lines (data, special, input, text-entry lines, the markers
// and excluded-group records; an excluded group counts as one line), and
// the left column.
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/edit_view.hh"
#include "editor/line_store.hh"

namespace qved {

// The lines the screen can show: every record of the main chain.
inline constexpr uint16_t kMaskDisplayable = kMaskMainChain;

struct ScrollAmount {
  enum class Kind : uint8_t { kLines, kPage, kHalf, kData, kCursor, kMax };
  Kind kind = Kind::kPage;
  uint16_t count = 0;  // kLines: 1 to 9999
};

// A number 1..9999, C/CUR/CSR, D/DATA, H/HALF, P/PAGE or M/MAX (any case,
// blanks around ignored); false for anything else.
bool ParseScrollAmount(std::string_view text, ScrollAmount* amount);
// The amount as the scroll field shows it (at most 4 characters).
std::string ScrollAmountName(const ScrollAmount& amount);

// How many lines (or columns) an amount means on a screen whose page is
// `page` lines (or columns) wide; at least 1. kCursor and kMax are decided
// by the callers.
uint32_t ScrollCount(const ScrollAmount& amount, uint32_t page);

// Moves the top line `count` displayable lines down (up), not past the
// bottom (top) marker. Returns how many lines it moved.
uint32_t ScrollTopDown(LineStore& store, EditView& view, uint32_t count);
uint32_t ScrollTopUp(LineStore& store, EditView& view, uint32_t count);
// The top marker becomes the top line; or the last page is shown, with the
// bottom marker on the last line of the screen.
void ScrollToFirst(LineStore& store, EditView& view);
void ScrollToLast(LineStore& store, EditView& view);

// The displayable line nearest `line` (itself, its group's record when it
// is excluded, else the next, else the previous); the top marker when there
// is none.
LineHandle NearestDisplayable(const LineStore& store, LineHandle line);

// The cleanup pass of the store, with the top and cursor lines carried
// over it by their line numbers (a record the pass reclaims cannot be
// kept by its handle).
void CleanupKeepingView(LineStore& store, EditView& view, uint16_t reset_flags,
                        LineHandle first = LineHandle(), LineHandle last = LineHandle());

// Whether `line` is among the `view.lines_shown` lines from the top.
bool LineShown(const LineStore& store, const EditView& view, LineHandle line);

}  // namespace qved
