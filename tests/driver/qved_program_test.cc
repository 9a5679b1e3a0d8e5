// Runs the built editor program and checks what it writes and its exit code.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/library_builder.hh"
#include "support/temp_folder.hh"

namespace qved {
namespace {

using testing::LibraryBytes;
using testing::ReadWholeFile;
using testing::TempFolder;

struct ProgramRun {
  std::string out, err;
  int exit_code = -1;
};

std::string BinDir() {
  const char* dir = std::getenv("QVED_BIN_DIR");
  return dir != nullptr ? dir : QVED_BIN_DIR;
}

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char ch : text) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return quoted + "'";
}

const char kNoScreen[] =
    "Qorvin VED: the full screen needs a terminal on standard input and output.\n";

class QvedProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = folder_.MakeDirectory("data") + "/";
    folder_.Write("data/QPANEL12.PDS", LibraryBytes({}));
  }

  // Runs qved with a clean environment: QVEDPATH (when not empty), QVEDOPT
  // (when given), `input` on standard input.
  // The user's folder is the test's own, never the real one.
  ProgramRun Qved(const std::vector<std::string>& arguments, const std::string& qvedpath,
                  const char* qvedopt = nullptr, const std::string& input = "",
                  const std::string& program = BinDir() + "/qved", const std::string& output = "") {
    const std::string in = folder_.Write("stdin", input);
    std::string command = "cd " + Quote(folder_.path()) +
                          " && env -i PATH=/usr/bin:/bin HOME=" + Quote(folder_.path() + "/home");
    if (!qvedpath.empty()) command += " QVEDPATH=" + Quote(qvedpath);
    if (qvedopt != nullptr) command += " QVEDOPT=" + Quote(qvedopt);
    command += " " + Quote(program);
    for (const std::string& argument : arguments) command += " " + Quote(argument);
    command += " <" + in + " >" + (output.empty() ? folder_.path() + "/stdout" : output) + " 2>" +
               folder_.path() + "/stderr";
    const int status = std::system(command.c_str());
    ProgramRun run;
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadWholeFile(folder_.path() + "/stdout");
    run.err = ReadWholeFile(folder_.path() + "/stderr");
    return run;
  }
  std::string BothPaths() const { return data_ + ";" + data_; }

  // Runs qved with standard input and output on a terminal of `rows` by
  // `cols`; standard error goes to a file.
  ProgramRun QvedOnTerminal(uint16_t rows, uint16_t cols) {
    const std::string program = BinDir() + "/qved";
    const std::string error_file = folder_.path() + "/stderr";
    const std::string path_setting = "QVEDPATH=" + BothPaths();
    const char* const argv[] = {program.c_str(), "/T0", nullptr};
    const std::string home = "HOME=" + folder_.path() + "/home";
    const char* const envp[] = {"PATH=/usr/bin:/bin", "TERM=xterm", path_setting.c_str(),
                                home.c_str(), nullptr};
    winsize size{};
    size.ws_row = rows;
    size.ws_col = cols;
    int controller = -1;
    const pid_t pid = forkpty(&controller, nullptr, nullptr, &size);
    if (pid == 0) {
      const int error_fd = open(error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (error_fd < 0 || dup2(error_fd, 2) < 0) _exit(126);
      execve(program.c_str(), const_cast<char* const*>(argv), const_cast<char* const*>(envp));
      _exit(127);
    }
    ProgramRun run;
    if (pid < 0) return run;
    char buffer[512];
    ssize_t got;
    while ((got = read(controller, buffer, sizeof buffer)) > 0) run.out.append(buffer, got);
    close(controller);
    int status = 0;
    waitpid(pid, &status, 0);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = ReadWholeFile(error_file);
    return run;
  }

  // Runs qved with `arguments` on a terminal, waits until it writes
  // `prompt`, then types `keys`. Returns the exit code (128 + the signal
  // for a program a signal ended) and the terminal's local modes after the
  // program ended.
  struct TerminalRun {
    int exit_code = -1;
    tcflag_t local_modes = 0;
    std::string out;
  };
  TerminalRun QvedTypingAt(const std::vector<std::string>& arguments, const std::string& prompt,
                           const std::string& keys) {
    const std::string program = BinDir() + "/qved";
    const std::string path_setting = "QVEDPATH=" + BothPaths();
    const std::string home = "HOME=" + folder_.path() + "/home";
    std::vector<const char*> argv = {program.c_str()};
    for (const std::string& a : arguments) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    const char* const envp[] = {"PATH=/usr/bin:/bin", "TERM=xterm", path_setting.c_str(),
                                home.c_str(), nullptr};
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    int controller = -1;
    const pid_t pid = forkpty(&controller, nullptr, nullptr, &size);
    if (pid == 0) {
      // As from a shell: signals from the terminal end the program (a test
      // runner may have them ignored, which a child would inherit).
      for (int signal_number : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) signal(signal_number, SIG_DFL);
      execve(program.c_str(), const_cast<char* const*>(argv.data()),
             const_cast<char* const*>(envp));
      _exit(127);
    }
    TerminalRun run;
    if (pid < 0) return run;
    bool typed = false;
    for (;;) {
      pollfd ready = {controller, POLLIN, 0};
      if (poll(&ready, 1, 30000) <= 0) break;
      char buffer[512];
      const ssize_t got = read(controller, buffer, sizeof buffer);
      if (got <= 0) break;
      run.out.append(buffer, static_cast<size_t>(got));
      if (!typed && run.out.find(prompt) != std::string::npos) {
        // The prompt is written before the terminal is switched to raw
        // input: type only once it has been, as a person would.
        for (int tries = 0; tries < 1000; ++tries) {
          termios modes{};
          if (tcgetattr(controller, &modes) == 0 && (modes.c_lflag & ICANON) == 0) break;
          usleep(10000);
        }
        typed = true;
        if (write(controller, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) break;
      }
    }
    // A program still waiting after its output went quiet is stuck.
    int status = 0;
    for (int tries = 0; waitpid(pid, &status, WNOHANG) == 0; ++tries) {
      if (tries == 500) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        break;
      }
      usleep(10000);
    }
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    termios modes{};
    if (tcgetattr(controller, &modes) == 0) run.local_modes = modes.c_lflag;
    close(controller);
    return run;
  }

  TempFolder folder_;
  std::string data_;
};

