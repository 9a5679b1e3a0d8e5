/*
 * Parses and names scroll amounts, turns them into line counts, and moves the view's top line
 * through the store's displayable lines. Each move first settles the current top with
 * NearestDisplayable, so stepping starts from a line the screen can show, then walks with NextLine
 * or PrevLine under kMaskDisplayable. ScrollToLast is built on ScrollTopUp, and LineShown walks
 * the same chain for `lines_shown` steps. CleanupKeepingView runs the store's cleanup pass; for a
 * top or cursor line the pass may reclaim, it saves the line number beforehand and maps it back to
 * a handle afterwards.
 */
#include "editor/edit_scroll.hh"

#include <cctype>
#include <string>

namespace qved {
namespace {

// Strips only blanks, not tabs, from both ends and upper-cases the rest, so " page " matches
// "PAGE".
std::string Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

}  // namespace

bool ParseScrollAmount(std::string_view text, ScrollAmount* amount) {
  const std::string word = Trimmed(text);
  using Kind = ScrollAmount::Kind;
  struct Name {
    std::string_view name;
    Kind kind;
  };
  static constexpr Name kNames[] = {
      {"C", Kind::kCursor},  {"CUR", Kind::kCursor}, {"CSR", Kind::kCursor}, {"D", Kind::kData},
      {"DATA", Kind::kData}, {"H", Kind::kHalf},     {"HALF", Kind::kHalf},  {"P", Kind::kPage},
      {"PAGE", Kind::kPage}, {"M", Kind::kMax},      {"MAX", Kind::kMax},
  };
  for (const Name& n : kNames) {
    // Names are tried before digits; a name sets count to 0 because only kLines uses it.
    if (word == n.name) {
      amount->kind = n.kind;
      amount->count = 0;
      return true;
    }
  }
  // Over four characters cannot be a number in 1..9999, which also keeps the accumulation below
  // from overflowing. "0012" gives kLines with count 12; "0" or "0000" reaches 0 and fails the
  // range test.
  if (word.empty() || word.size() > 4) return false;
  uint32_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  if (value < 1 || value > 9999) return false;
  amount->kind = Kind::kLines;
  amount->count = static_cast<uint16_t>(value);
  return true;
}

std::string ScrollAmountName(const ScrollAmount& amount) {
  switch (amount.kind) {
    case ScrollAmount::Kind::kLines:
      return std::to_string(amount.count);
    case ScrollAmount::Kind::kPage:
      return "PAGE";
    case ScrollAmount::Kind::kHalf:
      return "HALF";
    case ScrollAmount::Kind::kData:
      return "DATA";
    case ScrollAmount::Kind::kCursor:
      return "CSR";
    case ScrollAmount::Kind::kMax:
      return "MAX";
  }
  // Reached only when kind holds a value outside the listed enumerators.
  return "PAGE";
}

uint32_t ScrollCount(const ScrollAmount& amount, uint32_t page) {
  // Starting from the page means kPage, and any kind without its own case (kCursor, kMax), yields
  // a whole page.
  uint32_t count = page;
  switch (amount.kind) {
    case ScrollAmount::Kind::kLines:
      count = amount.count;
      break;
    case ScrollAmount::Kind::kHalf:
      count = page / 2;
      break;
    case ScrollAmount::Kind::kData:
      // One line less than a page, so the last line of one page is the first of the next: a page
      // of 20 gives 19, and a page of 1 or 0 gives 1.
      count = page > 1 ? page - 1 : 1;
      break;
    default:
      break;
  }
  // Keeps the result at least 1; HALF of a 1-line page computes 0 and becomes 1.
  return count < 1 ? 1 : count;
}

LineHandle NearestDisplayable(const LineStore& store, LineHandle line) {
  // A null handle settles on the first record, the top marker.
  if (!line) return store.list().first;
  // An excluded line is shown by its group's record.
  if (store.Kind(line) & (LINE_DATA_X | LINE_SPECIAL_X)) {
    const LineHandle group = store.GroupOf(line);
    if (group) return group;
  }
  // The forward search is tried before the backward one, so a gap resolves to the following line
  // when there is one.
  LineHandle found = store.FirstLine(line, kMaskDisplayable);
  if (!found) found = store.LastLine(line, kMaskDisplayable);
  return found ? found : store.list().first;
}

uint32_t ScrollTopDown(LineStore& store, EditView& view, uint32_t count) {
  LineHandle top = NearestDisplayable(store, view.top);
  uint32_t moved = 0;
  // The walk ends once the top is the bottom marker, so the top can land on it but never pass it;
  // `moved` counts only the steps actually taken.
  while (moved < count && !(store.Kind(top) & LINE_BOTTOM)) {
    const LineHandle next = store.NextLine(top, kMaskDisplayable);
    if (!next) break;
    top = next;
    ++moved;
  }
  view.top = top;
  return moved;
}

uint32_t ScrollTopUp(LineStore& store, EditView& view, uint32_t count) {
  LineHandle top = NearestDisplayable(store, view.top);
  uint32_t moved = 0;
  // No marker test is needed here: the walk ends when PrevLine finds nothing before the top.
  while (moved < count) {
    const LineHandle previous = store.PrevLine(top, kMaskDisplayable);
    if (!previous) break;
    top = previous;
    ++moved;
  }
  view.top = top;
  return moved;
}

void ScrollToFirst(LineStore& store, EditView& view) {
  view.top = store.list().first;
}

void ScrollToLast(LineStore& store, EditView& view) {
  view.top = store.list().last;
  // From the last record, the bottom marker, the top moves up lines_shown - 1 lines so the marker
  // lands on the screen's last row; with 20 lines shown it moves up 19. Zero lines shown is
  // treated as 1 and moves nothing.
  const uint32_t page = view.lines_shown > 0 ? view.lines_shown : 1;
  (void)ScrollTopUp(store, view, page - 1);
}

void CleanupKeepingView(LineStore& store, EditView& view, uint16_t reset_flags, LineHandle first,
                        LineHandle last) {
  // Encodes a line as -1 for none, -2 for the bottom marker, otherwise its store number.
  auto number_of = [&](LineHandle line) -> int64_t {
    if (!line) return -1;
    if (store.Kind(line) & LINE_BOTTOM) return -2;
    return store.Number(line);
  };
  // Inverts number_of; a number no longer in the store falls back to the last record.
  auto line_of = [&](int64_t number) -> LineHandle {
    if (number == -1) return LineHandle();
    if (number == -2) return store.list().last;
    if (number == 0) return store.list().first;
    const LineHandle line = store.LineAt(static_cast<uint32_t>(number));
    return line ? NearestDisplayable(store, line) : store.list().last;
  };
  // Lines the pass keeps keep their handles: data, text-entry lines and
  // the markers always, input and special lines unless the reset removes
  // them (groups may be merged away).
  auto survives = [&](LineHandle line) {
    const uint16_t kind = store.Kind(line);
    if (!line || (kind & MARK_DELETED)) return false;
    if (kind & (LINE_DATA | LINE_TOP | LINE_BOTTOM | LINE_TEXTENTRY)) return true;
    return (kind & (LINE_INPUT | LINE_SPECIAL)) &&
           !(reset_flags & (kResetSpecial | kResetProfileLines));
  };
  // A surviving line keeps its handle, so only the others need encoding; their 0 placeholder is
  // never decoded.
  const bool keep_top = survives(view.top);
  const bool keep_cursor = survives(view.cursor_line);
  const int64_t top = keep_top ? 0 : number_of(view.top);
  const int64_t cursor = keep_cursor ? 0 : number_of(view.cursor_line);
  // The pass may reclaim records, so the numbers of non-surviving lines must be taken before this
  // call.
  store.CleanupPass(reset_flags, first, last);
  if (!keep_top) view.top = line_of(top);
  if (!keep_cursor) {
    view.cursor_line = line_of(cursor);
    // Only a real line resets the column to Column(0); no line or the bottom marker leaves the
    // column as it was.
    if (cursor >= 0) view.cursor_column = Column(0);
  }
}

bool LineShown(const LineStore& store, const EditView& view, LineHandle line) {
  if (!line) return false;
  LineHandle h = NearestDisplayable(store, view.top);
  // At most lines_shown displayable lines from the settled top are compared; with 0 lines shown
  // the answer is false.
  for (uint32_t i = 0; i < view.lines_shown && h; ++i) {
    if (h == line) return true;
    h = store.NextLine(h, kMaskDisplayable);
  }
  return false;
}

}  // namespace qved
