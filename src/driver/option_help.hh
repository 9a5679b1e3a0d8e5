#pragma once
// /? and a bare ?: the option help file QCLOPT12.TXT.
namespace qved {

// Looks up QCLOPT12.TXT (library first); when found writes an empty line to
// the screen, then the file's display name and each of its lines to standard
// output. Prints nothing when the file is missing. False when the help could
// not be written whole (standard output is a full disk or a closed pipe).
[[nodiscard]] bool PrintOptionHelp();

}  // namespace qved
