#include "platform/terminal.hh"

#include <langinfo.h>
#include <ncursesw/curses.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/cp437.hh"
#include "platform/os_console.hh"

namespace qved {
namespace {

// PC colour number (0-7) to curses colour.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Curses keys with names that carry a modifier number ("kUP5"): the xterm
// convention 2 Shift, 3 Alt, 4 Shift+Alt, 5 Ctrl, 6 Ctrl+Shift, 7 Ctrl+Alt,
// 8 Ctrl+Alt+Shift.
TermInput ModifiedKeyByName(int code) {
  const char* raw = keyname(code);
  if (raw == nullptr) return TermInput::Ignored();
  const std::string_view name(raw);
  static constexpr std::pair<std::string_view, GreyKey> kNames[] = {
      {"kUP", GreyKey::kUp},     {"kDN", GreyKey::kDown},  {"kLFT", GreyKey::kLeft},
      {"kRIT", GreyKey::kRight}, {"kHOM", GreyKey::kHome}, {"kEND", GreyKey::kEnd},
      {"kNXT", GreyKey::kPgDn},  {"kPRV", GreyKey::kPgUp}, {"kIC", GreyKey::kIns},
      {"kDC", GreyKey::kDel}};
  for (const auto& [prefix, grey] : kNames) {
    if (name.size() != prefix.size() + 1 || name.substr(0, prefix.size()) != prefix) continue;
    const int m = name.back() - '1';  // bit 0 Shift, bit 1 Alt, bit 2 Ctrl
    if (m < 1 || m > 7) return TermInput::Ignored();
    int mods = 0;
    if (m & 1) mods |= kModShift;
    if (m & 2) mods |= kModAlt;
    if (m & 4) mods |= kModCtrl;
    return TermInput::Grey(grey, mods);
  }
  return TermInput::Ignored();
}

TermInput CursesKey(int code) {
  if (code >= KEY_F(1) && code <= KEY_F(63)) {
    const int n = code - KEY_F(1);  // 0-based
    static constexpr int kModsOfBank[] = {
        0, kModShift, kModCtrl, kModCtrl | kModShift, kModAlt, kModAlt | kModShift};
    return TermInput::Function(n % 12 + 1, kModsOfBank[n / 12]);
  }
  switch (code) {
    case KEY_UP:
      return TermInput::Grey(GreyKey::kUp, 0);
    case KEY_DOWN:
      return TermInput::Grey(GreyKey::kDown, 0);
    case KEY_LEFT:
      return TermInput::Grey(GreyKey::kLeft, 0);
    case KEY_RIGHT:
      return TermInput::Grey(GreyKey::kRight, 0);
    case KEY_HOME:
    case KEY_A1:
      return TermInput::Grey(GreyKey::kHome, 0);
    case KEY_END:
    case KEY_C1:
      return TermInput::Grey(GreyKey::kEnd, 0);
    case KEY_PPAGE:
    case KEY_A3:
      return TermInput::Grey(GreyKey::kPgUp, 0);
    case KEY_NPAGE:
    case KEY_C3:
      return TermInput::Grey(GreyKey::kPgDn, 0);
    case KEY_IC:
      return TermInput::Grey(GreyKey::kIns, 0);
    case KEY_DC:
      return TermInput::Grey(GreyKey::kDel, 0);
    case KEY_SR:
      return TermInput::Grey(GreyKey::kUp, kModShift);
    case KEY_SF:
      return TermInput::Grey(GreyKey::kDown, kModShift);
    case KEY_SLEFT:
      return TermInput::Grey(GreyKey::kLeft, kModShift);
    case KEY_SRIGHT:
      return TermInput::Grey(GreyKey::kRight, kModShift);
    case KEY_SHOME:
      return TermInput::Grey(GreyKey::kHome, kModShift);
    case KEY_SEND:
      return TermInput::Grey(GreyKey::kEnd, kModShift);
    case KEY_SPREVIOUS:
      return TermInput::Grey(GreyKey::kPgUp, kModShift);
    case KEY_SNEXT:
      return TermInput::Grey(GreyKey::kPgDn, kModShift);
    case KEY_SIC:
      return TermInput::Grey(GreyKey::kIns, kModShift);
    case KEY_SDC:
      return TermInput::Grey(GreyKey::kDel, kModShift);
    case KEY_BTAB:
      return TermInput::Named(NamedKey::kBacktab, 0);
    case KEY_BACKSPACE:
      return TermInput::Named(NamedKey::kBackspace, 0);
    case KEY_ENTER:
      return TermInput::Named(NamedKey::kNumEnter, 0);
    default:
      break;
  }
  if (code > KEY_MAX) return ModifiedKeyByName(code);
  return TermInput::Ignored();
}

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
  attrset(A_NORMAL);
  bkgdset(' ' | A_NORMAL);
  erase();
  move(0, 0);
  refresh();
  endwin();
}

}  // namespace

