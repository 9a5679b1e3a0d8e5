#pragma once
// Helpers shared by the platform's file, find and program services; not for
// use outside the platform layer.
#include <sys/stat.h>

#include <cstdint>
#include <string_view>

#include "platform/os_files.hh"

namespace qved::os_internal {

// Turns a fresh descriptor into a handle: moves descriptor 0 (possible when
// standard input was closed) out of the way, since handle 0 means failure,
// and refuses descriptors beyond 16 bits. On failure the descriptor is
// closed, the last error is set and 0 is returned.
OsHandle AdoptDescriptor(int fd);

// Fails for a name the system did not find (ENOENT): 2 "File not found"
// when its directory exists, else 3 "Path not found". Other errors map as
// usual. Returns the code it stored as the last error.
OsCode FailNotFound(const char* path, int error_number);

// The last component of a path ("" for "/"); trailing slashes are ignored.
std::string_view BaseName(std::string_view path);

// The attribute word of a file: directory, read-only when this user may not
// write it, hidden for names beginning with "." (but not "." and ".."),
// archive for regular files; never system.
uint16_t AttributesOf(const char* path, std::string_view base_name, const struct stat& info);

}  // namespace qved::os_internal
