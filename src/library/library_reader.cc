/*
 * Implements read-only access to a library. LibOpen checks the header and loads the raw directory,
 * LibFindMember binary-searches those raw bytes and makes the match the current member,
 * LibSeekMember and LibReadMember work within that member's range of the file, and LibClose
 * deletes the Library, whose destructor closes the handle. The free functions are friends sharing
 * the handle, count, directory bytes, current member and position. Seek and read do nothing until
 * a find has succeeded, and failures are reported through the platform last error.
 */
#include "library/library_reader.hh"

#include <cstring>
#include <new>

#include "foundation/char_tables.hh"

namespace qved {

Library::~Library() {
  if (handle_ != kOsNoHandle) {
    (void)OsClose(handle_);
  }
}

LibEntry Library::entry(uint16_t index) const {
  // directory_ keeps the header at its front, so entry i sits at 32 + 32 × i. No bounds check is
  // made; index must be below member_count().
  return LibDecodeEntry(directory_.data() + kLibHeaderSize +
                        static_cast<size_t>(index) * kLibEntrySize);
}

Library* LibOpen(OsName name) {
  OsFile file(OsOpenRead(name));
  // OsFile closes the file on every early return; only release() below hands the handle to the
  // Library.
  if (!file) return nullptr;

  uint8_t header[kLibHeaderSize];
  size_t got = 0;
  if (OsReadBlock(file.get(), header, sizeof header, &got) != kOsOk) return nullptr;
  uint16_t count = 0;
  // A read shorter than 32 bytes reaches here and comes back as kNotLibrary.
  switch (LibCheckHeader(header, got, &count)) {
    case LibHeaderStatus::kNotLibrary:
      OsSetLastError(kErrNotLibrary);
      return nullptr;
    case LibHeaderStatus::kBadVersion:
      OsSetLastError(kErrBadLibraryVersion);
      return nullptr;
    case LibHeaderStatus::kOk:
      break;
  }

  // nothrow new turns allocation failure into a last error instead of an exception. The
  // constructor is private and reachable only because LibOpen is a friend.
  Library* library = new (std::nothrow) Library();
  if (library == nullptr) {
    OsSetLastError(kOsErrInsufficientMemory);
    return nullptr;
  }
  // From here on, each early return goes through LibClose. handle_ is still kOsNoHandle at this
  // point, so the file is closed by `file`, not by the Library.
  LibraryPtr owner(library);
  // For example, 3 members need 96 bytes, and 128 in all with the header.
  const size_t directory_bytes = static_cast<size_t>(count) * kLibEntrySize;
  try {
    library->directory_.resize(kLibHeaderSize + directory_bytes);
  } catch (const std::bad_alloc&) {
    OsSetLastError(kOsErrInsufficientMemory);
    return nullptr;
  }
  std::memcpy(library->directory_.data(), header, kLibHeaderSize);
  if (directory_bytes > 0) {
    if (OsReadBlock(file.get(), library->directory_.data() + kLibHeaderSize, directory_bytes,
                    &got) != kOsOk) {
      return nullptr;
    }
    // A directory shorter than the header's count makes the file not a library.
    if (got < directory_bytes) {
      OsSetLastError(kErrNotLibrary);
      return nullptr;
    }
  }
  // count_ is set only after the whole directory is loaded, so searches never index beyond the
  // loaded bytes.
  library->count_ = count;
  library->handle_ = file.release();
  return owner.release();
}

int LibFindMember(Library* library, std::string_view name, LibEntry* entry_out) {
  if (library == nullptr) return 0;
  LibNameField wanted{};
  // Characters are upper-cased with CharToUpper, so only members stored under upper-case names can
  // match. The field is NUL-padded and compared over 13 bytes, as in LibCompareNames.
  const size_t n = name.size() < kLibMaxNameLength ? name.size() : kLibMaxNameLength;
  for (size_t i = 0; i < n; ++i) {
    wanted[i] = static_cast<uint8_t>(CharToUpper(name[i]));
  }
  int low = 0;
  // Signed indices let high start at -1 for an empty directory, in which case the loop is skipped.
  int high = static_cast<int>(library->count_) - 1;
  const uint8_t* entries = library->directory_.data() + kLibHeaderSize;
  while (low <= high) {
    const int middle = low + (high - low) / 2;
    // The name field is the first 13 bytes of each raw entry, so no decoding is needed to compare.
    const int order = std::memcmp(
        wanted.data(), entries + static_cast<size_t>(middle) * kLibEntrySize, kLibNameFieldSize);
    if (order == 0) {
      library->member_ = library->entry(static_cast<uint16_t>(middle));
      library->has_member_ = true;
      library->position_ = 0;
      if (entry_out != nullptr) *entry_out = library->member_;
      return 1;
    }
    if (order < 0) {
      high = middle - 1;
    } else {
      low = middle + 1;
    }
  }
  return 0;
}

int LibSeekMember(Library* library, uint32_t position) {
  if (library == nullptr || !library->has_member_) return 0;
  // For example, with length 1000 a request for 5000 becomes 1000, and the next read returns 0.
  library->position_ = position < library->member_.length ? position : library->member_.length;
  return 1;
}

uint16_t LibReadMember(Library* library, void* buffer, uint16_t count) {
  if (library == nullptr || !library->has_member_) return 0;
  // position_ never exceeds length, since seeking clamps and reads are capped at remaining, so
  // this subtraction cannot wrap.
  const uint32_t remaining = library->member_.length - library->position_;
  // 0xFFFF is the error answer, so one call never reads more than 0xFFFE.
  const uint32_t limit = count < kOsReadError ? count : kOsReadError - 1;
  const uint32_t wanted = limit < remaining ? limit : remaining;
  if (wanted == 0) return 0;
  // The sum is computed in 64 bits so that a position past 4 GB is refused rather than wrapping
  // around in the 32-bit seek.
  const uint64_t where = static_cast<uint64_t>(library->member_.offset) + library->position_;
  if (where > 0xFFFFFFFFu) {
    OsSetLastError(kOsErrInvalidParameter);
    return kOsReadError;
  }
  // The read seeks before every call, so it does not depend on where the handle was last left.
  if (OsSeek(library->handle_, static_cast<uint32_t>(where)) != kOsOk) return kOsReadError;
  size_t got = 0;
  if (OsReadBlock(library->handle_, buffer, wanted, &got) != kOsOk) return kOsReadError;
  // Advances only by the bytes actually read, so a short read leaves the rest to be read later.
  library->position_ += static_cast<uint32_t>(got);
  return static_cast<uint16_t>(got);
}

void LibClose(Library* library) {
  // Deleting null does nothing; the destructor closes the handle.
  delete library;
}

}  // namespace qved
