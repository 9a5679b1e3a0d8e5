#pragma once
// The counted string: a 16-bit capacity, a 16-bit length, then `capacity`
// bytes of text with no implied terminator. Every operation on it truncates
// at the destination's capacity and never allocates; the caller owns storage.
//
// Conventions of the operations below:
// - The destination comes first, except for the parse operations, whose
//   source comes first. Operations that write a string return the destination
//   so that calls can be nested.
// - Every operation uses the effective length (the smaller of length and
//   capacity); the ones that rewrite the length store the clamped value.
// - 0-based positions are plain `uint16_t` offsets into the text (named
//   `pos`, `start`, `offset`), counts are `uint16_t` character counts. Only
//   the operations that work in 1-based columns take or return a `Column`
//   (`CvsFind`, `CvsFindCharBack`, `CvsSpanCharBack`, `CvsUpperRange`,
//   `CvsLowerRange`, `CvsOverlay`); `Column(0)` means "none" there.
// - Byte counts of raw buffers outside any counted string are `size_t`.
// - Comparison of characters is by unsigned byte value.
// - On entry every operation probes each string argument by reading the last
//   byte of its declared capacity (`CvsProbe`). A string whose capacity word
//   reaches beyond its storage stops a checked (sanitizer) build at the faulty
//   call instead of corrupting memory later.
// - No operation writes a NUL after the text, except `CvsTerminate` and the
//   conversions to NUL-terminated buffers.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/units.hh"

namespace qved {

struct Cvs {
  uint16_t capacity;
  uint16_t length;

  // The text storage follows the header directly.
  char* text() { return reinterpret_cast<char*>(this + 1); }
  const char* text() const { return reinterpret_cast<const char*>(this + 1); }
  // The length every operation uses: a stored length above the capacity is
  // tolerated on reading.
  uint16_t effective_length() const { return length < capacity ? length : capacity; }
  std::string_view view() const { return {text(), effective_length()}; }
};
static_assert(sizeof(Cvs) == 4);

// dest := the text of a string view, truncated at the capacity.
Cvs* CvsCopyView(Cvs* dest, std::string_view text);

// A counted string with its storage, for locals and record fields.
template <uint16_t Capacity>
struct CvsBuffer {
  Cvs head{Capacity, 0};
  char storage[Capacity > 0 ? Capacity : 1];

  CvsBuffer() = default;
  // Starts with `initial`, truncated at the capacity.
  explicit CvsBuffer(std::string_view initial) { CvsCopyView(&head, initial); }

  Cvs* get() { return &head; }
  const Cvs* get() const { return &head; }
  operator Cvs*() { return &head; }
  operator const Cvs*() const { return &head; }
  Cvs* operator->() { return &head; }
  const Cvs* operator->() const { return &head; }
};

// A read-only counted string laid out as a constant: capacity = length + 1
// and a NUL after the text, so `text()` is usable as a C string in place.
//   static constexpr CvsLiteral kName("QVED");  ...  CvsEqual(a, kName);
template <size_t N>
struct CvsLiteral {
  static_assert(N >= 1 && N <= 0xFFFF, "a counted string holds at most 65535 bytes");
  Cvs head;
  char storage[N];

  constexpr CvsLiteral(const char (&literal)[N])
      : head{static_cast<uint16_t>(N), static_cast<uint16_t>(N - 1)}, storage{} {
    for (size_t i = 0; i + 1 < N; ++i) storage[i] = literal[i];
    storage[N - 1] = '\0';
  }

