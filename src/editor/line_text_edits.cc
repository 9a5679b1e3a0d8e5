/*
 * Carries out the bounded line edits by cutting a line into before, inside and after parts with
 * SplitAtBounds, reshaping only the inside part, and gluing the parts back with Join; ChangeCase
 * alone edits the copied line in place. Join decides how the line ends: a line that went on past
 * the right bound is rebuilt column for column, any other loses its trailing blanks.
 */
#include "editor/line_text_edits.hh"

#include <algorithm>

#include "foundation/char_tables.hh"

namespace qved {
namespace {

// A line cut into what lies before the bounds, the part between them
// (padded with blanks to the right bound when the line goes on past it)
// and what lies after.
struct Split {
  std::string before;
  std::string inside;
  std::string after;
  bool goes_on = false;  // the line has characters past the right bound
};

// Bounds are 1-based and inclusive, so left 3 and right 5 give offsets l 2 and r 5, and "abcdefg"
// splits into "ab", "cde" and "fg" with goes_on set. A line shorter than l is padded with blanks
// up to l, so the inside always starts at the left bound.
Split SplitAtBounds(std::string_view text, Column left, Column right) {
  Split s;
  const size_t l = ToOffset(left).value();
  const size_t r = right.value();  // one past the right bound, as an offset
  s.before = std::string(text.substr(0, std::min(l, text.size())));
  if (s.before.size() < l) s.before.resize(l, ' ');
  if (text.size() > l) s.inside = std::string(text.substr(l, std::min(r, text.size()) - l));
  if (text.size() > r) {
    s.after = std::string(text.substr(r));
    s.goes_on = true;
  }
  // Padding the inside to the full width keeps the after part in its columns; a line that ends
  // within the bounds keeps a short inside, which Join then trims.
  if (s.goes_on || s.inside.size() > r - l) s.inside.resize(r - l, ' ');
  return s;
}

std::string Join(Split s) {
  std::string out = std::move(s.before);
  if (s.goes_on) {
    out += s.inside;
    out += s.after;
    return out;
  }
  out += s.inside;
  // The trim covers the whole line, the blanks that padded the before part included, so a line
  // left all blank becomes empty.
  const size_t last = out.find_last_not_of(' ');
  out.resize(last == std::string::npos ? 0 : last + 1);
  return out;
}

bool AllBlank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

size_t FirstNonBlank(std::string_view text, size_t from) {
  if (from >= text.size()) return std::string_view::npos;
  return text.find_first_not_of(' ', from);
}

std::string ShiftColumns(std::string_view text, Column left, Column right, uint32_t count,
                         bool to_right) {
  Split s = SplitAtBounds(text, left, right);
  const size_t width = right.value() - left.value() + 1;
  std::string& in = s.inside;
  // Padding to the full width first makes the shift exact: "cde" shifted right by 1 gives " cd",
  // shifted left gives "de ". The count is capped at the width.
  in.resize(width, ' ');
  const size_t n = std::min<size_t>(count, width);
  if (to_right) {
    in.insert(0, n, ' ');
    in.resize(width);
  } else {
    in.erase(0, n);
    in.append(n, ' ');
  }
  return Join(std::move(s));
}

std::string ShiftData(std::string_view text, Column left, Column right, uint32_t count,
                      bool to_right, bool* complete) {
  *complete = true;
  Split s = SplitAtBounds(text, left, right);
  // A blank inside or a zero count returns the line unchanged and reports the shift as complete.
  if (AllBlank(s.inside) || count == 0) return std::string(text);
  const size_t width = right.value() - left.value() + 1;
  std::string& in = s.inside;
  size_t n = 0;
  if (to_right) {
    // Only trailing blanks give way: with width 5 and "ab" inside, used is 2 and at most 3 columns
    // move. The shortfall shows through complete.
    const size_t used = in.find_last_not_of(' ') + 1;
    n = std::min<size_t>(count, width - used);
    in.resize(used);
    in.insert(0, n, ' ');
    if (s.goes_on) in.resize(width, ' ');
  } else {
    // Only leading blanks can be removed, so the first non-blank character never crosses the left
    // bound.
    n = std::min<size_t>(count, in.find_first_not_of(' '));
    in.erase(0, n);
    if (s.goes_on) in.append(n, ' ');
  }
  *complete = n == count;
  return Join(std::move(s));
}

std::string ChangeCase(std::string_view text, Column left, Column right, bool upper) {
  std::string out(text);
  // Used as an exclusive offset, right.value() stops the loop after the right bound's own column.
  // A line that ends before the bounds changes only as far as it goes.
  const size_t end = std::min<size_t>(right.value(), out.size());
  for (size_t i = ToOffset(left).value(); i < end; ++i)
    out[i] = upper ? CharToUpper(out[i]) : CharToLower(out[i]);
  return out;
}

std::string OverlayLine(std::string_view dest, std::string_view source, Column left, Column right) {
  Split s = SplitAtBounds(dest, left, right);
  const size_t l = ToOffset(left).value();
  const size_t width = right.value() - left.value() + 1;
  std::string& in = s.inside;
  // Source is read at the same columns as dest, so a source that ends before the left bound
  // changes nothing. Dest grows with blanks when a source character falls past its end.
  for (size_t i = 0; i < width && l + i < source.size(); ++i) {
    const char c = source[l + i];
    if (c == ' ') continue;
    if (i >= in.size()) in.resize(i + 1, ' ');
    if (in[i] == ' ') in[i] = c;
  }
  return Join(std::move(s));
}

}  // namespace qved
