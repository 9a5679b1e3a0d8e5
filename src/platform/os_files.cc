/*
 * Implements the handle-based file operations over POSIX descriptors, turning each failure into a
 * table code that is stored as the last error. Opening goes through OpenWithMode. It converts the
 * name, builds open flags from the access bits and opens without blocking. It then moves
 * descriptor 0 away, restores blocking and refuses directories. Finally it takes the sharing lock,
 * and only after that does it truncate for a create. The block read and write loops retry on EINTR
 * and underlie the 16-bit OsRead and OsWrite. The os_internal helpers are declared in
 * os_internal.hh. OsFile closes an owned handle when it is destroyed or move-assigned.
 */
#include "platform/os_files.hh"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/os_internal.hh"

namespace qved {

namespace os_internal {

// Handle 0 means failure, so descriptor 0 is duplicated to the lowest free number of at least 1
// and the original is closed; errno is saved before close can change it.
OsHandle AdoptDescriptor(int fd) {
  if (fd == 0) {
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, 1);
    int error = errno;
    close(fd);
    if (moved < 0) {
      OsFailWithErrno(error);
      return kOsNoHandle;
    }
    fd = moved;
  }
  // A descriptor above 65535 cannot fit a 16-bit handle, so it is closed and 4 is stored.
  if (fd > 0xFFFF) {
    close(fd);
    OsFail(kOsErrTooManyOpenFiles);
    return kOsNoHandle;
  }
  return static_cast<OsHandle>(fd);
}

// Turns ENOENT into 2 when the containing directory exists and into 3 when it does not; other
// errors take the usual mapping. For "/a/b/c" the directory tested is "/a/b", for "/c" it is "/",
// and a name without '/' always gives 2.
OsCode FailNotFound(const char* path, int error_number) {
  if (error_number != ENOENT) return OsFailWithErrno(error_number);
  std::string_view name = path;
  size_t slash = name.rfind('/');
  if (slash == std::string_view::npos) return OsFail(kOsErrFileNotFound);
  std::string directory(name.substr(0, slash == 0 ? 1 : slash));
  struct stat info;
  bool exists = stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  return OsFail(exists ? kOsErrFileNotFound : kOsErrPathNotFound);
}

std::string_view BaseName(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  if (path == "/") return {};
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

uint16_t AttributesOf(const char* path, std::string_view base_name, const struct stat& info) {
  uint16_t attributes = 0;
  if (S_ISDIR(info.st_mode)) attributes |= kOsAttrDirectory;
  if (S_ISREG(info.st_mode)) attributes |= kOsAttrArchive;
  // Read-only reflects whether this process may write under its effective ids, not the permission
  // bits alone.
  if (faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) != 0) attributes |= kOsAttrReadOnly;
  // A leading dot marks the file hidden, except for the entries "." and "..".
  if (!base_name.empty() && base_name[0] == '.' && base_name != "." && base_name != "..") {
    attributes |= kOsAttrHidden;
  }
  return attributes;
}

}  // namespace os_internal

namespace {

using os_internal::AdoptDescriptor;

// Opens `name` in `mode`; `create` makes a missing file and empties an
// existing one, but only once the sharing lock is held, so that a file in use
// elsewhere is never cut.
OsHandle OpenWithMode(OsName name, uint16_t mode, bool create) {
  OsNameBuffer path(name);
  if (path.code() != kOsOk) {
    OsFail(path.code());
    return kOsNoHandle;
  }
  int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  // Access is in the low three bits; the values 3 to 7 are refused with 12.
  switch (mode & 0x07) {
    case kOsAccessRead:
      flags |= O_RDONLY;
      break;
    case kOsAccessWrite:
      flags |= O_WRONLY;
      break;
    case kOsAccessReadWrite:
      flags |= O_RDWR;
      break;
    default:
      OsFail(kOsErrInvalidAccess);
      return kOsNoHandle;
  }
  int lock = 0;
  // Sharing is in bits 4 to 6, and 0 is treated as deny-none. Deny-read takes the exclusive lock
  // like deny-read-write, because flock offers only shared and exclusive locks. The values 0x50 to
  // 0x70 are refused with 12.
  switch (mode & 0x70) {
    case 0x00:
    case kOsDenyNone:
      break;
    case kOsDenyWrite:
      lock = LOCK_SH;
      break;
    case kOsDenyReadWrite:
    case kOsDenyRead:
      lock = LOCK_EX;
      break;
    default:
      OsFail(kOsErrInvalidAccess);
      return kOsNoHandle;
  }
  // O_CREAT without O_TRUNC: an existing file is emptied later, once the lock is held.
  if (create) flags |= O_CREAT;

  int fd;
  do {
    // Retried while a signal interrupts the open; the umask reduces the 0666 mode.
    fd = open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    os_internal::FailNotFound(path.c_str(), errno);
    return kOsNoHandle;
  }
  OsHandle handle = AdoptDescriptor(fd);
  if (handle == kOsNoHandle) return kOsNoHandle;
  // From here on fd may be the moved descriptor, so the cleanup lambda closes the right one.
  fd = handle;

  auto fail = [fd](int error) {
    close(fd);
    OsFailWithErrno(error);
    return kOsNoHandle;
  };
  // The descriptor was opened without waiting (a FIFO would block); reads
  // and writes wait as usual.
  int status = fcntl(fd, F_GETFL);
  if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) < 0) return fail(errno);
  struct stat info;
  if (fstat(fd, &info) != 0) return fail(errno);
  // A directory can be opened read-only on Linux, but here it is refused with 5.
  if (S_ISDIR(info.st_mode)) return fail(EACCES);
  if (lock != 0) {
    int rc;
    do {
      rc = flock(fd, lock | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    // A file system without locks still lets the user work; only a lock held
    // by someone else refuses the open.
    if (rc != 0 && errno == EWOULDBLOCK) {
      close(fd);
      OsFail(kOsErrSharingViolation);
      return kOsNoHandle;
    }
  }
  // Truncates only regular files that have content, so a FIFO or device opened for create is left
  // as it is.
  if (create && S_ISREG(info.st_mode) && info.st_size != 0 && ftruncate(fd, 0) != 0) {
    return fail(errno);
  }
  return handle;
}

}  // namespace

