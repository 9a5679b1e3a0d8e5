// Journeys in a real pseudo-terminal: the built `qved` as a user starts it
// (no QVEDPATH, a home of its own), driven by the bytes a terminal sends,
// read back through libvterm. Every wait is for something on the screen or
// for the program's end, with a time-out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/pty_screen.hh"
#include "support/temp_folder.hh"

namespace qved {
namespace {

namespace fs = std::filesystem;
using testing::PtyScreen;
using testing::ReadWholeFile;
using testing::TempFolder;

const std::string kQved = std::string(QVED_BIN_DIR) + "/qved";
const char kF3[] = "\x1bOR";
const VTermKey kF9 = static_cast<VTermKey>(VTERM_KEY_FUNCTION(9));

std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char ch : text) out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return out + "'";
}

// Runs a shell command line; its exit status and what it wrote.
struct Shell {
  int status = -1;
  std::string output;
};
Shell RunShell(const std::string& command, const TempFolder& scratch) {
  const std::string log = scratch.path() + "/shell.log";
  Shell result;
  result.status = std::system(("(" + command + ") >" + Quoted(log) + " 2>&1").c_str());
  result.output = ReadWholeFile(log);
  return result;
}

class JourneyPtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = folder_.MakeDirectory("home");
    work_ = folder_.MakeDirectory("work");
  }
  // A user's environment: the editor's own variables unset.
  std::vector<std::string> Environment() const {
    return {"PATH=/usr/bin:/bin", "HOME=" + home_, "SHELL=/bin/sh", "LANG=C.UTF-8"};
  }
  bool StartQved(PtyScreen& pty, const std::vector<std::string>& arguments) {
    pty.set_working_folder(work_);
    std::vector<std::string> all = {"/G"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return pty.Start(kQved, all, Environment());
  }

  TempFolder folder_;
  TempFolder scratch_;
  std::string home_, work_;
};

// Ctrl+C while FIND ALL walks a million lines stops the walk with a
// message; the session goes on, and its next command works. The press is
// sent once the program is seen using the processor for the search; when
// the search was over first, it is typed again.
TEST_F(JourneyPtyTest, CtrlCStopsAFindAllOverAMillionLines) {
  {
    std::ofstream big(work_ + "/big.txt", std::ios::binary);
    for (int i = 1; i <= 1000000; ++i) big << "record " << i << " of the journal\n";
  }
  PtyScreen pty(24, 80);
  ASSERT_TRUE(StartQved(pty, {"big.txt"}));
  ASSERT_TRUE(pty.WaitFor("000001 record 1 of the journal", 30000)) << pty.Text();

  bool interrupted = false;
  for (int attempt = 0; attempt < 10 && !interrupted; ++attempt) {
    // Each attempt looks for a string of its own, so the message of an
    // earlier attempt is never taken for this one's.
    const std::string word = "zebra" + std::to_string(attempt);
    const std::string command = "find " + word + " all";
    const std::string not_found = word + "' was not found";
    pty.SendKey(VTERM_KEY_HOME);
    pty.Send(command);
    ASSERT_TRUE(pty.WaitFor(command)) << pty.Text();
    const int64_t before = pty.ProcessorTime();
    pty.Send("\r");
    // 5 ms of processor time after Enter is the walk: taking the key and
    // parsing the command use a small part of that.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool searching = false;
    while (std::chrono::steady_clock::now() < limit) {
      const int64_t now = pty.ProcessorTime();
      ASSERT_GE(now, 0) << pty.Text();
      if (now - before > 5'000'000) {
        searching = true;
        break;
      }
      if (pty.WaitFor(not_found, 1)) break;
    }
    if (!searching) continue;
    pty.Send("\x03");
    ASSERT_TRUE(pty.WaitUntil(
        [&] {
          const std::string text = pty.Text();
          return text.find("interrupted") != std::string::npos ||
                 text.find(not_found) != std::string::npos;
        },
        30000))
        << pty.Text();
    interrupted = pty.Text().find("The command was interrupted by the user.") != std::string::npos;
  }
  ASSERT_TRUE(interrupted) << pty.Text();
  EXPECT_NE(pty.Row(0).find("Interrupted"), std::string::npos) << pty.Text();
  // Still editing: the next command runs as usual.
  pty.SendKey(VTERM_KEY_HOME);
  pty.Send("find 'record 999999 '\r");
  ASSERT_TRUE(pty.WaitFor("'record 999999 ' was found.", 30000)) << pty.Text();
  EXPECT_NE(pty.Row(0).find("String found"), std::string::npos) << pty.Text();
  pty.SendKey(VTERM_KEY_HOME);
  pty.Send("cancel\r");
  ASSERT_TRUE(pty.WaitForExit(30000)) << pty.Text();
  EXPECT_EQ(pty.exit_code(), 0);
}

