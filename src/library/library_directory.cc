/*
 * Keeps a writer's copy of a library directory as a vector of work entries sorted by name field.
 * FromArea decodes an area read from a file, Find binary-searches it, Put either replaces in place
 * or inserts at the sorted position, and EncodeArea writes the header and entries back into a
 * zero-filled area. Find answers correctly only while the vector stays sorted, so changes made
 * through entries() or operator[] must keep that order.
 */
#include "library/library_directory.hh"

#include <algorithm>
#include <utility>

namespace qved {

LibDirectory LibDirectory::FromArea(const uint8_t* area, uint16_t count) {
  LibDirectory directory;
  directory.entries_.reserve(count);
  for (uint16_t i = 0; i < count; ++i) {
    LibWorkEntry work;
    // The area starts with the 32-byte header slot, so entry i begins at 32 + 32 × i; for example,
    // entry 2 begins at byte 96.
    work.entry = LibDecodeEntry(area + kLibHeaderSize + static_cast<size_t>(i) * kLibEntrySize);
    directory.entries_.push_back(std::move(work));
  }
  return directory;
}

size_t LibDirectory::Find(const LibNameField& name) const {
  size_t low = 0;
  size_t high = entries_.size();
  while (low < high) {
    // Taking the midpoint this way cannot overflow, as low + high could; the search range is the
    // half-open [low, high).
    const size_t middle = low + (high - low) / 2;
    const int order = LibCompareNames(name, entries_[middle].entry.name);
    if (order == 0) return middle;
    if (order < 0) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return kNotFound;
}

LibDirectory::PutResult LibDirectory::Put(LibWorkEntry entry, size_t* index) {
  const size_t found = Find(entry.entry.name);
  if (found != kNotFound) {
    entries_[found] = std::move(entry);
    if (index != nullptr) *index = found;
    return PutResult::kReplaced;
  }
  // Room is checked only for a new name, so a full directory of 1023 can still have an entry
  // replaced.
  if (full()) return PutResult::kFull;
  const size_t at = Insert(std::move(entry));
  if (index != nullptr) *index = at;
  return PutResult::kInserted;
}

size_t LibDirectory::Insert(LibWorkEntry entry) {
  // upper_bound places the new entry after every entry whose name compares equal or lower, so if
  // the name is already present it lands after the existing ones.
  const auto position = std::upper_bound(entries_.begin(), entries_.end(), entry.entry.name,
                                         [](const LibNameField& name, const LibWorkEntry& e) {
                                           return LibCompareNames(name, e.entry.name) < 0;
                                         });
  // The index is taken before insert, because insert invalidates `position`.
  const size_t at = static_cast<size_t>(position - entries_.begin());
  entries_.insert(position, std::move(entry));
  return at;
}

void LibDirectory::Remove(size_t index) {
  // No bounds check is made; index must be below size().
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
}

std::vector<uint8_t> LibDirectory::EncodeArea(bool complete) const {
  const uint16_t count = static_cast<uint16_t>(entries_.size());
  // For 20 entries the area is 512 × (20 / 16 + 1) = 1024 bytes, of which 32 + 20 × 32 = 672 are
  // used and the rest stay zero.
  std::vector<uint8_t> area(LibDirectoryAreaSize(count), 0);
  LibEncodeHeader(count, complete, area.data());
  for (size_t i = 0; i < entries_.size(); ++i) {
    LibEncodeEntry(entries_[i].entry, area.data() + kLibHeaderSize + i * kLibEntrySize);
  }
  return area;
}

}  // namespace qved
