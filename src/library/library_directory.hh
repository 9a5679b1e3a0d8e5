#pragma once
// A library directory held in storage while a writer edits it. Entries stay
// sorted by name field: a new name goes before the first entry that compares
// greater, an existing name is replaced in its slot, a removal closes the
// gap, a rename is a removal and a re-insertion.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "library/library_format.hh"

namespace qved {

// Where a member's bytes come from when the library is written again.
enum class LibDataSource : uint8_t {
  kOldLibrary,  // the entry's offset in the library being replaced
  kDiskFile,    // the whole disk file `source_path`
};

struct LibWorkEntry {
  LibEntry entry;
  LibDataSource source = LibDataSource::kOldLibrary;
  std::string source_path;  // for kDiskFile
  bool marked = false;      // scratch mark for multi-step operations
};

class LibDirectory {
 public:
  static constexpr size_t kNotFound = static_cast<size_t>(-1);

  // Decodes the entries of a directory area (header slot first).
  static LibDirectory FromArea(const uint8_t* area, uint16_t count);

  size_t size() const { return entries_.size(); }
  bool full() const { return entries_.size() >= kLibMaxMembers; }
  LibWorkEntry& operator[](size_t index) { return entries_[index]; }
  const LibWorkEntry& operator[](size_t index) const { return entries_[index]; }
  std::vector<LibWorkEntry>& entries() { return entries_; }
  const std::vector<LibWorkEntry>& entries() const { return entries_; }

  // Binary search for an exact name field; the index or kNotFound.
  size_t Find(const LibNameField& name) const;

  enum class PutResult { kInserted, kReplaced, kFull };
  // Replaces the entry of the same name in its slot, or inserts a new one at
  // its sorted position; refused when the directory already holds 1023.
  PutResult Put(LibWorkEntry entry, size_t* index = nullptr);

  // Inserts at the sorted position (no check for an existing name or for
  // room); the index where it went.
  size_t Insert(LibWorkEntry entry);
  void Remove(size_t index);

  // The directory area: header (complete or marked incomplete), the entries,
  // zero up to 512 × (n div 16 + 1) bytes.
  std::vector<uint8_t> EncodeArea(bool complete) const;

 private:
  std::vector<LibWorkEntry> entries_;
};

}  // namespace qved
