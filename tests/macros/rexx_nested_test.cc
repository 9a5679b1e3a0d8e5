// Programs started from inside a host command: their own variables, a
// syntax error that stays inside the nested program, hooks put back, the
// nesting limit, and Ctrl+C halting the inner program only.
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "macros/rexx_variables.hh"
#include "rexx_test_support.hh"

namespace qved::test {
namespace {

using RexxNestedTest = RexxTest;

// "RUN name args" runs name.REX nested and returns its result as RC.
HostReply RunStatement(Cvs* statement) {
  // The statement must start with "RUN " or it gets 20 with an error outcome. The next word is the
  // program name and the rest are its arguments. For example, "RUN DEEP 3" runs DEEP with "3". The
  // value RunRexx returns becomes the caller's RC with a normal outcome.
  const std::string_view text = statement->view();
  if (text.substr(0, 4) != "RUN ") return {20, HostOutcome::kError};
  const std::string_view rest = text.substr(4);
  const size_t blank = rest.find(' ');
  const std::string_view name = rest.substr(0, blank);
  // With no blank, find gives npos, so substr(0, npos) makes the whole rest the name and the
  // arguments are empty, as in "RUN INNER".
  const std::string_view arguments = blank == std::string_view::npos ? "" : rest.substr(blank + 1);
  return {RunRexx(kRexxExtDialog, name, "ISREDIT", arguments, nullptr), HostOutcome::kNormal};
}

TEST_F(RexxNestedTest, NestedProgramHasItsOwnVariablesAndOutput) {
  (void)SetIsreditStatementHandler(&RunStatement);
  WriteProgram("INNER.REX", "x = 'inner'; say 'inner sees' x arg(1)\n");
  // The inner assignment to x leaves the outer x alone. The inner program sees "hello" as arg(1),
  // and the outer RC is what RunRexx returned for the inner run.
  EXPECT_EQ(Run("x = 'outer'; 'ISREDIT RUN INNER hello'; say 'rc' rc; say 'outer keeps' x"), 0);
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{"inner sees inner hello", "rc 0", "outer keeps outer"}));
}

// A nested program runs on a thread of its own; "ADDRESS CMD" there reaches
// the same environment.
TEST_F(RexxNestedTest, NestedProgramReachesTheCmdEnvironment) {
  (void)SetIsreditStatementHandler(&RunStatement);
  // The inner RC of 4 from the command stays inside. The outer RC is the nested run's own result.
  WriteProgram("INNER.REX", "trace off; address cmd 'exit 4'; say 'inner rc' rc\n");
  EXPECT_EQ(Run("'ISREDIT RUN INNER'; say 'rc' rc"), 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"inner rc 4", "rc 0"}));
}

TEST_F(RexxNestedTest, SyntaxErrorInNestedProgramStaysInside) {
  (void)SetIsreditStatementHandler(&RunStatement);
  WriteProgram("BROKEN.REX", "say 'never'\nx = (1 +\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(Run("'ISREDIT RUN BROKEN'; say 'rc' rc; x = 1; say 'outer goes on' x"), 0);
  // The error text goes through the output hook into Lines, not to the terminal, and it names the
  // program that failed.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_NE(AllOutput().find("BROKEN"), std::string::npos) << AllOutput();
  // A nested program that fails hands 5 to the caller's RC, and the outer program keeps running
  // after it.
  EXPECT_NE(AllOutput().find("rc 5\nouter goes on 1\n"), std::string::npos) << AllOutput();
  // And the outer program's thread still runs programs normally.
  Lines().clear();
  // A second run on the same thread checks that the failed nested run left nothing behind.
  EXPECT_EQ(Run("say 'again'"), 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"again"}));
}

