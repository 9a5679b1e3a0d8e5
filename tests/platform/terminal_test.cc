// The demonstration program in a real pseudo-terminal through ncursesw,
// read back with libvterm: keys typed as a terminal sends them, the screen
// checked cell by cell.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/cp437.hh"

namespace qved::test {
namespace {

class PtyRun {
 public:
  PtyRun(int rows, int cols) : rows_(rows), cols_(cols) {
    vt_ = vterm_new(rows, cols);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, &PtyRun::Output, this);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
  }
  ~PtyRun() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
    vterm_free(vt_);
  }

  // Runs `program` as the terminal's only program, or (`shell`) an
  // interactive shell with job control that the test types commands into.
  bool Start(const std::string& program, const char* term = "xterm-256color", bool shell = false) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows_);
    size.ws_col = static_cast<unsigned short>(cols_);
    pid_ = forkpty(&fd_, nullptr, nullptr, &size);
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      setenv("TERM", term, 1);
      setenv("LANG", "C.UTF-8", 1);
      setenv("PS1", "$ ", 1);
      unsetenv("LC_ALL");
      unsetenv("ESCDELAY");
      if (shell) {
        execl("/bin/bash", "bash", "--norc", "--noprofile", "-i", static_cast<char*>(nullptr));
      } else {
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      }
      _exit(127);
    }
    return true;
  }
  pid_t Pid() const { return pid_; }
  // Everything the program sent.
  const std::string& Sent() const { return sent_; }

  // The terminal goes away, as when its window is closed.
  void HangUp() {
    close(fd_);
    fd_ = -1;
  }

  // Reads output until nothing more arrives for `quiet_ms`.
  void Settle(int quiet_ms = 60, int limit_ms = 3000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    char buffer[4096];
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, quiet_ms) <= 0) return;
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n <= 0) return;
      sent_.append(buffer, static_cast<size_t>(n));
      vterm_input_write(vt_, buffer, static_cast<size_t>(n));
    }
  }

  void Text(const std::u32string& text) {
    for (char32_t c : text) {
      vterm_keyboard_unichar(vt_, c, VTERM_MOD_NONE);
      Settle(15);
    }
    Settle();
  }
  void Key(VTermKey key, VTermModifier mod = VTERM_MOD_NONE) {
    vterm_keyboard_key(vt_, key, mod);
    Settle();
  }
  void Raw(const std::string& bytes) {
    (void)!write(fd_, bytes.data(), bytes.size());
    Settle();
  }

  std::string Row(int row) {
    std::string text;
    for (int col = 0; col < cols_; ++col) {
      VTermScreenCell cell;
      vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
      const uint32_t c = cell.chars[0] == 0 ? ' ' : cell.chars[0];
      const int byte = Cp437FromUnicode(c);
      AppendCp437AsUtf8(static_cast<uint8_t>(byte < 0 ? '?' : byte), text);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  VTermScreenCell Cell(int row, int col) {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
    return cell;
  }
  VTermPos CursorPos() {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }

  template <typename Done>
  bool Await(Done done, int limit_ms = 3000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    while (!done() && std::chrono::steady_clock::now() < end) Settle(20, 100);
    return done();
  }

  // Reads output until row `row` reads `text` (the program may be slow on a
  // busy machine); returns the row as it reads at the end.
  std::string AwaitRow(int row, const std::string& text, int limit_ms = 3000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    while (Row(row) != text && std::chrono::steady_clock::now() < end) Settle(20, 100);
    return Row(row);
  }

  // The terminal changes size, as a window manager would do it.
  void Resize(int rows, int cols, bool settle = true) {
    rows_ = rows;
    cols_ = cols;
    vterm_set_size(vt_, rows, cols);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    ioctl(fd_, TIOCSWINSZ, &size);
    if (settle) Settle();
  }

  // The screen's rows joined, as the terminal shows them.
  std::string All() {
    std::string all;
    for (int r = 0; r < rows_; ++r) all += Row(r) + "\n";
    return all;
  }

  // The exit status, 128 + the signal when a signal ended it, or -1 when
  // the program did not end in time.
  int Wait(int limit_ms = 3000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    while (std::chrono::steady_clock::now() < end) {
      if (fd_ >= 0) {
        Settle(20, 100);
      } else {
        usleep(20000);
      }
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
    }
    return -1;
  }

 private:
  static void Output(const char* s, size_t len, void* user) {
    auto* self = static_cast<PtyRun*>(user);
    (void)!write(self->fd_, s, len);
  }

  int rows_, cols_;
  std::string sent_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  pid_t pid_ = -1;
  int fd_ = -1;
};

void ExpectRow(PtyRun& run, int row, const std::string& text) {
  EXPECT_EQ(run.AwaitRow(row, text), text);
}

const std::string kDemo = std::string(QVED_BIN_DIR) + "/dps_demo";

TEST(TerminalTest, DemoInAPseudoTerminal) {
  PtyRun run(24, 80);
  ASSERT_TRUE(run.Start(kDemo));
  run.Settle(150);
  ExpectRow(run, 0, " Display services demonstration");
  ExpectRow(run, 3, " City . . . .  Springfield");
  ExpectRow(run, 10, " Enter commits, F12 rolls back, Esc resets, F3 ends.");
  // The hex rows and the OIA in its colours: white on blue.
  ExpectRow(run, 7, "               4672222222");
  const VTermScreenCell oia = run.Cell(23, 0);
  ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&oia.bg));
  EXPECT_EQ(oia.bg.indexed.idx, 4);
  EXPECT_EQ(run.CursorPos().row, 2);
  EXPECT_EQ(run.CursorPos().col, 15);

  run.Text(U"Ann");
  ExpectRow(run, 2, " Name . . . .  Ann");
  run.Key(VTERM_KEY_TAB);
  run.Key(VTERM_KEY_END, VTERM_MOD_CTRL);  // ERASE_EOF
  run.Text(U"Zürich");
  ExpectRow(run, 3, " City . . . .  Zürich");
  // An escape sequence the terminal layer does not know is dropped whole.
  run.Raw("\x1b[99;7~");
  run.Text(U"!");
  ExpectRow(run, 3, " City . . . .  Zürich!");
  // Typing on a label is refused: "X PROT" in the OIA until RESET (Esc).
  run.Key(VTERM_KEY_UP);
  run.Key(VTERM_KEY_UP);
  run.Key(VTERM_KEY_UP);
  run.Text(U"x");
  EXPECT_TRUE(run.Await([&] { return run.Row(23).substr(8, 6) == "X PROT"; })) << run.Row(23);
  // Esc alone is known only when nothing follows it in time.
  run.Key(VTERM_KEY_ESCAPE);
  EXPECT_TRUE(run.Await([&] { return run.Row(23).substr(8, 6) == "      "; })) << run.Row(23);

  run.Key(VTERM_KEY_ENTER);
  ExpectRow(run, 10, " Committed 2 field(s): [Ann] [Zürich!    ]");
  run.Key(static_cast<VTermKey>(VTERM_KEY_FUNCTION(3)));
  EXPECT_EQ(run.Wait(), 0);
}

