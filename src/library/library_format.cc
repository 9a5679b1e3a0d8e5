/*
 * Holds the byte-level coding of the library format. Numbers are read and written little-endian. A
 * 32-byte entry holds the name field in bytes 0–12, time at 14, date at 16, offset at 18 and
 * length at 22, with the other bytes reserved. Alongside that it checks headers, builds and
 * compares name fields, validates member names and converts packed DOS dates and times.
 * LibCompareNames uses the same unsigned byte order the directory is sorted by, so fields built by
 * LibNameFieldOf can be binary-searched.
 */
#include "library/library_format.hh"

#include <cstring>

namespace qved {
namespace {

uint16_t Get16(const uint8_t* p) {
  // Byte 0 is the low byte; for example, bytes 0x34, 0x12 give 0x1234.
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Get32(const uint8_t* p) {
  // Each byte is widened to uint32_t before shifting, so byte 3 moved by 24 bits never shifts into
  // a signed int.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  // Writes the low byte first; for example, 0x12345678 becomes 78 56 34 12.
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Characters never allowed in a member name (besides the control characters).
bool IsForbiddenNameChar(uint8_t c) {
  // 0x7F and bytes 0x80 and above reach the default case and are allowed.
  if (c < 0x20) return true;
  switch (c) {
    case '"':
    case '+':
    case ',':
    case '/':
    case ';':
    case '<':
    case '=':
    case '>':
    case '[':
    case ']':
    case '|':
    case ':':
    case '\\':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string_view LibEntry::name_view() const {
  // A field with no NUL yields all 13 bytes.
  size_t n = 0;
  while (n < kLibNameFieldSize && name[n] != 0) ++n;
  return {reinterpret_cast<const char*>(name.data()), n};
}

LibEntry LibDecodeEntry(const uint8_t* bytes) {
  LibEntry entry;
  // All 13 bytes are copied, padding included, so comparisons see exactly the bytes on disk.
  std::memcpy(entry.name.data(), bytes, kLibNameFieldSize);
  entry.time = Get16(bytes + 14);
  entry.date = Get16(bytes + 16);
  entry.offset = Get32(bytes + 18);
  entry.length = Get32(bytes + 22);
  return entry;
}

void LibEncodeEntry(const LibEntry& entry, uint8_t* bytes) {
  // Zeroing first leaves the reserved byte 13 and bytes 26–31 as zero.
  std::memset(bytes, 0, kLibEntrySize);
  std::memcpy(bytes, entry.name.data(), kLibNameFieldSize);
  Put16(bytes + 14, entry.time);
  Put16(bytes + 16, entry.date);
  Put32(bytes + 18, entry.offset);
  Put32(bytes + 22, entry.length);
}

void LibEncodeHeader(uint16_t count, bool complete, uint8_t* bytes) {
  std::memset(bytes, 0, kLibHeaderSize);
  std::memcpy(bytes, kLibSignature, 4);
  // Replacing the first signature byte makes LibCheckHeader's memcmp fail, so an incomplete file
  // reads as kNotLibrary.
  if (!complete) bytes[0] = static_cast<uint8_t>(kLibIncompleteMark);
  bytes[4] = kLibVersionMajor;
  bytes[5] = kLibVersionMinor;
  Put16(bytes + 6, count);
}

LibHeaderStatus LibCheckHeader(const uint8_t* bytes, size_t size, uint16_t* count) {
  // The size test comes first so that memcmp never reads beyond the bytes actually supplied.
  if (size < kLibHeaderSize || std::memcmp(bytes, kLibSignature, 4) != 0) {
    return LibHeaderStatus::kNotLibrary;
  }
  if (bytes[4] != kLibVersionMajor || bytes[5] != kLibVersionMinor) {
    return LibHeaderStatus::kBadVersion;
  }
  *count = Get16(bytes + 6);
  return LibHeaderStatus::kOk;
}

int LibCompareNames(const LibNameField& a, const LibNameField& b) {
  // memcmp compares unsigned bytes; only the sign of the result matters.
  return std::memcmp(a.data(), b.data(), kLibNameFieldSize);
}

LibNameField LibNameFieldOf(std::string_view name) {
  LibNameField field{};
  // The text is cut at 12 characters, so byte 12 of the field is always NUL.
  const size_t n = name.size() < kLibMaxNameLength ? name.size() : kLibMaxNameLength;
  std::memcpy(field.data(), name.data(), n);
  return field;
}

bool LibIsValidMemberName(std::string_view name, bool allow_wildcards) {
  size_t i = 0;
  size_t base = 0;
  auto plain = [&](uint8_t c) {
    // '.' is not plain, so it ends the base name; a second dot stops the extension loop and fails
    // the final i == size check.
    return !IsForbiddenNameChar(c) && c != '.' && (allow_wildcards || (c != '?' && c != '*'));
  };
  while (i < name.size() && plain(static_cast<uint8_t>(name[i]))) {
    ++i;
    ++base;
  }
  // For example, "README.TXT" gives base 6, then a dot, then extension 3, which is valid. An empty
  // name, a leading dot or a forbidden first character gives base 0, which is invalid.
  if (base < 1 || base > 8) return false;
  if (i == name.size()) return true;
  // Here the loop stopped on a forbidden or wildcard character rather than on the dot.
  if (name[i] != '.') return false;
  ++i;
  size_t extension = 0;
  while (i < name.size() && plain(static_cast<uint8_t>(name[i]))) {
    ++i;
    ++extension;
  }
  return i == name.size() && extension <= 3;
}

void LibPackTime(std::time_t when, uint16_t* date, uint16_t* time) {
  std::tm local{};
  // When localtime_r fails, or the year is before the base year, the result packs as year field 0,
  // month 1, day 1, time 0, which gives date 33.
  if (localtime_r(&when, &local) == nullptr || local.tm_year < 80) {
    *date = static_cast<uint16_t>((0 << 9) | (1 << 5) | 1);
    *time = 0;
    return;
  }
  // More than 127 years past the base is clamped to the largest encodable value: year field 127,
  // month 12, day 31, 23:59:58.
  if (local.tm_year > 80 + 127) {
    *date = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
    *time = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
    return;
  }
  *date = static_cast<uint16_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) |
                                local.tm_mday);
  // tm_sec may be 60 for a leap second; it is clamped so that seconds / 2 fits in 5 bits. For
  // example, 14:30:45 packs as (14 << 11) | (30 << 5) | 22.
  const int seconds = local.tm_sec > 59 ? 59 : local.tm_sec;
  *time = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (seconds / 2));
}

std::time_t LibUnpackTime(uint16_t date, uint16_t time) {
  std::tm local{};
  local.tm_year = (date >> 9) + 80;
  local.tm_mon = ((date >> 5) & 15) - 1;
  local.tm_mday = date & 31;
  local.tm_hour = time >> 11;
  local.tm_min = (time >> 5) & 63;
  local.tm_sec = (time & 31) * 2;
  // -1 lets mktime decide whether daylight saving applies.
  local.tm_isdst = -1;
  // A zero month or day field would give month -1 or day 0, so both are raised to the first month
  // and day before mktime.
  if (local.tm_mon < 0) local.tm_mon = 0;
  if (local.tm_mday == 0) local.tm_mday = 1;
  return std::mktime(&local);
}

}  // namespace qved
