// Ctrl+C in a real pseudo-terminal: a press while the editor waits for a
// key, or during work that does not stop for it, ends nothing; the changes
// made so far are still there and END writes them.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/pty_screen.hh"
#include "support/temp_folder.hh"

namespace qved {
namespace {

using testing::PtyScreen;
using testing::TempFolder;

constexpr int kWaitMs = 30000;
const char kCtrlC[] = "\x03";
const char kF3[] = "\x1bOR";

class InterruptPtyTest : public ::testing::Test {
 protected:
  bool Start(PtyScreen& pty, const std::string& path) {
    const std::string bin = QVED_BIN_DIR;
    return pty.Start(
        bin + "/qved", {"/G", path},
        {"PATH=/usr/bin:/bin", "HOME=" + folder_.path(), "XDG_CONFIG_HOME=" + folder_.path(),
         "SHELL=/bin/sh", "QVEDPATH=" + folder_.slash() + ";" + bin + "/"});
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  // Ends the edit with END and checks that the program ended well.
  static void EndAndExit(PtyScreen& pty) {
    pty.Send(kF3);
    ASSERT_TRUE(pty.WaitForExit(kWaitMs)) << pty.Text();
    EXPECT_EQ(pty.exit_code(), 0) << pty.Text();
  }

  TempFolder folder_;
};

TEST_F(InterruptPtyTest, PressesWhileWaitingForAKeyLoseNothing) {
  const std::string path = folder_.Write("notes.txt", "hello world\nsecond line\n");
  PtyScreen pty(24, 80);
  ASSERT_TRUE(Start(pty, path));
  ASSERT_TRUE(pty.WaitFor("000001 hello world", kWaitMs)) << pty.Text();
  pty.Send("c hello HELLO\r");
  ASSERT_TRUE(pty.WaitFor("HELLO world", kWaitMs)) << pty.Text();

  // A press with the editor idle, then presses in the middle of a command
  // being typed: the keys typed before and after them all count.
  pty.Send(kCtrlC);
  pty.SendKey(VTERM_KEY_HOME);
  pty.Send("find sec");
  pty.Send(kCtrlC);
  pty.Send(kCtrlC);
  pty.Send("ond\r");
  ASSERT_TRUE(pty.WaitFor("String found", kWaitMs)) << pty.Text();
  EXPECT_NE(pty.Text().find("HELLO world"), std::string::npos) << pty.Text();

  EndAndExit(pty);
  EXPECT_EQ(Read(path), "HELLO world\nsecond line\n");
}

// SORT does not look at Ctrl+C: it finishes, the presses made meanwhile are
// used up, and the session goes on with the sorted lines.
TEST_F(InterruptPtyTest, AQuickDoublePressDuringWorkThatGoesOnEndsNothing) {
  std::string text;
  for (int i = 1; i <= 1000000; ++i) text += "record " + std::to_string(i) + " of the journal\n";
  const std::string path = folder_.Write("big.txt", text);
  PtyScreen pty(24, 80);
  ASSERT_TRUE(Start(pty, path));
  ASSERT_TRUE(pty.WaitFor("000001 record 1 of the journal", kWaitMs)) << pty.Text();

  pty.Send("sort d");
  ASSERT_TRUE(pty.WaitFor("sort d", kWaitMs)) << pty.Text();
  const int64_t before = pty.ProcessorTime();
  pty.Send("\r");
  // The presses go while SORT works when the machine lets them; if it was
  // quicker, they come with the editor idle, and must end nothing either.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < limit && pty.ProcessorTime() - before < 20'000'000 &&
         !pty.WaitFor("000001 record 999999 of", 1)) {
  }
  pty.Send(kCtrlC);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  pty.Send(kCtrlC);
  ASSERT_TRUE(pty.WaitFor("000001 record 999999 of the journal", kWaitMs)) << pty.Text();

  // Still editing: the next command runs as usual.
  pty.SendKey(VTERM_KEY_HOME);
  pty.Send("find 'record 1 '\r");
  ASSERT_TRUE(pty.WaitFor("String found", kWaitMs)) << pty.Text();
  EndAndExit(pty);
  EXPECT_EQ(Read(path).substr(0, 30), "record 999999 of the journal\nr");
}

}  // namespace
}  // namespace qved