// git runs the editor on its message file: the message typed on line 1 and
// END make the commit.
TEST_F(JourneyPtyTest, GitCommitWithQvedAsItsEditor) {
  const std::string repo = folder_.MakeDirectory("repo");
  folder_.Write("repo/notes.txt", "first notes\n");
  const Shell setup =
      RunShell("cd " + Quoted(repo) + " && git init -q -b main . && git add notes.txt", scratch_);
  ASSERT_EQ(setup.status, 0) << setup.output;

  std::vector<std::string> env = Environment();
  env.insert(env.end(), {"GIT_EDITOR=" + kQved + " /G", "GIT_CONFIG_NOSYSTEM=1",
                         "GIT_AUTHOR_NAME=Ann User", "GIT_AUTHOR_EMAIL=ann@example.org",
                         "GIT_COMMITTER_NAME=Ann User", "GIT_COMMITTER_EMAIL=ann@example.org"});
  PtyScreen pty(24, 80);
  pty.set_working_folder(repo);
  ASSERT_TRUE(pty.Start("/usr/bin/git", {"commit"}, env));
  ASSERT_TRUE(pty.WaitFor("# Please enter the commit message"))
      << pty.Text() << ReadWholeFile(repo + "/.git/COMMIT_EDITMSG");
  // From the command line to line 1's data: the scroll field, the prefix of
  // the top line, line 1's prefix, line 1's data.
  pty.Send("\t\t\t\tAdd the first notes");
  ASSERT_TRUE(pty.WaitFor("000001 Add the first notes")) << pty.Text();
  pty.Send(kF3);
  ASSERT_TRUE(pty.WaitForExit(10000)) << pty.Text();
  EXPECT_EQ(pty.exit_code(), 0) << pty.Text();

  const Shell log = RunShell("cd " + Quoted(repo) + " && git log --format=%s%n%b", scratch_);
  ASSERT_EQ(log.status, 0) << log.output;
  EXPECT_EQ(log.output, "Add the first notes\n\n");
}

// A disk that fills during SAVE: the message says so, the old file stays
// whole with no temporary beside it, and the session goes on. The small
// disk is a tmpfs of a private mount namespace, which needs user
// namespaces; the journey is skipped where they are not allowed.
TEST_F(JourneyPtyTest, AFullDiskDuringSaveLosesNothing) {
  if (RunShell("unshare -rm true", scratch_).status != 0) {
    GTEST_SKIP() << "no user namespaces here for a small tmpfs";
  }
  std::string original;
  for (int i = 1; i <= 1500; ++i) {
    original += "line " + std::to_string(i) + " " + std::string(90, 'x') + "\n";
  }
  folder_.Write("notes.txt", original);
  const std::string disk = folder_.MakeDirectory("disk");
  const std::string out = folder_.MakeDirectory("out");
  // 400 KB, 150 KB of it the file and 200 KB a filler: a save, which
  // writes the whole new file beside the old one, cannot fit.
  const std::string script = "mount -t tmpfs -o size=400k tmpfs " + Quoted(disk) +
                             " || exit 99; cp " + Quoted(folder_.path() + "/notes.txt") + " " +
                             Quoted(disk) + "/ && head -c 204800 /dev/zero >" +
                             Quoted(disk + "/filler") + " && cd " + Quoted(disk) + " && " +
                             Quoted(kQved) + " /G notes.txt; rc=$?; cp notes.txt " + Quoted(out) +
                             "/ ; ls -A >" + Quoted(out + "/listing") + "; exit $rc";
  PtyScreen pty(24, 80);
  pty.set_working_folder(work_);
  ASSERT_TRUE(pty.Start("/usr/bin/unshare", {"-rm", "/bin/sh", "-c", script}, Environment()));
  ASSERT_TRUE(pty.WaitFor("000001 line 1 ")) << pty.Text();
  pty.Send("change xx yy all\r");
  ASSERT_TRUE(pty.WaitFor("line 1 yyyy")) << pty.Text();
  pty.SendKey(VTERM_KEY_HOME);
  pty.Send("save\r");
  ASSERT_TRUE(pty.WaitFor("The data could not be saved: DISK FULL (RC = 112).")) << pty.Text();
  const std::string after_save = pty.Text();
  // Still editing, the change still there; leave without saving.
  EXPECT_NE(after_save.find("==CHG> line 1 yyyy"), std::string::npos) << after_save;
  pty.SendKey(VTERM_KEY_HOME);
  pty.Send("cancel\r");
  ASSERT_TRUE(pty.WaitFor("Unsaved changes")) << pty.Text();
  pty.Send("cancel\r");
  ASSERT_TRUE(pty.WaitForExit(10000)) << pty.Text();
  EXPECT_EQ(pty.exit_code(), 0) << pty.Text();
  EXPECT_EQ(ReadWholeFile(out + "/notes.txt"), original);
  EXPECT_EQ(ReadWholeFile(out + "/listing"), "filler\nnotes.txt\n");
}

