#include "platform/terminal.hh"

#include <langinfo.h>
#include <ncursesw/curses.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/cp437.hh"
#include "platform/os_console.hh"
#include "platform/os_hangup.hh"
#include "platform/terminal_mouse.hh"
#include "platform/terminal_signals.hh"
#include "platform/terminal_type.hh"

namespace qved {
namespace {

// PC colour number (0-7) to curses colour.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// The terminal that holds the screen. The platform hands the terminal to
// the programs it runs, rings the bell and clears the screen on the abort
// path through these hooks.
Terminal* g_hooked = nullptr;

void SuspendHook() {
  if (g_hooked != nullptr) g_hooked->Suspend();
}

void ResumeHook() {
  if (g_hooked != nullptr) g_hooked->Resume();
}

void BellHook() {
  if (g_hooked != nullptr) g_hooked->Beep();
}

// Blanks in the normal colour, the cursor at the top left, and the terminal
// back in the mode the shell expects.
void ClearForAbortHook() {
  if (g_hooked == nullptr) return;
  g_hooked->MouseReporting(false);
  attrset(A_NORMAL);
  bkgdset(' ' | A_NORMAL);
  erase();
  move(0, 0);
  refresh();
  endwin();
}

}  // namespace

std::unique_ptr<Terminal> Terminal::Open(std::string* error, FILE* out, FILE* in) {
  if (out == nullptr) out = stdout;
  if (in == nullptr) in = stdin;
  // Glyphs go out as UTF-8; fall back to a UTF-8 locale when the
  // environment names none.
  setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) setlocale(LC_CTYPE, "C.UTF-8");
  const char* type = std::getenv("TERM");
  const std::string term = type != nullptr && *type != 0 ? type : "unknown";
  if (const char* problem = TerminalTypeProblem(fileno(out))) {
    if (error) *error = "The terminal type \"" + term + "\" " + problem;
    return nullptr;
  }
  SCREEN* screen = newterm(nullptr, out, in);
  if (screen == nullptr) {
    if (error) *error = "The terminal type \"" + term + "\" " + kTerminalTypeUnknown;
    return nullptr;
  }
  set_term(screen);
  std::unique_ptr<Terminal> t(new Terminal());
  t->screen_ = screen;
  t->in_fd_ = fileno(in);
  t->out_fd_ = fileno(out);
  t->out_ = out;
  raw();
  // Ctrl+C still interrupts (the abort flag's signal); the quit and suspend
  // characters stay plain keys.
  termios modes;
  if (tcgetattr(t->in_fd_, &modes) == 0) {
    modes.c_lflag |= ISIG;
    modes.c_cc[VQUIT] = _POSIX_VDISABLE;
    modes.c_cc[VSUSP] = _POSIX_VDISABLE;
    tcsetattr(t->in_fd_, TCSANOW, &modes);
    def_prog_mode();
  }
  noecho();
  nonl();
  // Keypad transmit mode: the cursor and numeric-pad keys send their
  // application sequences. The keys are decoded here, never by ncurses, so
  // it must not stop a screen update to look for typed keys either.
  keypad(stdscr, TRUE);
  typeahead(-1);
  intrflush(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  // Until the screen has once been left and taken back, ncurses sends what
  // it holds at every cursor movement: a screen went out as one write a
  // row. Leaving and taking it back now, before anything is drawn (and
  // before the colours, which taking it back would reset), lets each update
  // go out at once. Taking it back does not restore the keypad transmit
  // mode.
  endwin();
  refresh();
  keypad(stdscr, TRUE);
  t->SetUpColours();
  t->AddTerminfoKeys();
  curs_set(1);
  t->MouseReporting(true);
  g_hooked = t.get();
  OsTerminalHooks hooks;
  hooks.suspend = &SuspendHook;
  hooks.resume = &ResumeHook;
  hooks.bell = &BellHook;
  hooks.clear_for_abort = &ClearForAbortHook;
  OsSetTerminalHooks(hooks);
  TerminalSignalsOn();
  if (!OsHangupInstalled()) t->installed_hangup_ = OsHangupOn() == kOsOk;
  t->TakeTypeAhead();
  return t;
}

void Terminal::TakeTypeAhead() {
  // Keys typed before the terminal was in the program's modes went through
  // its line discipline, which turned Enter's carriage return into a line
  // feed: they are taken now, with their line feeds made Enter again, so
  // that what was typed ahead runs as typed.
  pollfd p{in_fd_, POLLIN, 0};
  if (poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) return;
  const ssize_t n = read(in_fd_, buffer_, sizeof buffer_);
  if (n <= 0) return;
  for (ssize_t i = 0; i < n; ++i) {
    if (buffer_[i] == '\n') buffer_[i] = '\r';
  }
  buffer_pos_ = 0;
  buffer_len_ = static_cast<size_t>(n);
}

Terminal::~Terminal() {
  if (g_hooked == this) {
    g_hooked = nullptr;
    TerminalSignalsOff();
    if (installed_hangup_) (void)OsHangupOff();
    // Hooks set by someone else since stay theirs.
    if (OsCurrentTerminalHooks().suspend == &SuspendHook) OsSetTerminalHooks(OsTerminalHooks{});
  }
  if (screen_ != nullptr) {
    MouseReporting(false);
    endwin();
    delscreen(static_cast<SCREEN*>(screen_));
  }
}

// Colour pairs. With 16 colours: pair 1 + background * 16 + foreground for
// every PC combination. With 8 colours (64 pairs, pair 0 fixed as white on
// black): pair background * 8 + (7 - foreground), the bright foregrounds
// drawn bold, which terminals of 8 colours show bright. A pair is defined
// when a cell first uses it: a screen uses few of them, and defining all
// of them took a good part of the terminal's set-up.
void Terminal::SetUpColours() {
  colours_ = 0;
  pairs_defined_.reset();
  if (!has_colors()) return;
  start_color();
  if (COLORS >= 16 && COLOR_PAIRS >= 129) {
    colours_ = 16;
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    colours_ = 8;
  }
}

void Terminal::DefinePair(short pair) {
  pairs_defined_.set(static_cast<size_t>(pair));
  if (colours_ == 16) {
    const int bg = (pair - 1) / 16, fg = (pair - 1) % 16;
    short f = kCursesColour[fg & 7];
    if (fg & 8) f = static_cast<short>(f + 8);
    init_pair(pair, f, kCursesColour[bg]);
  } else if (colours_ == 8) {
    const int bg = pair / 8, fg = 7 - pair % 8;
    init_pair(pair, kCursesColour[fg], kCursesColour[bg]);
  }
}

void Terminal::Suspend() {
  MouseReporting(false);
  endwin();
  StopsAsTheShellExpects(true);
}

void Terminal::Resume() {
  StopsAsTheShellExpects(false);
  refresh();
  // Keypad transmit mode and mouse reports were left with the terminal.
  keypad(stdscr, TRUE);
  MouseReporting(true);
  ForgetShown();
}

void Terminal::MouseReporting(bool on) {
  if (out_ == nullptr || on == mouse_on_) return;
  const std::string_view text = on ? kMouseReportingOn : kMouseReportingOff;
  std::fflush(out_);
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(out_fd_, text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // the terminal is gone
    }
  }
  mouse_on_ = on;
}

