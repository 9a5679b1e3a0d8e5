// Decimal conversions between counted strings and 16- and 32-bit integers.
#include <cstring>

#include "foundation/country_info.hh"
#include "foundation/cvs.hh"

namespace qved {
namespace {

// Parses src as a decimal number of the given unsigned width (16 or 32 bits).
// Signed forms accept a sign and keep the value within the signed range,
// with one more on the negative side; "-0" fails. On success *out holds the
// value in two's complement of 64 bits.
bool ParseDecimal(const Cvs* src, bool is_signed, int bits, int64_t* out) {
  CvsProbe(src);
  *out = 0;
  const char* p = src->text();
  const char* end = p + src->effective_length();
  while (p < end && *p == ' ') ++p;
  bool negative = false;
  if (is_signed && p < end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
    while (p < end && *p == ' ') ++p;
  }
  const uint64_t width_max = bits == 32 ? 0xFFFFFFFFull : 0xFFFFull;
  uint64_t value = 0;
  const char* digits = p;
  while (p < end && *p >= '0' && *p <= '9') {
    value = value * 10 + static_cast<uint64_t>(*p - '0');
    if (value > width_max) return false;  // carry out of the width
    ++p;
  }
  if (p == digits) return false;
  while (p < end && *p == ' ') ++p;
  if (p != end) return false;
  if (is_signed) {
    const uint64_t positive_max = width_max >> 1;
    if (negative) {
      if (value == 0 || value > positive_max + 1) return false;
      *out = -static_cast<int64_t>(value);
      return true;
    }
    if (value > positive_max) return false;
  }
  *out = static_cast<int64_t>(value);
  return true;
}

// The widest field a formatted number may take; a width above it means
// "as wide as the number".
constexpr uint16_t kFieldWidth = 16;

Cvs* FormatDecimal(Cvs* dest, bool negative, uint32_t magnitude, uint16_t width, char fill,
                   unsigned flags) {
  CvsProbe(dest);
  // Digits with optional separators, built right to left.
  char body[kFieldWidth + 2];
  int start = static_cast<int>(sizeof body);
  const char separator = CurrentCountryInfo().thousands_separator;
  int digits = 0;
  do {
    if ((flags & kCvsFormatThousands) != 0 && digits != 0 && digits % 3 == 0) {
      body[--start] = separator;
    }
    body[--start] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
    ++digits;
  } while (magnitude != 0);

  const char sign = negative ? '-' : ' ';
  const bool sign_left = (flags & kCvsFormatSignLeft) != 0;
  const bool sign_after = !sign_left && (flags & kCvsFormatSignAfter) != 0;
  char number[kFieldWidth + 4];
  size_t length = 0;
  if (!sign_left && !sign_after && negative) number[length++] = '-';
  std::memcpy(number + length, body + start, sizeof body - start);
  length += sizeof body - start;
  if (sign_after) number[length++] = sign;

  // The field: the sign's own place on the left when flag 4 asks for it, then
  // the number right-aligned in what is left (its rightmost characters when
  // it is longer).
  char field[kFieldWidth + 4];
  size_t field_length = 0;
  if (sign_left) field[field_length++] = sign;
  if (width == 0 || width > kFieldWidth) {
    std::memcpy(field + field_length, number, length);
    field_length += length;
  } else {
    const size_t room = width - field_length;
    if (length >= room) {
      std::memcpy(field + field_length, number + (length - room), room);
    } else {
      std::memset(field + field_length, static_cast<unsigned char>(fill), room - length);
      std::memcpy(field + field_length + (room - length), number, length);
    }
    field_length = width;
  }
  if ((flags & kCvsFormatAppend) == 0) dest->length = 0;
  return CvsAppendView(dest, std::string_view(field, field_length));
}

}  // namespace

bool CvsParseLong(const Cvs* src, int32_t* out) {
  int64_t value;
  const bool ok = ParseDecimal(src, true, 32, &value);
  *out = static_cast<int32_t>(value);
  return ok;
}

bool CvsParseShort(const Cvs* src, int16_t* out) {
  int64_t value;
  const bool ok = ParseDecimal(src, true, 16, &value);
  *out = static_cast<int16_t>(value);
  return ok;
}

bool CvsParseULong(const Cvs* src, uint32_t* out) {
  int64_t value;
  const bool ok = ParseDecimal(src, false, 32, &value);
  *out = static_cast<uint32_t>(value);
  return ok;
}

bool CvsParseUShort(const Cvs* src, uint16_t* out) {
  int64_t value;
  const bool ok = ParseDecimal(src, false, 16, &value);
  *out = static_cast<uint16_t>(value);
  return ok;
}

Cvs* CvsFormatLong(Cvs* dest, int32_t value, uint16_t width, char fill, unsigned flags) {
  const bool negative = value < 0;
  const uint32_t magnitude =
      negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  return FormatDecimal(dest, negative, magnitude, width, fill, flags);
}

Cvs* CvsFormatShort(Cvs* dest, int16_t value, uint16_t width, char fill, unsigned flags) {
  return CvsFormatLong(dest, value, width, fill, flags);
}

Cvs* CvsFormatULong(Cvs* dest, uint32_t value, uint16_t width, char fill, unsigned flags) {
  return FormatDecimal(dest, false, value, width, fill,
                       flags & (kCvsFormatAppend | kCvsFormatThousands));
}

Cvs* CvsFormatUShort(Cvs* dest, uint16_t value, uint16_t width, char fill, unsigned flags) {
  return CvsFormatULong(dest, value, width, fill, flags);
}

Cvs* CvsFormatULong6(Cvs* dest, uint32_t value) {
  return FormatDecimal(dest, false, value, 6, '0', 0);
}

}  // namespace qved
