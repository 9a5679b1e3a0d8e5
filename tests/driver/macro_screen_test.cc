// Edit macros in the whole program on a headless terminal: a command that
// is no editor command runs the macro file of that name from the current
// folder, the initial macro of /I, a macro's errors shown as its output,
// and a macro that loops stopped by Ctrl+C with the editor going on.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/screen_run.hh"
#include "support/temp_folder.hh"

namespace qved::testing {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

class MacroScreenTest : public ::testing::Test {
 protected:
  // Runs the program in the folder (the current folder) on `file`.
  // `user_files` go to the user's folder (search path #1).
  ScreenRunResult Run(std::vector<std::string> arguments, const std::vector<std::string>& steps,
                      std::vector<std::pair<std::string, std::string>> user_files = {}) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder_.path());
    ScreenRun run;
    run.arguments = std::move(arguments);
    run.files = std::move(user_files);
    ScreenRunResult result = run.Run(steps);
    std::filesystem::current_path(previous);
    return result;
  }
  std::string Path(const std::string& name) const { return folder_.path() + "/" + name; }

  TempFolder folder_;
};

TEST_F(MacroScreenTest, AnUnknownCommandRunsTheMacroInTheCurrentFolder) {
  folder_.Write("data.txt", "first line\nsecond line\n");
  folder_.Write("twice.ved",
                "'ISREDIT MACRO (WORD)'\n"
                "'ISREDIT (L) = LINE 2'\n"
                "'ISREDIT LINE_AFTER 2 = (L) + '' '' + (WORD)'\n"
                "'ISREDIT CURSOR = 3 1'\n");
  // The macro put the cursor on the first column of line 3 (screen row 5,
  // column 8, counted from 0); F3 ends the session.
  const ScreenRunResult result = Run({"data.txt"}, {"", "twice again<Enter>", "<F3>"});
  ASSERT_GE(result.snapshots.size(), 2u);
  EXPECT_NE(result.snapshots[1].find("second line again"), std::string::npos)
      << result.snapshots[1];
  EXPECT_NE(result.snapshots[1].find("cursor 5,8\n"), std::string::npos) << result.snapshots[1];
  EXPECT_EQ(ReadFile(Path("data.txt")), "first line\nsecond line\nsecond line again\n");
  // A name that is neither a command nor a macro says so.
  const ScreenRunResult unknown = Run({"data.txt"}, {"", "nosuch<Enter>", "end<Enter>"});
  ASSERT_GE(unknown.snapshots.size(), 2u);
  EXPECT_NE(unknown.snapshots[1].find("Invalid command"), std::string::npos)
      << unknown.snapshots[1];
}

TEST_F(MacroScreenTest, InitialMacroOfTheCommandLine) {
  folder_.Write("data.txt", "one\n");
  folder_.Write("init.ved", "'ISREDIT MACRO'; 'ISREDIT LINE 1 = ''from the initial macro'''\n");
  const ScreenRunResult result = Run({"/Iinit", "data.txt"}, {"", "end<Enter>"});
  ASSERT_GE(result.snapshots.size(), 1u);
  EXPECT_NE(result.snapshots[0].find("from the initial macro"), std::string::npos)
      << result.snapshots[0];
  EXPECT_EQ(ReadFile(Path("data.txt")), "from the initial macro\n");
  // An initial macro that ends the session: the file is saved and the
  // primary panel comes up.
  folder_.Write("quit.ved", "'ISREDIT MACRO'; 'ISREDIT LINE 1 = ''done'''; 'ISREDIT END'\n");
  (void)Run({"/Iquit", "data.txt"}, {""});
  EXPECT_EQ(ReadFile(Path("data.txt")), "done\n");
  // The profile's IMACRO runs when no /I is given; /I stands in for it.
  const std::vector<std::pair<std::string, std::string>> profile = {
      {"_TXT.EPR", "IMACRO PROFMAC\r\n"},
      {"PROFMAC.VED", "'ISREDIT MACRO'; 'ISREDIT LINE 1 = ''from the profile'''\n"}};
  const ScreenRunResult from_profile = Run({"data.txt"}, {"", "cancel<Enter>"}, profile);
  ASSERT_GE(from_profile.snapshots.size(), 1u);
  EXPECT_NE(from_profile.snapshots[0].find("from the profile"), std::string::npos)
      << from_profile.snapshots[0];
  const ScreenRunResult replaced = Run({"/Iinit", "data.txt"}, {"", "cancel<Enter>"}, profile);
  ASSERT_GE(replaced.snapshots.size(), 1u);
  EXPECT_NE(replaced.snapshots[0].find("from the initial macro"), std::string::npos)
      << replaced.snapshots[0];
  EXPECT_EQ(ReadFile(Path("data.txt")), "done\n");
}

