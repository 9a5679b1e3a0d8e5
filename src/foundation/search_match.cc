#include <algorithm>
#include <cstring>

#include "foundation/char_tables.hh"
#include "foundation/search_pattern.hh"

namespace qved {
namespace {

// Internally the line is a byte view and every position a 0-based offset;
// a window is the `length` bytes starting at an offset. The range is the
// half-open offset interval [first, end). A result is an offset, or kNone.
constexpr int64_t kNone = -1;

enum class Compare { kExact, kFold, kPicture };

struct Line {
  const uint8_t* text;
  int64_t length;
};

// The classes 0 to 9 depend only on the character's class: bit k of an
// entry accepts class k. Blank is class 4 (and the only character in it), so
// "^" and 0xAA accept every class but 4.
constexpr uint8_t Bit(int char_class) {
  return static_cast<uint8_t>(1u << char_class);
}
constexpr uint8_t kAllClasses = Bit(kCharClassUpper) | Bit(kCharClassLower) | Bit(kCharClassDigit) |
                                Bit(kCharClassBlank) | Bit(kCharClassOther) |
                                Bit(kCharClassControl);
constexpr uint8_t kPictureAccepts[10] = {
    kAllClasses,                                    // "=" any
    kAllClasses & ~Bit(kCharClassBlank),            // "^" non-blank
    kAllClasses & ~Bit(kCharClassBlank),            // 0xAA non-blank
    Bit(kCharClassControl),                         // "." control
    Bit(kCharClassDigit),                           // "#" digit
    kAllClasses & ~Bit(kCharClassDigit),            // "-" not a digit
    Bit(kCharClassUpper) | Bit(kCharClassLower),    // "@" letter
    Bit(kCharClassLower),                           // "<" lower case
    Bit(kCharClassUpper),                           // ">" upper case
    Bit(kCharClassOther) | Bit(kCharClassControl),  // "$" special
};

bool PictureAccepts(const SearchPattern& p, uint8_t code, uint8_t pattern_ch, uint8_t ch) {
  const unsigned picture_class = code / 2u;
  if (picture_class < kPictureLiteral) {
    return (kPictureAccepts[picture_class] >> p.char_class[ch]) & 1u;
  }
  if (ch == pattern_ch) return true;
  return picture_class == kPictureLiteralFold && p.fold[ch] == pattern_ch;
}

// Compares the first `count` pattern positions with the text at `at`.
template <Compare kind>
bool MatchAt(const SearchPattern& p, const uint8_t* at, uint32_t count) {
  if constexpr (kind == Compare::kExact) {
    return std::memcmp(at, p.pattern, count) == 0;
  } else if constexpr (kind == Compare::kFold) {
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t ch = at[i];
      if (ch != p.pattern[i] && p.fold[ch] != p.pattern[i]) return false;
    }
    return true;
  } else {
    for (uint32_t i = 0; i < count; ++i) {
      if (!PictureAccepts(p, p.picture_codes[i], p.pattern[i], at[i])) return false;
    }
    return true;
  }
}

// Direct matchers: try every start position in turn.
int64_t DirectExactForward(const SearchPattern& p, Line line, int64_t first, int64_t end) {
  const int64_t n = p.length;
  const int64_t last_start = end - n;
  const uint8_t lead = p.pattern[0];
  int64_t s = first;
  while (s <= last_start) {
    const void* hit = std::memchr(line.text + s, lead, static_cast<size_t>(last_start - s + 1));
    if (hit == nullptr) return kNone;
    s = static_cast<const uint8_t*>(hit) - line.text;
    if (std::memcmp(line.text + s + 1, p.pattern + 1, static_cast<size_t>(n - 1)) == 0) return s;
    ++s;
  }
  return kNone;
}

int64_t DirectExactBackward(const SearchPattern& p, Line line, int64_t first, int64_t end) {
  const int64_t n = p.length;
  const uint8_t tail = p.pattern[n - 1];
  for (int64_t j = end - 1; j >= first + n - 1; --j) {
    if (line.text[j] != tail) continue;
    const int64_t s = j - n + 1;
    if (std::memcmp(line.text + s, p.pattern, static_cast<size_t>(n - 1)) == 0) return s;
  }
  return kNone;
}

template <Compare kind>
int64_t DirectForward(const SearchPattern& p, Line line, int64_t first, int64_t end) {
  for (int64_t s = first; s + p.length <= end; ++s) {
    if (MatchAt<kind>(p, line.text + s, p.length)) return s;
  }
  return kNone;
}

template <Compare kind>
int64_t DirectBackward(const SearchPattern& p, Line line, int64_t first, int64_t end) {
  for (int64_t s = end - p.length; s >= first; --s) {
    if (MatchAt<kind>(p, line.text + s, p.length)) return s;
  }
  return kNone;
}

// Pictures of up to 64 positions are matched bit-parallel: bit i of the
// state says that the last i + 1 characters read match the first i + 1
// pattern positions (backward: the last ones, reading leftwards). A class
// position accepts by the character's class alone, so one mask per class
// serves them all; the few literal positions are tested one by one.
class PictureMasks {
 public:
  PictureMasks(const SearchPattern& p, bool reversed) : fold_(p.fold), class_(p.char_class) {
    const int n = p.length;
    for (int i = 0; i < n; ++i) {
      const uint64_t bit = uint64_t{1} << (reversed ? n - 1 - i : i);
      const unsigned picture_class = p.picture_codes[i] / 2u;
      if (picture_class < kPictureLiteral) {
        for (int k = kCharClassUpper; k <= kCharClassControl; ++k) {
          if ((kPictureAccepts[picture_class] >> k) & 1u) by_class_[k] |= bit;
        }
        continue;
      }
      // Positions with the same literal share one entry.
      const bool folds = picture_class == kPictureLiteralFold;
      int j = 0;
      while (j < literals_ && (literal_[j].ch != p.pattern[i] || literal_[j].folds != folds)) ++j;
      if (j == literals_) literal_[literals_++] = {p.pattern[i], folds, 0};
      literal_[j].bits |= bit;
    }
  }

