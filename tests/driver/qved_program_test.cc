// Runs the built editor program and checks what it writes and its exit code.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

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
  ProgramRun Qved(const std::vector<std::string>& arguments, const std::string& qvedpath,
                  const char* qvedopt = nullptr, const std::string& input = "") {
    const std::string in = folder_.Write("stdin", input);
    std::string command = "env -i PATH=/usr/bin:/bin";
    if (!qvedpath.empty()) command += " QVEDPATH=" + Quote(qvedpath);
    if (qvedopt != nullptr) command += " QVEDOPT=" + Quote(qvedopt);
    command += " " + Quote(BinDir() + "/qved");
    for (const std::string& argument : arguments) command += " " + Quote(argument);
    command += " <" + in + " >" + folder_.path() + "/stdout 2>" + folder_.path() + "/stderr";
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
    const char* const envp[] = {"PATH=/usr/bin:/bin", "TERM=xterm", path_setting.c_str(), nullptr};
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

}  // namespace
}  // namespace qved
