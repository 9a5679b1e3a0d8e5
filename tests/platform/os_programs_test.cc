/*
 * Checks running external programs: a program started directly with its argument text split into
 * words, a command handed to the interpreter named by COMSPEC or to /bin/sh, the exit code passed
 * back, and failures to start turned into error codes. Around a run the terminal hooks are called
 * to give up and take back the terminal, and the child does not see the caller's open files.
 */
#include "platform/os_programs.hh"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/os_console.hh"
#include "platform/os_files.hh"
#include "platform/os_fixtures/os_scratch_dir.hh"

namespace qved {
namespace {

using testing::ReadWhole;
using testing::ScratchDir;

// Sets or removes an environment variable for one test.
class EnvironmentValue {
 public:
  // Keeps the previous value, copied because the string from getenv may change with later setenv
  // calls, so the destructor can put it back; a null value removes the variable instead. Only the
  // name pointer is kept, so it must outlive the object; every caller here passes a literal.
  EnvironmentValue(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvironmentValue() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

// A script that writes its arguments, one a line, to the file named by
// QVED_TEST_ARGS_OUT and exits with 7.
std::string WriteRecorder(const ScratchDir& dir) {
  // The fixed exit 7 shows that the script itself ran to its end.
  std::string path = dir.Write(
      "recorder",
      "#!/bin/sh\nfor a; do printf '%s\\n' \"$a\"; done > \"$QVED_TEST_ARGS_OUT\"\nexit 7\n");
  chmod(path.c_str(), 0755);
  return path;
}

TEST(OsPrograms, RunsAProgramAndGivesItsExitCode) {
  struct Case {
    const char* program;
    const char* arguments;
    int exit_code;
  };
  // "sh" is found through the search path; a child ended by a signal reports 128 plus the signal
  // number, here 143 for SIGTERM.
  const Case cases[] = {
      {"/bin/sh", "-c \"exit 3\"", 3},
      {"sh", "-c true", 0},
      {"sh", "-c \"kill -TERM $$\"", 128 + 15},
  };
  for (const Case& c : cases) {
    int exit_code = -1;
    EXPECT_EQ(OsRunProgram(c.program, c.arguments, &exit_code), kOsOk) << c.arguments;
    EXPECT_EQ(exit_code, c.exit_code) << c.arguments;
  }
  // A null exit-code pointer is accepted when the caller does not want the code.
  EXPECT_EQ(OsRunProgram("sh", "-c true", nullptr), kOsOk);
}

TEST(OsPrograms, ArgumentsReachTheProgramWordByWordWithoutAShell) {
  ScratchDir dir;
  std::string recorder = WriteRecorder(dir);
  std::string out = dir / "args.txt";
  EnvironmentValue target("QVED_TEST_ARGS_OUT", out.c_str());
  int exit_code = 0;
  // Blanks and tabs around and between words are dropped and double quotes group words, while $, ;
  // and backticks arrive unchanged because no shell sees them.
  ASSERT_EQ(OsRunProgram(recorder, "  one \"two words\"\t$HOME;x `y`  ", &exit_code), kOsOk);
  EXPECT_EQ(exit_code, 7);
  EXPECT_EQ(ReadWhole(out), "one\ntwo words\n$HOME;x\n`y`\n");
}

TEST(OsPrograms, FailuresToStartAreErrorCodes) {
  ScratchDir dir;
  std::string not_executable = dir.Write("plain.txt", "text");
  int exit_code = -1;
  EXPECT_EQ(OsRunProgram(dir / "no-such-program", "", &exit_code), kOsErrFileNotFound);
  EXPECT_EQ(OsRunProgram("qved-no-such-program-anywhere", "", &exit_code), kOsErrFileNotFound);
  EXPECT_EQ(OsRunProgram(not_executable, "", &exit_code), kOsErrAccessDenied);
  // A failure to start leaves the exit code untouched.
  EXPECT_EQ(exit_code, -1);
  // The argument block holds the name, a NUL, the text and two NULs.
  std::string fits = "-c :" + std::string(510 - 2 - 3 - 4, ' ');
  EXPECT_EQ(OsRunProgram("sh", fits, &exit_code), kOsOk);
  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(OsRunProgram("sh", fits + " ", &exit_code), kOsErrInvalidParameter);
}

TEST(OsPrograms, SplitsArgumentText) {
  using Words = std::vector<std::string>;
  struct Case {
    const char* text;
    Words words;
  };
  // Quotes join with the text around them, an unclosed quote runs to the end, an empty pair gives
  // an empty word, and single quotes and backslashes are ordinary characters.
  const Case cases[] = {
      {"", {}},
      {"   ", {}},
      {"a b\tc", {"a", "b", "c"}},
      {"\"a b\" c", {"a b", "c"}},
      {"x\"y z\"w", {"xy zw"}},
      {"\"\"", {""}},
      {"\"open", {"open"}},
      {"a\\b 'c d'", {"a\\b", "'c", "d'"}},
  };
  for (const Case& c : cases) EXPECT_EQ(OsSplitArguments(c.text), c.words) << c.text;
}

TEST(OsPrograms, CommandsRunThroughComspecOrTheShell) {
  ScratchDir dir;
  std::string recorder = WriteRecorder(dir);
  std::string out = dir / "args.txt";
  EnvironmentValue target("QVED_TEST_ARGS_OUT", out.c_str());
  {
    EnvironmentValue comspec("COMSPEC", recorder.c_str());
    EXPECT_EQ(OsCommandInterpreter(), recorder);
    int exit_code = 0;
    ASSERT_EQ(OsRunCommand("ls -l | wc", &exit_code), kOsOk);
    EXPECT_EQ(exit_code, 7);
    // The interpreter gets "-c" and the whole command as one argument, so the pipe reaches it
    // unsplit.
    EXPECT_EQ(ReadWhole(out), "-c\nls -l | wc\n");
  }
  // An unset and an empty COMSPEC both fall back to /bin/sh, which performs the redirection and
  // exit itself.
  for (const char* missing : {static_cast<const char*>(nullptr), ""}) {
    EnvironmentValue comspec("COMSPEC", missing);
    EXPECT_EQ(OsCommandInterpreter(), "/bin/sh");
    int exit_code = 0;
    ASSERT_EQ(OsRunCommand("printf shell > \"$QVED_TEST_ARGS_OUT\"; exit 4", &exit_code), kOsOk);
    EXPECT_EQ(exit_code, 4);
    EXPECT_EQ(ReadWhole(out), "shell");
  }
  {
    // An interpreter that cannot be started makes the run fail and leaves the exit code as it was.
    EnvironmentValue comspec("COMSPEC", "C:\\COMMAND.COM");
    int exit_code = -1;
    EXPECT_NE(OsRunCommand("true", &exit_code), kOsOk);
    EXPECT_EQ(exit_code, -1);
  }
}

TEST(OsPrograms, TheTerminalIsHandedOverAndOpenFilesAreNotInherited) {
  // Static so the captureless lambdas can reach the counters; reset because a static keeps its
  // value between runs of the test.
  static int suspended = 0, resumed = 0;
  suspended = resumed = 0;
  OsTerminalHooks hooks;
  hooks.suspend = [] { ++suspended; };
  hooks.resume = [] { ++resumed; };
  OsSetTerminalHooks(hooks);

  ScratchDir dir;
  std::string name = dir.Write("open.txt", "x");
  OsFile file(OsOpenRead(name));
  ASSERT_TRUE(file);
  // The child shell exits 1 if the descriptor number of the open file exists in its own process,
  // so exit 0 shows the file was not inherited.
  std::string check = "[ -e /proc/self/fd/" + std::to_string(file.get()) + " ] && exit 1; exit 0";
  int exit_code = -1;
  EXPECT_EQ(OsRunCommand(check, &exit_code), kOsOk);
  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(suspended, 1);
  EXPECT_EQ(resumed, 1);
  // Hooks are cleared so later tests do not drive these counters.
  OsSetTerminalHooks(OsTerminalHooks{});
}

}  // namespace
}  // namespace qved