TEST_F(QvedProgramTest, HelpPrintsTheOptionFileAndEnds) {
  const std::string help = ReadWholeFile(QVED_TEST_DATA_DIR "/../../data/QCLOPT12.TXT");
  ASSERT_FALSE(help.empty());
  folder_.Write("data/QCLOPT12.TXT", help);
  for (const char* option : {"/?", "?"}) {
    const ProgramRun run = Qved({option, "/T0"}, BothPaths());
    EXPECT_EQ(run.out, "\n" + data_ + "QCLOPT12.TXT\n" + help) << option;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exit_code, 0);
  }
}

TEST_F(QvedProgramTest, HelpFromTheLibraryWinsAndAMissingHelpFilePrintsNothing) {
  folder_.Write("data/QPANEL12.PDS", LibraryBytes({{"QCLOPT12.TXT", "line one\r\nline two\r\n"}}));
  folder_.Write("data/QCLOPT12.TXT", "plain help\n");
  ProgramRun run = Qved({"/?"}, BothPaths());
  EXPECT_EQ(run.out, "\n" + data_ + "QPANEL12.PDS(QCLOPT12.TXT)\nline one\nline two\n");
  EXPECT_EQ(run.exit_code, 0);

  folder_.Write("data/QPANEL12.PDS", LibraryBytes({}));
  std::remove((data_ + "QCLOPT12.TXT").c_str());
  run = Qved({"/?"}, BothPaths());
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
}

TEST_F(QvedProgramTest, ShowPathsWaitsForAKey) {
  const std::string other = folder_.MakeDirectory("other") + "/";
  const std::string expected = "\nQorvin VED path #1 = " + data_ +
                               "\nQorvin VED path #2 = " + other +
                               "\nPress any key to continue.  *** \n";
  for (const char* key : {"x", ""}) {
    const ProgramRun run = Qved({"/S"}, data_ + ";" + other, nullptr, key);
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.err, kNoScreen);
    EXPECT_EQ(run.exit_code, 1);
  }
}

TEST_F(QvedProgramTest, TraceShowsTheBannerAndEveryPhaseInOrder) {
  const ProgramRun run = Qved({"notes.txt"}, BothPaths(), "/T");
  EXPECT_EQ(run.out,
            "\nQorvin VED V1.2.2 loaded.\n"
            "00\r01\r02\r03\r04\r05\r06\r10\r11\r12\r13\r14\r15\r21\r22\r23\r24\r25\r26\r27\r31\r32"
            "\r33\r34\r39\r");
  EXPECT_EQ(run.err, kNoScreen);
  EXPECT_EQ(run.exit_code, 1);
  // The shutdown ended the variable services: the user's pools were written
  // to path #1.
  EXPECT_TRUE(std::filesystem::exists(data_ + "QUPROF12.VP"));
  EXPECT_TRUE(std::filesystem::exists(data_ + "QUKEYS12.VP"));

  // The command line wins over QVEDOPT.
  const ProgramRun quiet = Qved({"/T0", "notes.txt"}, BothPaths(), "/T");
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.err, kNoScreen);
}

