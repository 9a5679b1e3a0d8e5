// The terminal in-process on a pseudo-terminal: only rows that changed are
// sent, every common terminal's keys arrive as PC key records, colours
// follow what the terminal has, and terminals that cannot show a full
// screen are refused.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <ncursesw/curses.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/keyboard_codes.hh"
#include "platform/os_console.hh"
#include "platform/os_programs.hh"
#include "platform/terminal.hh"
#include "platform/terminal_mouse.hh"

namespace qved::test {
namespace {

std::string Describe(const std::vector<PcKey>& keys) {
  std::string out;
  for (const PcKey& k : keys) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X/%04X ", k.code, k.shift);
    out += text;
  }
  return out;
}

class TerminalPtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    setenv("TERM", "xterm-256color", 1);
    unsetenv("ESCDELAY");
    unsetenv("LINES");
    unsetenv("COLUMNS");
    out_ = fdopen(dup(slave_), "w");
    in_ = fdopen(dup(slave_), "r");
    std::string error;
    terminal_ = Terminal::Open(&error, out_, in_);
    ASSERT_TRUE(terminal_) << error;
  }
  void TearDown() override {
    terminal_.reset();
    Drain();
    if (out_) std::fclose(out_);
    if (in_) std::fclose(in_);
    close(slave_);
    close(master_);
  }
  // Keeps the pseudo-terminal's output buffer from filling up.
  void Drain() {
    char buffer[4096];
    pollfd p{master_, POLLIN, 0};
    while (poll(&p, 1, 0) > 0 && read(master_, buffer, sizeof buffer) > 0) {
    }
  }
  // What the terminal sent since the last read.
  std::string Output() {
    std::string out;
    char buffer[4096];
    pollfd p{master_, POLLIN, 0};
    ssize_t n;
    while (poll(&p, 1, 100) > 0 && (n = read(master_, buffer, sizeof buffer)) > 0)
      out.append(buffer, n);
    return out;
  }
  void Send(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }

  int master_ = -1, slave_ = -1;
  FILE* out_ = nullptr;
  FILE* in_ = nullptr;
  std::unique_ptr<Terminal> terminal_;
};

TEST_F(TerminalPtyTest, SendsOnlyChangedRows) {
  const VideoMode mode = terminal_->Mode();
  ASSERT_EQ(mode.rows, 24);
  ASSERT_EQ(mode.cols, 80);
  EXPECT_TRUE(mode.colour);
  std::vector<uint8_t> image(24 * 80 * 2);
  for (size_t i = 0; i < image.size(); i += 2) {
    image[i] = 'x';
    image[i + 1] = 0x07;
  }
  terminal_->Show(image.data(), 80, 0, 24 * 80);
  Drain();
  EXPECT_EQ(terminal_->RowsSent(), 24u);
  terminal_->Show(image.data(), 80, 0, 24 * 80);
  EXPECT_EQ(terminal_->RowsSent(), 24u);
  image[(5 * 80 + 7) * 2 + 1] = 0x1F;  // one attribute
  image[(9 * 80 + 0) * 2] = 0xC4;      // one character
  terminal_->Show(image.data(), 80, 0, 24 * 80);
  Drain();
  EXPECT_EQ(terminal_->RowsSent(), 26u);
}

// Raw bytes as each kind of terminal sends them, through a pseudo-terminal
// into the terminal's key read, with real gaps between chunks: "{n}" waits n
// milliseconds before the rest is written. Keys are compared whole, shift
// state included.
struct PtyKeyCase {
  const char* name;
  const char* term;
  const char* input;
  const char* keys;  // a key script
};

