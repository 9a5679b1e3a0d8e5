// The ncurses terminal in-process on a pseudo-terminal: only rows that
// changed are sent, and keys read through terminfo arrive as PC codes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/keyboard_codes.hh"
#include "platform/os_console.hh"
#include "platform/os_programs.hh"
#include "platform/terminal.hh"

namespace qved::test {
namespace {

class TerminalPtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    setenv("TERM", "xterm-256color", 1);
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

TEST_F(TerminalPtyTest, KeysThroughTerminfo) {
  // F1, Ctrl+Left, numeric Enter, an unknown sequence, Alt+x, a letter.
  Send(
      "\x1bOP\x1b[1;5D\x1bOM\x1b[99;9~\x1bx"
      "a\xc3\xa9");
  std::vector<uint16_t> codes;
  PcKey key;
  while (codes.size() < 6 && terminal_->Read(key, true)) codes.push_back(key.code);
  EXPECT_EQ(codes, (std::vector<uint16_t>{0x3B00, 0x73E0, 0xE00D, 0x2D00, 0x1E61, 0x0082}));
  EXPECT_FALSE(terminal_->Read(key, false));
}

TEST_F(TerminalPtyTest, ModifiedFunctionAndCursorKeys) {
  // xterm's Shift+F1, Ctrl+F5, Alt+F3, Shift+F12, Alt+Up, Ctrl+Del, Backtab.
  Send("\x1b[1;2P\x1b[15;5~\x1b[1;3R\x1b[24;2~\x1b[1;3A\x1b[3;5~\x1b[Z");
  std::vector<uint16_t> codes;
  PcKey key;
  while (codes.size() < 7 && terminal_->Read(key, true)) codes.push_back(key.code);
  EXPECT_EQ(codes, (std::vector<uint16_t>{0x5400, 0x6200, 0x6A00, 0x8800, 0x9800, 0x93E0, 0x0F00}));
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
  termios after{};
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  EXPECT_TRUE(after.c_lflag & ICANON);
  EXPECT_TRUE(after.c_lflag & ECHO);
  close(slave);
  close(master);
}

}  // namespace
}  // namespace qved::test
