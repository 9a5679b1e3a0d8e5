#pragma once
// Building a file list from a folder: the pattern the user gave made into
// a folder and a wildcard name, the folder scanned with the search
// attributes, one entry per match with its size, last-write date and time
// and attributes, and the list's name width, name form and attributes seen
// gathered on the way.
//
// Linux names are bytes: a name keeps its case, and what the screen shows
// of it is made safe (`ScreenName`): UTF-8 characters that code page 437
// has become that byte, control characters and bytes that are no UTF-8
// become "?", as `ls` shows them. A symbolic link shows as `ls -l` shows
// it, "name -> target"; its size, date and kind are those of what it points
// to, so a link to a folder opens as a folder.
#include <cstdint>
#include <string>
#include <string_view>

#include "filelist/file_list_data.hh"
#include "platform/os_error_text.hh"

namespace qved {

// What the screen shows for a name (code page 437 bytes).
std::string ScreenName(std::string_view name);

// Makes `given` (a folder, a file, or a folder and a wildcard name; "~"
// for the home folder; relative to the current folder) into the list's
// absolute folder (ending in "/") and wildcard name. A folder lists all its
// files. False when the name is empty or longer than a path may be.
bool ResolveListPattern(std::string_view given, FileListData& data);

// Scans `data.directory` for `data.wildcard` with the search attributes
// (hidden and system entries only when they include them, or when the
// wildcard itself begins with "."). 0 with the entries in scan order; 18
// when nothing matched; 3, 5 or another code when the folder cannot be
// read.
[[nodiscard]] OsCode ScanFolder(FileListData& data, uint16_t search_attributes);

// Recomputes the name width, the name form and the attributes seen from
// the entries.
void MeasureEntries(FileListData& data);

}  // namespace qved