TEST_F(QvedProgramTest, ModuleMapListsEachModuleThenWaits) {
  const ProgramRun run = Qved({"/Y"}, BothPaths(), nullptr, "\n");
  ASSERT_EQ(run.out.substr(0, 1), "\n");
  std::istringstream lines(run.out.substr(1));
  std::string line;
  std::vector<std::string> tags;
  const std::regex format("([A-Z]{3}) [0-9A-F]{4}:[0-9A-F]{4}");
  std::smatch match;
  while (std::getline(lines, line) && std::regex_match(line, match, format)) {
    tags.push_back(match[1]);
  }
  EXPECT_EQ(tags, (std::vector<std::string>{"FND", "MEM", "PLT", "LIB", "DLG", "MAC", "DRV"}));
  EXPECT_EQ(line, "");
  EXPECT_TRUE(std::getline(lines, line));
  EXPECT_EQ(line, "Press any key to continue.  *** ");
  EXPECT_EQ(run.exit_code, 1);  // no screen in this build yet
}

TEST_F(QvedProgramTest, BadOptionsAreHarmless) {
  for (const char* argument : {"/Z9", "/N\"unclosed", "/", "'", "/L(x,y"}) {
    const ProgramRun run = Qved({"/T0", argument}, BothPaths());
    EXPECT_EQ(run.out, "") << argument;
    EXPECT_EQ(run.err, kNoScreen) << argument;
    EXPECT_EQ(run.exit_code, 1) << argument;
  }
}

TEST_F(QvedProgramTest, AMissingOrDamagedPanelLibraryEndsTheStartInOrder) {
  const std::string empty = folder_.MakeDirectory("empty") + "/";
  ProgramRun run = Qved({"/T"}, empty + ";" + empty);
  EXPECT_EQ(run.out, "\nQorvin VED V1.2.2 loaded.\n00\r01\r02\r03\r04\r05\r06\r10\r");
  EXPECT_EQ(run.err, empty + "QPANEL12.PDS:  File not found\n");
  EXPECT_EQ(run.exit_code, 1);

  folder_.Write("empty/QPANEL12.PDS", "this is not a library and is long enough for a header");
  run = Qved({"/?"}, empty + ";" + empty);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, empty + "QPANEL12.PDS:  Not a Qorvin PDS\n");
  EXPECT_EQ(run.exit_code, 1);
}

TEST_F(QvedProgramTest, ATerminalBelow80By4StopsTheStartWithTheReason) {
  const struct {
    uint16_t rows, cols;
    std::string err;
  } cases[] = {
      {3, 80,
       "The screen has 80 columns and 3 rows; Qorvin VED needs at least 80 columns and 4 rows.\n"},
      {24, 79,
       "The screen has 79 columns and 24 rows; Qorvin VED needs at least 80 columns and 4 rows.\n"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = QvedOnTerminal(c.rows, c.cols);
    EXPECT_EQ(run.err, c.err) << c.rows << " by " << c.cols;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.exit_code, 1);
  }
  // Large enough: the full screen comes up. This library has no panels and
  // no message table, so the primary panel cannot be shown: the program
  // ends, and the id of the message that says why goes to standard error.
  const ProgramRun run = QvedOnTerminal(4, 80);
  EXPECT_NE(run.out.find("\x1b[?1049h"), std::string::npos);
  EXPECT_EQ(run.err, "QSM1501\n");
  EXPECT_EQ(run.exit_code, 1);
}

// Issue 10: the Linux conventions of the command line.
TEST_F(QvedProgramTest, LinuxConventionsOnTheCommandLine) {
  const std::string help = ReadWholeFile(QVED_TEST_DATA_DIR "/../../data/QCLOPT12.TXT");
  folder_.Write("data/QCLOPT12.TXT", help);
  const std::string help_out = "\n" + data_ + "QCLOPT12.TXT\n" + help;
  struct Case {
    std::vector<std::string> arguments;
    std::string out;
    std::string err;
    int exit_code;
  };
  const Case cases[] = {
      {{"--help"}, help_out, "", 0},
      {{"-h"}, help_out, "", 0},
      {{"--version"}, "Qorvin VED V1.2.2\n", "", 0},
      {{"/T", "--version"}, "Qorvin VED V1.2.2\n", "", 0},
      // After "--" every word is a file name: these start an edit.
      {{"--", "--help"}, "", kNoScreen, 1},
      {{"--", "/?"}, "", kNoScreen, 1},
  };
  for (const Case& c : cases) {
    const ProgramRun run = Qved(c.arguments, BothPaths());
    EXPECT_EQ(run.out, c.out) << c.arguments.back();
    EXPECT_EQ(run.err, c.err) << c.arguments.back();
    EXPECT_EQ(run.exit_code, c.exit_code) << c.arguments.back();
  }
}

