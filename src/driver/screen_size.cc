/*
 * Records the terminal size of standard output in the session and stops start-up when
 * ScreenSizeProblem objects to it.
 */
#include "driver/screen_size.hh"

#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

#include "driver/session.hh"
#include "session/console_write.hh"

namespace qved {

std::optional<VideoMode> TerminalSizeOf(int fd) {
  if (isatty(fd) != 1) return std::nullopt;
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return std::nullopt;
  }
  VideoMode mode;
  mode.rows = size.ws_row;
  mode.cols = size.ws_col;
  return mode;
}

bool QueryScreenSize() {
  const std::optional<VideoMode> mode = TerminalSizeOf(STDOUT_FILENO);
  // No terminal, or a zero size, is not an error: the session's mode is left as it was and
  // start-up goes on.
  if (!mode) return true;
  CurrentSession().screen_mode = *mode;
  const std::string problem = ScreenSizeProblem(*mode);
  if (problem.empty()) return true;
  ConsoleWrite(problem + "\r\n", 2);
  return false;
}

}  // namespace qved
