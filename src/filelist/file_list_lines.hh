#pragma once
// The texts of a file list's rows: the heading of each kind, an entry's
// line (name, size or "<DIR>", date and time in the user's forms,
// attributes), the "**END**" row, and the information text of the I line
// command.
#include <cstdint>
#include <string>

#include "dialog/sysvar_datetime.hh"
#include "filelist/file_list_data.hh"
#include "filelist/file_list_kind.hh"

namespace qved {

struct FileListLayout {
  uint16_t name_column = 12;  // width of the name column
  bool attributes = false;    // the ATTR column is shown
  bool whole_names = false;   // names whole, not as base and extension
};

// The name column is the screen's width less 32 (less a further 6 with the
// ATTR column), never wider than the longest name.
FileListLayout LayoutFor(const FileListData& data, uint16_t cols);

std::string HeadingLine(const FileListKindInfo& kind, const FileListLayout& layout);
std::string EntryLine(const FileListKindInfo& kind, const FileListEntry& entry,
                      const FileListLayout& layout, const DateTimeForm& form);
std::string EndLine(const FileListKindInfo& kind, const FileListData& data,
                    const FileListLayout& layout);

// A packed date in the user's date form (8 blanks for 0); a packed time as
// hours and minutes in the user's time form (6 blanks for 0).
std::string PackedDateText(uint16_t date, const DateTimeForm& form);
std::string PackedTimeText(uint16_t time, const DateTimeForm& form);

// The value of ZUFInnnn: the size and the space taken in 10 characters
// each, the creation, last-access and last-write date and time, then Y or N
// for directory, read-only, archive, hidden and system.
struct FileInformation {
  uint64_t size = 0;
  uint64_t allocated = 0;
  uint16_t creation_date = 0, creation_time = 0;
  uint16_t access_date = 0, access_time = 0;
  uint16_t write_date = 0, write_time = 0;
  uint16_t attributes = 0;
};
std::string InformationText(const FileInformation& info, const DateTimeForm& form);

}  // namespace qved