const PtyKeyCase kPtyKeyCases[] = {
    {"XtermFunctionKeysWithModifiers", "xterm-256color",
     "\x1bOP\x1b[1;2P\x1b[15;5~\x1b[1;3R\x1b[24;2~\x1b[1;7P\x1b[1;6S",
     "<F1><S-F1><C-F5><A-F3><S-F12><C-A-F1><C-S-F4>"},
    {"XtermGreyKeys", "xterm-256color", "\x1bOA\x1b[1;3A\x1b[3;5~\x1b[1;5D\x1b[1;5H\x1b[Z\x1bOM",
     "<Up><A-Up><C-Del><C-Left><C-Home><Backtab><NumEnter>"},
    {"XtermAltAndText", "xterm-256color",
     "\x1bx\x1b\x1b"
     "a\xc3\xa9",
     "<A-x><A-Esc>aé"},
    {"EightColourXtermVt220Forms", "xterm", "\x1b[1~\x1b[4~\x1b[11~\x1b[14~",
     "<Home><End><F1><F4>"},
    {"EightColourXtermKeypad", "xterm", "\x1bOp\x1bOu\x1bOx\x1bOk\x1bOm\x1bOj\x1bOo",
     "<Num0><Num5><Num8><Num+><Num-><Num*><Num/>"},
    {"ScreenModifiedKeys", "screen", "\x1b[1;2P\x1b[1;5D\x1b[1;5H\x1b[1;5F\x1b[15;3~\x1b[1;7S",
     "<S-F1><C-Left><C-Home><C-End><A-F5><C-A-F4>"},
    {"Screen256ModifiedKeys", "screen-256color", "\x1b[1;5C\x1b[24;5~\x1b[1~\x1b[4~",
     "<C-Right><C-F12><Home><End>"},
    {"TmuxKeys", "tmux-256color", "\x1b[1~\x1b[4~\x1b[1;5A\x1b[1;2Q", "<Home><End><C-Up><S-F2>"},
    {"LinuxConsoleKeys", "linux", "\x1b[[A\x1b[[E\x1b[25~\x1b[34~\x1b[23~\x1b[A\x1b[G",
     "<F1><F5><S-F3><S-F10><F11><Up><NumCentre>"},
    {"Vt100Keys", "vt100", "\x1bOA\x1b[D\x1bOP", "<Up><Left><F1>"},
    {"Vt220Keys", "vt220", "\x1b[17~\x1b[2~\x1b[6~", "<F6><Ins><PgDn>"},
    {"SplitSequences", "xterm-256color", "\x1b{40}[15~\x1b[1{60};5D\x1bO{30}Q", "<F5><C-Left><F2>"},
    {"LateTailAfterEsc", "xterm-256color", "\x1b{300}[17~x", "<Esc><F6>x"},
    {"LoneEscThenText", "xterm-256color", "\x1b{300}ab", "<Esc>ab"},
};

class PtyKeyTest : public ::testing::TestWithParam<PtyKeyCase> {};

TEST_P(PtyKeyTest, GivesTheKeyRecords) {
  const PtyKeyCase& c = GetParam();
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 80;
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
  setenv("TERM", c.term, 1);
  unsetenv("ESCDELAY");
  FILE* out = fdopen(dup(slave), "w");
  FILE* in = fdopen(dup(slave), "r");
  std::string error;
  std::unique_ptr<Terminal> terminal = Terminal::Open(&error, out, in);
  ASSERT_TRUE(terminal) << error;
  // The writer keeps the gaps real while the keys are read; Ctrl+] after a
  // pause marks the end.
  std::thread writer([&] {
    const std::string input = std::string(c.input) + "{250}\x1d";
    size_t i = 0;
    while (i < input.size()) {
      if (input[i] == '{') {
        const size_t close = input.find('}', i);
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::stoi(input.substr(i + 1, close - i - 1))));
        i = close + 1;
        continue;
      }
      const size_t next = input.find('{', i);
      const std::string chunk = input.substr(i, next == std::string::npos ? next : next - i);
      (void)!write(master, chunk.data(), chunk.size());
      i += chunk.size();
    }
  });
  std::vector<PcKey> keys;
  const PcKey end_marker = PcControlKey(0x1D);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  PcKey key;
  while (std::chrono::steady_clock::now() < deadline) {
    const KeyRead r = terminal->Read(key, false);
    if (r == KeyRead::kNone) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    ASSERT_EQ(r, KeyRead::kKey);
    if (key == end_marker) break;
    keys.push_back(key);
  }
  writer.join();
  std::vector<PcKey> expected;
  ASSERT_TRUE(ParseKeyScript(c.keys, expected, &error)) << error;
  EXPECT_EQ(Describe(keys), Describe(expected));
  terminal.reset();
  char buffer[4096];
  pollfd p{master, POLLIN, 0};
  while (poll(&p, 1, 0) > 0 && read(master, buffer, sizeof buffer) > 0) {
  }
  std::fclose(out);
  std::fclose(in);
  close(slave);
  close(master);
}