// No file on the command line, in a real terminal: the file list sorted by
// date, the older file edited from it, SPLIT with the other file viewed
// below, its lines copied in after line 2 with COPY and A, SWAP down and
// up, END of the view and of the lower area, END of the edit and =X. Each
// screen is read back as the terminal shows it: the edit above stays
// drawn when the screen is split and fills the screen at once when the
// lower area ends.
TEST_F(JourneyPtyTest, FileListSplitViewCopyAndSwap) {
  const std::string plan = folder_.Write("work/plan.txt", "plan one\nplan two\n");
  folder_.Write("work/agenda.txt", "agenda one\nagenda two\n");
  const Shell dated = RunShell(
      "cd " + Quoted(work_) + " && touch -d 2024-03-01 plan.txt && touch -d 2025-06-01 agenda.txt",
      scratch_);
  ASSERT_EQ(dated.status, 0) << dated.output;
  PtyScreen pty(24, 80);
  const auto cursor_at = [&](const std::string& where) {
    return pty.WaitUntil([&] { return pty.Row(23).ends_with(where); });
  };
  ASSERT_TRUE(StartQved(pty, {}));
  ASSERT_TRUE(pty.WaitFor("Primary Option Panel")) << pty.Text();
  pty.Send("=3\r");
  ASSERT_TRUE(pty.WaitFor("Files to list")) << pty.Text();
  pty.Send("\r");
  ASSERT_TRUE(pty.WaitFor("**END**")) << pty.Text();
  pty.Send("sort date\r");
  ASSERT_TRUE(pty.WaitUntil([&] { return pty.Row(3).starts_with("   plan "); })) << pty.Text();
  pty.Send("\t\te\r");
  ASSERT_TRUE(pty.WaitFor(" 000002 plan two")) << pty.Text();

  pty.SendKey(VTERM_KEY_HOME);
  pty.Send("split 12\r");
  ASSERT_TRUE(pty.WaitUntil([&] {
    return pty.Row(0).find("EDIT") != std::string::npos && pty.Row(4) == " 000002 plan two" &&
           pty.Row(14) == " Option ===>" && pty.Row(23).ends_with("15/14");
  })) << pty.Text();
  pty.Send("view agenda.txt\r");
  ASSERT_TRUE(pty.WaitFor(" 000002 agenda two")) << pty.Text();

  // Up to the edit, A on line 2, COPY from the file.
  pty.SendKey(kF9);
  ASSERT_TRUE(cursor_at("2/15")) << pty.Text();
  pty.SendKey(VTERM_KEY_HOME);
  for (int i = 0; i < 3; ++i) pty.SendKey(VTERM_KEY_DOWN);
  for (int i = 0; i < 13; ++i) pty.SendKey(VTERM_KEY_LEFT);
  pty.Send("a");
  pty.SendKey(VTERM_KEY_HOME);
  pty.Send("copy agenda.txt\r");
  ASSERT_TRUE(pty.WaitFor("Data copied")) << pty.Text();
  ASSERT_TRUE(pty.WaitUntil([&] {
    return pty.Row(4) == " 000002 plan two" && pty.Row(5) == " 000003 agenda one" &&
           pty.Row(6) == " 000004 agenda two";
  })) << pty.Text();

  // SWAP goes down and up again.
  pty.SendKey(kF9);
  ASSERT_TRUE(cursor_at("15/15")) << pty.Text();
  pty.SendKey(kF9);
  ASSERT_TRUE(cursor_at("2/15")) << pty.Text();

  // END of the view below, then of the lower area: the edit fills the
  // screen.
  pty.SendKey(kF9);
  pty.Send(kF3);
  ASSERT_TRUE(pty.WaitFor(" Option ===>")) << pty.Text();
  pty.Send(kF3);
  ASSERT_TRUE(pty.WaitUntil([&] {
    return pty.Row(6) == " 000004 agenda two" && pty.Row(12).empty() && pty.Row(14).empty() &&
           pty.Row(23).ends_with("2/15");
  })) << pty.Text();
  pty.Send(kF3);
  ASSERT_TRUE(pty.WaitFor("Data saved")) << pty.Text();
  pty.Send("=x\r");
  ASSERT_TRUE(pty.WaitForExit()) << pty.Text();
  EXPECT_EQ(pty.exit_code(), 0);
  EXPECT_EQ(ReadWholeFile(plan), "plan one\nplan two\nagenda one\nagenda two\n");
}

