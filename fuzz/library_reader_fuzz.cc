// Library files from outside: the editor's reader and the tools' checking
// open must refuse or read any byte sequence without running past their
// buffers, whatever the header and directory claim.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "library/library_reader.hh"
#include "tools/library_utility_library.hh"

namespace {

// The input as a file: an anonymous memory file reached by its /proc name.
class MemoryFile {
 public:
  MemoryFile(const uint8_t* data, size_t size) : fd_(::memfd_create("library", 0)) {
    if (fd_ >= 0 && size > 0 && ::write(fd_, data, size) != static_cast<ssize_t>(size)) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~MemoryFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

 private:
  int fd_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryFile file(data, size);
  if (!file.ok()) return 0;

  if (qved::Library* library = qved::LibOpen(file.path())) {
    uint8_t buffer[4096];
    for (uint16_t i = 0; i < library->member_count() && i < 64; ++i) {
      const qved::LibEntry entry = library->entry(i);
      if (qved::LibFindMember(library, entry.name_view()) != 1) continue;
      (void)qved::LibSeekMember(library, entry.length / 2);
      (void)qved::LibSeekMember(library, 0);
      for (int reads = 0; reads < 16; ++reads) {
        const uint16_t got = qved::LibReadMember(library, buffer, sizeof buffer);
        if (got == 0 || got == qved::kOsReadError) break;
      }
    }
    qved::LibClose(library);
  }

  // The tools' open: header checks, area bounds, directory decoding.
  static const int null_fd = ::open("/dev/null", O_WRONLY);
  qved::ToolOutput out(null_fd);
  qved::ToolErrorReporter errors(out);
  qved::ToolLibrary library;
  if (qved::OpenToolLibrary(file.path(), qved::ToolOpenMode::kRead, "QPDS", out, errors,
                            &library)) {
    for (const qved::LibWorkEntry& work : library.directory.entries()) {
      (void)library.directory.Find(work.entry.name);
      qved::PutListLine(out, work.entry);
    }
  }
  return 0;
}
