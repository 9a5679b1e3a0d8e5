#include "editor/search_run.hh"

#include <algorithm>

#include "foundation/char_tables.hh"
#include "foundation/search_pattern.hh"
#include "platform/os_break.hh"

namespace qved {
namespace {

constexpr uint16_t kMsgChangeError = 201;
constexpr uint16_t kMsgChangedAll = 202;
constexpr uint16_t kMsgChanged = 203;
constexpr uint16_t kMsgBottomReached = 206;
constexpr uint16_t kMsgFoundAll = 207;
constexpr uint16_t kMsgNoChange = 208;
constexpr uint16_t kMsgFound = 209;
constexpr uint16_t kMsgInvalidOperand = 211;
constexpr uint16_t kMsgLabelNotFound = 212;
constexpr uint16_t kMsgTopReached = 219;
constexpr uint16_t kMsgNotFound = 220;
constexpr uint16_t kMsgExcludedAll = 233;
constexpr uint16_t kMsgEveryLineExcluded = 234;
constexpr uint16_t kMsgExcluded = 235;
constexpr uint16_t kMsgInterrupted = 322;

// The interrupt flag is looked at once per this many lines.
constexpr uint32_t kInterruptStride = 4096;

bool IsWordChar(uint8_t ch) {
  const uint8_t c = CharClassTable()[ch];
  return c == kCharClassUpper || c == kCharClassLower || c == kCharClassDigit;
}

uint16_t MaskFor(const SearchRequest& request) {
  if (request.verb == SearchVerb::kExclude) return LINE_DATA | LINE_SPECIAL;
  switch (request.filter) {
    case LineFilter::kShown:
      return LINE_DATA;
    case LineFilter::kExcluded:
      return LINE_DATA_X;
    default:
      return kMaskData;
  }
}

bool CaseBlind(const SearchString& s, const SearchSettings& settings) {
  switch (s.form) {
    case StringForm::kText:
      return true;
    case StringForm::kPlain:
    case StringForm::kPicture:
      return !settings.case_sensitive;
    default:
      return false;
  }
}

class Walk {
 public:
  Walk(LineStore& store, const SearchSettings& settings, const SearchRequest& request,
       CommandEnvironment& environment, SearchOutcome& outcome)
      : store_(store), settings_(settings), request_(request), env_(environment), out_(outcome) {}

  // Sets up the columns, the pattern and the range; false (with the
  // outcome's message) when the search cannot run.
  bool Prepare();
  // The walk from the start point; true when something was taken.
  void Run(const SearchScreen& screen, bool wrap);
  bool ranged() const { return ranged_; }

 private:
  bool Compile();
  bool ResolveRange();
  bool Accepts(std::string_view text, Column at) const;
  bool Matches(LineHandle line) const { return (store_.Kind(line) & mask_) != 0; }
  // One line; `from` and `to_start` limit where an occurrence may start.
  // True when the walk stops here.
  enum class Scan : uint8_t { kGoOn, kStop, kChange };
  // The occurrences in `text` from `from`: FIND, EXCLUDE and SEEK take
  // them; CHANGE copies the line into `work_` and says where the first is.
  Scan ScanText(LineHandle line, std::string_view text, Column from, Column* change_at);
  bool ScanForward(LineHandle line, Column from);
  // The walk forward to the end of the data with one lock per line.
  void VisitForward(LineHandle line, Column from);
  bool ScanBackward(LineHandle line, Column last_start);
  // Changes the line copied into `work_` from the occurrence at `at`.
  bool ChangeLine(LineHandle line, Column at);
  void Take(LineHandle line, Column at);
  void HitLine(LineHandle line);
  bool Interrupted();
  LineHandle Step(LineHandle line) const;

  LineStore& store_;
  const SearchSettings& settings_;
  const SearchRequest& request_;
  CommandEnvironment& env_;
  SearchOutcome& out_;

