#pragma once
// Reading the dialog manager's text data files (the message table, the key
// definitions) line by line, through the data-file lookup that the start-up
// installs for the variable files (`VarSetFileAccess`, variable_file.hh).
#include <cstdint>
#include <functional>
#include <string_view>

namespace qved {

// Reads data file `name` as text lines of at most `record_length`
// characters (longer lines are cut), tabs expanded at multiples of
// `tab_width` when it is nonzero, and hands each line to `line`; `line`
// returns false to stop early. `library_first` false looks at plain files
// only. Returns false when the file was not found or could not be opened; a
// read error ends the lines quietly.
bool ReadDialogDataFile(std::string_view name, bool library_first, uint16_t record_length,
                        uint16_t tab_width, const std::function<bool(std::string_view)>& line);

}  // namespace qved
