#pragma once
// The library file layout. A library is one file: a 32-byte header and up to
// 1023 directory entries of 32 bytes (together the directory area, rounded up
// to whole 512-byte blocks, unused slots zero), then each member's bytes,
// starting on a 512-byte boundary and zero-padded to the next one, in
// directory order without gaps. All numbers are little-endian. The directory
// is sorted by the 13-byte name field compared as unsigned bytes, which is
// what lets readers find members by binary search.
#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string_view>

namespace qved {

inline constexpr uint32_t kLibBlockSize = 512;
inline constexpr uint32_t kLibHeaderSize = 32;
inline constexpr uint32_t kLibEntrySize = 32;
inline constexpr uint32_t kLibNameFieldSize = 13;
inline constexpr uint32_t kLibMaxNameLength = 12;  // "NAMENAME.EXT"
inline constexpr uint16_t kLibMaxMembers = 1023;
inline constexpr uint8_t kLibVersionMajor = 1;
inline constexpr uint8_t kLibVersionMinor = 2;
inline constexpr char kLibSignature[4] = {'Q', 'P', 'D', 'S'};
// A library being written carries this first signature byte until it is
// complete, so that a half-written file is never taken for a library.
inline constexpr char kLibIncompleteMark = '\\';
// The largest directory area: header slot plus 1023 entries.
inline constexpr uint32_t kLibMaxDirectoryArea = 32768;
// Copies between files run in pieces of this size.
inline constexpr uint32_t kLibCopyChunk = 4096;

// The reader's own error codes, kept as the platform layer's last error.
inline constexpr uint16_t kErrNotLibrary = 6001;         // "Not a Qorvin PDS"
inline constexpr uint16_t kErrBadLibraryVersion = 6002;  // "Invalid Qorvin version number"

// Bytes of the directory area for `count` members: 512 × (count div 16 + 1).
constexpr uint32_t LibDirectoryAreaSize(uint32_t count) {
  return kLibBlockSize * (count / 16 + 1);
}

// `length` rounded up to whole 512-byte blocks (64-bit: a member may be close
// to 4 GB).
constexpr uint64_t LibBlockRound(uint64_t length) {
  return (length + kLibBlockSize - 1) / kLibBlockSize * kLibBlockSize;
}

using LibNameField = std::array<uint8_t, kLibNameFieldSize>;

// One directory entry, decoded.
struct LibEntry {
  LibNameField name{};  // the member name, NUL-padded
  uint16_t time = 0;    // packed DOS time of last change
  uint16_t date = 0;    // packed DOS date of last change
  uint32_t offset = 0;  // data offset in the file, a multiple of 512
  uint32_t length = 0;  // data length in bytes

  // The name up to its first NUL.
  std::string_view name_view() const;
};

// Entry and header coding (32 bytes each). Encoding writes the reserved
// bytes as zero.
LibEntry LibDecodeEntry(const uint8_t* bytes);
void LibEncodeEntry(const LibEntry& entry, uint8_t* bytes);
void LibEncodeHeader(uint16_t count, bool complete, uint8_t* bytes);

enum class LibHeaderStatus { kOk, kNotLibrary, kBadVersion };

// Checks a header read from a file: fewer than 32 bytes or another signature
// is not a library, other version bytes are an unusable version. On kOk the
// member count (not yet range-checked) is stored in `count`.
LibHeaderStatus LibCheckHeader(const uint8_t* bytes, size_t size, uint16_t* count);

// Compares two name fields as 13 unsigned bytes.
int LibCompareNames(const LibNameField& a, const LibNameField& b);

// Builds a name field from text: at most 12 characters, NUL-padded. The
// text is taken as it is; callers upper-case it first.
LibNameField LibNameFieldOf(std::string_view name);

// The member name rule: 1 to 8 name characters, optionally "." and 0 to 3
// extension characters; no control characters, no " + , / ; < = > [ ] | :
// or \, no second dot. Characters 0x80 and above are plain name characters.
// With `allow_wildcards` false, "?" and "*" are refused as well.
bool LibIsValidMemberName(std::string_view name, bool allow_wildcards = false);

// Packed DOS dates and times: date (year - 1980) × 512 + month × 32 + day,
// time hour × 2048 + minute × 32 + seconds ÷ 2. Conversion uses local time;
// years before 1980 pack as 1 January 1980.
void LibPackTime(std::time_t when, uint16_t* date, uint16_t* time);
std::time_t LibUnpackTime(uint16_t date, uint16_t time);

}  // namespace qved
