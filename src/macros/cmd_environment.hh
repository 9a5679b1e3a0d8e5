#pragma once
// The "CMD" host command environment: the command is run by the operating
// system's command interpreter (OsRunCommand: $COMSPEC or /bin/sh, "-c")
// with the terminal handed over (its standard input, output and error are
// the user's terminal even while a console collects the program's output),
// and its exit code is the return code. A command of more than 256
// characters is refused rather than cut (a cut command would do something
// else): return code -3, outcome failure, as for an interpreter that cannot
// be started. A nonzero exit code is outcome error.
#include "macros/trexx.hh"

namespace qved {

inline constexpr uint16_t kCmdCommandMax = 256;

HostReply CmdEnvironment(Cvs* command, void* user_data);

}  // namespace qved
