/*
 * Opens a library file and takes a non-blocking shared or exclusive lock on it. It records the
 * file's permissions and its device/inode identity, checks the header and loads the whole
 * directory area. Every failure after the open closes the handle, so a false return leaves no
 * descriptor open. Failed system calls go through the error reporter; format problems are written
 * with the path on the current output and only mark the reporter failed.
 */
#include "tools/library_utility_library.hh"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "library/library_writer.hh"

namespace qved {

// Setting the handle to -1 means later calls, including the destructor's, do nothing.
void ToolLibrary::Close() {
  if (handle >= 0) ::close(handle);
  handle = -1;
}

bool OpenToolLibrary(const std::string& path, ToolOpenMode mode, std::string_view program,
                     ToolOutput& out, ToolErrorReporter& errors, ToolLibrary* library) {
  library->path = path;
  const int flags = (mode == ToolOpenMode::kRead ? O_RDONLY : O_RDWR) | O_CLOEXEC;
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) {
    errors.ReportSystemError(path, OsCodeFromErrno(errno));
    return false;
  }
  library->handle = fd;
  // With LOCK_NB, a lock held elsewhere fails at once instead of waiting, and EWOULDBLOCK is
  // reported as a sharing violation rather than as the raw errno.
  if (::flock(fd, (mode == ToolOpenMode::kRead ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
    errors.ReportSystemError(
        path, errno == EWOULDBLOCK ? kOsErrSharingViolation : OsCodeFromErrno(errno));
    library->Close();
    return false;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    errors.ReportSystemError(path, OsCodeFromErrno(errno));
    library->Close();
    return false;
  }
  library->permissions = info.st_mode & 07777;
  library->device = info.st_dev;
  library->inode = info.st_ino;

  auto reject = [&](std::string_view text) {
    errors.MarkFailed();
    out.PutText(path);
    out.PutLine(text);
    library->Close();
    return false;
  };
  std::vector<uint8_t> area(kLibMaxDirectoryArea);
  // Only the header is read first; the header check receives the number of bytes actually read,
  // which may be short.
  const ssize_t got = LibReadSome(fd, area.data(), kLibHeaderSize, -1);
  if (got < 0) {
    errors.ReportSystemError(path, OsCodeFromErrno(errno));
    library->Close();
    return false;
  }
  uint16_t count = 0;
  switch (LibCheckHeader(area.data(), static_cast<size_t>(got), &count)) {
    case LibHeaderStatus::kNotLibrary:
      return reject(":  Not a PDS file.");
    case LibHeaderStatus::kBadVersion:
      return reject(std::string(":  Not usable with this version of ") + std::string(program) +
                    ".");
    case LibHeaderStatus::kOk:
      break;
  }
  const uint32_t area_size = LibDirectoryAreaSize(count);
  // The count and the area size are checked before the second read, so a directory that claims
  // more than the file holds is rejected as damaged rather than read.
  if (count > kLibMaxMembers || area_size > static_cast<uint64_t>(info.st_size)) {
    return reject(":  PDS file damaged.");
  }
  const ssize_t rest =
      LibReadSome(fd, area.data() + kLibHeaderSize, area_size - kLibHeaderSize, -1);
  if (rest < 0) {
    errors.ReportSystemError(path, OsCodeFromErrno(errno));
    library->Close();
    return false;
  }
  // A short read here means the file ends inside the directory area.
  if (static_cast<size_t>(rest) < area_size - kLibHeaderSize) return reject(":  PDS file damaged.");
  library->directory = LibDirectory::FromArea(area.data(), count);
  return true;
}

}  // namespace qved