  uint64_t For(uint8_t ch) const {
    uint64_t mask = by_class_[class_[ch] & 7];
    for (int j = 0; j < literals_; ++j) {
      const Literal& literal = literal_[j];
      const bool accepts = (ch == literal.ch) | (literal.folds & (fold_[ch] == literal.ch));
      mask |= literal.bits & (uint64_t{0} - accepts);
    }
    return mask;
  }

 private:
  struct Literal {
    uint8_t ch;
    bool folds;
    uint64_t bits;
  };
  const uint8_t* fold_;
  const uint8_t* class_;
  uint64_t by_class_[8] = {};
  int literals_ = 0;
  Literal literal_[64];
};

constexpr int kBitParallelMax = 64;

int64_t PictureForward(const SearchPattern& p, Line line, int64_t first, int64_t end) {
  const PictureMasks masks(p, false);
  const uint64_t done = uint64_t{1} << (p.length - 1);
  uint64_t state = 0;
  for (int64_t j = first; j < end; ++j) {
    state = ((state << 1) | 1) & masks.For(line.text[j]);
    if (state & done) return j - p.length + 1;
  }
  return kNone;
}

int64_t PictureBackward(const SearchPattern& p, Line line, int64_t first, int64_t end) {
  const PictureMasks masks(p, true);
  const uint64_t done = uint64_t{1} << (p.length - 1);
  uint64_t state = 0;
  for (int64_t j = end - 1; j >= first; --j) {
    state = ((state << 1) | 1) & masks.For(line.text[j]);
    if (state & done) return j;
  }
  return kNone;
}

// Shift-table matchers. Forward, the character under the window's last
// position selects the move: 0 (not in the pattern) moves the window past it,
// v > 1 moves by v - 1 to align its last occurrence, and 1 compares the whole
// window, then moves by one on a mismatch. Backward mirrors this with the
// window's first position and the first-occurrence table.
template <Compare kind>
int64_t ShiftForward(const SearchPattern& p, Line line, int64_t first, int64_t end) {
  const int64_t n = p.length;
  const int64_t last_start = end - n;
  const uint8_t* text = line.text;
  int64_t s = first;
  while (s <= last_start) {
    const int64_t v = p.shift[text[s + n - 1]];
    if (v == 1) {
      if (MatchAt<kind>(p, text + s, static_cast<uint32_t>(n))) return s;
      ++s;
    } else {
      s += v == 0 ? n : v - 1;
    }
  }
  return kNone;
}

template <Compare kind>
int64_t ShiftBackward(const SearchPattern& p, Line line, int64_t first, int64_t end) {
  const int64_t n = p.length;
  const uint8_t* text = line.text;
  int64_t s = end - n;
  while (s >= first) {
    const int64_t v = p.shift[text[s]];
    if (v == 1) {
      if (MatchAt<kind>(p, text + s, static_cast<uint32_t>(n))) return s;
      --s;
    } else {
      s -= v == 0 ? n : v - 1;
    }
  }
  return kNone;
}

Compare CompareOf(unsigned variant) {
  if (variant & kSearchPicture) return Compare::kPicture;
  return (variant & kSearchIgnoreCase) ? Compare::kFold : Compare::kExact;
}

// The search within the stored text of the range.
int64_t Ordinary(const SearchPattern& p, unsigned variant, Line line, int64_t first, int64_t end) {
  if (end - first < p.length) return kNone;
  const bool backward = variant & kSearchBackward;
  // A picture is always matched directly: its classes have no shift table.
  if (variant & kSearchPicture) {
    if (p.length <= kBitParallelMax) {
      return backward ? PictureBackward(p, line, first, end) : PictureForward(p, line, first, end);
    }
    return backward ? DirectBackward<Compare::kPicture>(p, line, first, end)
                    : DirectForward<Compare::kPicture>(p, line, first, end);
  }
  const bool fold = variant & kSearchIgnoreCase;
  if (variant & kSearchShiftTable) {
    if (fold) {
      return backward ? ShiftBackward<Compare::kFold>(p, line, first, end)
                      : ShiftForward<Compare::kFold>(p, line, first, end);
    }
    return backward ? ShiftBackward<Compare::kExact>(p, line, first, end)
                    : ShiftForward<Compare::kExact>(p, line, first, end);
  }
  if (fold) {
    return backward ? DirectBackward<Compare::kFold>(p, line, first, end)
                    : DirectForward<Compare::kFold>(p, line, first, end);
  }
  return backward ? DirectExactBackward(p, line, first, end)
                  : DirectExactForward(p, line, first, end);
}

bool MatchHead(const SearchPattern& p, Compare kind, const uint8_t* at, uint32_t count) {
  switch (kind) {
    case Compare::kExact:
      return MatchAt<Compare::kExact>(p, at, count);
    case Compare::kFold:
      return MatchAt<Compare::kFold>(p, at, count);
    default:
      return MatchAt<Compare::kPicture>(p, at, count);
  }
}

// A pattern whose tail matches blanks may run past the stored end of the line
// into the blanks that continue it up to `limit` (the unclamped range end).
// Its head must lie in the stored text within the range, and the whole
// pattern within the range. For exact and case-blind patterns the head ends
// at the last non-blank character of the range; a picture's tail ("=", "-",
// blank) also accepts text, so every start whose window crosses the line end
// is tried.
int64_t TrailingMatch(const SearchPattern& p, unsigned variant, Line line, int64_t first,
                      int64_t end, int64_t limit) {
  const Compare kind = CompareOf(variant);
  const int64_t n = p.length;
  if (kind == Compare::kPicture) {
    const int64_t head = p.picture_head_length;
    if (limit < line.length) return kNone;
    const int64_t low = std::max(first, line.length - n + 1);
    const int64_t high = std::min(line.length - head, limit - n);
    if (low > high) return kNone;
    const bool backward = variant & kSearchBackward;
    for (int64_t i = 0; i <= high - low; ++i) {
      const int64_t s = backward ? high - i : low + i;
      if (MatchHead(p, kind, line.text + s, static_cast<uint32_t>(line.length - s))) return s;
    }
    return kNone;
  }
  const int64_t head = p.head_length;
  int64_t last = end - 1;
  while (last >= first && line.text[last] == ' ') --last;
  const int64_t s = last - head + 1;
  if (last < first || s < first) return kNone;
  if (!MatchHead(p, kind, line.text + s, static_cast<uint32_t>(head))) return kNone;
  const int64_t uncovered = p.trailing_blanks - (end - 1 - last);
  if (uncovered > 0 && limit - line.length < uncovered) return kNone;
  return s;
}

// A pattern that matches blanks only is found in the blanks that continue
// the line beyond its stored end: forward at the first such column of the
// range, backward at the last start that fits.
int64_t BlankMatch(const SearchPattern& p, unsigned variant, Line line, int64_t first,
                   int64_t limit) {
  const int64_t start = std::max(first, line.length);
  if (limit - start < p.length) return kNone;
  return (variant & kSearchBackward) ? limit - p.length : start;
}

int64_t Find(const SearchPattern& p, Line line, uint32_t from, uint32_t to) {
  if (p.size != kSearchPatternSize || p.length == 0 || from == 0) return kNone;
  const unsigned variant = p.variant / 2;
  const int64_t first = from - 1;
  const int64_t limit = to;
  const int64_t end = std::min<int64_t>(limit, line.length);

  bool tail_rules = false;
  bool blank_only = false;
  if (variant & kSearchPicture) {
    tail_rules = p.picture_trailing_run > 0;
    blank_only = p.picture_head_length == 0;
  } else {
    tail_rules = p.trailing_blanks > 0;
    blank_only = p.head_length == 0;
  }
  if (!tail_rules) return Ordinary(p, variant, line, first, end);
  // A blank-only exact pattern is placed by the blank rule alone; a picture
  // also tries the windows that cross the line end.
  const bool try_trailing = !blank_only || (variant & kSearchPicture);

  if (variant & kSearchBackward) {
    int64_t at = blank_only ? BlankMatch(p, variant, line, first, limit) : kNone;
    if (at == kNone && try_trailing) at = TrailingMatch(p, variant, line, first, end, limit);
    if (at == kNone) at = Ordinary(p, variant, line, first, end);
    return at;
  }
  int64_t at = Ordinary(p, variant, line, first, end);
  if (at == kNone && try_trailing) at = TrailingMatch(p, variant, line, first, end, limit);
  if (at == kNone && blank_only) at = BlankMatch(p, variant, line, first, limit);
  return at;
}

}  // namespace

Column SearchMatch(const SearchPattern& pattern, std::string_view line, Column from, Column to) {
  const Line view{reinterpret_cast<const uint8_t*>(line.data()), static_cast<int64_t>(line.size())};
  const int64_t at = Find(pattern, view, from.value(), to.value());
  return at == kNone ? Column(0) : Column(static_cast<uint32_t>(at + 1));
}

Column SearchMatch(const SearchPattern& pattern, const Cvs* line, Column from, Column to) {
  return SearchMatch(pattern, line->view(), from, to);
}

}  // namespace qved
