#pragma once
// The record of one file list and its entries. A list lives while it is on
// its logical screen; its entries are kept in list order (the order of the
// sort keys, or of the folder scan when there are none), so that walking
// the vector is walking the list.
#include <cstdint>
#include <string>
#include <vector>

namespace qved {

// Sort keys: 1 NAME, 2 EXT, 3 DATE, 4 SIZE; plus 4 for descending order.
inline constexpr uint8_t kSortName = 1;
inline constexpr uint8_t kSortExt = 2;
inline constexpr uint8_t kSortDate = 3;
inline constexpr uint8_t kSortSize = 4;
inline constexpr uint8_t kSortDescending = 4;
inline constexpr size_t kSortKeysMax = 4;

// File attributes.
inline constexpr uint16_t kAttrReadOnly = 0x01;
inline constexpr uint16_t kAttrHidden = 0x02;
inline constexpr uint16_t kAttrSystem = 0x04;
inline constexpr uint16_t kAttrDirectory = 0x10;
inline constexpr uint16_t kAttrArchive = 0x20;

struct FileListEntry {
  std::string name;         // the name on the disk, or the definition's
  std::string shown;        // the name as the screen shows it
  std::string description;  // definition lists
  std::string settings;     // the profile list: the columns after the name
  uint64_t size = 0;
  uint16_t date = 0;  // packed: (year - 1980) << 9 | month << 5 | day
  uint16_t time = 0;  // packed: hour << 11 | minute << 5 | second / 2
  uint16_t attributes = 0;
  uint32_t scan_order = 0;
  uint8_t path_number = 0;  // the profile list: search path 1 or 2
  bool directory = false;
  bool link = false;     // a symbolic link (shown with its target)
  bool deleted = false;  // the file was deleted; the entry stays
  bool fixed = false;    // DEFAULT of the printer and profile lists
  char pending = ' ';    // the line command typed on the entry
};

// Follow-up dialogs a list waits for.
enum class FileListFollowUp : uint8_t { kNone = 0, kDelete = 1, kRename = 2, kInformation = 3 };

struct FileListData {
  std::string pattern;    // the pattern the list was started on
  std::string directory;  // the folder of the pattern, ending in "/"
  std::string wildcard;   // the name part of the pattern
  std::vector<uint8_t> sort_keys;
  std::vector<FileListEntry> entries;
  uint32_t top = 1;  // 1-based index of the entry on the first row
  uint16_t name_width = 12;
  bool whole_names = false;
  uint16_t attributes_seen = 0;  // read-only, hidden and system seen
  uint64_t end_number = 0;       // shown on the **END** row: the bytes listed
  FileListFollowUp follow_up = FileListFollowUp::kNone;
  size_t work_entry = 0;  // the entry the follow-up acts on
  std::string work_name;  // its full name
  std::string command_text;

  uint32_t pending_count() const {
    uint32_t n = 0;
    for (const FileListEntry& e : entries) n += e.pending != ' ';
    return n;
  }
};

// The base name and the extension: the extension follows the last "." that
// is not the name's first character.
std::string_view BaseOf(std::string_view name);
std::string_view ExtensionOf(std::string_view name);
// Whether a name has the old 8.3 form: a dot, a base of 1 to 8 and an
// extension of at most 3 characters.
bool IsShortName(std::string_view name);

}  // namespace qved
