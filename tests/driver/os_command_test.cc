/*
 * Checks how a pending operating-system command is parsed and run. ParseBuiltInCommand recognises
 * drive and cd commands. RunPendingOsCommand echoes the command, runs it or handles it in the
 * process, and reports a non-zero return code or an interpreter that fails to start before waiting
 * for a key. The fixture stores pending commands in a memory subpool, captures screen output into
 * g_screen and counts key waits in g_pauses, and it restores the working directory and COMSPEC
 * afterwards.
 */
#include "driver/os_command.hh"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "driver/pause_for_key.hh"
#include "memory/mem_mgr.hh"
#include "session/console_write.hh"
#include "session/pending_os_command.hh"
#include "support/temp_folder.hh"

namespace qved {
namespace {

TEST(BuiltInCommand, DrivesAndDirectoryChangesAreRecognised) {
  struct Case {
    const char* command;
    BuiltInCommand kind;
    char drive;
    const char* directory;
  };
  // A drive is one letter then a colon and nothing more, upper-cased in the result. cd or chdir,
  // in any case, may be followed by spaces or directly by a slash or backslash, and the directory
  // loses its surrounding spaces. A bare cd, or a word that only starts with cd, is not built in.
  const Case cases[] = {
      {"c:", BuiltInCommand::kSelectDrive, 'C', ""},
      {"X:", BuiltInCommand::kSelectDrive, 'X', ""},
      {"1:", BuiltInCommand::kNone, 0, ""},
      {"c:x", BuiltInCommand::kNone, 0, ""},
      {"cd /tmp", BuiltInCommand::kChangeDirectory, 0, "/tmp"},
      {"CD   some dir  ", BuiltInCommand::kChangeDirectory, 0, "some dir"},
      {"chdir ..", BuiltInCommand::kChangeDirectory, 0, ".."},
      {"CD/usr", BuiltInCommand::kChangeDirectory, 0, "/usr"},
      {"ChDir\\x", BuiltInCommand::kChangeDirectory, 0, "\\x"},
      {"cd", BuiltInCommand::kNone, 0, ""},
      {"cdrom", BuiltInCommand::kNone, 0, ""},
      {"ls -l", BuiltInCommand::kNone, 0, ""},
  };
  for (const Case& c : cases) {
    const ParsedCommand parsed = ParseBuiltInCommand(c.command);
    EXPECT_EQ(parsed.kind, c.kind) << c.command;
    EXPECT_EQ(parsed.drive, c.drive) << c.command;
    EXPECT_EQ(parsed.directory, c.directory) << c.command;
  }
}

std::string g_screen;
int g_pauses = 0;

// Runs pending commands with the screen captured and the key wait counted.
class OsCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(MemInit(nullptr), MEM_OK);
    subpool_ = MemCreateSp(4096, 4096, 0, 1);
    ASSERT_NE(subpool_, 0);
    SetPendingOsCommandSubpool(subpool_);
    g_screen.clear();
    g_pauses = 0;
    SetScreenWriter([](std::string_view text) { g_screen.append(text); });
    SetKeyWaiter([] { ++g_pauses; });
    char buffer[PATH_MAX];
    start_dir_ = getcwd(buffer, sizeof buffer);
    const char* comspec = std::getenv("COMSPEC");
    saved_comspec_ = comspec != nullptr ? comspec : "";
    had_comspec_ = comspec != nullptr;
    // Each test starts without COMSPEC; only the tests that set it point the run at another
    // interpreter.
    unsetenv("COMSPEC");
  }
  void TearDown() override {
    (void)TakePendingOsCommand();
    (void)TakePendingOsDirectory();
    // Any pending command and directory were taken first, while their subpool still existed.
    SetPendingOsCommandSubpool(0);
    SetScreenWriter(nullptr);
    SetKeyWaiter(nullptr);
    MemReset();
    (void)chdir(start_dir_.c_str());
    if (had_comspec_) {
      setenv("COMSPEC", saved_comspec_.c_str(), 1);
    } else {
      unsetenv("COMSPEC");
    }
  }
  static std::string Cwd() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer);
  }

  Session session_;
  uint16_t subpool_ = 0;
  std::string start_dir_, saved_comspec_;
  bool had_comspec_ = false;
  testing::TempFolder folder_;
};

