#pragma once
// Writes a small library file for tests: members in name order, each
// starting on a 512-byte boundary.
#include <map>
#include <string>
#include <vector>

#include "library/library_format.hh"
#include "support/temp_folder.hh"

namespace qved::testing {

inline std::string LibraryBytes(const std::map<std::string, std::string>& members) {
  const uint16_t count = static_cast<uint16_t>(members.size());
  std::string bytes(LibDirectoryAreaSize(count), '\0');
  LibEncodeHeader(count, true, reinterpret_cast<uint8_t*>(bytes.data()));
  size_t slot = 1;
  for (const auto& [name, data] : members) {
    LibEntry entry;
    entry.name = LibNameFieldOf(name);
    entry.offset = static_cast<uint32_t>(bytes.size());
    entry.length = static_cast<uint32_t>(data.size());
    LibEncodeEntry(entry, reinterpret_cast<uint8_t*>(bytes.data()) + slot * kLibEntrySize);
    ++slot;
    bytes += data;
    bytes.resize(LibBlockRound(bytes.size()), '\0');
  }
  return bytes;
}

}  // namespace qved::testing