// Keys from the command line (Home) to the prefix of data line `line`
// with Tab: the scroll field, the top line's prefix, then a prefix and a
// data field for each line.
std::string TabsToPrefix(int line) {
  return std::string(static_cast<size_t>(1 + 2 * line), '\t');
}

// The window changes size in the middle of an edit with a block copy
// waiting for its second CC and its destination: nothing is lost, the
// screen is drawn at the new size with the waiting CC in its prefix, and
// the copy completes. The second change of size comes right after Enter,
// so it may overtake it (a resize is reported before keys still queued):
// either way the copy is made.
TEST_F(JourneyPtyTest, ResizeWithPendingLineCommands) {
  const std::string greek = "alpha\nbeta\ngamma\ndelta\nepsilon\nzeta\neta\ntheta\n";
  const std::string path = folder_.Write("work/greek.txt", greek);
  PtyScreen pty(24, 80);
  ASSERT_TRUE(StartQved(pty, {"greek.txt"}));
  ASSERT_TRUE(pty.WaitFor("000008 theta")) << pty.Text();
  pty.Send(TabsToPrefix(1) + "cc\r");
  ASSERT_TRUE(pty.WaitFor("Line commands pending")) << pty.Text();

  // Drawn again at the new width, every line there, the waiting CC in its
  // prefix.
  pty.Resize(43, 132);
  ASSERT_TRUE(pty.WaitUntil([&] {
    return pty.Row(0).ends_with("Columns 00001 00124") && pty.Row(11).size() == 132;
  })) << pty.Text();
  EXPECT_EQ(pty.Row(3), " cc     alpha") << pty.Text();
  EXPECT_EQ(pty.Row(10), " 000008 theta") << pty.Text();
  EXPECT_NE(pty.Row(11).find("BOTTOM OF DATA"), std::string::npos) << pty.Text();

  pty.SendKey(VTERM_KEY_HOME);
  pty.Send(TabsToPrefix(3) + "cc");
  pty.SendKey(VTERM_KEY_HOME);
  pty.Send(TabsToPrefix(8) + "a");
  ASSERT_TRUE(pty.WaitFor(" a00008 theta")) << pty.Text();
  EXPECT_EQ(pty.Row(5), " cc0003 gamma") << pty.Text();
  pty.Send("\r");
  pty.Resize(24, 80);
  ASSERT_TRUE(pty.WaitUntil([&] {
    return pty.Row(0).ends_with("Columns 00001 00072") && pty.Row(3) == " 000001 alpha" &&
           pty.Row(11) == " 000009 alpha" && pty.Row(13) == " 000011 gamma";
  })) << pty.Text();

  pty.SendKey(VTERM_KEY_HOME);
  pty.Send("save\r");
  ASSERT_TRUE(pty.WaitFor("Data saved")) << pty.Text();
  pty.Send(kF3);
  ASSERT_TRUE(pty.WaitForExit()) << pty.Text();
  EXPECT_EQ(pty.exit_code(), 0);
  EXPECT_EQ(ReadWholeFile(path), greek + "alpha\nbeta\ngamma\n");
}

