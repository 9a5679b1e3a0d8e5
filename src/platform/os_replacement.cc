// Replacing a file in one step: the new version is written to a temporary
// file in the same directory, flushed to the disk, and renamed over the old
// one, so a crash or a full disk leaves either version whole.
//
// The temporary file is named ".NAME.qvedsave-XXXXXX" and holds an
// exclusive lock from its creation until it has been renamed. A save that was
// killed before its rename leaves one behind, unlocked; the next save of the
// same file removes every such leftover it can lock.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/os_files.hh"
#include "platform/os_internal.hh"

namespace qved {
namespace {

// Follows symbolic links so that replacing a link replaces what it names and
// the link stays. A link to a missing file resolves to the file it would
// create.
std::string ResolveTarget(const char* name) {
  std::string path = name;
  for (int depth = 0; depth < 40; ++depth) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char link[PATH_MAX];
    ssize_t n = readlink(path.c_str(), link, sizeof link - 1);
    if (n < 0) return path;
    std::string next(link, static_cast<size_t>(n));
    if (next.empty() || next[0] != '/') {
      size_t slash = path.rfind('/');
      next = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + next;
    }
    path = std::move(next);
  }
  return path;
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

constexpr std::string_view kTempMarker = ".qvedsave-";
constexpr size_t kTempRandom = 6;  // the X's of mkostemp

// The temporary names of `base` begin with this.
std::string TempPrefix(std::string base) {
  const size_t room = NAME_MAX - 1 - kTempMarker.size() - kTempRandom;
  if (base.size() > room) base.resize(room);
  return "." + base + std::string(kTempMarker);
}

// Removes the temporaries a killed save of a file left in `directory`: names
// of our own pattern whose lock nobody holds.
void RemoveStaleTemporaries(const std::string& directory, const std::string& prefix) {
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name.size() != prefix.size() + kTempRandom || name.substr(0, prefix.size()) != prefix) {
      continue;
    }
    const std::string path = directory + "/" + std::string(name);
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) continue;
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) {
      (void)unlink(path.c_str());
    }
    close(fd);
  }
  closedir(dir);
}

mode_t CurrentUmask() {
  mode_t mask = umask(022);
  umask(mask);
  return mask;
}

}  // namespace

OsReplacement::~OsReplacement() {
  Abandon();
}

