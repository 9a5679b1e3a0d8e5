#pragma once
// The start-up driver (phases 0 to 12) and the main routine around it.
#include <span>

#include "driver/session.hh"

namespace qved {

// Phases 0 to 12. False when the run must end: the memory manager or the
// session storage could not start, no panel library was found, /? was
// given (the help is printed at phase 10), or the terminal is too small
// (phase 12). What failed was undone already.
[[nodiscard]] bool RunStartupDriver(Session& session);

// Phase 11: replaces the translation tables from ASCEBC.XLT when it exists.
void LoadTranslationFile();

// The whole program: start-up, main loop, shutdown. `arguments` are the
// program's arguments without its name. Returns 0 after an orderly run,
// 1 when the start-up could not complete.
int RunEditor(std::span<const char* const> arguments);

}  // namespace qved