std::unique_ptr<Terminal> Terminal::Open(std::string* error, FILE* out, FILE* in) {
  // Glyphs go out as UTF-8; fall back to a UTF-8 locale when the
  // environment names none.
  setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) setlocale(LC_CTYPE, "C.UTF-8");
  SCREEN* screen = newterm(nullptr, out != nullptr ? out : stdout, in != nullptr ? in : stdin);
  if (screen == nullptr) {
    if (error) *error = "The terminal cannot be used for full-screen output (check TERM).";
    return nullptr;
  }
  std::unique_ptr<Terminal> t(new Terminal());
  t->screen_ = screen;
  set_term(screen);
  raw();
  // Ctrl+C still interrupts (the abort flag's signal); the quit and suspend
  // characters stay plain keys.
  termios modes;
  const int in_fd = fileno(in != nullptr ? in : stdin);
  if (tcgetattr(in_fd, &modes) == 0) {
    modes.c_lflag |= ISIG;
    modes.c_cc[VQUIT] = _POSIX_VDISABLE;
    modes.c_cc[VSUSP] = _POSIX_VDISABLE;
    tcsetattr(in_fd, TCSANOW, &modes);
    def_prog_mode();
  }
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  set_escdelay(25);
  intrflush(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  // Numeric-pad Enter in application keypad mode.
  define_key("\033OM", KEY_ENTER);
  t->SetUpColours();
  curs_set(1);
  g_hooked = t.get();
  OsTerminalHooks hooks;
  hooks.suspend = &SuspendHook;
  hooks.resume = &ResumeHook;
  hooks.bell = &BellHook;
  hooks.clear_for_abort = &ClearForAbortHook;
  OsSetTerminalHooks(hooks);
  return t;
}

Terminal::~Terminal() {
  if (g_hooked == this) {
    g_hooked = nullptr;
    // Hooks set by someone else since stay theirs.
    if (OsCurrentTerminalHooks().suspend == &SuspendHook) OsSetTerminalHooks(OsTerminalHooks{});
  }
  if (screen_ != nullptr) {
    endwin();
    delscreen(static_cast<SCREEN*>(screen_));
  }
}

void Terminal::SetUpColours() {
  colour_ = has_colors();
  if (!colour_) return;
  start_color();
  bright_colours_ = COLORS >= 16;
  if (COLOR_PAIRS < 129) {
    colour_ = false;
    return;
  }
  // Pair 1 + background * 16 + foreground for every PC combination.
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      short f = kCursesColour[fg & 7];
      if ((fg & 8) && bright_colours_) f = static_cast<short>(f + 8);
      init_pair(static_cast<short>(1 + bg * 16 + fg), f, kCursesColour[bg]);
    }
  }
}

void Terminal::Suspend() {
  endwin();
}

void Terminal::Resume() {
  refresh();
  ForgetShown();
}

void Terminal::ForgetShown() {
  shown_.clear();
  clearok(curscr, TRUE);
}

VideoMode Terminal::Mode() {
  VideoMode mode;
  mode.rows = static_cast<uint16_t>(LINES > 0 ? LINES : 0);
  mode.cols = static_cast<uint16_t>(COLS > 0 ? COLS : 0);
  mode.colour = colour_;
  return mode;
}

void Terminal::Show(const uint8_t* image, uint16_t cols, uint32_t first, uint32_t count) {
  const VideoMode mode = Mode();
  const uint32_t rows = mode.rows;
  if (cols == 0) return;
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
      if (colour_) {
        pair = static_cast<short>(1 + ((at >> 4) & 7) * 16 + (at & 15));
        if ((at & 8) && !bright_colours_) attrs |= A_BOLD;
      } else {
        if (at & 8) attrs |= A_BOLD;
        if ((at & 0x70) != 0 && (at & 7) == 0) attrs |= A_REVERSE;
      }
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

TermInput Terminal::NextInput(int timeout_ms) {
  timeout(timeout_ms);
  wint_t ch = 0;
  const int r = get_wch(&ch);
  if (r == ERR) {
    // A blocking read fails when a signal came in (Ctrl+C) or when the
    // terminal is gone; several failures in a row without a signal end the
    // input.
    if (timeout_ms < 0 && errno != EINTR && ++failed_waits_ >= 3) input_ended_ = true;
    return TermInput::None();
  }
  failed_waits_ = 0;
  if (r == KEY_CODE_YES) {
    if (ch == KEY_RESIZE) {
      // Until the caller lays the screen out for the new size, the last
      // image stays on the screen as far as it fits.
      resized_ = true;
      std::vector<uint8_t> last;
      last.swap(shown_);
      const uint16_t cols = shown_cols_;
      ForgetShown();
      erase();
      if (cols != 0 && !last.empty() && last[1] != 0xFF) {
        Show(last.data(), cols, 0, static_cast<uint32_t>(last.size() / 2));
      }
      return TermInput::Ignored();
    }
    return CursesKey(static_cast<int>(ch));
  }
  return TermInput::Char(static_cast<char32_t>(ch));
}

bool Terminal::Read(PcKey& key, bool wait) {
  if (have_peeked_) {
    key = peeked_;
    have_peeked_ = false;
  } else {
    auto source = [this](int timeout_ms) { return NextInput(timeout_ms); };
    for (;;) {
      if (decoder_.Next(source, key, wait)) break;
      // Without wait: nothing there. With wait: an interrupted read or the
      // end of the terminal.
      if (!wait || input_ended_) return false;
    }
  }
  shift_ = key.shift;
  return true;
}

bool Terminal::Peek(PcKey& key) {
  if (!have_peeked_) {
    auto source = [this](int timeout_ms) { return NextInput(timeout_ms); };
    if (!decoder_.Next(source, peeked_, false)) return false;
    have_peeked_ = true;
  }
  key = peeked_;
  return true;
}

bool Terminal::ReadLine(std::string& line) {
  echo();
  char buffer[256];
  timeout(-1);
  const int r = getnstr(buffer, sizeof buffer - 1);
  noecho();
  if (r == ERR) return false;
  line = buffer;
  return true;
}

}  // namespace qved
