// Editing counted strings in place: blanking, filling, inserting, deleting,
// trimming, reversing, terminating, case and EBCDIC translation.
#include <algorithm>
#include <cstring>

#include "foundation/char_tables.hh"
#include "foundation/cvs.hh"

namespace qved {
namespace {

// Both bounds are widened to 32 bits so that sums such as length + n do not wrap before the
// minimum is taken.
uint16_t Min16(uint32_t a, uint32_t b) {
  return static_cast<uint16_t>(a < b ? a : b);
}

// Runs every character of columns first .. last (last clamped to the length)
// through table.
Cvs* TranslateRange(Cvs* dest, Column first, Column last, const CharTable& table) {
  CvsProbe(dest);
  // Columns count from 1, and column 0 selects nothing, so the text is left unchanged.
  if (first.value() == 0) return dest;
  // A last column past the length is clamped; first 3, last 99 and length 5 translate columns 3 to
  // 5, indices 2 to 4.
  const uint32_t end = std::min<uint32_t>(last.value(), dest->effective_length());
  auto* text = reinterpret_cast<uint8_t*>(dest->text());
  for (uint32_t column = first.value(); column <= end; ++column) {
    text[column - 1] = table[text[column - 1]];
  }
  return dest;
}

Cvs* TranslateAll(Cvs* dest, const CharTable& table) {
  CvsProbe(dest);
  auto* text = reinterpret_cast<uint8_t*>(dest->text());
  const uint16_t length = dest->effective_length();
  for (uint16_t i = 0; i < length; ++i) text[i] = table[text[i]];
  return dest;
}

}  // namespace

Cvs* CvsBlank(Cvs* dest, uint16_t pos, uint16_t count) {
  CvsProbe(dest);
  const uint16_t length = dest->effective_length();
  // A blank run starting beyond the text begins at its end; length 4, pos 9 and count 3 blank
  // indices 4 to 6, giving length 7.
  const uint16_t at = Min16(pos, length);
  const uint16_t written = Min16(count, dest->capacity - at);
  std::memset(dest->text() + at, ' ', written);
  const uint16_t end = at + written;
  dest->length = std::max(end, length);
  return dest;
}

Cvs* CvsClear(Cvs* dest) {
  CvsProbe(dest);
  // The whole buffer is zeroed, not only the text.
  std::memset(dest->text(), 0, dest->capacity);
  dest->length = 0;
  return dest;
}

Cvs* CvsFill(Cvs* dest, char ch) {
  CvsProbe(dest);
  // Only the existing characters change; the length stays as it was.
  std::memset(dest->text(), static_cast<unsigned char>(ch), dest->effective_length());
  return dest;
}

Cvs* CvsInsertFill(Cvs* dest, char ch, uint16_t pos, uint16_t n) {
  CvsProbe(dest);
  const uint16_t capacity = dest->capacity;
  const uint16_t length = dest->effective_length();
  const uint16_t at = Min16(pos, length);
  const uint16_t fill = Min16(n, capacity - at);
  // The tail [at, length) moves to at + fill; what passes the capacity is lost.
  const uint16_t tail_to = at + fill;
  // With capacity 10, length 8, at 2 and n 4, tail_to is 6 and kept_tail is 4, so the last 2
  // characters are lost and the length becomes 10.
  const uint16_t kept_tail = Min16(length - at, capacity - tail_to);
  if (kept_tail != 0) std::memmove(dest->text() + tail_to, dest->text() + at, kept_tail);
  std::memset(dest->text() + at, static_cast<unsigned char>(ch), fill);
  dest->length = Min16(static_cast<uint32_t>(length) + n, capacity);
  return dest;
}

Cvs* CvsDelete(Cvs* dest, uint16_t pos, uint16_t count) {
  CvsProbe(dest);
  const uint16_t length = dest->effective_length();
  const uint16_t at = Min16(pos, length);
  const uint16_t removed = Min16(count, length - at);
  const uint16_t tail = length - at - removed;
  // With length 10, pos 3 and count 4, the 3-byte tail moves from index 7 to 3 and the length
  // becomes 6.
  if (tail != 0) std::memmove(dest->text() + at, dest->text() + at + removed, tail);
  dest->length = length - removed;
  return dest;
}

Cvs* CvsTrim(Cvs* dest) {
  CvsProbe(dest);
  const char* text = dest->text();
  uint16_t end = dest->effective_length();
  while (end > 0 && text[end - 1] == ' ') --end;
  uint16_t begin = 0;
  while (begin < end && text[begin] == ' ') ++begin;
  // The text moves only when it had leading blanks.
  if (begin != 0) std::memmove(dest->text(), text + begin, end - begin);
  dest->length = end - begin;
  return dest;
}

Cvs* CvsTrimRight(Cvs* dest) {
  CvsProbe(dest);
  const char* text = dest->text();
  uint16_t end = dest->effective_length();
  while (end > 0 && text[end - 1] == ' ') --end;
  dest->length = end;
  return dest;
}

Cvs* CvsReverse(Cvs* dest) {
  CvsProbe(dest);
  std::reverse(dest->text(), dest->text() + dest->effective_length());
  return dest;
}

Cvs* CvsTerminate(Cvs* dest) {
  CvsProbe(dest);
  // A zero-capacity string has no byte for a terminator, so it is returned unchanged.
  if (dest->capacity == 0) return dest;
  uint16_t length = dest->effective_length();
  // A full string gives up its last character so the terminator lands within the capacity;
  // capacity 8 and length 8 leave length 7.
  if (length == dest->capacity) --length;
  dest->text()[length] = '\0';
  dest->length = length;
  return dest;
}

Cvs* CvsUpper(Cvs* dest) {
  return TranslateAll(dest, UpperCaseTable());
}

Cvs* CvsUpperRange(Cvs* dest, Column first, Column last) {
  return TranslateRange(dest, first, last, UpperCaseTable());
}

Cvs* CvsLowerRange(Cvs* dest, Column first, Column last) {
  return TranslateRange(dest, first, last, LowerCaseTable());
}

Cvs* CvsToEbcdic(Cvs* dest, int variant) {
  // Variant 0 picks the plain table and any other value the display table.
  return TranslateAll(dest, variant == 0 ? AsciiToEbcdicTable() : AsciiToEbcdicDisplayTable());
}

Cvs* CvsFromEbcdic(Cvs* dest, int variant) {
  return TranslateAll(dest, variant == 0 ? EbcdicToAsciiTable() : EbcdicToAsciiDisplayTable());
}

}  // namespace qved
