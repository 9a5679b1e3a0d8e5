// Copy, append and put on counted strings, and the conversions of a string's
// text to raw and NUL-terminated buffers.
#include <cstring>

#include "foundation/cvs.hh"

namespace qved {
namespace {

// Returns the smaller bound narrowed to 16 bits; each caller here passes one bound that is a
// capacity or a length, so the narrowing keeps the value.
uint16_t Min16(size_t a, size_t b) {
  return static_cast<uint16_t>(a < b ? a : b);
}

// Writes up to n bytes at pos (clamped to the capacity); the length becomes
// the larger of the old effective length and the end of the written text.
Cvs* WriteAt(Cvs* dest, size_t pos, const void* bytes, size_t n) {
  const uint16_t capacity = dest->capacity;
  // A position past the capacity becomes the capacity, so nothing is written; with capacity 10,
  // pos 8 and n 5, at is 8, written is 2 and end is 10.
  const uint16_t at = Min16(pos, capacity);
  const uint16_t written = Min16(n, capacity - at);
  // memmove rather than memcpy because the bytes may lie inside dest's own text, as when a string
  // is put into itself.
  if (written != 0) std::memmove(dest->text() + at, bytes, written);
  const uint16_t end = at + written;
  const uint16_t old_length = dest->effective_length();
  // Writing inside the text never shortens it: with length 6, writing 2 bytes at 1 leaves the
  // length at 6.
  dest->length = end > old_length ? end : old_length;
  return dest;
}

// Replaces the whole text with up to n bytes.
Cvs* Replace(Cvs* dest, const void* bytes, size_t n) {
  // Bytes beyond the capacity are dropped, and the old text is not kept past the new length.
  const uint16_t written = Min16(n, dest->capacity);
  if (written != 0) std::memmove(dest->text(), bytes, written);
  dest->length = written;
  return dest;
}

Cvs* AppendBytes(Cvs* dest, const void* bytes, size_t n) {
  const uint16_t length = dest->effective_length();
  // Text past the free room is cut; with capacity 8, length 5 and n 6, written is 3 and the length
  // becomes 8.
  const uint16_t written = Min16(n, dest->capacity - length);
  if (written != 0) std::memmove(dest->text() + length, bytes, written);
  dest->length = length + written;
  return dest;
}

// The part of src that [start, start+count) selects, clamped to src.
std::string_view SubRange(const Cvs* src, uint16_t start, uint16_t count) {
  const uint16_t length = src->effective_length();
  // A start past the end gives an empty view at the end of the text rather than failing.
  const uint16_t from = start < length ? start : length;
  // With length 5, start 3 and count 10, from is 3 and the view holds the last 2 bytes.
  const uint16_t n = Min16(count, length - from);
  return {src->text() + from, n};
}

}  // namespace

Cvs* CvsCopy(Cvs* dest, const Cvs* src) {
  CvsProbe(dest);
  CvsProbe(src);
  return Replace(dest, src->text(), src->effective_length());
}

Cvs* CvsCopyN(Cvs* dest, const Cvs* src, uint16_t n) {
  CvsProbe(dest);
  CvsProbe(src);
  // Only the first n bytes of src are copied, fewer when src is shorter.
  return Replace(dest, src->text(), Min16(n, src->effective_length()));
}

Cvs* CvsCopySub(Cvs* dest, const Cvs* src, uint16_t start, uint16_t count) {
  CvsProbe(dest);
  CvsProbe(src);
  const std::string_view part = SubRange(src, start, count);
  return Replace(dest, part.data(), part.size());
}

Cvs* CvsCopyPsz(Cvs* dest, const char* psz) {
  CvsProbe(dest);
  // strnlen stops at dest's capacity, so no more of psz is read than can be stored.
  return Replace(dest, psz, strnlen(psz, dest->capacity));
}

Cvs* CvsCopyBytes(Cvs* dest, const void* bytes, size_t n) {
  CvsProbe(dest);
  return Replace(dest, bytes, n);
}

Cvs* CvsCopyView(Cvs* dest, std::string_view text) {
  CvsProbe(dest);
  return Replace(dest, text.data(), text.size());
}

Cvs* CvsAppend(Cvs* dest, const Cvs* src) {
  CvsProbe(dest);
  CvsProbe(src);
  return AppendBytes(dest, src->text(), src->effective_length());
}

Cvs* CvsAppendN(Cvs* dest, const Cvs* src, uint16_t n) {
  CvsProbe(dest);
  CvsProbe(src);
  return AppendBytes(dest, src->text(), Min16(n, src->effective_length()));
}

Cvs* CvsAppendSub(Cvs* dest, const Cvs* src, uint16_t start, uint16_t count) {
  CvsProbe(dest);
  CvsProbe(src);
  const std::string_view part = SubRange(src, start, count);
  return AppendBytes(dest, part.data(), part.size());
}

Cvs* CvsAppendPsz(Cvs* dest, const char* psz) {
  CvsProbe(dest);
  // The room is found before scanning so that strnlen reads no more of psz than can be appended.
  const size_t room = dest->capacity - dest->effective_length();
  return AppendBytes(dest, psz, strnlen(psz, room));
}

Cvs* CvsAppendPszN(Cvs* dest, const char* psz, uint16_t n) {
  CvsProbe(dest);
  const size_t room = dest->capacity - dest->effective_length();
  // The scan stops at n, at the room or at the terminator, whichever comes first.
  return AppendBytes(dest, psz, strnlen(psz, n < room ? n : room));
}

Cvs* CvsAppendChar(Cvs* dest, char ch) {
  CvsProbe(dest);
  uint16_t length = dest->effective_length();
  // When the string is full the character is dropped and only the length is rewritten.
  if (length < dest->capacity) dest->text()[length++] = ch;
  dest->length = length;
  return dest;
}

Cvs* CvsAppendFill(Cvs* dest, char ch, uint16_t n) {
  CvsProbe(dest);
  const uint16_t length = dest->effective_length();
  const uint16_t written = Min16(n, dest->capacity - length);
  // A count of zero makes memset do nothing, so no guard is needed here.
  std::memset(dest->text() + length, static_cast<unsigned char>(ch), written);
  dest->length = length + written;
  return dest;
}

Cvs* CvsAppendView(Cvs* dest, std::string_view text) {
  CvsProbe(dest);
  return AppendBytes(dest, text.data(), text.size());
}

Cvs* CvsPut(Cvs* dest, const Cvs* src, uint16_t pos) {
  CvsProbe(dest);
  CvsProbe(src);
  return WriteAt(dest, pos, src->text(), src->effective_length());
}

Cvs* CvsPutSub(Cvs* dest, const Cvs* src, uint16_t pos, uint16_t start, uint16_t count) {
  CvsProbe(dest);
  CvsProbe(src);
  const std::string_view part = SubRange(src, start, count);
  return WriteAt(dest, pos, part.data(), part.size());
}

Cvs* CvsPutBytes(Cvs* dest, const void* bytes, uint16_t pos, size_t n) {
  CvsProbe(dest);
  return WriteAt(dest, pos, bytes, n);
}

Cvs* CvsPutPsz(Cvs* dest, const char* psz, uint16_t pos) {
  CvsProbe(dest);
  // pos is clamped before the subtraction so that capacity - at cannot wrap below zero.
  const uint16_t at = Min16(pos, dest->capacity);
  return WriteAt(dest, at, psz, strnlen(psz, dest->capacity - at));
}

uint16_t CvsLength(const Cvs* str) {
  CvsProbe(str);
  return str->effective_length();
}

// buffer must hold at least the effective length in bytes; no terminator is written.
void* CvsToBytes(void* buffer, const Cvs* src) {
  CvsProbe(src);
  const uint16_t length = src->effective_length();
  if (length != 0) std::memmove(buffer, src->text(), length);
  return buffer;
}

char* CvsToPsz(char* buffer, const Cvs* src) {
  CvsProbe(src);
  const uint16_t length = src->effective_length();
  if (length != 0) std::memmove(buffer, src->text(), length);
  // buffer needs room for the length plus one byte for the terminator.
  buffer[length] = '\0';
  return buffer;
}

char* CvsToPszN(char* buffer, const Cvs* src, uint16_t n) {
  CvsProbe(src);
  // n bounds the copied text, so buffer needs at most n + 1 bytes.
  const uint16_t length = Min16(n, src->effective_length());
  if (length != 0) std::memmove(buffer, src->text(), length);
  buffer[length] = '\0';
  return buffer;
}

}  // namespace qved
