// Editing a file with the built program in a real pseudo-terminal: typing
// with the terminal's own keys, a change of the window's size while editing,
// END writing the file, and a second editor of the same file kept from
// writing over it.
#include <gtest/gtest.h>

#include <csignal>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/pty_screen.hh"
#include "support/temp_folder.hh"

namespace qved {
namespace {

using testing::PtyScreen;
using testing::TempFolder;

class EditPtyTest : public ::testing::Test {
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
  std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  TempFolder folder_;
};

std::string Numbered(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "row " + std::to_string(i) + "\n";
  return text;
}

TEST_F(EditPtyTest, TypeResizeAndEnd) {
  const std::string path = folder_.Write("notes.txt", Numbered(60));
  PtyScreen pty(24, 80);
  ASSERT_TRUE(Start(pty, {path}));
  ASSERT_TRUE(pty.WaitFor("000020 row 20")) << pty.Text();
  EXPECT_NE(pty.Row(0).find("EDIT"), std::string::npos);
  // Tab to line 1's data, type over its first character.
  pty.Send("\t\t\t\tR");
  ASSERT_TRUE(pty.WaitFor("000001 Row 1")) << pty.Text();
  // The typed character shows before Enter is read; the resize below must
  // come after Enter has been taken, which the status line shows by the
  // cursor standing on line 2.
  pty.Send("\r");
  ASSERT_TRUE(pty.WaitUntil([&] {
    const std::string status = pty.Row(23);
    return status.size() >= 4 && status.find(" 2 ", status.size() - 13) != std::string::npos;
  })) << pty.Text();
  // The window grows while editing: the data area takes the new rows and
  // columns.
  pty.Resize(43, 132);
  ASSERT_TRUE(pty.WaitFor("Columns 00001 00124")) << pty.Text();
  ASSERT_TRUE(pty.WaitFor("000039 row 39")) << pty.Text();
  // Page down with the terminal's key, then END (F3) writes the file.
  // Page down with the terminal's key: CSR makes the cursor's line (line 2,
  // where Enter left it) the first, then a whole page follows.
  pty.SendKey(VTERM_KEY_PAGEDOWN);
  ASSERT_TRUE(pty.WaitFor("000040 row 40")) << pty.Text();
  EXPECT_EQ(pty.Row(2).substr(0, 13), " 000002 row 2") << pty.Text();
  pty.SendKey(VTERM_KEY_PAGEDOWN);
  ASSERT_TRUE(pty.WaitFor("BOTTOM OF DATA")) << pty.Text();
  pty.SendKey(static_cast<VTermKey>(VTERM_KEY_FUNCTION(3)));
  ASSERT_TRUE(pty.WaitForExit());
  EXPECT_EQ(pty.exit_code(), 0);
  EXPECT_EQ(Read(path), "Row 1\n" + Numbered(60).substr(6));
}

// The terminal's mouse reports: a click on line 3's fourth column puts the
// cursor there, the wheel scrolls the data by three rows.
TEST_F(EditPtyTest, ClickAndWheel) {
  const std::string path = folder_.Write("mouse.txt", Numbered(60));
  PtyScreen pty(24, 80);
  ASSERT_TRUE(Start(pty, {path}));
  ASSERT_TRUE(pty.WaitFor("000020 row 20")) << pty.Text();
  pty.Send("\x1b[<0;12;6M\x1b[<0;12;6mZ\r");
  ASSERT_TRUE(pty.WaitFor("000003 rowZ3")) << pty.Text();
  pty.Send("\x1b[<65;30;10M");
  ASSERT_TRUE(pty.WaitFor("000023 row 23")) << pty.Text();
  EXPECT_EQ(pty.Row(2).substr(0, 13), " 000003 rowZ3") << pty.Text();
  pty.SendKey(static_cast<VTermKey>(VTERM_KEY_FUNCTION(3)));
  ASSERT_TRUE(pty.WaitForExit());
  EXPECT_EQ(pty.exit_code(), 0);
  EXPECT_EQ(Read(path), Numbered(2) + "rowZ3\n" + Numbered(60).substr(Numbered(3).size()));
}

TEST_F(EditPtyTest, ASecondEditorCannotWriteOverTheFirst) {
  const std::string path = folder_.Write("shared.txt", "one\n");
  PtyScreen first(24, 80);
  ASSERT_TRUE(Start(first, {path}));
  ASSERT_TRUE(first.WaitFor("000001 one")) << first.Text();
  PtyScreen second(24, 80);
  ASSERT_TRUE(Start(second, {path}));
  ASSERT_TRUE(second.WaitFor("File in use")) << second.Text();
  // The message covers the first data row: the arrow keys go to line 1.
  second.SendKey(VTERM_KEY_DOWN);
  second.SendKey(VTERM_KEY_DOWN);
  second.Send("X\r");
  ASSERT_TRUE(second.WaitFor("000001 one   X")) << second.Text();
  second.SendKey(VTERM_KEY_HOME);
  second.Send("save\r");
  ASSERT_TRUE(second.WaitFor("Read-only session")) << second.Text();
  second.Send("cancel\r");
  ASSERT_TRUE(second.WaitFor("Unsaved changes")) << second.Text();
  second.Send("cancel\r");
  ASSERT_TRUE(second.WaitForExit());
  EXPECT_EQ(Read(path), "one\n");
  first.SendKey(static_cast<VTermKey>(VTERM_KEY_FUNCTION(3)));
  ASSERT_TRUE(first.WaitForExit());
  EXPECT_EQ(first.exit_code(), 0);
}

// Keys typed before the program has taken the terminal (the screen not
// drawn yet) run as typed: their Enter, turned into a line feed by the
// terminal's line discipline meanwhile, is still Enter.
TEST_F(EditPtyTest, KeysTypedAheadOfTheFirstScreenRunAsTyped) {
  const std::string path = folder_.Write("ahead.txt", "old text\n");
  PtyScreen pty(24, 80);
  ASSERT_TRUE(Start(pty, {path}));
  pty.Send("c old new\r");
  ASSERT_TRUE(pty.WaitFor("==CHG> new text")) << pty.Text();
  pty.SendKey(static_cast<VTermKey>(VTERM_KEY_FUNCTION(3)));
  ASSERT_TRUE(pty.WaitForExit());
  EXPECT_EQ(Read(path), "new text\n");
}

// The terminal closed (SIGHUP) or the program told to end (SIGTERM) with
// unsaved changes: the file stays as it was and the lines are kept beside
// it in NAME.save (then NAME.save.1), never over an existing file.
TEST_F(EditPtyTest, UnsavedChangesOutliveTheTerminal) {
  const std::string path = folder_.Write("draft.txt", "first draft\n");
  for (const int signal_number : {SIGHUP, SIGTERM}) {
    SCOPED_TRACE(signal_number);
    PtyScreen pty(24, 80);
    ASSERT_TRUE(Start(pty, {path}));
    ASSERT_TRUE(pty.WaitFor("000001 first draft")) << pty.Text();
    pty.Send("c draft sketch\r");
    ASSERT_TRUE(pty.WaitFor("first sketch")) << pty.Text();
    ASSERT_EQ(kill(pty.pid(), signal_number), 0);
    ASSERT_TRUE(pty.WaitForExit());
  }
  EXPECT_EQ(Read(path), "first draft\n");
  EXPECT_EQ(Read(path + ".save"), "first sketch\n");
  EXPECT_EQ(Read(path + ".save.1"), "first sketch\n");
}

}  // namespace
}  // namespace qved
