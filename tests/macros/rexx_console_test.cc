// The program's terminal: every kind of output and input reaches the
// console. A console that holds the terminal (a test console stands in for
// the full screen) gets it all as lines while descriptors 0 and 1 are never
// touched; the standard console is the process's own standard streams.
#include <fcntl.h>
#include <unistd.h>

#include "macros/rexx_console.hh"
#include "rexx_test_support.hh"

namespace qved::test {
namespace {

class ScreenConsole final : public RexxConsole {
 public:
  void PutLine(std::string_view line, RexxStream stream) override {
    lines.push_back((stream == RexxStream::kError ? "E " : "") + std::string(line));
  }
  bool AskLine(std::string_view prompt, std::string* line) override {
    prompts.emplace_back(prompt);
    *line = "typed";
    return true;
  }
  bool HoldsTerminal() const override { return true; }

  std::vector<std::string> lines;
  std::vector<std::string> prompts;
};

// Standard input replaced by a pipe holding `text` for the life of the
// object; `Rest` is what nobody read.
class StandardInput {
 public:
  explicit StandardInput(const std::string& text) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    EXPECT_EQ(::write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fds[1]);
    read_end_ = fds[0];
    saved_ = ::dup(0);
    ::dup2(read_end_, 0);
    std::clearerr(stdin);
  }
  ~StandardInput() {
    ::dup2(saved_, 0);
    ::close(saved_);
    ::close(read_end_);
    std::clearerr(stdin);
  }
  std::string Rest() const {
    std::string rest;
    char buffer[256];
    ::fcntl(read_end_, F_SETFL, O_NONBLOCK);
    ssize_t got;
    while ((got = ::read(read_end_, buffer, sizeof buffer)) > 0) rest.append(buffer, got);
    return rest;
  }

 private:
  int read_end_ = -1;
  int saved_ = -1;
};

// Every route a program has to its terminal.
const char kProgram[] =
    "trace off\n"
    "say 'one'\n"
    "call lineout , 'two'\n"
    "call charout , 'thr'\n"
    "call charout , 'ee' || '0a'x\n"
    "address system 'echo four; echo four-err >&2'\n"
    "address command 'echo five'\n"
    "call charout , 'Name? '\n"
    "pull answer\n"
    "say 'got' answer\n"
    "call charout , 'half '\n"
    "say 'line'\n"
    "call charout , 'unended'\n";

class RexxConsoleTest : public RexxTest {
 protected:
  void SetUp() override {
    RexxTest::SetUp();
    // No per-run hook: the console is where the lines go.
    saved_hooks_ = TrexxSetHooks({});
  }
  void TearDown() override {
    (void)TrexxSetHooks(saved_hooks_);
    RexxTest::TearDown();
  }
  TrexxHooks saved_hooks_;
};

TEST_F(RexxConsoleTest, ScreenConsoleGetsEveryLineAndTheTerminalNothing) {
  ScreenConsole screen;
  RexxConsole* const before = TrexxSetConsole(&screen);
  StandardInput input("secret\n");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int result = Run(std::string(kProgram) + "x = linein(); say ' linein' length(x)\n");
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  (void)TrexxSetConsole(before);
  EXPECT_EQ(result, kRexxRan);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "");
  EXPECT_EQ(input.Rest(), "secret\n") << "the terminal's input was read";
  EXPECT_EQ(screen.lines,
            (std::vector<std::string>{"one", "two", "three", "four", "five", "got TYPED",
                                      "half line", "unended linein 0", "E four-err"}));
  EXPECT_EQ(screen.prompts, (std::vector<std::string>{"Name? "}));
}

TEST_F(RexxConsoleTest, StandardConsoleIsTheProcessesStandardStreams) {
  StandardInput input("typed\nrest\n");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int result = Run(kProgram);
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, kRexxRan);
  EXPECT_EQ(out, "one\ntwo\nthree\nfour\nfive\nName? got TYPED\nhalf line\nunended");
  EXPECT_EQ(err, "four-err\n");
}

// A command run through "CMD" gets the terminal even while the screen
// console holds it: its output is the terminal's, not a collected line.
TEST_F(RexxConsoleTest, CmdGetsTheTerminalBackWhileTheScreenConsoleHoldsIt) {
  ScreenConsole screen;
  RexxConsole* const before = TrexxSetConsole(&screen);
  StandardInput input("for-the-command\n");
  testing::internal::CaptureStdout();
  const int result =
      Run("say 'before'\naddress cmd 'read x; echo \"cmd read $x\"'\nsay 'after' rc\n");
  const std::string out = testing::internal::GetCapturedStdout();
  (void)TrexxSetConsole(before);
  EXPECT_EQ(result, kRexxRan);
  EXPECT_EQ(out, "cmd read for-the-command\n");
  EXPECT_EQ(screen.lines, (std::vector<std::string>{"before", "after 0"}));
}

// Nested programs run on threads of their own; their lines reach the same
// console in order.
TEST_F(RexxConsoleTest, NestedProgramOutputReachesTheScreenConsole) {
  ScreenConsole screen;
  RexxConsole* const before = TrexxSetConsole(&screen);
  (void)SetIsreditStatementHandler([](Cvs*) -> HostReply {
    return {RunRexx(kRexxExtDialog, "INNER", "ISREDIT", "", nullptr), HostOutcome::kNormal};
  });
  WriteProgram("INNER.REX", "call lineout , 'inner lineout'; say 'inner say'\n");
  testing::internal::CaptureStdout();
  const int result = Run("call lineout , 'outer'; 'ISREDIT RUN'; say 'rc' rc\n");
  const std::string out = testing::internal::GetCapturedStdout();
  (void)TrexxSetConsole(before);
  EXPECT_EQ(result, kRexxRan);
  EXPECT_EQ(out, "");
  EXPECT_EQ(screen.lines,
            (std::vector<std::string>{"outer", "inner lineout", "inner say", "rc 0"}));
}

}  // namespace
}  // namespace qved::test
