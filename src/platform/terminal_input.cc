// The terminal's key input: bytes read straight from the terminal, decoded
// into PC keys, with the terminal's signals turned into events or handled
// between keys.
#include <ncursesw/curses.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/cp437.hh"
#include "platform/keyboard_codes.hh"
#include "platform/os_hangup.hh"
#include "platform/terminal.hh"
#include "platform/terminal_signals.hh"

namespace qved {
namespace {

using Clock = std::chrono::steady_clock;

// The keys a terminal's description may name with forms of its own. The
// shifted F-keys are left out: descriptions number them differently, and
// the forms the terminals send are decoded by their meaning.
struct TerminfoKey {
  const char* name;
  PcKey key;
};

std::vector<TerminfoKey> TerminfoKeys() {
  std::vector<TerminfoKey> keys = {
      {"kcuu1", PcGreyKey(GreyKey::kUp, 0)},
      {"kcud1", PcGreyKey(GreyKey::kDown, 0)},
      {"kcub1", PcGreyKey(GreyKey::kLeft, 0)},
      {"kcuf1", PcGreyKey(GreyKey::kRight, 0)},
      {"khome", PcGreyKey(GreyKey::kHome, 0)},
      {"kend", PcGreyKey(GreyKey::kEnd, 0)},
      {"kich1", PcGreyKey(GreyKey::kIns, 0)},
      {"kdch1", PcGreyKey(GreyKey::kDel, 0)},
      {"kpp", PcGreyKey(GreyKey::kPgUp, 0)},
      {"knp", PcGreyKey(GreyKey::kPgDn, 0)},
      {"kLFT", PcGreyKey(GreyKey::kLeft, kModShift)},
      {"kRIT", PcGreyKey(GreyKey::kRight, kModShift)},
      {"kHOM", PcGreyKey(GreyKey::kHome, kModShift)},
      {"kEND", PcGreyKey(GreyKey::kEnd, kModShift)},
      {"kIC", PcGreyKey(GreyKey::kIns, kModShift)},
      {"kDC", PcGreyKey(GreyKey::kDel, kModShift)},
      {"kPRV", PcGreyKey(GreyKey::kPgUp, kModShift)},
      {"kNXT", PcGreyKey(GreyKey::kPgDn, kModShift)},
      {"kcbt", PcNamedKey(NamedKey::kBacktab, 0)},
      {"kent", PcNamedKey(NamedKey::kNumEnter, 0)},
  };
  static const char* const kF[] = {"kf1", "kf2", "kf3", "kf4",  "kf5",  "kf6",
                                   "kf7", "kf8", "kf9", "kf10", "kf11", "kf12"};
  for (int n = 1; n <= 12; ++n) keys.push_back({kF[n - 1], PcFunctionKey(n, 0)});
  return keys;
}

// The wait for a lone Esc: ESCDELAY (milliseconds) when the user set it, as
// for other full-screen programs, else 100.
DecoderTiming TimingFromEnvironment() {
  DecoderTiming timing;
  if (const char* text = std::getenv("ESCDELAY")) {
    char* end = nullptr;
    const long ms = std::strtol(text, &end, 10);
    if (end != text && *end == 0 && ms > 0 && ms <= 10000) timing.escape_ms = static_cast<int>(ms);
  }
  return timing;
}

}  // namespace

void Terminal::AddTerminfoKeys() {
  decoder_ = TerminalKeyDecoder(TimingFromEnvironment());
  for (const TerminfoKey& k : TerminfoKeys()) {
    const char* bytes = tigetstr(k.name);
    if (bytes == nullptr || bytes == reinterpret_cast<char*>(-1)) continue;
    const std::string sequence(bytes);
    if (sequence.size() >= 2 && sequence[0] == '\x1b')
      decoder_.AddSequence(sequence.substr(1), k.key);
  }
}

int Terminal::ReadByte(int timeout_ms) {
  if (buffer_pos_ < buffer_len_) return buffer_[buffer_pos_++];
  if (input_ended_) return TerminalKeyDecoder::kNoByte;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
  sigset_t watched;
  sigemptyset(&watched);
  AddTerminalSignals(&watched);
  for (;;) {
    // The signals stay blocked from the look at their flags until the wait
    // begins, so that one arriving in between still ends the wait.
    sigset_t old;
    pthread_sigmask(SIG_BLOCK, &watched, &old);
    if (timeout_ms < 0 && TerminalSignalWaiting()) {
      pthread_sigmask(SIG_SETMASK, &old, nullptr);
      return TerminalKeyDecoder::kInterrupt;
    }
    timespec wait{};
    if (timeout_ms >= 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now());
      if (left.count() > 0) {
        wait.tv_sec = static_cast<time_t>(left.count() / 1000000000);
        wait.tv_nsec = static_cast<long>(left.count() % 1000000000);
      }
    }
    pollfd p{in_fd_, POLLIN, 0};
    const int r = ppoll(&p, 1, timeout_ms < 0 ? nullptr : &wait, &old);
    const int error = errno;
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (r < 0) {
      if (error != EINTR) break;
      if (timeout_ms >= 0 && Clock::now() >= deadline) return TerminalKeyDecoder::kNoByte;
      continue;
    }
    if (r == 0) return TerminalKeyDecoder::kNoByte;
    // A signal that came with the input is handled only now that it is
    // unblocked; it goes first, and the input waits.
    if (timeout_ms < 0 && TerminalSignalWaiting()) return TerminalKeyDecoder::kInterrupt;
    if (p.revents & POLLIN) {
      const ssize_t n = read(in_fd_, buffer_, sizeof buffer_);
      if (n > 0) {
        buffer_len_ = static_cast<size_t>(n);
        buffer_pos_ = 1;
        return buffer_[0];
      }
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    }
    // End of file, or the terminal is gone (a hangup).
    break;
  }
  input_ended_ = true;
  return TerminalKeyDecoder::kNoByte;
}

