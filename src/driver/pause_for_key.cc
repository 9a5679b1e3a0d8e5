#include "driver/pause_for_key.hh"

#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "session/console_write.hh"

namespace qved {
namespace {

void WaitForStandardInputKey() {
  termios saved;
  const bool terminal = isatty(0) == 1 && tcgetattr(0, &saved) == 0;
  if (terminal) {
    tcflush(0, TCIFLUSH);
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(0, TCSANOW, &raw);
  }
  char key;
  while (::read(0, &key, 1) < 0 && errno == EINTR) {
  }
  if (terminal) {
    // A key that sends a sequence (arrows, function keys) is one key.
    tcflush(0, TCIFLUSH);
    tcsetattr(0, TCSANOW, &saved);
  }
}

KeyWaiter g_key_waiter = &WaitForStandardInputKey;

}  // namespace

void SetKeyWaiter(KeyWaiter waiter) {
  g_key_waiter = waiter != nullptr ? waiter : &WaitForStandardInputKey;
}

void PauseForKey() {
  ConsoleWrite("\r\nPress any key to continue.  *** ", 0);
  g_key_waiter();
  ConsoleWrite("\r\n", 0);
}

}  // namespace qved