  constexpr const Cvs* get() const { return &head; }
  constexpr operator const Cvs*() const { return &head; }
  constexpr const Cvs* operator->() const { return &head; }
};

// Position returned by the backward set scans when nothing qualifies.
inline constexpr uint16_t kCvsNoPosition = 0xFFFF;

// Reads the last byte of the declared capacity; see the conventions above.
// The value is not used.
inline void CvsProbe(const Cvs* str) {
  if (str->capacity != 0) {
    const volatile char* last = str->text() + (str->capacity - 1);
    (void)*last;
  }
}

// ---------------------------------------------------------------------------
// Copy, append and put. n is the effective length of the source unless
// stated; the written count is the smaller of n and the room left in the
// destination (capacity minus write position).

Cvs* CvsCopy(Cvs* dest, const Cvs* src);
Cvs* CvsCopyN(Cvs* dest, const Cvs* src, uint16_t n);
// dest := src[start .. start+count), start and count clamped to src.
Cvs* CvsCopySub(Cvs* dest, const Cvs* src, uint16_t start, uint16_t count);
// Stops at the NUL or at the destination's capacity, whichever comes first.
Cvs* CvsCopyPsz(Cvs* dest, const char* psz);
// n raw bytes, NULs included.
Cvs* CvsCopyBytes(Cvs* dest, const void* bytes, size_t n);
// `CvsCopyView` (dest := the text of a string view) is declared above, next
// to `Cvs`.

Cvs* CvsAppend(Cvs* dest, const Cvs* src);
Cvs* CvsAppendN(Cvs* dest, const Cvs* src, uint16_t n);
Cvs* CvsAppendSub(Cvs* dest, const Cvs* src, uint16_t start, uint16_t count);
// Scans at most the room left for the NUL.
Cvs* CvsAppendPsz(Cvs* dest, const char* psz);
// As `CvsAppendPsz`, at most n characters.
Cvs* CvsAppendPszN(Cvs* dest, const char* psz, uint16_t n);
// Nothing happens when the string is full.
Cvs* CvsAppendChar(Cvs* dest, char ch);
// Appends n copies of ch, as many as fit.
Cvs* CvsAppendFill(Cvs* dest, char ch, uint16_t n);
Cvs* CvsAppendView(Cvs* dest, std::string_view text);

// The put operations overwrite the text from pos. pos is clamped to the
// capacity (not to the length); the new length is the larger of the old
// length and pos + written count. Bytes between the old length and pos keep
// whatever the storage held: blank them first with `CvsBlank` when needed.
Cvs* CvsPut(Cvs* dest, const Cvs* src, uint16_t pos);
Cvs* CvsPutSub(Cvs* dest, const Cvs* src, uint16_t pos, uint16_t start, uint16_t count);
Cvs* CvsPutBytes(Cvs* dest, const void* bytes, uint16_t pos, size_t n);
Cvs* CvsPutPsz(Cvs* dest, const char* psz, uint16_t pos);

// ---------------------------------------------------------------------------
// Editing in place.

// pos is clamped to the effective length; writes count blanks (as many as
// fit) from pos; the length becomes the larger of the old length and pos +
// written count.
Cvs* CvsBlank(Cvs* dest, uint16_t pos, uint16_t count);
// Length 0 and every byte of the capacity set to 0.
Cvs* CvsClear(Cvs* dest);
// Every character of the current text becomes ch; the length is unchanged.
Cvs* CvsFill(Cvs* dest, char ch);
// pos is clamped to the length; the tail moves right by n and n copies of ch
// are written at pos. The new length is the smaller of old length + n and the
// capacity; characters pushed past the capacity are lost.
Cvs* CvsInsertFill(Cvs* dest, char ch, uint16_t pos, uint16_t n);
// Removes the characters pos .. pos+count (clamped to the length).
Cvs* CvsDelete(Cvs* dest, uint16_t pos, uint16_t count);
// Only the space character counts as blank.
Cvs* CvsTrim(Cvs* dest);
Cvs* CvsTrimRight(Cvs* dest);
Cvs* CvsReverse(Cvs* dest);
// Makes the byte after the text a NUL. A full string loses its last
// character to the NUL (the length drops by one); capacity 0 is left alone.
Cvs* CvsTerminate(Cvs* dest);
// Case through the live upper- and lower-case tables (char_tables.hh).
Cvs* CvsUpper(Cvs* dest);
// Columns first .. last inclusive; last is clamped to the length and
// first = Column(0) does nothing.
Cvs* CvsUpperRange(Cvs* dest, Column first, Column last);
Cvs* CvsLowerRange(Cvs* dest, Column first, Column last);
// Translates the whole text; variant 0 uses the exact table, any other value
// the display table.
Cvs* CvsToEbcdic(Cvs* dest, int variant);
Cvs* CvsFromEbcdic(Cvs* dest, int variant);

// ---------------------------------------------------------------------------
// Conversions and queries.

uint16_t CvsLength(const Cvs* str);
// Copies the text to a raw buffer without a terminator; returns the buffer.
void* CvsToBytes(void* buffer, const Cvs* src);
// Copies the text and a NUL (the buffer holds length + 1 bytes).
char* CvsToPsz(char* buffer, const Cvs* src);
// Copies at most n characters and a NUL (the buffer holds n + 1 bytes).
char* CvsToPszN(char* buffer, const Cvs* src, uint16_t n);
// Each source byte becomes two upper-case hex digits, high nibble first; as
// many bytes as fit in half the destination's capacity.
Cvs* CvsToHex(Cvs* dest, const Cvs* src);
// Pairs of hex digits (either case) become bytes. An odd source length or any
// other character leaves dest empty.
Cvs* CvsFromHex(Cvs* dest, const Cvs* src);
// Copies src to dest, replacing %NAME% by the value of the environment
// variable NAME (letters of the name upper-cased, at most 255 characters; a
// missing closing % runs the name to the end; an undefined variable inserts
// nothing). "%%" becomes "%"; a lone "%" as the last character is copied.
// The output truncates at the capacity.
Cvs* CvsExpandVars(Cvs* dest, const Cvs* src);
// start and count are clamped to the text. True when the range is not empty,
// its first character is neither "." nor a digit, and every character is a
// letter, a digit, or one of "!", ".", "?", "_".
bool CvsIsSymbol(const Cvs* str, uint16_t start, uint16_t count);

// ---------------------------------------------------------------------------
// Comparisons and searches.

bool CvsEqual(const Cvs* a, const Cvs* b);
// -1, 0 or +1 by unsigned bytes; a proper prefix is less than the longer
// string. prefix_out (may be null) receives the number of leading characters
// that match.
int CvsCompare(const Cvs* a, const Cvs* b, uint16_t* prefix_out = nullptr);
// As `CvsCompare` over at most the first n characters of each.
int CvsCompareN(const Cvs* a, const Cvs* b, uint16_t n, uint16_t* prefix_out = nullptr);
// As `CvsCompare`, characters compared after the upper-case table.
int CvsCompareCi(const Cvs* a, const Cvs* b, uint16_t* prefix_out = nullptr);

// Column of the first occurrence of needle in hay at or after column start;
// Column(0) when there is none, when start is Column(0), when needle is
// longer than the rest of hay, or when needle is empty.
Column CvsFind(const Cvs* needle, const Cvs* hay, Column start);
bool CvsHasChar(const Cvs* str, char ch);
// Offset of the first ch at or after start; the effective length when none.
uint16_t CvsFindChar(const Cvs* str, char ch, uint16_t start);
uint16_t CvsFindChar(const Cvs* str, char ch);
// Offset of the first character other than ch at or after start; the
// effective length when none.
uint16_t CvsSpanChar(const Cvs* str, char ch, uint16_t start);
uint16_t CvsSpanChar(const Cvs* str, char ch);
// Scans backwards over columns pos, pos-1, .., 1 (pos clamped to the length)
// and returns the column of the last ch; Column(0) when there is none. The
// short form scans the whole text.
Column CvsFindCharBack(const Cvs* str, char ch, Column pos);
Column CvsFindCharBack(const Cvs* str, char ch);
// As `CvsFindCharBack` for the last character other than ch; over the whole
// text this is the length without trailing ch.
Column CvsSpanCharBack(const Cvs* str, char ch, Column pos);
Column CvsSpanCharBack(const Cvs* str, char ch);
// From the offset in *pos_in_out, finds the first character that occurs in
// set: returns its 1-based index within set and stores its offset; returns 0
// and stores the length when there is none.
uint16_t CvsFindSet(const Cvs* str, const Cvs* set, uint16_t* pos_in_out);
// The same scanning backwards from *pos_in_out inclusive (clamped to the last
// character); stores `kCvsNoPosition` and returns 0 when there is none.
uint16_t CvsFindSetBack(const Cvs* str, const Cvs* set, uint16_t* pos_in_out);
// From *pos_in_out, finds the first character not in set: true and its
// offset, or false and the length.
bool CvsSpanSet(const Cvs* str, const Cvs* set, uint16_t* pos_in_out);
// The same backwards from *pos_in_out inclusive; `kCvsNoPosition` when none.
bool CvsSpanSetBack(const Cvs* str, const Cvs* set, uint16_t* pos_in_out);

// ---------------------------------------------------------------------------
// Numbers.

// Parsing: leading blanks; signed forms an optional "+" or "-" and further
// blanks; at least one decimal digit; only blanks after the digits. A value
// out of range, "-0", or any other text fails. Success returns true and
// stores the value; failure returns false and stores 0.
[[nodiscard]] bool CvsParseLong(const Cvs* src, int32_t* out);
[[nodiscard]] bool CvsParseShort(const Cvs* src, int16_t* out);
[[nodiscard]] bool CvsParseULong(const Cvs* src, uint32_t* out);
[[nodiscard]] bool CvsParseUShort(const Cvs* src, uint16_t* out);

// Formatting flags (combine with |).
inline constexpr unsigned kCvsFormatAppend = 1;     // append instead of replace
inline constexpr unsigned kCvsFormatThousands = 2;  // country thousands separator
inline constexpr unsigned kCvsFormatSignLeft = 4;   // sign in the field's leftmost place
inline constexpr unsigned kCvsFormatSignAfter = 8;  // sign after the last digit

// width 0 or above 16: as many characters as the number produces; otherwise
// the number is right-aligned in width characters with fill on the left and
// only its rightmost width characters appear. The sign character is "-" for
// a negative value and a blank otherwise; without flag 4 or 8 only a "-"
// stands directly before the first digit. Flag 4 wins over flag 8.
Cvs* CvsFormatLong(Cvs* dest, int32_t value, uint16_t width, char fill, unsigned flags);
Cvs* CvsFormatShort(Cvs* dest, int16_t value, uint16_t width, char fill, unsigned flags);
// Unsigned forms honour flags 1 and 2 only and never emit a sign.
Cvs* CvsFormatULong(Cvs* dest, uint32_t value, uint16_t width, char fill, unsigned flags);
Cvs* CvsFormatUShort(Cvs* dest, uint16_t value, uint16_t width, char fill, unsigned flags);
// Six digits, zero-filled, replacing dest (the rightmost six of a larger
// value).
Cvs* CvsFormatULong6(Cvs* dest, uint32_t value);

// ---------------------------------------------------------------------------
// Merging.

// Merges src into target within columns first .. last (inclusive). Returns
// false at once when either is Column(0). Target is padded with blanks up to
// the column of src's last non-blank character inside the columns (as far as
// the capacity allows); then per column a blank source character is skipped,
// an equal target character stays, a blank target position takes the source
// character, and any other target character is a conflict. The result is
// true when src has nothing non-blank outside the columns and there was no
// conflict; positions without conflict are merged even when it is false. A
// source character that falls beyond the target's capacity counts as a
// conflict.
bool CvsOverlay(Cvs* target, const Cvs* src, Column first, Column last);

}  // namespace qved