bool Terminal::TakeEvent(KeyRead& event) {
  if (OsHangupPending()) input_ended_ = true;
  if (input_ended_) {
    event = KeyRead::kEnded;
    return true;
  }
  if (TakeStopRequest()) StopForShell();
  if (TakeContinued()) Reenter();
  if (TakeWindowChanged()) {
    TakeNewSize();
    event = KeyRead::kResized;
    return true;
  }
  return false;
}

// The suspend signal: the terminal goes back to the shell's modes, the
// process stops, and when it is continued the terminal is taken again.
void Terminal::StopForShell() {
  MouseReporting(false);
  endwin();
  StopProcess();
  (void)TakeContinued();
  Reenter();
}

// After a stop the shell may have changed the terminal's modes and written
// over the screen: modes, keypad transmit mode and the whole screen are
// restored before another key is read. A size changed meanwhile (no signal
// reaches a stopped program) is reported as a resize.
void Terminal::Reenter() {
  if (!isendwin()) reset_prog_mode();
  refresh();
  keypad(stdscr, TRUE);
  MouseReporting(true);
  clearok(curscr, TRUE);
  refresh();
  winsize size{};
  if (ioctl(out_fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
      (size.ws_row != LINES || size.ws_col != COLS))
    raise(SIGWINCH);
}

void Terminal::TakeNewSize() {
  winsize size{};
  if (ioctl(out_fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    resizeterm(size.ws_row, size.ws_col);
  resized_ = true;
  notice_ = false;
  attrset(A_NORMAL);
  erase();
  refresh();
  ForgetShown();
}

KeyRead Terminal::Read(PcKey& key, bool wait) {
  if (resize_waiting_) {
    resize_waiting_ = false;
    return KeyRead::kResized;
  }
  if (have_peeked_) {
    have_peeked_ = false;
    if (peeked_kind_ == KeyRead::kMouse) return KeyRead::kMouse;
    key = peeked_;
    shift_ = key.shift;
    return KeyRead::kKey;
  }
  auto source = [this](int timeout_ms) { return ReadByte(timeout_ms); };
  for (;;) {
    KeyRead event;
    if (TakeEvent(event)) return event;
    PcKey k;
    switch (decoder_.Next(source, k, wait)) {
      case DecodeResult::kKey:
        key = k;
        shift_ = k.shift;
        return KeyRead::kKey;
      case DecodeResult::kMouse:
        mouse_ = decoder_.mouse();
        return KeyRead::kMouse;
      case DecodeResult::kUnmappable:
        Beep();
        continue;
      case DecodeResult::kInterrupted:
        continue;
      case DecodeResult::kNone:
        if (input_ended_) return KeyRead::kEnded;
        if (!wait) return KeyRead::kNone;
        continue;
    }
  }
}

KeyRead Terminal::Peek(PcKey& key) {
  if (!have_peeked_) {
    // A waiting event is reported and stays waiting for Read.
    if (resize_waiting_ || WindowChangeWaiting()) return KeyRead::kResized;
    if (OsHangupPending() || input_ended_) return KeyRead::kEnded;
    const KeyRead r = Read(peeked_, false);
    if (r == KeyRead::kResized) resize_waiting_ = true;
    if (r != KeyRead::kKey && r != KeyRead::kMouse) return r;
    have_peeked_ = true;
    peeked_kind_ = r;
  }
  if (peeked_kind_ == KeyRead::kMouse) return KeyRead::kMouse;
  key = peeked_;
  return KeyRead::kKey;
}

// A line typed at the cursor with echo: characters, Backspace, Enter.
bool Terminal::ReadLine(std::string& line) {
  line.clear();
  for (;;) {
    refresh();
    PcKey key;
    const KeyRead r = Read(key, true);
    if (r == KeyRead::kEnded) return false;
    if (r != KeyRead::kKey) continue;
    const uint8_t ch = key.code & 0xFF, scan = key.code >> 8;
    if (ch == 0x0D) {
      addch('\n');
      refresh();
      return true;
    }
    if (scan == 0x0E && ch == 0x08) {
      if (line.empty()) continue;
      line.pop_back();
      int y, x;
      getyx(stdscr, y, x);
      if (x > 0) mvaddch(y, x - 1, ' '), move(y, x - 1);
      continue;
    }
    if (ch < 0x20 || (ch == 0xE0 && scan != 0) || line.size() >= 255) continue;
    line.push_back(static_cast<char>(ch));
    const wchar_t glyph[2] = {static_cast<wchar_t>(Cp437ToUnicode(ch)), 0};
    addwstr(glyph);
  }
}

}  // namespace qved