void Terminal::ForgetShown() {
  shown_.clear();
  clearok(curscr, TRUE);
}

VideoMode Terminal::Mode() {
  VideoMode mode;
  mode.rows = static_cast<uint16_t>(LINES > 0 ? LINES : 0);
  mode.cols = static_cast<uint16_t>(COLS > 0 ? COLS : 0);
  mode.colour = colours_ != 0;
  return mode;
}

void Terminal::Show(const uint8_t* image, uint16_t cols, uint32_t first, uint32_t count) {
  const VideoMode mode = Mode();
  const uint32_t rows = mode.rows;
  if (cols == 0 || notice_) return;
  if (shown_cols_ != cols || shown_.size() != static_cast<size_t>(rows) * cols * 2) {
    // A new size: everything is sent again.
    shown_.assign(static_cast<size_t>(rows) * cols * 2, 0xFF);
    shown_cols_ = cols;
  }
  const uint32_t total = rows * cols;
  if (first >= total) return;
  if (count > total - first) count = total - first;
  const uint32_t first_row = first / cols, last_row = (first + count - 1) / cols;
  for (uint32_t r = first_row; r <= last_row; ++r) {
    const uint32_t from = std::max(first, r * cols), to = std::min(first + count, (r + 1) * cols);
    if (std::memcmp(&shown_[from * 2], &image[from * 2], (to - from) * 2) == 0) continue;
    if (r >= static_cast<uint32_t>(LINES)) continue;
    ++rows_sent_;
    const uint32_t first_col = from - r * cols;
    const uint32_t n = std::min<uint32_t>(
        to - from, static_cast<uint32_t>(COLS) > first_col ? COLS - first_col : 0);
    static std::vector<cchar_t> row_cells_;  // the row being sent
    row_cells_.resize(n);
    for (uint32_t j = 0; j < n; ++j) {
      const uint8_t ch = image[(from + j) * 2], at = image[(from + j) * 2 + 1];
      wchar_t glyph[2] = {static_cast<wchar_t>(Cp437ToUnicode(ch)), 0};
      attr_t attrs = A_NORMAL;
      short pair = 0;
      if (colours_ == 16) {
        pair = static_cast<short>(1 + ((at >> 4) & 7) * 16 + (at & 15));
      } else if (colours_ == 8) {
        pair = static_cast<short>(((at >> 4) & 7) * 8 + (7 - (at & 7)));
        if (at & 8) attrs |= A_BOLD;
      } else {
        if (at & 8) attrs |= A_BOLD;
        if ((at & 0x70) != 0 && (at & 7) == 0) attrs |= A_REVERSE;
      }
      if (pair != 0 && !pairs_defined_.test(static_cast<size_t>(pair))) DefinePair(pair);
      setcchar(&row_cells_[j], glyph, attrs, pair, nullptr);
    }
    // The whole run at once: no cursor movement or control processing per
    // cell, and the bottom-right cell does not scroll the screen.
    if (n > 0)
      mvadd_wchnstr(static_cast<int>(r), static_cast<int>(first_col), row_cells_.data(),
                    static_cast<int>(n));
    std::memcpy(&shown_[from * 2], &image[from * 2], (to - from) * 2);
  }
  move(cursor_row_, cursor_col_);
  refresh();
}