INSTANTIATE_TEST_SUITE_P(Terminals, PtyKeyTest, ::testing::ValuesIn(kPtyKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TerminalPtyTest, ColoursOfAnEightColourTerminal) {
  terminal_.reset();
  setenv("TERM", "xterm", 1);
  std::string error;
  terminal_ = Terminal::Open(&error, out_, in_);
  ASSERT_TRUE(terminal_) << error;
  EXPECT_EQ(terminal_->Colours(), 8);
  EXPECT_TRUE(terminal_->Mode().colour);
  setenv("TERM", "vt100", 1);
  terminal_.reset();
  terminal_ = Terminal::Open(&error, out_, in_);
  ASSERT_TRUE(terminal_) << error;
  EXPECT_EQ(terminal_->Colours(), 0);
  EXPECT_FALSE(terminal_->Mode().colour);
}

// Every PC attribute comes out in its colours: a cell's colour pair holds
// the attribute's foreground and background, with 16 colours and with 8.
TEST_F(TerminalPtyTest, EveryAttributeShowsItsColours) {
  constexpr short kCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  for (const char* type : {"xterm-256color", "xterm"}) {
    SCOPED_TRACE(type);
    terminal_.reset();
    setenv("TERM", type, 1);
    std::string error;
    terminal_ = Terminal::Open(&error, out_, in_);
    ASSERT_TRUE(terminal_) << error;
    const int colours = terminal_->Colours();
    ASSERT_NE(colours, 0);
    // All 128 attributes, one a cell, in the first rows.
    std::vector<uint8_t> image(24 * 80 * 2, 0);
    for (int at = 0; at < 128; ++at) {
      image[at * 2] = 'x';
      image[at * 2 + 1] = static_cast<uint8_t>(at);
    }
    terminal_->Show(image.data(), 80, 0, 24 * 80);
    Drain();
    for (int at = 0; at < 128; ++at) {
      cchar_t cell;
      ASSERT_NE(mvin_wch(at / 80, at % 80, &cell), ERR);
      wchar_t text[CCHARW_MAX + 1];
      attr_t attrs = 0;
      short pair = 0;
      ASSERT_NE(getcchar(&cell, text, &attrs, &pair, nullptr), ERR);
      const int fg = at & 15, bg = (at >> 4) & 7;
      short f = -1, b = -1;
      if (pair != 0) {
        ASSERT_NE(pair_content(pair, &f, &b), ERR);
      }
      if (colours == 16) {
        EXPECT_EQ(f, kCurses[fg & 7] + (fg & 8 ? 8 : 0)) << at;
        EXPECT_EQ(b, kCurses[bg]) << at;
      } else if (pair != 0) {
        // Pair 0 is white on black, fixed; bright foregrounds come bold.
        EXPECT_EQ(f, kCurses[fg & 7]) << at;
        EXPECT_EQ(b, kCurses[bg]) << at;
        EXPECT_EQ((attrs & A_BOLD) != 0, (fg & 8) != 0) << at;
      } else {
        EXPECT_EQ(fg & 7, 7) << at;
        EXPECT_EQ(bg, 0) << at;
      }
    }
  }
}

TEST_F(TerminalPtyTest, TerminalsThatCannotPlaceTheCursorAreRefused) {
  terminal_.reset();
  Drain();
  std::string error;
  setenv("TERM", "dumb", 1);
  EXPECT_FALSE(Terminal::Open(&error, out_, in_));
  EXPECT_NE(error.find("\"dumb\" cannot place the cursor"), std::string::npos) << error;
  setenv("TERM", "no-such-terminal", 1);
  EXPECT_FALSE(Terminal::Open(&error, out_, in_));
  EXPECT_NE(error.find("\"no-such-terminal\" is not known here"), std::string::npos) << error;
}

// A program run by the editor gets the terminal out of full-screen mode; on
// its return the whole screen is sent again, since the program may have
// written anywhere. The hooks end with the terminal.
TEST_F(TerminalPtyTest, ProgramsGetTheTerminalAndTheScreenIsRepaintedAfter) {
  std::vector<uint8_t> image(24 * 80 * 2);
  for (size_t i = 0; i < image.size(); i += 2) {
    image[i] = 'x';
    image[i + 1] = 0x07;
  }
  terminal_->Show(image.data(), 80, 0, 24 * 80);
  Drain();
  ASSERT_EQ(terminal_->RowsSent(), 24u);

  int exit_code = -1;
  ASSERT_EQ(OsRunCommand("exit 3", &exit_code), kOsOk);
  EXPECT_EQ(exit_code, 3);
  // xterm's alternate screen was left for the program and taken again.
  const std::string sent = Output();
  EXPECT_NE(sent.find("\x1b[?1049l"), std::string::npos);
  EXPECT_NE(sent.find("\x1b[?1049h"), std::string::npos);
  terminal_->Show(image.data(), 80, 0, 24 * 80);
  EXPECT_EQ(terminal_->RowsSent(), 48u);

  ASSERT_NE(OsCurrentTerminalHooks().bell, nullptr);
  terminal_.reset();
  EXPECT_EQ(OsCurrentTerminalHooks().suspend, nullptr);
  EXPECT_EQ(OsCurrentTerminalHooks().resume, nullptr);
  EXPECT_EQ(OsCurrentTerminalHooks().bell, nullptr);
  EXPECT_EQ(OsCurrentTerminalHooks().clear_for_abort, nullptr);
}

// Mouse reports are asked for while the terminal is the program's, and
// arrive between the keys as events; a program the editor runs gets the
// terminal without them, and the end gives it back without them.
TEST_F(TerminalPtyTest, MouseReportsWhileTheTerminalIsOurs) {
  const std::string opened = Output();
  EXPECT_NE(opened.find(kMouseReportingOn), std::string::npos);
  Send("\x1b[<0;10;5Ma\x1b[<65;3;3M\x1b[M#!!\x1b[<0;5;5m");
  PcKey key;
  const auto next = [&] {
    for (int attempt = 0; attempt < 500; ++attempt) {
      const KeyRead r = terminal_->Read(key, false);
      if (r != KeyRead::kNone) return r;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return KeyRead::kNone;
  };
  ASSERT_EQ(next(), KeyRead::kMouse);
  EXPECT_EQ(terminal_->LastMouse(), (MouseEvent{MouseEvent::Action::kPress, 0, 4, 9, 0}));
  ASSERT_EQ(next(), KeyRead::kKey);
  EXPECT_EQ(key, PcCharKey('a'));
  // A waiting report stays waiting for the read after a look.
  ASSERT_EQ(terminal_->Peek(key), KeyRead::kMouse);
  ASSERT_EQ(next(), KeyRead::kMouse);
  EXPECT_EQ(terminal_->LastMouse(), (MouseEvent{MouseEvent::Action::kWheelDown, 0, 2, 2, 0}));
  ASSERT_EQ(next(), KeyRead::kMouse);
  EXPECT_EQ(terminal_->LastMouse().action, MouseEvent::Action::kRelease);
  ASSERT_EQ(next(), KeyRead::kMouse);
  EXPECT_EQ(terminal_->LastMouse(), (MouseEvent{MouseEvent::Action::kRelease, 0, 4, 4, 0}));

  int exit_code = -1;
  ASSERT_EQ(OsRunCommand("exit 0", &exit_code), kOsOk);
  const std::string around = Output();
  const size_t off = around.find(kMouseReportingOff);
  const size_t on = around.find(kMouseReportingOn);
  ASSERT_NE(off, std::string::npos) << "reports stay on while a program has the terminal";
  ASSERT_NE(on, std::string::npos) << "reports not asked for again afterwards";
  EXPECT_LT(off, on);
  EXPECT_LT(off, around.find("\x1b[?1049l"));

  terminal_.reset();
  EXPECT_NE(Output().find(kMouseReportingOff), std::string::npos);
}

// The abort path blanks the screen and gives the terminal back in the mode
// the shell had, so that the shell stays usable after the message.
TEST(TerminalAbortTest, AbortLeavesFullScreenModeAndRestoresTheTerminalModes) {
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 80;
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
  termios before{};
  ASSERT_EQ(tcgetattr(slave, &before), 0);
  ASSERT_TRUE((before.c_lflag & ICANON) && (before.c_lflag & ECHO));

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("TERM", "xterm-256color", 1);
    dup2(slave, 0);
    dup2(slave, 1);
    std::string error;
    std::unique_ptr<Terminal> terminal = Terminal::Open(&error);
    if (!terminal) _exit(2);
    OsAbort(0x1234ABCD);
  }
  std::string sent;
  char buffer[4096];
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 2000) <= 0) break;
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    sent.append(buffer, static_cast<size_t>(n));
    if (sent.find("aborted at 1234:ABCD.") != std::string::npos) break;
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);

  const size_t left = sent.find("\x1b[?1049l");
  const size_t message = sent.find("Qorvin VED aborted at 1234:ABCD.");
  ASSERT_NE(message, std::string::npos) << sent;
  EXPECT_NE(left, std::string::npos);
  EXPECT_LT(left, message);
  // The shell gets no mouse reports after the program.
  const size_t mouse_off = sent.find(kMouseReportingOff);
  ASSERT_NE(mouse_off, std::string::npos);
  EXPECT_LT(mouse_off, message);
  termios after{};
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  EXPECT_TRUE(after.c_lflag & ICANON);
  EXPECT_TRUE(after.c_lflag & ECHO);
  close(slave);
  close(master);
}

}  // namespace
}  // namespace qved::test
