#pragma once
// The current directory and the drives. Linux has one tree, which answers as
// the single drive C (drive number 3): every drive number from 0 (the current
// drive) to 26 names it, selecting a drive succeeds and changes nothing, and
// directory names use "/".
#include <cstdint>

#include "foundation/cvs.hh"
#include "platform/os_error_text.hh"
#include "platform/os_name.hh"

namespace qved {

// The number and letter of the one drive.
inline constexpr uint16_t kOsDriveC = 3;
inline constexpr char kOsDriveLetter = 'C';

// The current drive: always 3 (C).
uint16_t OsCurDisk();
// Succeeds for drives 1 to 26 and changes nothing; 15 "Invalid drive" else.
[[nodiscard]] OsCode OsSelectDisk(uint16_t drive);
// Sets `*directory` to the absolute current directory ("/home/user"). A
// directory longer than the string's capacity is 111 "Buffer overflow" and
// leaves `*directory` empty, since a cut directory names another one.
[[nodiscard]] OsCode OsCurDir(uint16_t drive, Cvs* directory);
[[nodiscard]] OsCode OsChDir(OsName name);

// The allocation information of the file system holding the current
// directory: units of sectors, so that callers compute sizes as
// units x sectors per unit x bytes per sector.
struct OsFsAllocation {
  uint32_t file_system_id = 0;
  uint32_t sectors_per_unit = 0;
  uint32_t units = 0;
  uint32_t units_available = 0;
  uint16_t bytes_per_sector = 0;
};
[[nodiscard]] OsCode OsFsInfo(uint16_t drive, OsFsAllocation* allocation);
// The bytes free for this user on the current directory's file system;
// 0 on error (the last error says why).
uint64_t OsDiskFree(uint16_t drive);
// The type of the file system holding the current directory, upper-cased
// ("EXT4", "TMPFS" ...).
[[nodiscard]] OsCode OsFsAttach(uint16_t drive, Cvs* name);

}  // namespace qved
