#pragma once
// Problems with the user's own files (a save that failed, a file that could
// not be read and is therefore not written over) are never silent. While the
// main loop runs and a screen area is active they are that area's message;
// before and after the full screen they go to standard error, one line each.
#include <string_view>

#include "platform/os_error_text.hh"

namespace qved {

// `file` was not written: `code` says why. The file on the disk is unchanged.
void ReportUserFileNotSaved(std::string_view file, OsCode code);

// `file` exists but could not be read (`code`), so it is not written over.
void ReportUserFileNotOverwritten(std::string_view file, OsCode code);

}  // namespace qved