TEST_F(RexxNestedTest, NestedRunRestoresTheHooksItChanged) {
  // This is static so the captureless lambda used as the output hook can reach it.
  static std::vector<std::string> inner_lines;
  inner_lines.clear();
  (void)SetIsreditStatementHandler([](Cvs* statement) -> HostReply {
    if (statement->view() != "QUIET") return RunStatement(statement);
    TrexxHooks hooks = TrexxGetHooks();
    hooks.output = [](std::string_view line, void*) { inner_lines.emplace_back(line); };
    // TrexxSetHooks returns the hooks it replaces. They are put back right after the nested run.
    const TrexxHooks saved = TrexxSetHooks(hooks);
    const int result = RunRexx(kRexxExtDialog, "INNER", "ISREDIT", "", nullptr);
    (void)TrexxSetHooks(saved);
    return {result, HostOutcome::kNormal};
  });
  WriteProgram("INNER.REX", "say 'from inner'\n");
  EXPECT_EQ(Run("'ISREDIT QUIET'; say 'from outer'"), 0);
  EXPECT_EQ(inner_lines, (std::vector<std::string>{"from inner"}));
  // Only the inner program's line went to the swapped hook. The outer line after it reached the
  // fixture's hook, so the hooks were really put back.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"from outer"}));
}

TEST_F(RexxNestedTest, RecursionStopsAtTheNestingLimit) {
  (void)SetIsreditStatementHandler(&RunStatement);
  // Each level runs itself again and reports the result it got.
  WriteProgram("DEEP.REX",
               "parse arg n; 'ISREDIT RUN DEEP' n + 1; if rc <> 0 then say 'level' n 'got' rc\n");
  // Levels 1 to 7 get RC 0 and print nothing. Level 8's attempt to run level 9 gets 4, so one line
  // appears. The fixture's TESTPGM is the outermost program, so DEEP 1 is already one level down.
  EXPECT_EQ(Run("'ISREDIT RUN DEEP 1'"), 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"level 8 got 4"}));
}

TEST_F(RexxNestedTest, VariablePoolFollowsTheInnermostProgram) {
  (void)SetIsreditStatementHandler([](Cvs* statement) -> HostReply {
    if (statement->view() != "PEEK") return RunStatement(statement);
    std::string value;
    (void)TrexxFetchVar(RexxName::kDirect, "X", &value);
    Lines().push_back("peek " + value);
    return {};
  });
  WriteProgram("INNER.REX", "x = 'inner'; 'ISREDIT PEEK'\n");
  // While INNER runs, PEEK sees its X. After INNER ends, the same fetch sees the outer program's X
  // again.
  EXPECT_EQ(Run("x = 'outer'; 'ISREDIT RUN INNER'; 'ISREDIT PEEK'"), 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"peek inner", "peek outer"}));
}

TEST_F(RexxNestedTest, InterruptHaltsTheInnerLoopAndTheOuterProgramGoesOn) {
  (void)SetIsreditStatementHandler(&RunStatement);
  // This is static so the captureless hook and the sender thread can share it.
  static std::atomic<bool> looping{false};
  looping = false;
  TrexxHooks hooks = TrexxGetHooks();
  hooks.output = [](std::string_view line, void*) {
    Lines().emplace_back(line);
    if (line == "looping") looping = true;
  };
  const TrexxHooks before = TrexxSetHooks(hooks);
  std::thread sender([] {
    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGINT);
    // The sender blocks SIGINT for itself, so the process-wide kill is taken by another thread.
    pthread_sigmask(SIG_BLOCK, &block, nullptr);
    while (!looping) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // It waits until the loop has printed, then 20 ms more, so the signal arrives while the loop
    // is running.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(getpid(), SIGINT);
  });
  WriteProgram("LOOP.REX", "say 'looping'; do forever; nop; end\n");
  const int result = Run("'ISREDIT RUN LOOP'; say 'inner gave' rc");
  sender.join();
  (void)TrexxSetHooks(before);
  // The outer program ran to its end. The halted inner program gave 5, and the outer program
  // printed it after.
  EXPECT_EQ(result, kRexxRan);
  EXPECT_EQ(Lines().back(), "inner gave 5");
}

}  // namespace
}  // namespace qved::test
