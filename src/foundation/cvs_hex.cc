// Conversions between a counted string's bytes and their hexadecimal text.
#include "foundation/ascii.hh"
#include "foundation/cvs.hh"

namespace qved {
Cvs* CvsToHex(Cvs* dest, const Cvs* src) {
  CvsProbe(dest);
  CvsProbe(src);
  const uint16_t length = src->effective_length();
  const uint16_t half = dest->capacity / 2;
  const uint16_t n = length < half ? length : half;
  // Last byte first, so that converting a string into itself reads every
  // byte before its place is overwritten.
  const auto* bytes = reinterpret_cast<const uint8_t*>(src->text());
  char* out = dest->text();
  for (uint16_t i = n; i-- > 0;) {
    const uint8_t byte = bytes[i];
    out[2 * i] = kHexDigits[byte >> 4];
    out[2 * i + 1] = kHexDigits[byte & 0x0F];
  }
  dest->length = static_cast<uint16_t>(2 * n);
  return dest;
}

Cvs* CvsFromHex(Cvs* dest, const Cvs* src) {
  CvsProbe(dest);
  CvsProbe(src);
  const uint16_t length = src->effective_length();
  const char* in = src->text();
  bool valid = length % 2 == 0;
  for (uint16_t i = 0; valid && i < length; ++i) valid = HexDigitValue(in[i]) >= 0;
  if (!valid) {
    dest->length = 0;
    return dest;
  }
  const uint16_t pairs = length / 2;
  const uint16_t n = pairs < dest->capacity ? pairs : dest->capacity;
  char* out = dest->text();
  for (uint16_t i = 0; i < n; ++i) {
    out[i] = static_cast<char>(HexDigitValue(in[2 * i]) << 4 | HexDigitValue(in[2 * i + 1]));
  }
  dest->length = n;
  return dest;
}

}  // namespace qved
