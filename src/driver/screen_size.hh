#pragma once
// Start-up phase 12: the size of the terminal the full screen will use.
// The check runs only when standard output is a terminal; output to a file
// or a pipe has no size to check.
#include <optional>

#include "platform/screen.hh"

namespace qved {

// The size of the terminal on descriptor `fd`: nothing when `fd` is not a
// terminal or the terminal reports no size.
std::optional<VideoMode> TerminalSizeOf(int fd);

// Queries standard output's size into the session. False, with the reason
// on standard error, when the terminal is smaller than the system needs.
[[nodiscard]] bool QueryScreenSize();

}  // namespace qved