TEST_F(MacroScreenTest, SevereErrorIsShownAsTheMacrosOutput) {
  folder_.Write("data.txt", "one\n");
  folder_.Write("bad.ved", "'ISREDIT MACRO'; 'ISREDIT LINE 7 = ''x'''\n");
  const ScreenRunResult result = Run({"data.txt"}, {"", "bad<Enter>", "<Enter>", "end<Enter>"});
  ASSERT_GE(result.snapshots.size(), 3u);
  EXPECT_NE(result.snapshots[1].find("ISREDIT LINE 7 = 'x'"), std::string::npos)
      << result.snapshots[1];
  EXPECT_NE(result.snapshots[1].find("Line 7 is not in the data."), std::string::npos)
      << result.snapshots[1];
  EXPECT_NE(result.snapshots[1].find("Severe error.  Program halted."), std::string::npos)
      << result.snapshots[1];
  EXPECT_NE(result.snapshots[2].find("Macro error"), std::string::npos) << result.snapshots[2];
  EXPECT_EQ(ReadFile(Path("data.txt")), "one\n");
}

// The terminal changes size while a macro's pages show: the page is shown
// again at the new size with what was typed into its input line, and the
// editor comes back laid out for the new size.
TEST_F(MacroScreenTest, PagesFollowAChangeOfSize) {
  folder_.Write("data.txt", "one\n");
  folder_.Write("ask.ved",
                "'ISREDIT MACRO'\n"
                "say 'first' copies('x', 90)\n"
                "pull word\n"
                "'ISREDIT LINE 1 = (WORD)'\n"
                "say 'done'\n");
  const ScreenRunResult result =
      Run({"data.txt"}, {"", "ask<Enter>ab", "<Resize 100x30>", "cd<Enter>", "<Resize 90x30>",
                         "<Enter>", "end<Enter>"});
  ASSERT_EQ(result.snapshots.size(), 6u);
  const std::string long_line = "first " + std::string(90, 'x');
  // At 80 columns the line takes two rows; at 100 one, the typed text kept.
  EXPECT_EQ(result.snapshots[1].find(long_line), std::string::npos) << result.snapshots[1];
  EXPECT_EQ(result.snapshots[2].rfind(long_line + "\n", 0), 0u) << result.snapshots[2];
  EXPECT_NE(result.snapshots[2].find("\nab"), std::string::npos) << result.snapshots[2];
  EXPECT_EQ(result.snapshots[3].rfind("done\n", 0), 0u) << result.snapshots[3];
  // The last page was left at 90 columns: the edit screen is laid out for
  // them.
  EXPECT_NE(result.snapshots[5].find("Columns 00001 00082\n"), std::string::npos)
      << result.snapshots[5];
  EXPECT_NE(result.snapshots[5].find(" 000001 ABCD\n"), std::string::npos) << result.snapshots[5];
  EXPECT_EQ(ReadFile(Path("data.txt")), "ABCD\n");
}

TEST_F(MacroScreenTest, CtrlCStopsALoopingMacroAndTheEditorGoesOn) {
  folder_.Write("data.txt", "one\ntwo\n");
  folder_.Write("spin.ved",
                "'ISREDIT MACRO'; 'ISREDIT LINE 1 = ''changed before the loop''';"
                "call lineout 'started.flag', 'x'; call lineout 'started.flag';"
                "do forever; '(L) = LINE 2'; end\n");
  const std::string flag = Path("started.flag");
  std::thread sender([flag] {
    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGINT);
    pthread_sigmask(SIG_BLOCK, &block, nullptr);
    for (int i = 0; i < 5000 && !std::filesystem::exists(flag); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    kill(getpid(), SIGINT);
  });
  const ScreenRunResult result = Run({"data.txt"}, {"", "spin<Enter>", "<Enter>", "end<Enter>"});
  sender.join();
  ASSERT_GE(result.snapshots.size(), 3u);
  // The interpreter's report of the interruption, as the macro's output.
  EXPECT_NE(result.snapshots[1].find("Program interrupted"), std::string::npos)
      << result.snapshots[1];
  EXPECT_NE(result.snapshots[2].find("Macro error"), std::string::npos) << result.snapshots[2];
  EXPECT_NE(result.snapshots[2].find("changed before the loop"), std::string::npos)
      << result.snapshots[2];
  // The editor went on: END saved what the macro had changed.
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(ReadFile(Path("data.txt")), "changed before the loop\ntwo\n");
}

}  // namespace
}  // namespace qved::testing