  SearchPattern pattern_;
  uint16_t mask_ = 0;
  uint16_t walk_mask_ = 0;
  uint32_t length_ = 0;
  Column first_col_, last_col_;  // where occurrences may lie
  size_t change_limit_ = 0;
  bool picture_change_ = false;
  std::string change_text_;
  bool ranged_ = false;  // a label range bounds the walk
  LineHandle range_first_, range_last_;
  uint32_t range_first_number_ = 0, range_last_number_ = 0;
  uint32_t lines_since_check_ = 0;
  // Working room reused for every line.
  std::string work_, scratch_, piece_;
};

bool Walk::Compile() {
  const SearchString& find = request_.find;
  length_ = static_cast<uint32_t>(find.text.size());
  uint8_t options = kSearchTrailingBlanks;
  if (request_.direction == SearchDirection::kBackward && !request_.all) options |= kSearchBackward;
  if (CaseBlind(find, settings_)) options |= kSearchIgnoreCase;
  if (find.form == StringForm::kPicture) options |= kSearchPicture;
  // Exact strings: the direct matcher, which scans for the first character
  // with memchr, is the faster one over lines of text.
  const uint16_t word = (options & (kSearchIgnoreCase | kSearchPicture)) == 0
                            ? SearchOptionsExplicit(options)
                            : SearchOptionsAuto(options);
  return SearchCompile(&pattern_, find.text, word) == 1;
}

bool Walk::ResolveRange() {
  if (request_.label_count == 0) return true;
  LineHandle ends[2];
  for (int i = 0; i < 2; ++i) {
    if (!env_.ResolveLabel(request_.labels[i], &ends[i])) {
      out_.message = kMsgLabelNotFound;
      out_.missing_label = request_.labels[i];
      return false;
    }
  }
  uint32_t numbers[2] = {store_.Number(ends[0]), store_.Number(ends[1])};
  if (numbers[1] < numbers[0]) {
    std::swap(ends[0], ends[1]);
    std::swap(numbers[0], numbers[1]);
  }
  ranged_ = true;
  range_first_ = ends[0];
  range_last_ = ends[1];
  range_first_number_ = numbers[0];
  range_last_number_ = numbers[1];
  // The walk must be able to stop on both ends, whatever their kinds.
  walk_mask_ = static_cast<uint16_t>(mask_ | ((store_.Kind(ends[0]) | store_.Kind(ends[1])) &
                                              (kMaskData | LINE_SPECIAL | LINE_SPECIAL_X)));
  return true;
}

bool Walk::Prepare() {
  mask_ = walk_mask_ = MaskFor(request_);
  if (!request_.every_line) {
    if (!Compile()) {
      out_.message = kMsgInvalidOperand;
      return false;
    }
  }
  const uint32_t lrecl = settings_.record_length;
  if (request_.first_column.value() == 0) {
    first_col_ = settings_.browse ? Column(1) : settings_.left_bound;
    last_col_ = settings_.browse ? Column(lrecl) : settings_.right_bound;
  } else if (request_.last_column.value() == 0) {
    first_col_ = request_.first_column;
    last_col_ = first_col_ + (length_ - 1);
  } else {
    first_col_ = request_.first_column;
    last_col_ = request_.last_column;
  }
  if (last_col_.value() > lrecl) last_col_ = Column(lrecl);
  if (first_col_.value() > lrecl) first_col_ = Column(lrecl);
  out_.zcol1 = first_col_;
  out_.zcol2 = last_col_;
  // A change may move text up to the right bound; when the range reaches
  // the end of the record, up to the longest line the session allows.
  const bool within_bounds = !settings_.browse && last_col_ <= settings_.right_bound &&
                             settings_.right_bound.value() < lrecl;
  if (within_bounds) {
    change_limit_ = settings_.right_bound.value();
  } else {
    change_limit_ =
        settings_.fixed_records ? lrecl : std::max<uint32_t>(lrecl, settings_.line_limit);
  }
  if (request_.verb == SearchVerb::kChange) {
    picture_change_ = request_.change.form == StringForm::kPicture;
    change_text_ = request_.change.text;
    if (settings_.caps && request_.change.form == StringForm::kPlain) {
      for (char& ch : change_text_) ch = CharToUpper(ch);
    }
  }
  return ResolveRange();
}

// The string kind's word boundaries around an occurrence at `at`.
bool Walk::Accepts(std::string_view text, Column at) const {
  if (request_.kind == StringKind::kChars) return true;
  const uint32_t start = at.value();
  const bool before = start == first_col_.value() || start == 1 || start - 1 > text.size() ||
                      !IsWordChar(static_cast<uint8_t>(text[start - 2]));
  const uint32_t after_col = start + length_;
  const bool after = after_col > last_col_.value() || after_col > text.size() ||
                     !IsWordChar(static_cast<uint8_t>(text[after_col - 1]));
  switch (request_.kind) {
    case StringKind::kPrefix:
      return before && !after;
    case StringKind::kSuffix:
      return !before && after;
    default:
      return before && after;
  }
}

void Walk::Take(LineHandle line, Column at) {
  if (out_.found) return;
  out_.found = true;
  out_.first = SearchPosition{line, at};
  out_.found_length = static_cast<uint16_t>(length_);
}

// A line with an occurrence: FIND and CHANGE show it, EXCLUDE hides it.
void Walk::HitLine(LineHandle line) {
  ++out_.lines_found;
  const uint16_t kind = store_.Kind(line);
  if (request_.verb == SearchVerb::kExclude) {
    if (kind & (LINE_DATA | LINE_SPECIAL)) {
      store_.ExcludeLine(line);
      out_.structure_changed = true;
    }
  } else if (request_.verb != SearchVerb::kSeek && (kind & (LINE_DATA_X | LINE_SPECIAL_X))) {
    store_.ShowLine(line);
    out_.structure_changed = true;
  }
}

Walk::Scan Walk::ScanText(LineHandle line, std::string_view text, Column from, Column* change_at) {
  if (request_.every_line) {
    HitLine(line);
    return Scan::kGoOn;
  }
  Column at = from;
  uint32_t taken = 0;
  while (at <= last_col_) {
    const Column hit = SearchMatch(pattern_, text, at, last_col_);
    if (hit.value() == 0) break;
    if (!Accepts(text, hit)) {
      at = hit + 1;
      continue;
    }
    if (request_.verb == SearchVerb::kChange) {
      work_.assign(text);
      *change_at = hit;
      return Scan::kChange;
    }
    Take(line, hit);
    ++out_.strings_found;
    ++taken;
    if (!request_.all || taken >= settings_.record_length) break;
    at = hit + length_;
  }
  if (taken == 0) return Scan::kGoOn;
  HitLine(line);
  return request_.all ? Scan::kGoOn : Scan::kStop;
}

bool Walk::ScanForward(LineHandle line, Column from) {
  Column at;
  Scan scan;
  {
    const LineText locked = store_.Text(line);
    scan = ScanText(line, locked.view(), from, &at);
  }
  if (scan == Scan::kChange) return ChangeLine(line, at);
  return scan == Scan::kStop;
}

void Walk::VisitForward(LineHandle line, Column from) {
  while (line) {
    LineHandle change_line;
    Column change_at;
    bool stop = false;
    store_.VisitLines(line, mask_, [&](LineHandle h, std::string_view text) {
      if (Interrupted()) {
        out_.message = kMsgInterrupted;
        stop = true;
        return false;
      }
      const Scan scan = ScanText(h, text, from, &change_at);
      from = first_col_;
      if (scan == Scan::kGoOn) return true;
      if (scan == Scan::kChange) {
        change_line = h;
      } else {
        stop = true;
      }
      return false;
    });
    // A change is made outside the visit, which holds the line's text.
    if (stop || !change_line || ChangeLine(change_line, change_at)) return;
    line = store_.NextLine(change_line, mask_);
  }
}

bool Walk::ScanBackward(LineHandle line, Column last_start) {
  if (last_start < first_col_) return false;
  LineText locked = store_.Text(line);
  const std::string_view text = locked.view();
  uint32_t to = std::min(last_col_.value(), last_start.value() + length_ - 1);
  while (to >= first_col_.value() + length_ - 1) {
    const Column hit = SearchMatch(pattern_, text, first_col_, Column(to));
    if (hit.value() == 0) return false;
    if (Accepts(text, hit)) {
      if (request_.verb == SearchVerb::kChange) {
        work_.assign(text);
        locked = LineText();
        return ChangeLine(line, hit);
      }
      Take(line, hit);
      ++out_.strings_found;
      locked = LineText();
      HitLine(line);
      return true;
    }
    if (hit.value() + length_ < 2 + first_col_.value()) return false;
    to = hit.value() + length_ - 2;
  }
  return false;
}

// Changes the occurrence at `at` and, with ALL, every later one in the
// line, in working room; the store gets the line once, or, when a change
// does not fit, the line stays as it was and is marked.
bool Walk::ChangeLine(LineHandle line, Column at) {
  const bool first_change = !out_.found;
  Take(line, at);
  uint32_t changed = 0;
  bool fits = true;
  Column hit = at;
  for (;;) {
    ++out_.strings_found;
    const size_t offset = ToOffset(hit).value();
    const std::string_view found =
        std::string_view(work_).substr(std::min(offset, work_.size()), length_);
    ChangeTextFor(found, change_text_, picture_change_, &piece_);
    if (!ReplaceInLine(&work_, offset, length_, piece_, change_limit_, settings_.shift,
                       &scratch_)) {
      if (first_change && changed == 0) out_.first_change_span = length_;
      fits = false;
      break;
    }
    if (first_change && changed == 0) out_.first_change_span = static_cast<uint32_t>(piece_.size());
    ++changed;
    if (!request_.all || changed >= settings_.record_length) break;
    // Go on after the inserted text.
    Column next = hit + static_cast<uint32_t>(piece_.size());
    hit = Column(0);
    while (next <= last_col_) {
      const Column h = SearchMatch(pattern_, work_, next, last_col_);
      if (h.value() == 0) break;
      if (Accepts(work_, h)) {
        hit = h;
        break;
      }
      next = h + 1;
    }
    if (hit.value() == 0) break;
  }
  ++out_.lines_found;
  if (!fits) {
    store_.SetMarks(line, MARK_ERROR, 0);
    ++out_.lines_in_error;
    if (out_.message == 0) out_.message = kMsgChangeError;
  } else if (store_.ReplaceText(line, work_)) {
    store_.SetMarks(line, MARK_CHANGED, 0);
    out_.strings_changed += changed;
    ++out_.lines_changed;
    out_.data_changed = true;
  }
  const uint16_t kind = store_.Kind(line);
  if (kind & (LINE_DATA_X | LINE_SPECIAL_X)) {
    store_.ShowLine(line);
    out_.structure_changed = true;
  }
  return !request_.all;
}

bool Walk::Interrupted() {
  if (++lines_since_check_ < kInterruptStride) return false;
  lines_since_check_ = 0;
  return env_.InterruptPending();
}

void Walk::Run(const SearchScreen& screen, bool wrap) {
  const bool forward = request_.direction == SearchDirection::kForward || request_.all;
  const SearchPosition& cursor = screen.cursor;
  const bool cursor_in_data =
      cursor.line && cursor.column.value() != 0 &&
      (store_.Kind(cursor.line) & (kMaskData | LINE_SPECIAL | LINE_SPECIAL_X));
  const LineHandle top = store_.list().first;
  const LineHandle bottom = store_.list().last;

  LineHandle line;
  Column from = first_col_;       // forward: the first column an occurrence may start at
  Column last_start = last_col_;  // backward: the last one
  bool from_start = request_.start != SearchStart::kCursor || wrap;
  if (!from_start) {
    if (cursor_in_data) {
      line = cursor.line;
      if (forward) {
        from = request_.verb == SearchVerb::kChange ? cursor.column : cursor.column + 1;
        if (from < first_col_) from = first_col_;
      } else {
        last_start = cursor.column - 1;
      }
    } else {
      line = forward ? screen.top : screen.bottom;
      if (!line) from_start = true;
    }
    if (ranged_ && line) {
      // A search from the cursor stays within the label range.
      const uint32_t n = store_.Number(line);
      if (forward && n < range_first_number_) {
        from_start = true;
      } else if (!forward && n > range_last_number_) {
        from_start = true;
      } else if ((forward && n > range_last_number_) || (!forward && n < range_first_number_)) {
        return;
      }
    }
  }
  if (from_start) {
    from = first_col_;
    last_start = last_col_;
    if (ranged_) {
      line = forward ? range_first_ : range_last_;
    } else {
      line = forward ? store_.NextLine(top, walk_mask_) : store_.PrevLine(bottom, walk_mask_);
    }
  }
  if (forward && !ranged_)
    return VisitForward(line == top ? store_.NextLine(top, mask_) : line, from);
  if (line == top) line = store_.NextLine(top, walk_mask_);
  if (line == bottom) line = store_.PrevLine(bottom, walk_mask_);
  const LineHandle end = forward ? range_last_ : range_first_;
  // Lines after the first come from walks with the line filter's mask; the
  // first may be of any kind.
  bool check_kind = true;
  while (line && line != top && line != bottom) {
    if (Interrupted()) {
      out_.message = kMsgInterrupted;
      return;
    }
    if (!check_kind || (store_.Kind(line) & mask_)) {
      const bool done = forward ? ScanForward(line, from) : ScanBackward(line, last_start);
      if (done) return;
    }
    if (ranged_ && line == end) return;
    check_kind = walk_mask_ != mask_;
    from = first_col_;
    last_start = last_col_;
    line = forward ? store_.NextLine(line, walk_mask_) : store_.PrevLine(line, walk_mask_);
  }
}

}  // namespace

SearchCounts& SearchMemory::CountsOf(SearchVerb verb) {
  switch (verb) {
    case SearchVerb::kChange:
      return counts[0];
    case SearchVerb::kExclude:
      return counts[1];
    case SearchVerb::kFind:
      return counts[2];
    default:
      return counts[3];
  }
}

SearchOutcome RunSearch(LineStore& store, const SearchSettings& settings,
                        const SearchRequest& request, const SearchScreen& screen,
                        SearchMemory& memory, CommandEnvironment& environment) {
  const OsInterruptibleOperation interruptible;
  SearchOutcome out;
  out.zstr1 = request.find.typed;
  out.zstr2 = request.change.typed;
  Walk walk(store, settings, request, environment, out);
  if (!walk.Prepare()) return out;
  out.carried_out = true;

  const bool forward = request.direction == SearchDirection::kForward || request.all;
  const bool from_cursor = request.start == SearchStart::kCursor && request.label_count == 0;
  // A search repeated with the cursor where the last one left it, after
  // that one ran off the end of the data, starts again at the other end.
  const bool wrap = from_cursor && screen.cursor == memory.left_at &&
                    ((forward && memory.result == SearchResult::kBottomReached) ||
                     (!forward && memory.result == SearchResult::kTopReached));
  // A forward change from the cursor starts at the cursor column, so that a
  // string just found is changed; when the cursor still stands where the
  // last change left it, it starts after the text that change put there.
  SearchScreen start = screen;
  if (from_cursor && forward && !wrap && request.verb == SearchVerb::kChange &&
      memory.changed_span != 0 && screen.cursor == memory.left_at) {
    start.cursor.column = screen.cursor.column + memory.changed_span;
  }
  walk.Run(start, wrap);

  const bool ranged = !from_cursor || walk.ranged();
  SearchResult result = SearchResult::kInRange;
  const bool any = out.lines_found > 0;
  uint16_t summary = 0;
  if (request.every_line) {
    summary = kMsgEveryLineExcluded;
  } else if (!any) {
    if (ranged) {
      summary = request.verb == SearchVerb::kChange ? kMsgNoChange : kMsgNotFound;
    } else if (forward) {
      summary = kMsgBottomReached;
      result = SearchResult::kBottomReached;
    } else {
      summary = kMsgTopReached;
      result = SearchResult::kTopReached;
    }
  } else {
    switch (request.verb) {
      case SearchVerb::kFind:
        summary = request.all ? kMsgFoundAll : kMsgFound;
        break;
      case SearchVerb::kChange:
        summary = request.all ? kMsgChangedAll : kMsgChanged;
        break;
      default:
        summary = request.all ? kMsgExcludedAll : kMsgExcluded;
        break;
    }
  }
  if (out.message == 0) out.message = summary;
  // EXCLUDE leaves the cursor where it is.
  if (request.verb == SearchVerb::kExclude) out.found = false;

  memory.result = result;
  memory.left_at = out.found ? out.first : screen.cursor;
  memory.changed_span =
      request.verb == SearchVerb::kChange && out.found ? out.first_change_span : 0;
  if (!request.every_line) {
    // A change string stays remembered across later searches.
    SearchString change = std::move(memory.request.change);
    memory.has_request = true;
    memory.request = request;
    if (request.verb == SearchVerb::kChange) {
      memory.has_change = true;
    } else {
      memory.request.change = std::move(change);
    }
  }
  SearchCounts& counts = memory.CountsOf(request.verb);
  if (request.verb == SearchVerb::kChange) {
    counts = SearchCounts{out.lines_changed, out.strings_changed};
  } else {
    counts = SearchCounts{out.lines_found, out.strings_found};
  }
  return out;
}

}  // namespace qved
