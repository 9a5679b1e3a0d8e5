#pragma once
// The panel library QPANEL12.PDS as found along each search path. Both stay
// open for the whole run; either may be missing. Every data file is sought
// in them before the plain files.
#include <string>

#include "library/library_reader.hh"
#include "platform/os_error_text.hh"
#include "session/search_paths.hh"

namespace qved {

inline constexpr const char* kPanelLibraryName = "QPANEL12.PDS";

struct PanelLibraries {
  Library* first = nullptr;   // along path #1
  Library* second = nullptr;  // along path #2 (never opened when the paths are equal)
  std::string first_path;     // the search path each was opened under
  std::string second_path;
};

// Opens the library under path #1 and, unless the paths are equal, under
// path #2. Fails when neither opens: `failed_name` then holds the last name
// tried and `failure` the error code of that attempt.
[[nodiscard]] bool OpenPanelLibraries(const SearchPaths& paths, PanelLibraries& libraries,
                                      std::string& failed_name, OsCode& failure);

// Closes whichever library is open.
void ClosePanelLibraries(PanelLibraries& libraries);

}  // namespace qved
