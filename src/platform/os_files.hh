#pragma once
// File operations over POSIX file descriptors. A handle is the descriptor
// itself (never 0: descriptor 0 is standard input); 0 means failure. Every
// failing operation stores its code as the last system error (`OsLastError`).
//
// Sharing modes are advisory whole-file locks (flock): deny-write takes a
// shared lock and exclusive (or deny-read) an exclusive one, both without
// waiting; a lock that cannot be had fails with 32 "Sharing violation".
// Handles are closed on exec, so programs the editor runs do not inherit them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/os_error_text.hh"
#include "platform/os_name.hh"

namespace qved {

using OsHandle = uint16_t;
inline constexpr OsHandle kOsNoHandle = 0;

// Open modes: access in the low bits, sharing in bits 4 to 6.
inline constexpr uint16_t kOsAccessRead = 0x00;
inline constexpr uint16_t kOsAccessWrite = 0x01;
inline constexpr uint16_t kOsAccessReadWrite = 0x02;
inline constexpr uint16_t kOsDenyReadWrite = 0x10;  // exclusive
inline constexpr uint16_t kOsDenyWrite = 0x20;
inline constexpr uint16_t kOsDenyRead = 0x30;
inline constexpr uint16_t kOsDenyNone = 0x40;

inline constexpr uint16_t kOsModeRead = kOsAccessRead | kOsDenyWrite;             // 0x20
inline constexpr uint16_t kOsModeUpdate = kOsAccessReadWrite | kOsDenyReadWrite;  // 0x12
inline constexpr uint16_t kOsModeCreate = kOsAccessWrite | kOsDenyReadWrite;      // 0x11

// `OsRead`'s answer on failure.
inline constexpr uint16_t kOsReadError = 0xFFFF;
// `OsFileSize`'s answer on failure (or for a file of 4 GiB or more).
inline constexpr uint32_t kOsSizeError = 0xFFFFFFFF;

// File attributes (`OsQueryFileMode`, `OsSetFileMode`, the find operations).
inline constexpr uint16_t kOsAttrReadOnly = 0x01;
inline constexpr uint16_t kOsAttrHidden = 0x02;
inline constexpr uint16_t kOsAttrSystem = 0x04;
inline constexpr uint16_t kOsAttrDirectory = 0x10;
inline constexpr uint16_t kOsAttrArchive = 0x20;

// Opens an existing file in `mode`; the handle, or 0.
[[nodiscard]] OsHandle OsOpen(OsName name, uint16_t mode);
// Read access, others may not write (mode 0x20).
[[nodiscard]] OsHandle OsOpenRead(OsName name);
// Read and write access, exclusive (mode 0x12).
[[nodiscard]] OsHandle OsOpenUpdate(OsName name);
// Creates the file, or empties an existing one once it is held exclusively;
// write access, exclusive (mode 0x11). New files get mode 0666 less umask.
[[nodiscard]] OsHandle OsCreate(OsName name);
[[nodiscard]] OsCode OsClose(OsHandle handle);

// Reads up to `count` bytes (fewer only at the end of the file); the number
// read, or 0xFFFF on error (so a caller that must tell the two apart asks
// for at most 0xFFFE bytes, or uses `OsReadBlock`).
[[nodiscard]] uint16_t OsRead(OsHandle handle, void* buffer, uint16_t count);
// Writes all `count` bytes: 0, or the error code; a write cut short (a full
// disk) is 112 "Disk full".
[[nodiscard]] OsCode OsWrite(OsHandle handle, const void* buffer, uint16_t count);
// The same for blocks of any size, for the record and library file services.
// `OsReadBlock` stores the number of bytes read in `*got`.
[[nodiscard]] OsCode OsReadBlock(OsHandle handle, void* buffer, size_t count, size_t* got);
[[nodiscard]] OsCode OsWriteBlock(OsHandle handle, const void* buffer, size_t count);

// Moves the file position to `position` bytes from the start.
[[nodiscard]] OsCode OsSeek(OsHandle handle, uint32_t position);
// The current file position, or 0xFFFFFFFF on error.
[[nodiscard]] uint32_t OsTell(OsHandle handle);
// The size of the file; the file position is left where it was. 0xFFFFFFFF
// on error.
[[nodiscard]] uint32_t OsFileSize(OsHandle handle);
// Cuts or extends the file to `size` bytes.
[[nodiscard]] OsCode OsSetSize(OsHandle handle, uint32_t size);
// Forces the file's data to the disk.
[[nodiscard]] OsCode OsFlush(OsHandle handle);

[[nodiscard]] OsCode OsDelete(OsName name);
// Renames or moves a file. An existing file of the new name is never
// replaced: that is 80 "File exists". (Use `OsReplacement` to replace.)
[[nodiscard]] OsCode OsRename(OsName old_name, OsName new_name);

// The attributes of a file or directory (see `kOsAttr...`).
[[nodiscard]] OsCode OsQueryFileMode(OsName name, uint16_t* attribute);
// Sets the read-only attribute (removes or restores write permission);
// the other attributes follow from the file itself and are ignored.
[[nodiscard]] OsCode OsSetFileMode(OsName name, uint16_t attribute);

// Whether a file or directory of this name exists (no error is stored).
bool OsExists(OsName name);

// Owns a handle and closes it on every path.
class OsFile {
 public:
  OsFile() = default;
  explicit OsFile(OsHandle handle) : handle_(handle) {}
  OsFile(const OsFile&) = delete;
  OsFile& operator=(const OsFile&) = delete;
  OsFile(OsFile&& other) noexcept : handle_(other.release()) {}
  OsFile& operator=(OsFile&& other) noexcept;
  ~OsFile();

