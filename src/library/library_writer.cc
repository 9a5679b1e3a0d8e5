#include "library/library_writer.hh"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

namespace qved {
namespace {

// A read that ends before the expected length: the data is not all there.
constexpr OsCode kOsErrReadFault = 30;

bool Fail(LibFailure* failure, OsCode code, const std::string& file) {
  if (failure != nullptr) {
    failure->code = code;
    failure->file = file;
  }
  return false;
}

bool FailErrno(LibFailure* failure, int error_number, const std::string& file) {
  return Fail(failure, OsCodeFromErrno(error_number), file);
}

// Writes all bytes; 0 or an errno value (a write of nothing counts as a full
// disk).
int WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t done = ::write(fd, data, size);
    if (done < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (done == 0) return ENOSPC;
    data += done;
    size -= static_cast<size_t>(done);
  }
  return 0;
}

// The new file being written: its descriptor, its position, and removal of
// the file unless it was completed.
class NewFile {
 public:
  explicit NewFile(const std::string& path) : path_(path) {}
  ~NewFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!kept_) ::unlink(path_.c_str());
  }
  int fd() const { return fd_; }
  void set_fd(int fd) { fd_ = fd; }
  void Keep() { kept_ = true; }
  int Close() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }

 private:
  std::string path_;
  int fd_ = -1;
  bool kept_ = false;
};

// Copies `length` bytes from `read` into the new file, then zeros up to the
// next 512-byte boundary.
template <typename ReadChunk>
bool CopyPadded(NewFile& out, uint64_t length, ReadChunk read, const std::string& source,
                const std::string& target, LibFailure* failure) {
  std::vector<uint8_t> buffer(kLibCopyChunk);
  uint64_t done = 0;
  while (done < length) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(kLibCopyChunk, length - done));
    const ssize_t got = read(buffer.data(), want, done);
    if (got < 0) return FailErrno(failure, errno, source);
    if (static_cast<size_t>(got) < want) return Fail(failure, kOsErrReadFault, source);
    if (const int error = WriteAll(out.fd(), buffer.data(), want))
      return FailErrno(failure, error, target);
    done += want;
  }
  const size_t padding = static_cast<size_t>(LibBlockRound(length) - length);
  if (padding > 0) {
    std::memset(buffer.data(), 0, padding);
    if (const int error = WriteAll(out.fd(), buffer.data(), padding))
      return FailErrno(failure, error, target);
  }
  return true;
}

}  // namespace

// Reads up to `size` bytes at `offset` (or at the file position when
// `offset` is negative); the count read, or -1 with errno set.
ssize_t LibReadSome(int fd, uint8_t* data, size_t size, int64_t offset) {
  size_t total = 0;
  while (total < size) {
    const ssize_t done =
        offset < 0 ? ::read(fd, data + total, size - total)
                   : ::pread(fd, data + total, size - total, offset + static_cast<int64_t>(total));
    if (done < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (done == 0) break;
    total += static_cast<size_t>(done);
  }
  return static_cast<ssize_t>(total);
}

std::string LibCompanionName(std::string_view library_path, std::string_view extension) {
  const size_t slash = library_path.rfind('/');
  const size_t dot = library_path.rfind('.');
  std::string name(library_path);
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
    name.resize(dot);
  }
  name.append(extension);
  return name;
}

