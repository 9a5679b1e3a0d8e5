#pragma once
// The order of a file list and LOCATE.
//
// A list is ordered by up to four keys, each NAME, EXT, DATE or SIZE,
// ascending or descending; entries that are equal by every key keep the
// order of the folder scan (byte order of the names). Names compare without
// regard to case first, then byte by byte, so "apple", "Banana", "cherry"
// list as a reader expects. DATE compares the last-write date and time.
//
// LOCATE positions at the first entry whose first key is not below the
// operand in the list's order: a name (the start of one) for NAME and EXT,
// a date of three numbers in the user's date order and separator for DATE,
// a number of bytes for SIZE.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/sysvar_datetime.hh"
#include "filelist/file_list_data.hh"

namespace qved {

// SORT's operands: one to four of NAME, EXT, DATE, SIZE (each once, "-"
// before one for descending), NONE alone for no keys. Nothing for anything
// else. An empty operand list is the caller's (the default keys).
std::optional<std::vector<uint8_t>> ParseSortOperands(std::string_view operands);
// The default keys of the global setting: letters N, E, D, S, ascending.
std::vector<uint8_t> DefaultSortKeys(std::string_view letters);

// Orders `entries` by `keys` (scan order without keys).
void SortEntries(std::vector<FileListEntry>& entries, const std::vector<uint8_t>& keys);

// A date operand "a/b/c" in the form's order; two-digit years 80 to 99 are
// 1980 to 1999, 00 to 79 2000 to 2079 (four digits are taken as they are).
// Nothing for a date that is not valid.
std::optional<uint16_t> ParseLocateDate(std::string_view text, const DateTimeForm& form);

// The index of the entry LOCATE positions at; nothing when no entry
// matches, or `*bad_operand` when the operand does not fit the first key.
std::optional<size_t> LocateEntry(const std::vector<FileListEntry>& entries,
                                  const std::vector<uint8_t>& keys, std::string_view operand,
                                  const DateTimeForm& form, bool* bad_operand);

}  // namespace qved