void Terminal::SetCursor(uint16_t row, uint16_t col) {
  cursor_row_ = row;
  cursor_col_ = col;
  move(row, col);
  refresh();
}

void Terminal::SetCursorShape(int insert_mode) {
  // Overtype shows the normal cursor, insert the very visible one where the
  // terminal has one.
  curs_set(insert_mode == 0 ? 1 : 2);
}

void Terminal::Beep() {
  beep();
}

bool Terminal::TakeResized() {
  const bool r = resized_;
  resized_ = false;
  return r;
}

void Terminal::ShowNotice(std::string_view text) {
  notice_ = true;
  ForgetShown();
  attrset(A_NORMAL);
  erase();
  // Word-wrapped at the width; what does not fit is cut.
  const size_t width = COLS > 0 ? static_cast<size_t>(COLS) : 1;
  int row = 0;
  while (!text.empty() && row < LINES) {
    size_t n = std::min(width, text.size());
    if (n < text.size()) {
      const size_t blank = text.substr(0, n + 1).rfind(' ');
      if (blank != std::string_view::npos && blank > 0) n = blank;
    }
    mvaddnstr(row++, 0, text.data(), static_cast<int>(n));
    text.remove_prefix(n);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  move(0, 0);
  refresh();
}

}  // namespace qved