// A change of size is laid out and drawn at once, before the next key: a
// key typed in the same moment lands in the new layout. Below 80x4 a notice
// replaces the screen and keys typed at it do nothing; growing back draws
// everything again.
TEST(TerminalTest, ResizeIsDrawnAtOnceAndATooSmallScreenShowsANotice) {
  PtyRun run(24, 80);
  ASSERT_TRUE(run.Start(kDemo));
  ExpectRow(run, 0, " Display services demonstration");
  run.Text(U"An");
  ExpectRow(run, 2, " Name . . . .  An");

  run.Resize(30, 100);
  EXPECT_TRUE(run.Await([&] { return run.Row(29).ends_with("3/ 16"); })) << run.All();
  EXPECT_EQ(run.Row(23), "");
  ExpectRow(run, 2, " Name . . . .  An");

  run.Resize(20, 60);
  EXPECT_TRUE(run.Await([&] {
    return run.Row(0) == "The screen has 60 columns and 20 rows; Qorvin VED needs at";
  })) << run.All();
  EXPECT_EQ(run.Row(1), "least 80 columns and 4 rows.");
  run.Text(U"xy");
  EXPECT_EQ(run.Row(2), "");

  // The key follows the new size at once; it goes where the new layout
  // puts the cursor (the first field), not where the old one had it.
  run.Resize(26, 90, false);
  run.Text(U"Z");
  ExpectRow(run, 0, " Display services demonstration");
  ExpectRow(run, 2, " Name . . . .  Zn");
  ExpectRow(run, 10, " Enter commits, F12 rolls back, Esc resets, F3 ends.");
  EXPECT_TRUE(run.Await([&] { return run.Row(25).ends_with("3/17"); })) << run.All();
  run.Key(static_cast<VTermKey>(VTERM_KEY_FUNCTION(3)));
  EXPECT_EQ(run.Wait(), 0);
}

