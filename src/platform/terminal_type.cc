/*
 * Loads the terminal description for TERM to check that it has cursor addressing (cup) and is not
 * hard-copy (hc), then deletes it and restores whatever cur_term was before.
 */
#include "platform/terminal_type.hh"

#include <ncursesw/curses.h>
#include <ncursesw/term.h>

namespace qved {

const char* TerminalTypeProblem(int fd) {
  TERMINAL* const previous = cur_term;
  int status = 0;
  if (setupterm(nullptr, fd, &status) != OK) {
    // cur_term is put back in case the failed call changed it.
    set_curterm(previous);
    return kTerminalTypeUnknown;
  }
  const char* cup = tigetstr("cup");
  const bool addressable =
      cup != nullptr && cup != reinterpret_cast<char*>(-1) && tigetflag("hc") <= 0;
  del_curterm(cur_term);
  set_curterm(previous);
  return addressable ? nullptr
                     : "cannot place the cursor, so the full screen cannot be shown (check TERM).";
}

}  // namespace qved