OsCode OsReplacement::Begin(OsName name) {
  Abandon();
  OsNameBuffer path(name);
  if (path.code() != kOsOk) return OsFail(path.code());
  target_name_ = ResolveTarget(path.c_str());
  if (target_name_.size() > kOsMaxName) return OsFail(kOsErrFilenameTooLong);

  mode_t mode = 0666 & ~CurrentUmask();
  struct stat old_info;
  bool exists = stat(target_name_.c_str(), &old_info) == 0;
  if (!exists && errno != ENOENT) return OsFailWithErrno(errno);
  if (exists) {
    if (!S_ISREG(old_info.st_mode)) return OsFail(kOsErrAccessDenied);
    // Renaming needs only the directory's permission; a file the user may not
    // write must stay as it is.
    if (faccessat(AT_FDCWD, target_name_.c_str(), W_OK, AT_EACCESS) != 0) {
      return OsFailWithErrno(errno);
    }
    mode = old_info.st_mode & 07777;
    int fd = open(target_name_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) fd = open(target_name_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return OsFailWithErrno(errno);
    target_lock_ = os_internal::AdoptDescriptor(fd);
    if (target_lock_ == kOsNoHandle) return OsLastError();
    if (flock(target_lock_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
      Abandon();
      return OsFail(kOsErrSharingViolation);
    }
  }

  // ".name.qvedsave-XXXXXX" beside the target, the name shortened to fit a
  // component; leftovers of killed saves go first.
  std::string directory = DirectoryOf(target_name_);
  const std::string prefix = TempPrefix(std::string(os_internal::BaseName(target_name_)));
  RemoveStaleTemporaries(directory, prefix);
  std::string temp = directory + "/" + prefix + std::string(kTempRandom, 'X');
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    int error = errno;
    Abandon();
    return OsFailWithErrno(error);
  }
  // Held until the rename: a lock nobody holds marks a leftover.
  (void)flock(fd, LOCK_EX | LOCK_NB);
  temp_name_ = temp;
  temp_ = os_internal::AdoptDescriptor(fd);
  if (temp_ == kOsNoHandle) {
    OsCode code = OsLastError();
    Abandon();
    return code;
  }
  if (fchmod(temp_, mode) != 0) {
    int error = errno;
    Abandon();
    return OsFailWithErrno(error);
  }
  // Keep the owner and group where the user may; a file of someone else's
  // that the user may write becomes the user's, as any editor's save does.
  if (exists && (old_info.st_uid != geteuid() || old_info.st_gid != getegid())) {
    if (fchown(temp_, old_info.st_uid, old_info.st_gid) != 0) {
      (void)!fchown(temp_, static_cast<uid_t>(-1), old_info.st_gid);
      (void)fchmod(temp_, mode);
    }
  }
  return kOsOk;
}

OsCode OsReplacement::Commit() {
  if (temp_ == kOsNoHandle) return OsFail(kOsErrInvalidHandle);
  if (fsync(temp_) != 0) {
    int error = errno;
    Abandon();
    return OsFailWithErrno(error);
  }
  // The new file stays open (and locked) until it has its name, so that no
  // other save takes it for a leftover.
  if (rename(temp_name_.c_str(), target_name_.c_str()) != 0) {
    int error = errno;
    Abandon();
    return OsFailWithErrno(error);
  }
  temp_name_.clear();
  // Make the rename itself durable.
  int directory = open(DirectoryOf(target_name_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    (void)fsync(directory);
    close(directory);
  }
  Abandon();
  return kOsOk;
}

OsCode OsReplacement::CommitNew() {
  if (temp_ == kOsNoHandle) return OsFail(kOsErrInvalidHandle);
  if (fsync(temp_) != 0) {
    int error = errno;
    Abandon();
    return OsFailWithErrno(error);
  }
  int rc = close(temp_);
  temp_ = kOsNoHandle;
  if (rc != 0 && errno != EINTR) {
    int error = errno;
    Abandon();
    return OsFailWithErrno(error);
  }
  // A rename that refuses to replace; where the file system cannot do that,
  // a second link to the new file, which fails the same way on a name that
  // exists.
  if (renameat2(AT_FDCWD, temp_name_.c_str(), AT_FDCWD, target_name_.c_str(), RENAME_NOREPLACE) ==
      0) {
    temp_name_.clear();
  } else if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP) {
    if (link(temp_name_.c_str(), target_name_.c_str()) != 0) {
      int error = errno;
      Abandon();
      return OsFailWithErrno(error);
    }
  } else {
    int error = errno;
    Abandon();
    return OsFailWithErrno(error);
  }
  int directory = open(DirectoryOf(target_name_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    (void)fsync(directory);
    close(directory);
  }
  Abandon();
  return kOsOk;
}

void OsReplacement::Abandon() {
  // Removed while still locked, so no other save sees it as a leftover.
  if (!temp_name_.empty()) {
    unlink(temp_name_.c_str());
    temp_name_.clear();
  }
  if (temp_ != kOsNoHandle) {
    close(temp_);
    temp_ = kOsNoHandle;
  }
  if (target_lock_ != kOsNoHandle) {
    close(target_lock_);
    target_lock_ = kOsNoHandle;
  }
  target_name_.clear();
}

OsCode OsReplaceFile(OsName name, const void* data, size_t size) {
  OsReplacement out;
  if (OsCode rc = out.Begin(name)) return rc;
  if (OsCode rc = OsWriteBlock(out.handle(), data, size)) return rc;
  return out.Commit();
}

}  // namespace qved