// TERM=xterm has 8 colours: the bright foregrounds are drawn bold.
TEST(TerminalTest, EightColourTerminalShowsTheColours) {
  PtyRun run(24, 80);
  ASSERT_TRUE(run.Start(kDemo, "xterm"));
  ExpectRow(run, 3, " City . . . .  Springfield");
  struct Expected {
    int row, col;
    int fg, bg;
    bool bold;
  };
  const Expected cells[] = {
      {0, 1, 7, 0, true},    // title: bright white on black (0x0F)
      {2, 1, 6, 0, true},    // label: bright cyan (0x0B)
      {3, 15, 2, 0, true},   // input field: bright green (0x0A)
      {23, 0, 7, 4, true},   // OIA: bright white on blue (0x1F)
      {23, 20, 7, 4, true},  //
  };
  for (const Expected& e : cells) {
    SCOPED_TRACE(testing::Message() << "row " << e.row << " column " << e.col);
    const VTermScreenCell cell = run.Cell(e.row, e.col);
    ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&cell.fg));
    ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&cell.bg));
    EXPECT_EQ(cell.fg.indexed.idx, e.fg);
    EXPECT_EQ(cell.bg.indexed.idx, e.bg);
    EXPECT_EQ(cell.attrs.bold != 0, e.bold);
  }
  run.Key(static_cast<VTermKey>(VTERM_KEY_FUNCTION(3)));
  EXPECT_EQ(run.Wait(), 0);
}

// The pid of the program `name` that `parent` started.
pid_t ChildNamed(pid_t parent, const std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      std::ifstream stat(entry.path() / "stat");
      std::string line;
      if (!std::getline(stat, line)) continue;
      const size_t open = line.find('('), close = line.rfind(')');
      if (open == std::string::npos || close == std::string::npos) continue;
      std::istringstream rest(line.substr(close + 2));
      char state;
      pid_t ppid;
      rest >> state >> ppid;
      if (ppid == parent && line.substr(open + 1, close - open - 1) == name)
        return static_cast<pid_t>(std::stoi(line.substr(0, open)));
    }
    usleep(20000);
  }
  return -1;
}

