#pragma once
// Directory search with attributes. A search pattern is a path whose last
// component may hold the wildcards "*" (any run of characters) and "?" (any
// one character); every other character, "[" included, stands for itself and
// case matters. "*.*" matches every name (also names without a dot), since
// panels and users write it to mean "all files". Matches are returned one at a time in byte order of their names.
//
// Attributes are those of Linux files: directory when it is one, read-only
// when this user may not write it, hidden for names beginning with ".",
// archive for regular files, system never. Ordinary files are always found;
// hidden entries and directories only when the search attribute asks for
// them ("." and ".." count as directories, not hidden ones).
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/os_error_text.hh"
#include "platform/os_files.hh"

namespace qved {

// A date and a time packed in 16 bits each: date = (year - 1980) << 9 |
// month << 5 | day; time = hour << 11 | minute << 5 | second / 2.
struct OsPackedDateTime {
  uint16_t date = 0;
  uint16_t time = 0;
  auto operator<=>(const OsPackedDateTime&) const = default;
};

// Packs a calendar date and time. Moments before 1980 pack as the first
// moment of 1980 and moments after 2107 as the last one of 2107, the range
// the packed form can hold.
OsPackedDateTime OsPackDateTime(int year, int month, int day, int hour, int minute, int second);
// Packs a moment in local time.
OsPackedDateTime OsPackTime(time_t moment);

struct OsUnpackedDate {
  int year, month, day;
};
struct OsUnpackedTime {
  int hour, minute, second;
};
OsUnpackedDate OsUnpackDate(uint16_t date);
OsUnpackedTime OsUnpackTime(uint16_t time);

// What one search step found.
struct OsFindBuffer {
  uint16_t creation_date = 0;  // Linux keeps no creation date: 0
  uint16_t creation_time = 0;
  uint16_t access_date = 0;
  uint16_t access_time = 0;
  uint16_t write_date = 0;
  uint16_t write_time = 0;
  uint32_t size = 0;       // 0xFFFFFFFF for 4 GiB and more; see `full_size`
  uint32_t allocated = 0;  // the space the file takes on the disk, as `size`
  uint16_t attributes = 0;
  uint8_t name_length = 0;
  char name[256] = {};  // the bare name, NUL-terminated
  // Beyond the packed fields: the exact size and last-write moment.
  uint64_t full_size = 0;
  time_t modified = 0;
  // A symbolic link: the fields above describe what it points to (the
  // link itself when that does not exist), `link_target` is its text.
  bool symlink = false;
  std::string link_target;

  std::string_view name_view() const { return {name, name_length}; }
};

// Asks `OsFindFirst` for a new search.
inline constexpr void* kOsFindNewHandle = nullptr;

// The caller's find record. Fill `pattern` and `attribute`, call
// `OsFindFirst`, then `OsFindNext` until it answers 18 "No more files", then
// `OsFindClose` (the destructor closes a search left open).
struct OsFindRecord {
  std::string pattern;
  uint16_t attribute = 0;  // kOsAttrHidden, kOsAttrSystem, kOsAttrDirectory
  OsCode rc = kOsOk;
  OsFindBuffer found;
  void* handle = kOsFindNewHandle;
  uint16_t count = 1;

  OsFindRecord() = default;
  OsFindRecord(std::string_view search_pattern, uint16_t search_attribute)
      : pattern(search_pattern), attribute(search_attribute) {}
  OsFindRecord(const OsFindRecord&) = delete;
  OsFindRecord& operator=(const OsFindRecord&) = delete;
  ~OsFindRecord();
};

// Each answers the code it also stores in `record->rc`: 0 with the match in
// `record->found`; 18 when there is none (left); 3 for a directory that does
// not exist; 5 for one that may not be read.
[[nodiscard]] OsCode OsFindFirst(OsFindRecord* record);
[[nodiscard]] OsCode OsFindNext(OsFindRecord* record);
OsCode OsFindClose(OsFindRecord* record);

// Whether `name` matches the wildcard `pattern` (see above).
bool OsWildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace qved
