// Comparisons, searches and character-set scans on counted strings.
#include <cstring>

#include "foundation/char_tables.hh"
#include "foundation/cvs.hh"

namespace qved {
namespace {

// Compares the first n bytes of a and b through an optional case table,
// reporting the matching prefix; lengths decide when one is a prefix.
template <typename Map>
int CompareTexts(std::string_view a, std::string_view b, uint16_t* prefix_out, Map map) {
  // Only the common prefix is compared byte by byte; any difference in length is settled after the
  // loop.
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  size_t i = 0;
  int result = 0;
  for (; i < n; ++i) {
    const uint8_t ca = map(static_cast<uint8_t>(a[i]));
    const uint8_t cb = map(static_cast<uint8_t>(b[i]));
    if (ca != cb) {
      // Bytes are compared as unsigned values after mapping, so a byte such as 0x80 sorts above
      // 'z'.
      result = ca < cb ? -1 : 1;
      break;
    }
  }
  // When one text is a prefix of the other, the shorter sorts first: "ab" against "abc" leaves i
  // at 2 with no mismatch, so the result is -1.
  if (result == 0 && a.size() != b.size()) result = a.size() < b.size() ? -1 : 1;
  // The prefix is the number of leading bytes that are equal after mapping: "abx" against "aby"
  // stores 2, and equal texts store their full length.
  if (prefix_out != nullptr) *prefix_out = static_cast<uint16_t>(i);
  return result;
}

// With this map, CompareTexts gives plain byte order.
uint8_t Identity(uint8_t ch) {
  return ch;
}

bool InSet(std::string_view set, char ch) {
  // An empty set never matches, so memchr is not called with a zero length.
  return !set.empty() && std::memchr(set.data(), ch, set.size()) != nullptr;
}

uint16_t SetIndex(std::string_view set, char ch) {
  if (set.empty()) return 0;
  const void* hit = std::memchr(set.data(), ch, set.size());
  // Gives the 1-based position of the first occurrence in the set, leaving 0 for "absent": for the
  // set "abc", 'c' gives 3.
  return hit == nullptr ? 0 : static_cast<uint16_t>(static_cast<const char*>(hit) - set.data() + 1);
}

bool IsAsciiLetter(char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

bool IsAsciiDigit(char ch) {
  return ch >= '0' && ch <= '9';
}

uint32_t ClampedColumn(Column column, uint16_t length) {
  // The clamp keeps backward scans inside the stored text when pos lies past its end.
  return column.value() < length ? column.value() : length;
}

}  // namespace

bool CvsEqual(const Cvs* a, const Cvs* b) {
  CvsProbe(a);
  CvsProbe(b);
  const uint16_t length = a->effective_length();
  // The lengths are checked first, so memcmp only runs over a length both strings share.
  return length == b->effective_length() && std::memcmp(a->text(), b->text(), length) == 0;
}

int CvsCompare(const Cvs* a, const Cvs* b, uint16_t* prefix_out) {
  CvsProbe(a);
  CvsProbe(b);
  return CompareTexts(a->view(), b->view(), prefix_out, Identity);
}

int CvsCompareN(const Cvs* a, const Cvs* b, uint16_t n, uint16_t* prefix_out) {
  CvsProbe(a);
  CvsProbe(b);
  // substr truncates each text to at most n bytes; a text shorter than n keeps its own length,
  // which then decides the result as in CvsCompare.
  return CompareTexts(a->view().substr(0, n), b->view().substr(0, n), prefix_out, Identity);
}

int CvsCompareCi(const Cvs* a, const Cvs* b, uint16_t* prefix_out) {
  CvsProbe(a);
  CvsProbe(b);
  const CharTable& upper = UpperCaseTable();
  // The comparison and the reported prefix both go through the upper-case table, so bytes that
  // upper-case alike count as equal.
  return CompareTexts(a->view(), b->view(), prefix_out, [&upper](uint8_t ch) { return upper[ch]; });
}

Column CvsFind(const Cvs* needle, const Cvs* hay, Column start) {
  CvsProbe(needle);
  CvsProbe(hay);
  const uint32_t needle_length = needle->effective_length();
  const uint32_t hay_length = hay->effective_length();
  // start is a 1-based column; a start of 0 or an empty needle gives Column(0), meaning not found.
  if (start.value() == 0 || needle_length == 0) return Column(0);
  const uint32_t from = start.value() - 1;
  // from is checked against hay_length before the subtraction, so hay_length - from cannot wrap.
  if (from > hay_length || needle_length > hay_length - from) return Column(0);
  const char* text = hay->text();
  const char* pattern = needle->text();
  const uint32_t last = hay_length - needle_length;  // last offset where the needle fits
  uint32_t at = from;
  while (at <= last) {
    // memchr looks for the needle's first byte only among the offsets where the whole needle still
    // fits; memcmp then checks the remaining bytes.
    const void* hit = std::memchr(text + at, pattern[0], last - at + 1);
    if (hit == nullptr) break;
    at = static_cast<uint32_t>(static_cast<const char*>(hit) - text);
    // Gives a 1-based column: "lo" in "hello" from column 1 finds 'l' at offset 2, fails on "l"
    // against "o", then matches at offset 3 and returns Column(4).
    if (std::memcmp(text + at + 1, pattern + 1, needle_length - 1) == 0) return Column(at + 1);
    ++at;
  }
  return Column(0);
}

bool CvsHasChar(const Cvs* str, char ch) {
  CvsProbe(str);
  return InSet(str->view(), ch);
}

// start and the result are 0-based offsets; the length is returned when ch does not occur.
uint16_t CvsFindChar(const Cvs* str, char ch, uint16_t start) {
  CvsProbe(str);
  const uint16_t length = str->effective_length();
  for (uint16_t i = start; i < length; ++i) {
    if (str->text()[i] == ch) return i;
  }
  return length;
}

uint16_t CvsFindChar(const Cvs* str, char ch) {
  return CvsFindChar(str, ch, 0);
}

// Skips a run of ch and returns the first offset holding something else, or the length.
uint16_t CvsSpanChar(const Cvs* str, char ch, uint16_t start) {
  CvsProbe(str);
  const uint16_t length = str->effective_length();
  for (uint16_t i = start; i < length; ++i) {
    if (str->text()[i] != ch) return i;
  }
  return length;
}

uint16_t CvsSpanChar(const Cvs* str, char ch) {
  return CvsSpanChar(str, ch, 0);
}

Column CvsFindCharBack(const Cvs* str, char ch, Column pos) {
  CvsProbe(str);
  // pos is a 1-based column and column - 1 is the byte read; the result is the column of the last
  // ch at or before pos.
  for (uint32_t column = ClampedColumn(pos, str->effective_length()); column > 0; --column) {
    if (str->text()[column - 1] == ch) return Column(column);
  }
  return Column(0);
}

Column CvsFindCharBack(const Cvs* str, char ch) {
  return CvsFindCharBack(str, ch, Column(str->effective_length()));
}

Column CvsSpanCharBack(const Cvs* str, char ch, Column pos) {
  CvsProbe(str);
  for (uint32_t column = ClampedColumn(pos, str->effective_length()); column > 0; --column) {
    if (str->text()[column - 1] != ch) return Column(column);
  }
  return Column(0);
}

Column CvsSpanCharBack(const Cvs* str, char ch) {
  return CvsSpanCharBack(str, ch, Column(str->effective_length()));
}

uint16_t CvsFindSet(const Cvs* str, const Cvs* set, uint16_t* pos_in_out) {
  CvsProbe(str);
  CvsProbe(set);
  const uint16_t length = str->effective_length();
  // On a hit, *pos_in_out becomes that byte's 0-based offset and the return value tells which
  // member of the set matched; on no hit it becomes the length.
  for (uint16_t i = *pos_in_out; i < length; ++i) {
    const uint16_t index = SetIndex(set->view(), str->text()[i]);
    if (index != 0) {
      *pos_in_out = i;
      return index;
    }
  }
  *pos_in_out = length;
  return 0;
}

// The backward scans start at *pos_in_out, clamped to the last character.
// `kCvsNoPosition` (what a previous scan stores when it runs off the front)
// finds nothing, so a loop that steps back past offset 0 ends.
uint16_t CvsFindSetBack(const Cvs* str, const Cvs* set, uint16_t* pos_in_out) {
  CvsProbe(str);
  CvsProbe(set);
  const uint16_t length = str->effective_length();
  if (*pos_in_out != kCvsNoPosition && length != 0) {
    // i is an int so the loop can step below offset 0 and stop.
    for (int i = *pos_in_out < length ? *pos_in_out : length - 1; i >= 0; --i) {
      const uint16_t index = SetIndex(set->view(), str->text()[i]);
      if (index != 0) {
        *pos_in_out = static_cast<uint16_t>(i);
        return index;
      }
    }
  }
  *pos_in_out = kCvsNoPosition;
  return 0;
}

bool CvsSpanSet(const Cvs* str, const Cvs* set, uint16_t* pos_in_out) {
  CvsProbe(str);
  CvsProbe(set);
  const uint16_t length = str->effective_length();
  // With an empty set, InSet is always false, so the first byte at or after *pos_in_out stops the
  // scan.
  for (uint16_t i = *pos_in_out; i < length; ++i) {
    if (!InSet(set->view(), str->text()[i])) {
      *pos_in_out = i;
      return true;
    }
  }
  *pos_in_out = length;
  return false;
}

bool CvsSpanSetBack(const Cvs* str, const Cvs* set, uint16_t* pos_in_out) {
  CvsProbe(str);
  CvsProbe(set);
  const uint16_t length = str->effective_length();
  if (*pos_in_out != kCvsNoPosition && length != 0) {
    for (int i = *pos_in_out < length ? *pos_in_out : length - 1; i >= 0; --i) {
      if (!InSet(set->view(), str->text()[i])) {
        *pos_in_out = static_cast<uint16_t>(i);
        return true;
      }
    }
  }
  *pos_in_out = kCvsNoPosition;
  return false;
}

bool CvsIsSymbol(const Cvs* str, uint16_t start, uint16_t count) {
  CvsProbe(str);
  const uint16_t length = str->effective_length();
  const uint16_t from = start < length ? start : length;
  // The test covers the bytes from start up to start + count, cut off at the end of the string.
  const uint16_t n = count < length - from ? count : length - from;
  if (n == 0) return false;
  const char* text = str->text() + from;
  // A symbol may not begin with '.' or a digit; after that it holds only letters, digits, '!',
  // '.', '?' and '_'.
  if (text[0] == '.' || IsAsciiDigit(text[0])) return false;
  for (uint16_t i = 0; i < n; ++i) {
    const char ch = text[i];
    if (!IsAsciiLetter(ch) && !IsAsciiDigit(ch) && ch != '!' && ch != '.' && ch != '?' &&
        ch != '_') {
      return false;
    }
  }
  return true;
}

}  // namespace qved
