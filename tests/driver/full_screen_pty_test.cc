// The built program in a real pseudo-terminal, read back through libvterm:
// the first screen, a jump and the way out, a change of the window's size,
// and a command run with the terminal handed over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/pty_screen.hh"
#include "support/temp_folder.hh"

namespace qved {
namespace {

using testing::PtyScreen;
using testing::TempFolder;

class FullScreenPtyTest : public ::testing::Test {
 protected:
  std::vector<std::string> Environment() const {
    const std::string bin = QVED_BIN_DIR;
    return {"PATH=/usr/bin:/bin", "HOME=" + folder_.path(), "XDG_CONFIG_HOME=" + folder_.path(),
            "SHELL=/bin/sh", "QVEDPATH=" + folder_.slash() + ";" + bin + "/"};
  }
  bool Start(PtyScreen& pty, const std::vector<std::string>& arguments) {
    std::vector<std::string> all = {"/G"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return pty.Start(std::string(QVED_BIN_DIR) + "/qved", all, Environment());
  }

  TempFolder folder_;
};

TEST_F(FullScreenPtyTest, FirstScreenAJumpAndTheWayOut) {
  PtyScreen pty(24, 80);
  ASSERT_TRUE(Start(pty, {}));
  ASSERT_TRUE(pty.WaitFor("F12 Retrieve")) << pty.Text();
  EXPECT_NE(pty.Row(0).find("Qorvin VED Primary Option Panel"), std::string::npos);
  EXPECT_EQ(pty.Row(0).substr(0, 4), "QVED");
  pty.Send("=2\r");
  ASSERT_TRUE(pty.WaitFor("Edit - Entry Panel")) << pty.Text();
  pty.Send("\x1bOR");  // F3: back to the primary panel
  ASSERT_TRUE(pty.WaitFor("Primary Option Panel")) << pty.Text();
  pty.Send("\x1bOR");  // F3 on the primary panel ends the program
  ASSERT_TRUE(pty.WaitForExit());
  EXPECT_EQ(pty.exit_code(), 0);
}

TEST_F(FullScreenPtyTest, TheWindowChangesSize) {
  PtyScreen pty(24, 80);
  ASSERT_TRUE(Start(pty, {}));
  ASSERT_TRUE(pty.WaitFor("F12 Retrieve")) << pty.Text();
  pty.Resize(30, 100);
  // The title line is expanded to the new width.
  ASSERT_TRUE(pty.WaitFor("Columns 100")) << pty.Text();
  EXPECT_EQ(pty.Row(0).size(), 100u);
  pty.Resize(10, 60);
  ASSERT_TRUE(pty.WaitFor("needs at")) << pty.Text();
  pty.Resize(24, 80);
  ASSERT_TRUE(pty.WaitFor("Columns 80")) << pty.Text();
  pty.Send("=x\r");
  ASSERT_TRUE(pty.WaitForExit());
  EXPECT_EQ(pty.exit_code(), 0);
}

// DOS runs a command with the terminal given back; its output stays on the
// screen until a key is pressed, then the panel is drawn whole again.
TEST_F(FullScreenPtyTest, ACommandGetsTheTerminal) {
  PtyScreen pty(24, 80);
  ASSERT_TRUE(Start(pty, {}));
  ASSERT_TRUE(pty.WaitFor("F12 Retrieve")) << pty.Text();
  pty.Send("dos echo from-the-shell; exit 3\r");
  ASSERT_TRUE(pty.WaitFor("Press any key to continue.")) << pty.Text();
  EXPECT_NE(pty.Text().find("from-the-shell"), std::string::npos) << pty.Text();
  EXPECT_NE(pty.Text().find("Program return code = 3"), std::string::npos) << pty.Text();
  // The pause drops keys typed before it asks: press until the panel is
  // back.
  bool back = false;
  for (int tries = 0; tries < 25 && !back; ++tries) {
    pty.Send("x");
    back = pty.WaitFor("F12 Retrieve", 200);
  }
  ASSERT_TRUE(back) << pty.Text();
  // The panel is drawn whole again, its command line empty.
  EXPECT_TRUE(pty.WaitForGone("from-the-shell")) << pty.Text();
  pty.Send("=x\r");
  ASSERT_TRUE(pty.WaitForExit());
  EXPECT_EQ(pty.exit_code(), 0);
}

}  // namespace
}  // namespace qved