// An edit macro written in the editor at a wide size: EDIT of a new file
// from the primary panel, lines inserted with I and typed one after the
// other, SAVE, END; another file edited and the macro run on it by its
// name with an argument: what it says shows on a page of its own, then the
// file is changed as the macro says; END saves it and =X leaves.
TEST_F(JourneyPtyTest, WriteAnEditMacroAndRunIt) {
  const std::string fruit = folder_.Write("work/fruit.txt", "red apples\nblue plums\nred pears\n");
  const std::vector<std::string> macro = {
      "address isredit",
      "\"macro (word)\"",
      "\"change\" word translate(word) \"all\"",
      "\"(n) = linenum .zlast\"",
      "say 'shouted' word 'in' n+0 'lines'",
  };
  PtyScreen pty(43, 132);
  ASSERT_TRUE(StartQved(pty, {}));
  ASSERT_TRUE(pty.WaitFor("Primary Option Panel")) << pty.Text();
  pty.Send("edit shout.ved\r");
  ASSERT_TRUE(pty.WaitFor("New file")) << pty.Text();
  // The message covers the top line: the arrow keys go to its prefix.
  pty.SendKey(VTERM_KEY_DOWN);
  for (int i = 0; i < 13; ++i) pty.SendKey(VTERM_KEY_LEFT);
  pty.Send("i5\r");
  ASSERT_TRUE(pty.WaitUntil([&] { return pty.Row(7) == " ''''''"; })) << pty.Text();
  for (const std::string& line : macro) pty.Send(line + "\r");
  ASSERT_TRUE(pty.WaitFor(" 000005 " + macro[4])) << pty.Text();
  pty.SendKey(VTERM_KEY_HOME);
  pty.Send("save\r");
  ASSERT_TRUE(pty.WaitFor("Data saved")) << pty.Text();
  pty.Send(kF3);
  ASSERT_TRUE(pty.WaitFor("Primary Option Panel")) << pty.Text();

  pty.Send("edit fruit.txt\r");
  ASSERT_TRUE(pty.WaitFor(" 000001 red apples")) << pty.Text();
  pty.Send("shout red\r");
  ASSERT_TRUE(pty.WaitFor("shouted red in 3 lines")) << pty.Text();
  pty.Send("\r");
  ASSERT_TRUE(pty.WaitFor(" ==CHG> RED pears")) << pty.Text();
  EXPECT_EQ(pty.Row(3), " ==CHG> RED apples") << pty.Text();
  EXPECT_EQ(pty.Row(4), " 000002 blue plums") << pty.Text();
  pty.Send(kF3);
  ASSERT_TRUE(pty.WaitFor("Primary Option Panel")) << pty.Text();
  pty.Send("=x\r");
  ASSERT_TRUE(pty.WaitForExit()) << pty.Text();
  EXPECT_EQ(pty.exit_code(), 0);
  std::string expected;
  for (const std::string& line : macro) expected += line + "\n";
  EXPECT_EQ(ReadWholeFile(work_ + "/shout.ved"), expected);
  EXPECT_EQ(ReadWholeFile(fruit), "RED apples\nblue plums\nRED pears\n");
}

// qved --batch at the end of a shell pipeline: find names the files, xargs
// hands them over; each is changed and saved by the macro, a file the
// pipeline did not name is left alone, and the exit code is 0.
TEST_F(JourneyPtyTest, BatchOverAFolderFromAPipeline) {
  folder_.Write("work/recolour.ved",
                "address isredit\n"
                "\"macro\"\n"
                "\"change red green all\"\n"
                "say 'recoloured'\n"
                "\"end\"\n");
  folder_.MakeDirectory("work/notes/old");
  const std::string a = folder_.Write("work/notes/a.txt", "red one\n");
  const std::string b = folder_.Write("work/notes/old/b b.txt", "two red red\nblue\n");
  const std::string c = folder_.Write("work/notes/c.md", "red\n");
  const Shell run =
      RunShell("cd " + Quoted(work_) + " && env -i PATH=/usr/bin:/bin HOME=" + Quoted(home_) +
                   " sh -c 'find notes -name \"*.txt\" -print0 | sort -z | xargs -0 " + kQved +
                   " --batch recolour'",
               scratch_);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "recoloured\nrecoloured\n");
  EXPECT_EQ(ReadWholeFile(a), "green one\n");
  EXPECT_EQ(ReadWholeFile(b), "two green green\nblue\n");
  EXPECT_EQ(ReadWholeFile(c), "red\n");
}

}  // namespace
}  // namespace qved
