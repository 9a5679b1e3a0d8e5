#pragma once
// The editor's read-only access to a library: open it, find a member by name,
// then read the member's bytes from any position. One member is current at a
// time. Failures are kept as the platform layer's last system error:
// 6001 "Not a Qorvin PDS" (short header, other signature, short directory),
// 6002 "Invalid Qorvin version number", or the system's own code.
//
//   Library* lib = LibOpen("/opt/qved/QPANEL12.PDS");
//   if (lib == nullptr) { ... OsErrorText(OsLastError()) ... }
//   if (LibFindMember(lib, "qmsgtb12.txt") == 1) {
//     uint16_t got = LibReadMember(lib, buffer, sizeof buffer);
//   }
//   LibClose(lib);
//
// Readers that prefer positioned reads of their own (the record file service)
// take the member's range from the library after a successful find:
// `file_handle()`, `member_offset()` and `member_length()`.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "library/library_format.hh"
#include "platform/os_files.hh"

namespace qved {

// An open library: the file, its directory (the header followed by the n
// entries, as read), and the current member.
class Library {
 public:
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  ~Library();

  OsHandle file_handle() const { return handle_; }
  uint16_t member_count() const { return count_; }
  // Size of the directory in bytes (32 × n).
  uint32_t directory_size() const { return static_cast<uint32_t>(count_) * kLibEntrySize; }
  // Entry `index` (0 to n - 1) in directory order.
  LibEntry entry(uint16_t index) const;

  // The current member (valid after a successful `LibFindMember`).
  bool has_member() const { return has_member_; }
  const LibEntry& member() const { return member_; }
  uint32_t member_offset() const { return member_.offset; }
  uint32_t member_length() const { return member_.length; }
  // Position of the next byte `LibReadMember` reads, from the member's start.
  uint32_t member_position() const { return position_; }
  uint32_t member_remaining() const { return member_.length - position_; }

 private:
  Library() = default;
  friend Library* LibOpen(OsName name);
  friend int LibFindMember(Library* library, std::string_view name, LibEntry* entry_out);
  friend int LibSeekMember(Library* library, uint32_t position);
  friend uint16_t LibReadMember(Library* library, void* buffer, uint16_t count);
  friend void LibClose(Library* library);

  OsHandle handle_ = kOsNoHandle;
  uint16_t count_ = 0;
  std::vector<uint8_t> directory_;  // header then the entries, as in the file
  LibEntry member_;
  bool has_member_ = false;
  uint32_t position_ = 0;
};

// Opens `name` for reading (others may not write it while it is open) and
// reads its header and directory. Null on failure, with the last error set.
[[nodiscard]] Library* LibOpen(OsName name);

// Finds a member by name: the name is upper-cased (at most 12 characters)
// and looked up by binary search. Found: it becomes the current member,
// positioned at its first byte, `entry_out` (when given) receives its entry,
// and the answer is 1. Not found: 0, and the current member is unchanged.
[[nodiscard]] int LibFindMember(Library* library, std::string_view name,
                                LibEntry* entry_out = nullptr);

// Moves to byte `position` of the current member; a position beyond its end
// is taken as its length. 1, or 0 when there is no current member.
int LibSeekMember(Library* library, uint32_t position);

// Reads at most `count` bytes (at most 0xFFFE in one call) of the current
// member from its position, never beyond its end, and advances. The number read, or 0xFFFF on a
// read error (last error set). 0 at the end of the member or without a current member.
[[nodiscard]] uint16_t LibReadMember(Library* library, void* buffer, uint16_t count);

// Closes the file and frees the library. Null is allowed.
void LibClose(Library* library);

// Owns an open library and closes it on every path.
struct LibraryCloser {
  void operator()(Library* library) const { LibClose(library); }
};
using LibraryPtr = std::unique_ptr<Library, LibraryCloser>;

}  // namespace qved