OsHandle OsOpen(OsName name, uint16_t mode) {
  return OpenWithMode(name, mode, false);
}

OsHandle OsOpenRead(OsName name) {
  return OsOpen(name, kOsModeRead);
}

OsHandle OsOpenUpdate(OsName name) {
  return OsOpen(name, kOsModeUpdate);
}

OsHandle OsCreate(OsName name) {
  return OpenWithMode(name, kOsModeCreate, true);
}

OsCode OsClose(OsHandle handle) {
  // Handle 0 is never valid, so closing it stores 6.
  if (handle == kOsNoHandle) return OsFail(kOsErrInvalidHandle);
  // Linux releases the descriptor even when close reports an error.
  if (close(handle) != 0 && errno != EINTR) return OsFailWithErrno(errno);
  return kOsOk;
}

OsCode OsReadBlock(OsHandle handle, void* buffer, size_t count, size_t* got) {
  size_t done = 0;
  char* out = static_cast<char*>(buffer);
  // Loops until count bytes have been read or the end of the file is reached, so a short read from
  // a pipe does not stop it; read returning 0 means the end of the file.
  while (done < count) {
    ssize_t n = read(handle, out + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // On error, *got still reports the bytes read before the failure.
      if (got != nullptr) *got = done;
      return OsFailWithErrno(errno);
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  if (got != nullptr) *got = done;
  return kOsOk;
}

uint16_t OsRead(OsHandle handle, void* buffer, uint16_t count) {
  size_t got = 0;
  // count fits in 16 bits, so got never exceeds 0xFFFF; a full read of 0xFFFF bytes looks the same
  // as a failure.
  if (OsReadBlock(handle, buffer, count, &got) != kOsOk) return kOsReadError;
  return static_cast<uint16_t>(got);
}

OsCode OsWriteBlock(OsHandle handle, const void* buffer, size_t count) {
  size_t done = 0;
  const char* in = static_cast<const char*>(buffer);
  while (done < count) {
    ssize_t n = write(handle, in + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Once some bytes went out, any refusal means the disk took no more.
      if (done > 0 && (errno == ENOSPC || errno == EFBIG || errno == EDQUOT)) {
        return OsFail(kOsErrDiskFull);
      }
      return OsFailWithErrno(errno);
    }
    // A write that takes zero bytes cannot make progress, so it counts as a full disk instead of
    // looping.
    if (n == 0) return OsFail(kOsErrDiskFull);
    done += static_cast<size_t>(n);
  }
  return kOsOk;
}

OsCode OsWrite(OsHandle handle, const void* buffer, uint16_t count) {
  return OsWriteBlock(handle, buffer, count);
}

OsCode OsSeek(OsHandle handle, uint32_t position) {
  // Only positions up to 0xFFFFFFFF can be given; lseek allows seeking past the end.
  if (lseek(handle, static_cast<off_t>(position), SEEK_SET) < 0) return OsFailWithErrno(errno);
  return kOsOk;
}

uint32_t OsTell(OsHandle handle) {
  off_t position = lseek(handle, 0, SEEK_CUR);
  if (position < 0) {
    OsFailWithErrno(errno);
    return kOsSizeError;
  }
  // A position of 0xFFFFFFFF or more cannot be told apart from the error value, so it fails with
  // 87.
  if (position >= static_cast<off_t>(kOsSizeError)) {
    OsFail(kOsErrInvalidParameter);
    return kOsSizeError;
  }
  return static_cast<uint32_t>(position);
}

uint32_t OsFileSize(OsHandle handle) {
  struct stat info;
  if (fstat(handle, &info) != 0) {
    OsFailWithErrno(errno);
    return kOsSizeError;
  }
  if (info.st_size >= static_cast<off_t>(kOsSizeError)) {
    OsFail(kOsErrInvalidParameter);
    return kOsSizeError;
  }
  return static_cast<uint32_t>(info.st_size);
}

OsCode OsSetSize(OsHandle handle, uint32_t size) {
  int rc;
  do {
    rc = ftruncate(handle, static_cast<off_t>(size));
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) return OsFailWithErrno(errno);
  return kOsOk;
}

OsCode OsFlush(OsHandle handle) {
  // EINVAL and EROFS, reported for descriptors that cannot be synced, count as success.
  if (fsync(handle) != 0 && errno != EINVAL && errno != EROFS) return OsFailWithErrno(errno);
  return kOsOk;
}

OsCode OsDelete(OsName name) {
  OsNameBuffer path(name);
  if (path.code() != kOsOk) return OsFail(path.code());
  // ENOENT becomes 2 or 3, depending on whether the directory exists.
  if (unlink(path.c_str()) != 0) return os_internal::FailNotFound(path.c_str(), errno);
  return kOsOk;
}

OsCode OsRename(OsName old_name, OsName new_name) {
  OsNameBuffer from(old_name);
  if (from.code() != kOsOk) return OsFail(from.code());
  OsNameBuffer to(new_name);
  if (to.code() != kOsOk) return OsFail(to.code());
  // With RENAME_NOREPLACE the kernel refuses an existing target in the same step (EEXIST, mapped
  // to 80).
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return kOsOk;
  }
  if (errno == ENOENT) {
    // Either the file or the new name's directory is missing.
    struct stat info;
    // The source exists, so the ENOENT must concern the new name's directory.
    if (lstat(from.c_str(), &info) == 0) return OsFail(kOsErrPathNotFound);
    return os_internal::FailNotFound(from.c_str(), errno);
  }
  // Only EINVAL or ENOSYS, from a file system or kernel without RENAME_NOREPLACE, fall through to
  // the look-first path.
  if (errno != EINVAL && errno != ENOSYS) return OsFailWithErrno(errno);
  // A file system that cannot refuse to replace: look first.
  struct stat info;
  if (lstat(to.c_str(), &info) == 0) return OsFail(kOsErrFileExists);
  if (rename(from.c_str(), to.c_str()) != 0) return OsFailWithErrno(errno);
  return kOsOk;
}

OsCode OsQueryFileMode(OsName name, uint16_t* attribute) {
  OsNameBuffer path(name);
  if (path.code() != kOsOk) return OsFail(path.code());
  struct stat info;
  // stat follows symbolic links, so the attributes are those of the target.
  if (stat(path.c_str(), &info) != 0) return os_internal::FailNotFound(path.c_str(), errno);
  if (attribute != nullptr) {
    *attribute = os_internal::AttributesOf(path.c_str(), os_internal::BaseName(name.view()), info);
  }
  return kOsOk;
}

OsCode OsSetFileMode(OsName name, uint16_t attribute) {
  OsNameBuffer path(name);
  if (path.code() != kOsOk) return OsFail(path.code());
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return OsFailWithErrno(errno);
  // Only the permission bits take part; 07777 keeps the setuid, setgid and sticky bits.
  mode_t mode = info.st_mode & 07777;
  // Read-only clears write for owner, group and others, while clearing read-only adds owner write
  // only: 0664 becomes 0444, and 0444 becomes 0644.
  mode_t wanted = (attribute & kOsAttrReadOnly) != 0 ? (mode & ~mode_t{0222}) : (mode | S_IWUSR);
  // chmod runs only when the mode actually changes.
  if (wanted != mode && chmod(path.c_str(), wanted) != 0) return OsFailWithErrno(errno);
  return kOsOk;
}

bool OsExists(OsName name) {
  OsNameBuffer path(name);
  // A name that cannot be converted counts as absent, and no error is stored.
  if (path.code() != kOsOk) return false;
  struct stat info;
  // Uses lstat, so a dangling symbolic link still counts as existing.
  return lstat(path.c_str(), &info) == 0;
}

OsFile& OsFile::operator=(OsFile&& other) noexcept {
  // A self-move leaves the handle open; otherwise the current handle is closed, with its error
  // ignored, before the other's is taken.
  if (this != &other) {
    if (handle_ != kOsNoHandle) (void)OsClose(handle_);
    handle_ = other.release();
  }
  return *this;
}

OsFile::~OsFile() {
  if (handle_ != kOsNoHandle) (void)OsClose(handle_);
}

OsCode OsFile::Close() {
  // Closing an empty object is success, and release empties the object before OsClose, so the
  // destructor never closes the handle again.
  if (handle_ == kOsNoHandle) return kOsOk;
  return OsClose(release());
}

}  // namespace qved
