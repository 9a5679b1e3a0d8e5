#pragma once
// The platform's few dealings with the terminal outside the display
// services: writing text at the cursor, the bell, handing the terminal to a
// program the editor runs, and the abort path. The screen layer, which owns
// the full-screen terminal, registers hooks for the parts it must do itself;
// without hooks (before the screen is set up, in the tools and in tests) the
// platform writes to standard output.
#include <cstdint>
#include <string_view>

#include "platform/os_error_text.hh"

namespace qved {

struct OsTerminalHooks {
  // Leave full-screen mode so that a program can use the terminal, and take
  // it back afterwards (repaint included).
  void (*suspend)() = nullptr;
  void (*resume)() = nullptr;
  // Ring the bell.
  void (*bell)() = nullptr;
  // Abort path: fill the screen with blanks in attribute 7, show it, put the
  // cursor at the top left and leave full-screen mode.
  void (*clear_for_abort)() = nullptr;
};

// Replaces the hooks (all null: the defaults above).
void OsSetTerminalHooks(const OsTerminalHooks& hooks);
const OsTerminalHooks& OsCurrentTerminalHooks();

// Writes `text` to the terminal at the cursor (standard output).
OsCode OsWriteTty(std::string_view text);

// The system's hard-error pop-ups do not exist here: both succeed.
OsCode OsHardErrorsOff();
OsCode OsHardErrorsOn();

// The line the abort path writes for `address` (segment in the high 16 bits,
// offset in the low): "\r\nQorvin VED aborted at 1234:ABCD.\r\n".
void OsAbortText(uint32_t address, char (&line)[40]);

// Clears the screen, writes the abort line, restores the Ctrl+C action and
// ends the process with exit code 1 without running destructors (whatever
// was running is in no state to be finished).
[[noreturn]] void OsAbort(uint32_t address);
// `OsAbort` with the low 32 bits of the caller's code address, for hooks
// that take no arguments (the memory manager's abort routine).
[[noreturn]] void OsAbortAtCaller();

}  // namespace qved
