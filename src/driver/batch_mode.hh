#pragma once
// Batch editing: `qved --batch MACRO FILE...` edits each file with no
// screen, running MACRO as the initial edit macro of its session.
//
// For each file, in order: the file is read (with the profile of its
// extension); the macro runs; then END (or a SAVE with nothing changed
// after it) writes the file as SAVE does (a new file beside it, renamed
// over it), CANCEL discards the changes, and a macro that returns without
// ending the session leaves the file as it was and counts as a failure, as
// does a file that does not exist, cannot be read or written, or is being
// edited elsewhere. SAY goes to standard output; messages, and the
// macro's error output, go to standard error, each line after the file's
// name. Ctrl+C stops the macro: the current file is left as it was and no
// further file is edited.
//
// Nothing here needs a terminal: no screen is set up and standard input is
// read only by a macro's PULL.
//
// Exit codes: 0 every file succeeded; 1 at least one failed; 2 the command
// line was wrong or the macro was not found; 130 Ctrl+C stopped the run.
#include <span>

namespace qved {

inline constexpr int kBatchOk = 0;
inline constexpr int kBatchFailed = 1;
inline constexpr int kBatchUsage = 2;
inline constexpr int kBatchInterrupted = 130;

// `arguments` are those after "--batch": the macro (its name, then its
// own arguments when the word holds blanks), then the files.
int RunBatch(std::span<const char* const> arguments);

}  // namespace qved
