/*
 * Lists the entries of one directory that match a wildcard, with their attributes, and packs and
 * unpacks 16-bit dates and times. OsFindFirst splits the pattern at its last slash, reads every
 * matching name into a heap FindState, sorts the names and stores the state as the record's
 * handle. Step then walks those names, stats each one relative to the held directory descriptor,
 * filters it by attribute and fills the record's buffer. OsFindNext resumes Step, and OsFindClose
 * deletes the state; OsFindFirst and the record's destructor also call OsFindClose. Every answer
 * passes through Answer, which stores it in the record.
 */
#include "platform/os_find.hh"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/os_internal.hh"

namespace qved {
namespace {

// One open search: the matching names, read and sorted at the first step and
// examined one by one, so that an entry removed meanwhile is just skipped.
struct FindState {
  std::string directory;  // ends in "/" unless empty (the current directory)
  std::vector<std::string> names;
  // Index of the next name Step examines; it only grows, so each name is examined at most once per
  // search.
  size_t next = 0;
  uint16_t attribute = 0;
  // The directory, held open so that each entry is looked up relative to
  // it instead of walking the whole path again.
  int fd = -1;
  ~FindState() {
    if (fd >= 0) close(fd);
  }
};

// The attributes of `name` in the directory `fd`, as `AttributesOf` gives
// them for a path.
uint16_t AttributesAt(int fd, const char* name, const struct stat& info) {
  uint16_t attributes = 0;
  if (S_ISDIR(info.st_mode)) attributes |= kOsAttrDirectory;
  if (S_ISREG(info.st_mode)) attributes |= kOsAttrArchive;
  if (faccessat(fd, name, W_OK, AT_EACCESS) != 0) attributes |= kOsAttrReadOnly;
  if (name[0] == '.' && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) {
    attributes |= kOsAttrHidden;
  }
  return attributes;
}

// An entry that has any of these bits is skipped unless the search attribute also has that bit.
constexpr uint16_t kFilteredAttributes = kOsAttrHidden | kOsAttrSystem | kOsAttrDirectory;

// The last error is set only on failure; a success leaves it as it was.
OsCode Answer(OsFindRecord* record, OsCode code) {
  record->rc = code;
  if (code != kOsOk) OsSetLastError(code);
  return code;
}

void FillBuffer(OsFindBuffer& out, std::string_view name, const struct stat& info,
                uint16_t attributes) {
  // Resets the buffer first, so fields not filled below, such as symlink and link_target, do not
  // carry over from the previous step.
  out = OsFindBuffer{};
  OsPackedDateTime access = OsPackTime(info.st_atime);
  OsPackedDateTime write = OsPackTime(info.st_mtime);
  out.access_date = access.date;
  out.access_time = access.time;
  out.write_date = write.date;
  out.write_time = write.time;
  // Example: a 5 GiB file gives full_size 5368709120 and size 0xFFFFFFFF.
  out.full_size = info.st_size > 0 ? static_cast<uint64_t>(info.st_size) : 0;
  out.size = static_cast<uint32_t>(std::min<uint64_t>(out.full_size, 0xFFFFFFFF));
  uint64_t allocated = static_cast<uint64_t>(info.st_blocks) * 512;
  out.allocated = static_cast<uint32_t>(std::min<uint64_t>(allocated, 0xFFFFFFFF));
  out.attributes = attributes;
  out.modified = info.st_mtime;
  size_t length = std::min<size_t>(name.size(), sizeof out.name - 1);
  std::memcpy(out.name, name.data(), length);
  out.name[length] = '\0';
  out.name_length = static_cast<uint8_t>(length);
}

// Steps to the next entry that still exists and whose attributes the search
// admits.
OsCode Step(OsFindRecord* record, FindState& state) {
  while (state.next < state.names.size()) {
    const std::string& name = state.names[state.next++];
    struct stat info;
    // An entry removed since the listing fails here and is skipped without an error.
    if (fstatat(state.fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    const bool symlink = S_ISLNK(info.st_mode);
    if (symlink) {
      // What the link points to, when that exists.
      struct stat target;
      // A dangling link keeps its own stat and is still reported.
      if (fstatat(state.fd, name.c_str(), &target, 0) == 0) info = target;
    }
    uint16_t attributes = AttributesAt(state.fd, name.c_str(), info);
    // Example: under search attribute 0 a directory is skipped, since kOsAttrDirectory & ~0 is
    // nonzero; a hidden directory is found only when the search asks for both bits.
    if ((attributes & kFilteredAttributes & ~state.attribute) != 0) continue;
    FillBuffer(record->found, name, info, attributes);
    if (symlink) {
      record->found.symlink = true;
      char target[4096];
      // readlinkat adds no NUL, so the text is taken by its returned length.
      const ssize_t length = readlinkat(state.fd, name.c_str(), target, sizeof target);
      if (length > 0) record->found.link_target.assign(target, static_cast<size_t>(length));
    }
    return Answer(record, kOsOk);
  }
  return Answer(record, kOsErrNoMoreFiles);
}

}  // namespace

bool OsWildcardMatch(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*") pattern = "*";
  size_t p = 0, n = 0;
  size_t star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      // Backtracks, letting the star absorb one more character. Example: "a*c" against "abbc"
      // retries "c" at n=2, then at n=3, where it matches.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

OsPackedDateTime OsPackDateTime(int year, int month, int day, int hour, int minute, int second) {
  if (year < 1980) return {(0 << 9) | (1 << 5) | 1, 0};
  if (year > 2107) {
    return {static_cast<uint16_t>((127 << 9) | (12 << 5) | 31),
            static_cast<uint16_t>((23 << 11) | (59 << 5) | 29)};
  }
  OsPackedDateTime packed;
  // Example: 2024-03-15 14:30:45 packs as date 22639 and time 29654; the odd second is lost and
  // unpacks as 44.
  packed.date = static_cast<uint16_t>(((year - 1980) << 9) | ((month & 0x0F) << 5) | (day & 0x1F));
  packed.time =
      static_cast<uint16_t>(((hour & 0x1F) << 11) | ((minute & 0x3F) << 5) | ((second / 2) & 0x1F));
  return packed;
}

OsPackedDateTime OsPackTime(time_t moment) {
  struct tm local;
  if (localtime_r(&moment, &local) == nullptr) return OsPackDateTime(1980, 1, 1, 0, 0, 0);
  return OsPackDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec);
}

OsUnpackedDate OsUnpackDate(uint16_t date) {
  return {1980 + (date >> 9), (date >> 5) & 0x0F, date & 0x1F};
}

OsUnpackedTime OsUnpackTime(uint16_t time) {
  return {time >> 11, (time >> 5) & 0x3F, (time & 0x1F) * 2};
}

OsCode OsFindFirst(OsFindRecord* record) {
  // Closing first lets a record be reused without leaking a previous search.
  OsFindClose(record);
  std::string_view pattern = record->pattern;
  std::string_view directory;
  std::string_view wildcard = pattern;
  size_t slash = pattern.rfind('/');
  if (slash != std::string_view::npos) {
    directory = pattern.substr(0, slash + 1);
    wildcard = pattern.substr(slash + 1);
  }
  if (pattern.size() > kOsMaxName) return Answer(record, kOsErrFilenameTooLong);
  if (pattern.find('\0') != std::string_view::npos) return Answer(record, kOsErrInvalidName);

  auto* state = new (std::nothrow) FindState;
  if (state == nullptr) return Answer(record, kOsErrInsufficientMemory);
  state->directory = directory;
  state->attribute = record->attribute;
  state->fd =
      open(directory.empty() ? "." : state->directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // fdopendir owns the descriptor it is given and closedir closes it, so the listing uses a
  // duplicate and fd stays open for Step.
  const int listing = state->fd >= 0 ? dup(state->fd) : -1;
  DIR* dir = listing >= 0 ? fdopendir(listing) : nullptr;
  if (dir == nullptr) {
    // Saved before close and delete can change errno.
    int error = errno;
    if (listing >= 0) close(listing);
    delete state;
    return Answer(record, error == ENOENT ? kOsErrPathNotFound : OsCodeFromErrno(error));
  }
  // True for a directory part made only of slashes, such as "/"; there "." and ".." are not
  // listed.
  bool root =
      state->directory.find_first_not_of('/') == std::string::npos && !state->directory.empty();
  while (struct dirent* entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    if (root && (name == "." || name == "..")) continue;
    if (OsWildcardMatch(wildcard, name)) state->names.emplace_back(name);
  }
  closedir(dir);
  std::sort(state->names.begin(), state->names.end());
  record->handle = state;
  record->count = 1;
  // An empty listing answers no more files at once, yet the handle stays open until OsFindClose.
  return Step(record, *state);
}

OsCode OsFindNext(OsFindRecord* record) {
  if (record->handle == kOsFindNewHandle) return Answer(record, kOsErrInvalidHandle);
  return Step(record, *static_cast<FindState*>(record->handle));
}

OsCode OsFindClose(OsFindRecord* record) {
  if (record->handle == kOsFindNewHandle) return kOsOk;
  delete static_cast<FindState*>(record->handle);
  record->handle = kOsFindNewHandle;
  return kOsOk;
}

OsFindRecord::~OsFindRecord() {
  OsFindClose(this);
}

}  // namespace qved