TEST_F(OsCommandTest, AProgramsReturnCodeIsShownBeforeThePause) {
  // The surrounding spaces are trimmed before the command is echoed, and exit status 3 produces
  // the return-code line ahead of the pause prompt.
  SetPendingOsCommand("  exit 3  ");
  ASSERT_TRUE(OsCommandPending());
  EXPECT_TRUE(RunPendingOsCommand(session_));
  EXPECT_FALSE(OsCommandPending());
  EXPECT_EQ(g_screen,
            "exit 3\r\n\r\nProgram return code = 3"
            "\r\nPress any key to continue.  *** \r\n");
  EXPECT_EQ(g_pauses, 1);
}

TEST_F(OsCommandTest, ASuccessfulProgramShowsOnlyTheCommandAndThePause) {
  SetPendingOsCommand("true");
  EXPECT_TRUE(RunPendingOsCommand(session_));
  // A zero return code adds no line.
  EXPECT_EQ(g_screen, "true\r\n\r\nPress any key to continue.  *** \r\n");
}

TEST_F(OsCommandTest, AnInterpreterThatCannotStartIsReported) {
  setenv("COMSPEC", "/nonexistent/interpreter", 1);
  SetPendingOsCommand("echo hello");
  EXPECT_TRUE(RunPendingOsCommand(session_));
  EXPECT_EQ(g_screen,
            "echo hello\r\n\r\n/nonexistent/interpreter:  File not found"
            "\r\nUnable to invoke command interpreter."
            "\r\nProblem with COMSPEC environment variable."
            "\r\nPress any key to continue.  *** \r\n");
}

TEST_F(OsCommandTest, CdChangesTheDirectoryWithoutAProgram) {
  setenv("COMSPEC", "/nonexistent/interpreter", 1);  // would fail if it ran
  SetPendingOsCommand("cd " + folder_.path());
  EXPECT_TRUE(RunPendingOsCommand(session_));
  EXPECT_EQ(Cwd(), folder_.path());
  EXPECT_EQ(g_screen, "cd " + folder_.path() + "\r\n\r\nPress any key to continue.  *** \r\n");

  g_screen.clear();
  // A drive change leaves the working directory where cd put it.
  SetPendingOsCommand("c:");
  EXPECT_TRUE(RunPendingOsCommand(session_));
  EXPECT_EQ(Cwd(), folder_.path());
  EXPECT_EQ(g_screen, "c:\r\n\r\nPress any key to continue.  *** \r\n");
}

TEST_F(OsCommandTest, AWorkingDirectoryHoldsOnlyForTheCommand) {
  const std::string before = Cwd();
  // The directory is trimmed too; pwd writes it into where.txt, which shows the command ran there
  // while the editor's own directory came back afterwards.
  SetPendingOsDirectory(" " + folder_.path() + " ");
  SetPendingOsCommand("pwd > where.txt");
  EXPECT_TRUE(RunPendingOsCommand(session_));
  EXPECT_EQ(Cwd(), before);
  EXPECT_EQ(testing::ReadWholeFile(folder_.path() + "/where.txt"), folder_.path() + "\n");

  // An empty command runs nothing and does not leave the editor elsewhere.
  SetPendingOsDirectory(folder_.path());
  SetPendingOsCommand("   ");
  // The pause count stays at 1 from the earlier command, so an empty command neither runs nor
  // waits for a key.
  EXPECT_FALSE(RunPendingOsCommand(session_));
  EXPECT_EQ(Cwd(), before);
  EXPECT_EQ(g_pauses, 1);
}

}  // namespace
}  // namespace qved