  OsHandle get() const { return handle_; }
  bool is_open() const { return handle_ != kOsNoHandle; }
  explicit operator bool() const { return is_open(); }
  OsHandle release() {
    OsHandle handle = handle_;
    handle_ = kOsNoHandle;
    return handle;
  }
  // Closes the handle now and reports the result.
  [[nodiscard]] OsCode Close();

 private:
  OsHandle handle_ = kOsNoHandle;
};

// Writes a new version of a file beside the old one and puts it in place in
// one step, so that the file is either the old version or the whole new one,
// never a part. The existing file is held exclusively while the new one is
// written (another holder makes `Begin` fail with 32); its permissions are
// kept; a symbolic link is followed and its target replaced.
//
//   OsReplacement out;
//   if (OsCode rc = out.Begin(name)) return rc;
//   ... OsWrite(out.handle(), ...) ...
//   return out.Commit();
//
// Dropping the object without a successful `Commit` removes the new file and
// leaves the old one as it was. The new file is ".NAME.qvedsave-XXXXXX" and
// stays locked until it has its name; `Begin` first removes the unlocked
// files of that pattern, which saves killed before their rename left behind.
//
// This is the one way the system replaces a file of the user's: the variable
// files, and through the record file writer every file saved.
class OsReplacement {
 public:
  OsReplacement() = default;
  OsReplacement(const OsReplacement&) = delete;
  OsReplacement& operator=(const OsReplacement&) = delete;
  ~OsReplacement();

  [[nodiscard]] OsCode Begin(OsName name);
  // The new file's handle, open for writing.
  OsHandle handle() const { return temp_; }
  // Flushes the new file to the disk and renames it over the old one.
  [[nodiscard]] OsCode Commit();
  // Flushes the new file and puts it in place only when no file of the
  // name exists by then (80 "File exists" otherwise, and the new file is
  // removed): a create that never writes over a file, even one made by
  // someone else while the new one was being written.
  [[nodiscard]] OsCode CommitNew();
  // Removes the new file; the old one stays.
  void Abandon();

 private:
  OsHandle temp_ = kOsNoHandle;
  OsHandle target_lock_ = kOsNoHandle;
  std::string temp_name_;
  std::string target_name_;
};

// Replaces (or creates) the file `name` with `size` bytes from `data`
// through `OsReplacement`.
[[nodiscard]] OsCode OsReplaceFile(OsName name, const void* data, size_t size);

}  // namespace qved