bool LibRewrite(int old_handle, const std::string& old_path, const std::string& new_path,
                LibDirectory& directory, unsigned permissions, const LibMemberWritten& written,
                LibFailure* failure) {
  if (::unlink(new_path.c_str()) != 0 && errno != ENOENT)
    return FailErrno(failure, errno, new_path);
  NewFile out(new_path);
  const int fd = ::open(new_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return FailErrno(failure, errno, new_path);
  out.set_fd(fd);
  if (::fchmod(fd, permissions & 07777) != 0) return FailErrno(failure, errno, new_path);

  std::vector<uint8_t> area = directory.EncodeArea(false);
  if (const int error = WriteAll(fd, area.data(), area.size()))
    return FailErrno(failure, error, new_path);
  uint64_t position = area.size();

  for (LibWorkEntry& work : directory.entries()) {
    if (position > std::numeric_limits<uint32_t>::max())
      return Fail(failure, kOsErrDiskFull, new_path);
    LibEntry& entry = work.entry;
    if (work.source == LibDataSource::kOldLibrary) {
      const int64_t from = entry.offset;
      auto read = [&](uint8_t* data, size_t size, uint64_t done) {
        return LibReadSome(old_handle, data, size, from + static_cast<int64_t>(done));
      };
      if (!CopyPadded(out, entry.length, read, old_path, new_path, failure)) return false;
    } else {
      const int in = ::open(work.source_path.c_str(), O_RDONLY | O_CLOEXEC);
      if (in < 0) return FailErrno(failure, errno, work.source_path);
      struct stat info {};
      const bool stated = ::fstat(in, &info) == 0;
      if (!stated || !S_ISREG(info.st_mode)) {
        const int error = stated ? EACCES : errno;
        ::close(in);
        return FailErrno(failure, error, work.source_path);
      }
      if (static_cast<uint64_t>(info.st_size) > std::numeric_limits<uint32_t>::max()) {
        ::close(in);
        return Fail(failure, kOsErrDiskFull, new_path);
      }
      // The file as it is now: a file that changed since it was found is
      // taken whole with its present length and time.
      entry.length = static_cast<uint32_t>(info.st_size);
      LibPackTime(info.st_mtime, &entry.date, &entry.time);
      auto read = [&](uint8_t* data, size_t size, uint64_t) {
        return LibReadSome(in, data, size, -1);
      };
      const bool copied = CopyPadded(out, entry.length, read, work.source_path, new_path, failure);
      ::close(in);
      if (!copied) return false;
    }
    entry.offset = static_cast<uint32_t>(position);
    position += LibBlockRound(entry.length);
    if (work.source == LibDataSource::kDiskFile) {
      work.source = LibDataSource::kOldLibrary;
      if (written) written(entry);
    }
  }
  if (position > std::numeric_limits<uint32_t>::max())
    return Fail(failure, kOsErrDiskFull, new_path);

  area = directory.EncodeArea(true);
  if (::lseek(fd, 0, SEEK_SET) != 0) return FailErrno(failure, errno, new_path);
  if (const int error = WriteAll(fd, area.data(), area.size()))
    return FailErrno(failure, error, new_path);
  if (::fsync(fd) != 0) return FailErrno(failure, errno, new_path);
  if (out.Close() != 0) return FailErrno(failure, errno, new_path);
  out.Keep();
  return true;
}

bool LibSwap(const std::string& library_path, const std::string& new_path,
             const std::string& old_path, LibFailure* failure, LibFailure* cleanup_failure) {
  if (::unlink(old_path.c_str()) != 0 && errno != ENOENT)
    return FailErrno(failure, errno, old_path);
  // Keep the old library under the ".PYL" name. A second name for the same
  // file lets the new one replace the library's name in one step; where the
  // file system has no links, the old library is moved instead.
  bool linked = ::link(library_path.c_str(), old_path.c_str()) == 0;
  if (!linked && ::rename(library_path.c_str(), old_path.c_str()) != 0) {
    return FailErrno(failure, errno, library_path);
  }
  if (::rename(new_path.c_str(), library_path.c_str()) != 0) {
    const int error = errno;
    if (linked) {
      ::unlink(old_path.c_str());
    } else {
      (void)::rename(old_path.c_str(), library_path.c_str());
    }
    ::unlink(new_path.c_str());
    return FailErrno(failure, error, new_path);
  }
  if (::unlink(old_path.c_str()) != 0) FailErrno(cleanup_failure, errno, old_path);
  return true;
}

bool LibCreateEmpty(const std::string& path, LibFailure* failure) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return FailErrno(failure, errno, path);
  const std::vector<uint8_t> area = LibDirectory().EncodeArea(true);
  int error = WriteAll(fd, area.data(), area.size());
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    ::unlink(path.c_str());
    return FailErrno(failure, error, path);
  }
  return true;
}

}  // namespace qved
