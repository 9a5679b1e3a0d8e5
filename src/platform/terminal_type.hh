#pragma once
// Whether the terminal named by TERM can show the full screen, asked of its
// description before the screen is set up (which keeps storage it does not
// give back when the type is unknown).

namespace qved {

inline constexpr const char* kTerminalTypeUnknown =
    "is not known here, so the full screen cannot be shown (check TERM).";

// Null when the terminal on `fd` can be used; else the end of a sentence
// that begins with the terminal's type: it is unknown, or it cannot place
// the cursor (a screen drawn there would be a stream of garbage).
const char* TerminalTypeProblem(int fd);

}  // namespace qved
