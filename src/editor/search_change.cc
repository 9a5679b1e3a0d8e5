#include "editor/search_change.hh"

#include <algorithm>

#include "foundation/char_tables.hh"

namespace qved {
namespace {

// The end of `text` without its trailing blanks.
size_t TrimmedSize(std::string_view text) {
  size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
  return n;
}

// The first gap of two or more blanks in `rest` that has text after it:
// its offset and length, or false.
bool FindGap(std::string_view rest, size_t* gap, size_t* gap_length) {
  const size_t end = TrimmedSize(rest);
  for (size_t i = 0; i + 1 < end; ++i) {
    if (rest[i] != ' ' || rest[i + 1] != ' ') continue;
    size_t j = i;
    while (j < end && rest[j] == ' ') ++j;
    *gap = i;
    *gap_length = j - i;
    return true;
  }
  return false;
}

}  // namespace

void ChangeTextFor(std::string_view found, std::string_view change, bool picture,
                   std::string* out) {
  if (!picture) {
    out->assign(change);
    return;
  }
  out->resize(change.size());
  for (size_t i = 0; i < change.size(); ++i) {
    const char ch = i < found.size() ? found[i] : ' ';
    switch (change[i]) {
      case '=':
        (*out)[i] = ch;
        break;
      case '<':
        (*out)[i] = CharToLower(ch);
        break;
      case '>':
        (*out)[i] = CharToUpper(ch);
        break;
      default:
        (*out)[i] = change[i];
        break;
    }
  }
}

bool ReplaceInLine(std::string* line, size_t at, size_t length, std::string_view replacement,
                   size_t limit, ChangeShift shift, std::string* scratch) {
  const std::string_view text(*line);
  const size_t n = text.size();
  const size_t found_end = at + length;
  if (found_end > limit && n > limit) return false;
  // The moving text runs from the end of the occurrence to the limit; what
  // lies beyond the limit stays where it is.
  const size_t moving_end = std::min(n, limit);
  const std::string_view rest =
      found_end < moving_end ? text.substr(found_end, moving_end - found_end) : std::string_view();
  const bool has_tail = n > limit;

  std::string& out = *scratch;
  out.clear();
  out.append(text.substr(0, std::min(at, n)));
  if (out.size() < at) out.append(at - out.size(), ' ');
  out.append(replacement);

  size_t gap = 0, gap_length = 0;
  const bool use_gap = shift == ChangeShift::kColumns && replacement.size() != length &&
                       FindGap(rest, &gap, &gap_length);
  if (!use_gap) {
    out.append(rest);
  } else if (replacement.size() > length) {
    // The gap absorbs the growth, keeping one blank.
    const size_t absorb = std::min(replacement.size() - length, gap_length - 1);
    out.append(rest.substr(0, gap));
    out.append(rest.substr(gap + absorb));
  } else {
    // The gap takes the blanks the shorter string leaves.
    out.append(rest.substr(0, gap));
    out.append(length - replacement.size(), ' ');
    out.append(rest.substr(gap));
  }

  if (has_tail) {
    // The moving text fills the columns up to the limit exactly.
    if (out.size() < limit) {
      out.append(limit - out.size(), ' ');
    } else if (out.size() > limit) {
      if (TrimmedSize(out) > limit) return false;
      out.resize(limit);
    }
    out.append(text.substr(limit));
  } else if (out.size() > limit) {
    if (TrimmedSize(out) > limit) return false;
    out.resize(limit);
  }
  line->swap(out);
  return true;
}

}  // namespace qved
