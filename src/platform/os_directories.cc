/*
 * Maps the single Linux directory tree onto drive numbers: CheckDrive accepts 0 to 26, and every
 * answer comes from the process's current directory. Directory and space queries read getcwd and
 * statvfs on ".". The file-system type comes from scanning /proc/self/mountinfo for the longest
 * mount point that contains the current directory. Results go into fixed-capacity Cvs strings
 * through a copy that cuts at capacity, and failures store their code as the last error through
 * OsFail.
 */
#include "platform/os_directories.hh"

#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace qved {
namespace {

// Drive 0 means the current drive, so 0 to 26 pass; 27 and above store and return 15.
OsCode CheckDrive(uint16_t drive) {
  return drive <= 26 ? kOsOk : OsFail(kOsErrInvalidDrive);
}

// Copies at most the string's capacity in bytes, so a longer text is cut; callers that must not
// cut check the size first.
void SetCvs(Cvs* out, std::string_view text) {
  size_t length = std::min<size_t>(text.size(), out->capacity);
  std::memcpy(out->text(), text.data(), length);
  out->length = static_cast<uint16_t>(length);
}

// Undoes the octal escapes of /proc/self/mountinfo ("\040" for a blank).
std::string Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Only a backslash with three characters after it can start an escape; otherwise it is copied
    // as it is.
    if (text[i] == '\\' && i + 3 < text.size()) {
      int value = 0;
      bool octal = true;
      // All three must be octal digits: "\040" gives 0, then 4, then 4*8+0 = 32 (a blank), while
      // "\09x" stays literal.
      for (size_t k = 1; k <= 3; ++k) {
        if (text[i + k] < '0' || text[i + k] > '7') {
          octal = false;
          break;
        }
        value = value * 8 + (text[i + k] - '0');
      }
      if (octal) {
        out.push_back(static_cast<char>(value));
        // Skips the three digits; the loop's own increment then moves past the last one.
        i += 3;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

// Whether the path lies at or under the mount point, matching whole components: "/home" holds
// "/home" and "/home/a" but not "/homes".
bool Contains(const std::string& mount_point, const std::string& path) {
  // The root holds every absolute path, and the component test below would fail for it because
  // path[1] is never '/' after "/".
  if (mount_point == "/") return true;
  return path.compare(0, mount_point.size(), mount_point) == 0 &&
         (path.size() == mount_point.size() || path[mount_point.size()] == '/');
}

}  // namespace

// Answers 3 whatever drive was selected, since OsSelectDisk changes nothing.
uint16_t OsCurDisk() {
  return kOsDriveC;
}

OsCode OsSelectDisk(uint16_t drive) {
  // Unlike CheckDrive, this refuses 0.
  if (drive < 1 || drive > 26) return OsFail(kOsErrInvalidDrive);
  return kOsOk;
}

OsCode OsCurDir(uint16_t drive, Cvs* directory) {
  if (OsCode rc = CheckDrive(drive)) return rc;
  // Emptied before getcwd, so the getcwd and overflow failures leave an empty string.
  directory->length = 0;
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) return OsFailWithErrno(errno);
  std::string_view text = buffer;
  // Refuses rather than cutting: with a capacity of 10, "/home/user1" (11 bytes) fails with 111.
  if (text.size() > directory->capacity) return OsFail(kOsErrBufferOverflow);
  SetCvs(directory, text);
  return kOsOk;
}

OsCode OsChDir(OsName name) {
  OsNameBuffer path(name);
  // A conversion code other than 0 is stored and returned before any system call.
  if (path.code() != kOsOk) return OsFail(path.code());
  if (chdir(path.c_str()) != 0) {
    // A missing directory is 3 "Path not found", not the 2 that the general mapping gives for
    // ENOENT.
    return OsFail(errno == ENOENT ? kOsErrPathNotFound : OsCodeFromErrno(errno));
  }
  return kOsOk;
}

OsCode OsFsInfo(uint16_t drive, OsFsAllocation* allocation) {
  if (OsCode rc = CheckDrive(drive)) return rc;
  struct statvfs info;
  // The drive number only passes validation; the figures are those of the current directory's file
  // system.
  if (statvfs(".", &info) != 0) return OsFailWithErrno(errno);
  // statvfs counts blocks in f_frsize units; f_bsize is the fallback when that is 0.
  uint64_t unit = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
  *allocation = OsFsAllocation{};
  // Only the low 32 bits of the file-system id are kept.
  allocation->file_system_id = static_cast<uint32_t>(info.f_fsid);
  allocation->bytes_per_sector = 512;
  // Sectors are fixed at 512 bytes: a 4096-byte unit gives 8 sectors per unit, and a unit under
  // 512 bytes still counts as 1.
  allocation->sectors_per_unit = static_cast<uint32_t>(std::max<uint64_t>(unit / 512, 1));
  // Counts beyond 32 bits are clamped to 0xFFFFFFFF rather than wrapped.
  allocation->units = static_cast<uint32_t>(std::min<uint64_t>(info.f_blocks, 0xFFFFFFFF));
  allocation->units_available =
      static_cast<uint32_t>(std::min<uint64_t>(info.f_bavail, 0xFFFFFFFF));
  return kOsOk;
}

uint64_t OsDiskFree(uint16_t drive) {
  // An invalid drive gives 0, with 15 already stored by CheckDrive.
  if (CheckDrive(drive) != kOsOk) return 0;
  struct statvfs info;
  if (statvfs(".", &info) != 0) {
    OsFailWithErrno(errno);
    return 0;
  }
  uint64_t unit = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
  // Blocks free to unprivileged users times the block size: 1000 blocks of 4096 bytes give
  // 4096000.
  return static_cast<uint64_t>(info.f_bavail) * unit;
}

OsCode OsFsAttach(uint16_t drive, Cvs* name) {
  if (OsCode rc = CheckDrive(drive)) return rc;
  // Cleared early, so the getcwd and open failures leave an empty name.
  name->length = 0;
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) return OsFailWithErrno(errno);
  std::string path = cwd;
  FILE* mounts = std::fopen("/proc/self/mountinfo", "re");
  if (mounts == nullptr) return OsFailWithErrno(errno);
  // Each line: id parent major:minor root mount-point options ... - type
  // source super-options. The longest mount point holding the directory wins.
  std::string best_point, best_type;
  char* line = nullptr;
  size_t capacity = 0;
  while (getline(&line, &capacity, mounts) > 0) {
    std::string_view text = line;
    // Takes the first five space-separated fields; the fifth (index 4) is the mount point.
    std::string_view fields[5];
    size_t at = 0;
    for (auto& field : fields) {
      size_t end = text.find(' ', at);
      if (end == std::string_view::npos) end = text.size();
      field = text.substr(at, end - at);
      at = end + 1;
    }
    // The type follows the " - " separator, because the optional fields before it vary in number.
    size_t dash = text.find(" - ");
    if (dash == std::string_view::npos) continue;
    std::string_view rest = text.substr(dash + 3);
    std::string_view type = rest.substr(0, rest.find(' '));
    std::string point = Unescape(fields[4]);
    // The >= lets a later line with the same mount point replace an earlier one, so the last
    // listed mount of a point wins.
    if (Contains(point, path) && point.size() >= best_point.size()) {
      best_point = point;
      best_type = std::string(type);
    }
  }
  std::free(line);
  std::fclose(mounts);
  // No matching line leaves the type empty, and that is reported as 15.
  if (best_type.empty()) return OsFail(kOsErrInvalidDrive);
  // Upper-cased byte by byte: "ext4" becomes "EXT4".
  for (char& c : best_type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  SetCvs(name, best_type);
  return kOsOk;
}

}  // namespace qved
