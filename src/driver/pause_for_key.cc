#include "driver/pause_for_key.hh"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "memory/mem_mgr.hh"
#include "platform/keyboard.hh"
#include "platform/keyboard_codes.hh"
#include "session/console_write.hh"

namespace qved {
namespace {

// The terminal modes the pause found, for a signal that ends the program
// while the terminal has no echo: the handler can take no argument.
termios g_saved_modes;
volatile std::sig_atomic_t g_modes_saved = 0;

constexpr int kEndingSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

extern "C" void RestoreModesAndEnd(int signal_number) {
  if (g_modes_saved != 0) tcsetattr(0, TCSANOW, &g_saved_modes);
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

// Raw input for the length of the pause. A signal that would end the
// program meanwhile (Ctrl+C before the editor has its own handler, a hang-up,
// kill) puts the terminal's modes back first; signals the program handles
// itself stay with their handlers.
class RawInput {
 public:
  RawInput() {
    terminal_ = isatty(0) == 1 && tcgetattr(0, &g_saved_modes) == 0;
    if (!terminal_) return;
    g_modes_saved = 1;
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
      struct sigaction current;
      sigaction(kEndingSignals[i], nullptr, &current);
      replaced_[i] = (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL;
      if (!replaced_[i]) continue;
      struct sigaction restore = {};
      restore.sa_handler = RestoreModesAndEnd;
      sigemptyset(&restore.sa_mask);
      sigaction(kEndingSignals[i], &restore, nullptr);
    }
    tcflush(0, TCIFLUSH);
    termios raw = g_saved_modes;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    // Once the program handles Ctrl+C itself (the memory manager would end it
    // at the next lock), Ctrl+C at the pause is a key like any other.
    if (!replaced_[0]) raw.c_lflag &= static_cast<tcflag_t>(~ISIG);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(0, TCSANOW, &raw);
  }
  ~RawInput() {
    if (!terminal_) return;
    // A key that sends a sequence (arrows, function keys) is one key.
    tcflush(0, TCIFLUSH);
    tcsetattr(0, TCSANOW, &g_saved_modes);
    g_modes_saved = 0;
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
      if (replaced_[i]) std::signal(kEndingSignals[i], SIG_DFL);
    }
  }
  RawInput(const RawInput&) = delete;
  RawInput& operator=(const RawInput&) = delete;

  bool terminal() const { return terminal_; }

 private:
  bool terminal_ = false;
  bool replaced_[std::size(kEndingSignals)] = {};
};

// The bytes of one key: the first (waited for), and whatever follows it
// within a moment on a terminal. Empty at the end of the input.
std::string ReadOneKey(bool terminal) {
  std::string bytes;
  char buffer[16];
  for (;;) {
    const ssize_t got = ::read(0, buffer, terminal ? sizeof buffer : 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return bytes;
    bytes.append(buffer, static_cast<size_t>(got));
    break;
  }
  if (!terminal) {
    // A Ctrl+Alt letter arrives as ESC and the letter's control character.
    if (bytes[0] == '\x1b') {
      ssize_t got;
      while ((got = ::read(0, buffer, 1)) < 0 && errno == EINTR) {
      }
      if (got == 1) bytes.push_back(buffer[0]);
    }
    return bytes;
  }
  pollfd more = {0, POLLIN, 0};
  while (bytes.size() < 64 && poll(&more, 1, 30) == 1) {
    const ssize_t got = ::read(0, buffer, sizeof buffer);
    if (got <= 0) break;
    bytes.append(buffer, static_cast<size_t>(got));
  }
  return bytes;
}

// Waits for one key on standard input. Every key goes through the memory
// manager's keystroke trace, as keys do in the full screen: Ctrl+Alt+D takes
// the dump there and is not the key the pause waits for.
void WaitForStandardInputKey() {
  RawInput input;
  for (;;) {
    const std::string bytes = ReadOneKey(input.terminal());
    if (bytes.empty()) return;
    if (bytes.size() != 2 || bytes[0] != '\x1b' || bytes[1] < 0x01 || bytes[1] > 0x1a) return;
    const PcKey key = PcAltKey(static_cast<uint8_t>(bytes[1]), true);
    KeyRecord record;
    record.code = key.code;
    record.shift = key.shift;
    if (MemTraceKey(&record) != MEM_KEY_DUMPED) return;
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