// Stopped from outside and continued by the shell's fg, the program takes
// the terminal back, keypad mode included, before it reads the next key.
TEST(TerminalTest, StopAndContinueUnderAShell) {
  PtyRun run(24, 80);
  ASSERT_TRUE(run.Start("", "xterm-256color", true));
  EXPECT_TRUE(run.Await([&] { return run.Row(0).starts_with("$"); })) << run.All();
  run.Raw(kDemo + "\r");
  ExpectRow(run, 0, " Display services demonstration");
  run.Key(VTERM_KEY_DOWN);
  EXPECT_EQ(run.CursorPos().row, 3);
  const pid_t demo = ChildNamed(run.Pid(), "dps_demo");
  ASSERT_GT(demo, 0);

  ASSERT_EQ(kill(demo, SIGTSTP), 0);
  EXPECT_TRUE(run.Await([&] { return run.All().find("Stopped") != std::string::npos; }))
      << run.All();
  const size_t stopped_at = run.Sent().size();
  // Keypad mode was given back with the terminal, and mouse reports were
  // stopped.
  EXPECT_NE(run.Sent().rfind("\x1b[?1l"), std::string::npos);
  const size_t mouse_off = run.Sent().rfind("\x1b[?1000l");
  ASSERT_NE(mouse_off, std::string::npos);
  EXPECT_GT(mouse_off, run.Sent().find("\x1b[?1000h"));

  run.Raw("fg\r");
  ExpectRow(run, 0, " Display services demonstration");
  EXPECT_TRUE(run.Await([&] {
    return run.Sent().find("\x1b[?1h", stopped_at) != std::string::npos;
  })) << "keypad mode is not on again before the first key";
  EXPECT_NE(run.Sent().find("\x1b[?1000h", stopped_at), std::string::npos);
  run.Key(VTERM_KEY_UP);
  EXPECT_TRUE(run.Await([&] { return run.CursorPos().row == 2; }));
  run.Text(U"Ok");
  ExpectRow(run, 2, " Name . . . .  Ok");
  run.Key(static_cast<VTermKey>(VTERM_KEY_FUNCTION(3)));
  EXPECT_TRUE(run.Await(
      [&] { return run.Row(0).starts_with("$") || run.All().find("\n$") != std::string::npos; }));
}

// A request to end (SIGTERM) and the loss of the terminal (its window
// closed: SIGHUP, and reads fail) end the program in order: full-screen and
// keypad modes are left and the program exits by itself.
TEST(TerminalTest, TerminationAndHangupEndInOrder) {
  {
    PtyRun run(24, 80);
    ASSERT_TRUE(run.Start(kDemo));
    ExpectRow(run, 0, " Display services demonstration");
    ASSERT_EQ(kill(run.Pid(), SIGTERM), 0);
    EXPECT_EQ(run.Wait(), 0);
    const std::string& sent = run.Sent();
    const size_t left = sent.rfind("\x1b[?1049l");
    ASSERT_NE(left, std::string::npos);
    EXPECT_NE(sent.find("\x1b[?1l", left > 40 ? left - 40 : 0), std::string::npos);
    const size_t mouse_off = sent.rfind("\x1b[?1000l");
    ASSERT_NE(mouse_off, std::string::npos);
    EXPECT_GT(mouse_off, sent.rfind("\x1b[?1000h"));
  }
  {
    PtyRun run(24, 80);
    ASSERT_TRUE(run.Start(kDemo));
    ExpectRow(run, 0, " Display services demonstration");
    run.HangUp();
    EXPECT_EQ(run.Wait(), 0);
  }
}

TEST(TerminalTest, TerminalsWithoutCursorAddressingAreRefused) {
  PtyRun run(24, 80);
  ASSERT_TRUE(run.Start(kDemo, "dumb"));
  EXPECT_EQ(run.Wait(), 1);
  EXPECT_NE(run.Sent().find("\"dumb\" cannot place the cursor"), std::string::npos) << run.Sent();
}

TEST(TerminalTest, OnlyCtrlCInterrupts) {
  PtyRun run(24, 80);
  ASSERT_TRUE(run.Start(kDemo));
  // Once the screen is up (the terminal is in the program's modes), the
  // quit and suspend characters are keys like any other.
  ExpectRow(run, 0, " Display services demonstration");
  run.Raw("\x1c\x1a");
  run.Text(U"Q");
  ExpectRow(run, 2, " Name . . . .  Q");
  // Ctrl+C raises the interrupt signal; the demonstration has no handler of
  // its own, so it ends (through the terminal library's clean-up).
  run.Raw("\x03");
  const int status = run.Wait();
  EXPECT_NE(status, 0);
  EXPECT_NE(status, -1);
}

TEST(TerminalTest, TooSmallATerminalStopsWithAMessage) {
  PtyRun run(20, 60);
  ASSERT_TRUE(run.Start(kDemo));
  EXPECT_EQ(run.Wait(), 1);
  // The message may wrap: rows are joined as the terminal shows them.
  std::string all;
  for (int r = 0; r < 20; ++r) all += run.Row(r);
  EXPECT_NE(all.find("needs at least 80 columns and 4 rows"), std::string::npos) << all;
}

}  // namespace
}  // namespace qved::test