// Issue 10: help or a version that cannot be written is an error.
TEST_F(QvedProgramTest, OutputThatCannotBeWrittenIsAnError) {
  folder_.Write("data/QCLOPT12.TXT", "one line of help\n");
  for (const char* option : {"/?", "--help", "--version"}) {
    const ProgramRun run =
        Qved({option}, BothPaths(), nullptr, "", BinDir() + "/qved", "/dev/full");
    EXPECT_NE(run.exit_code, 0) << option;
  }
  const ProgramRun run = Qved({"/?"}, BothPaths(), nullptr, "", BinDir() + "/qved", "/dev/full");
  EXPECT_EQ(run.err, "Qorvin VED: the option help could not be written.\n");
}

// Issue 10: an install folder or a QVEDPATH entry much longer than the old
// 67 characters works.
TEST_F(QvedProgramTest, LongFolderNamesWork) {
  const std::string install =
      folder_.MakeDirectory("install/" + std::string(120, 'i') + "/" + std::string(120, 'j'));
  std::filesystem::copy_file(BinDir() + "/qved", install + "/qved");
  folder_.Write(install.substr(folder_.path().size() + 1) + "/QPANEL12.PDS", LibraryBytes({}));
  const std::string user = folder_.path() + "/home/.config/qved/";
  ProgramRun run = Qved({"/S"}, "", nullptr, "x", install + "/qved");
  EXPECT_EQ(run.out, "\nQorvin VED path #1 = " + user + "\nQorvin VED path #2 = " + install +
                         "/\nPress any key to continue.  *** \n");
  EXPECT_EQ(run.err, kNoScreen);

  const std::string data =
      folder_.MakeDirectory(std::string(200, 'd') + "/" + std::string(200, 'e'));
  folder_.Write(data.substr(folder_.path().size() + 1) + "/QPANEL12.PDS", LibraryBytes({}));
  run = Qved({"/S"}, data + ";" + data, nullptr, "x");
  EXPECT_EQ(run.out, "\nQorvin VED path #1 = " + data + "/\nQorvin VED path #2 = " + data +
                         "/\nPress any key to continue.  *** \n");
  EXPECT_EQ(run.err, kNoScreen);
}

// Issue 10: the program writes a dump file, and the dump printer reads it.
// At the pause of /S, Ctrl+Alt+D (ESC and Ctrl+D from a terminal) takes the
// dump; the pause goes on to the next key.
TEST_F(QvedProgramTest, CtrlAltDWritesADumpThatTheDumpPrinterReads) {
  const ProgramRun run = Qved({"/S"}, BothPaths(), nullptr, "\x1b\x04x");
  EXPECT_NE(run.out.find("QSM61**I QSDUMP12.BIN:  Dump complete."), std::string::npos) << run.out;
  EXPECT_EQ(run.err, kNoScreen);
  const std::string dump = folder_.path() + "/QSDUMP12.BIN";
  ASSERT_TRUE(std::filesystem::exists(dump));
  const std::string report = folder_.path() + "/report";
  const int status = std::system(
      (Quote(BinDir() + "/qveddump") + " " + Quote(dump) + " /I >" + Quote(report) + " 2>&1")
          .c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string text = ReadWholeFile(report);
  EXPECT_NE(text.find("Dump reason code = 30 = Ctl-Alt-D keystroke entered"), std::string::npos)
      << text;
  EXPECT_NE(text.find("LAST KEYSTROKES ENTERED"), std::string::npos) << text;
}

// Issue 10: Ctrl+C at the pause ends the program and leaves the terminal
// as it was (echo and line editing on).
TEST_F(QvedProgramTest, CtrlCAtThePauseLeavesTheTerminalAsItWas) {
  for (const char* option : {"/S", "/Y"}) {
    const TerminalRun run = QvedTypingAt({option}, "Press any key to continue.", "\x03");
    EXPECT_EQ(run.exit_code, 128 + SIGINT) << option << "\n" << run.out;
    EXPECT_EQ(run.local_modes & (ECHO | ICANON), static_cast<tcflag_t>(ECHO | ICANON)) << option;
  }
}

}  // namespace
}  // namespace qved
