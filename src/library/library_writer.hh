#pragma once
// Writing libraries. A library is never changed in place: the writer keeps
// the edited directory in storage, writes a complete new library beside the
// old one (the ".PYQ" file, marked incomplete until its last byte is
// written), and then swaps it in through the ".PYL" name. A failure at any
// point before the swap removes the new file and leaves the old library as it
// was.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "library/library_directory.hh"
#include "platform/os_error_text.hh"

namespace qved {

// What failed: the system error code and the file it concerned.
struct LibFailure {
  OsCode code = kOsOk;
  std::string file;
};

// Reads up to `size` bytes at `offset` (or at the file position when
// `offset` is negative), retrying interrupted reads; the count read, which is
// short only at the end of the file, or -1 with errno set.
ssize_t LibReadSome(int fd, uint8_t* data, size_t size, int64_t offset);

// The library's name with its extension replaced by `extension` (".PYQ",
// ".PYL"); a name without an extension gets it appended.
std::string LibCompanionName(std::string_view library_path, std::string_view extension);

// Called after each member taken from a disk file has been written, with its
// final entry (length, date and time as read from the file).
using LibMemberWritten = std::function<void(const LibEntry&)>;

// Writes the complete new library `new_path` from `directory`: members of
// the old library are copied from `old_handle` (a descriptor of `old_path`
// open for reading; -1 when there is none), members from disk files are read
// whole. Each entry's offset,
// and for disk files its length, date and time, are updated. An existing
// file of that name is removed first; the new file gets `permissions`.
// On failure the new file is removed and `failure` says why.
[[nodiscard]] bool LibRewrite(int old_handle, const std::string& old_path,
                              const std::string& new_path, LibDirectory& directory,
                              unsigned permissions, const LibMemberWritten& written,
                              LibFailure* failure);

// Puts the new library in place: removes a leftover `old_path`, keeps the
// library under `old_path`, moves `new_path` to the library's name, removes
// `old_path`. The library's name never points at a partial file: the new one
// replaces it in one step. When the swap fails before the replacement, the
// library stays as it was. `cleanup_failure` receives an error that occurred
// only while removing `old_path` after a successful replacement (the swap
// still succeeded).
[[nodiscard]] bool LibSwap(const std::string& library_path, const std::string& new_path,
                           const std::string& old_path, LibFailure* failure,
                           LibFailure* cleanup_failure);

// Creates an empty library (a 512-byte directory area) under `path`; an
// existing file is never replaced (80 "File exists").
[[nodiscard]] bool LibCreateEmpty(const std::string& path, LibFailure* failure);

}  // namespace qved
