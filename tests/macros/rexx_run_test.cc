// Running programs: output through the hook, the results for every kind of
// source, the generated first line, the size limit, error text captured
// from the interpreter's standard error, and Ctrl+C halting a loop.
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "macros/rexx_signals.hh"
#include "rexx_test_support.hh"

namespace qved::test {
namespace {

using RunRexxTest = RexxTest;

TEST_F(RunRexxTest, SayAndResultAndArgument) {
  CvsBuffer<40> result;
  EXPECT_EQ(Run("say 'hello' arg(1); return 'done' arg()", "ISPEXEC", "one two", result), 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"hello one two"}));
  EXPECT_EQ(result->view(), "done 1");
  // The program's file name is left in ZREXXPGM.
  CvsBuffer<20> name;
  ASSERT_TRUE(VarGetText("ZREXXPGM", name));
  EXPECT_EQ(name->view(), "TESTPGM.REX");
}

TEST_F(RunRexxTest, ResultForEachKindOfProgram) {
  struct Case {
    const char* label;
    uint16_t extension;
    const char* name;
    const char* environment;
    int expected;
  };
  const Case cases[] = {
      {"missing file", kRexxExtDialog, "NOSUCH", "ISPEXEC", kRexxNotStarted},
      {"empty file runs", kRexxExtDialog, "EMPTY", "ISPEXEC", kRexxRan},
      {"binary file", kRexxExtDialog, "BINARY", "ISPEXEC", kRexxFailed},
      {"syntax error", kRexxExtMacro, "LINE5", "ISREDIT", kRexxFailed},
      {"name cut at the dot", kRexxExtDialog, "empty.whatever", "ISPEXEC", kRexxRan},
      {"wrong extension", kRexxExtMacro, "EMPTY", "ISPEXEC", kRexxNotStarted},
      {"empty name", kRexxExtDialog, "", "ISPEXEC", kRexxNotStarted},
      {"name over 8", kRexxExtDialog, "EMPTYEMPTY", "ISPEXEC", kRexxNotStarted},
      {"path in name", kRexxExtDialog, "../EMPTY", "ISPEXEC", kRexxNotStarted},
      {"comment end in name", kRexxExtDialog, "A*/B", "ISPEXEC", kRexxNotStarted},
      {"extension index 0", 0, "EMPTY", "ISPEXEC", kRexxNotStarted},
      {"extension index 6", 6, "EMPTY", "ISPEXEC", kRexxNotStarted},
      {"environment over 8", kRexxExtDialog, "EMPTY", "ISPEXECXX", kRexxNotStarted},
      {"environment not a symbol", kRexxExtDialog, "EMPTY", "A;B", kRexxNotStarted},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunRexx(c.extension, c.name, c.environment, "", nullptr), c.expected) << c.label;
  }
}

TEST_F(RunRexxTest, SyntaxErrorReportsTheFilesLineThroughTheOutputNotTheTerminal) {
  testing::internal::CaptureStderr();
  const int result = RunRexx(kRexxExtMacro, "LINE5", "ISREDIT", "", nullptr);
  const std::string terminal = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, kRexxFailed);
  EXPECT_EQ(terminal, "");
  EXPECT_NE(AllOutput().find("line 5"), std::string::npos) << AllOutput();
  EXPECT_NE(AllOutput().find("LINE5"), std::string::npos) << AllOutput();
}

TEST_F(RunRexxTest, RunTimeErrorKeepsLineNumbersOfAFileWithoutComment) {
  EXPECT_EQ(Run("say 'one'\nx = 1\ny = 0\nsay x / y\n"), kRexxFailed);
  EXPECT_EQ(Lines().front(), "one");
  EXPECT_NE(AllOutput().find("line 4"), std::string::npos) << AllOutput();
}

TEST_F(RunRexxTest, GeneratedLineMakesTheEnvironmentCurrentAndPrevious) {
  EXPECT_EQ(Run("say address(); address; say address(); say sourceline()", "ISREDIT"), 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"ISREDIT", "ISREDIT", "1"}));
}

TEST_F(RunRexxTest, TextIsCutAtCtrlZ) {
  EXPECT_EQ(RunRexx(kRexxExtDialog, "CTRLZ", "ISPEXEC", "", nullptr), kRexxRan);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"before the end"}));
}

TEST_F(RunRexxTest, ExactlyTheLimitRunsOneMoreIsRefused) {
  // A SAY line padded with a comment to the exact size.
  auto program = [](size_t size) {
    std::string text = "say 'sized'\n/*";
    text.append(size - text.size() - 2, 'x');
    text += "*/";
    return text;
  };
  ASSERT_EQ(program(32000).size(), 32000u);
  EXPECT_EQ(Run(program(32000)), kRexxRan);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"sized"}));
  Lines().clear();
  EXPECT_EQ(Run(program(32001)), kRexxTooLarge);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(RunRexxTest, WithoutAnyOutputErrorTextGoesToTheFallbackSink) {
  static std::vector<std::string> sunk;
  sunk.clear();
  (void)TrexxSetHooks({});
  TrexxSetFallbackOutput([](std::string_view line) { sunk.emplace_back(line); });
  EXPECT_EQ(Run("say 'to the sink'"), kRexxRan);
  EXPECT_EQ(Run("say 'to the sink'\nsay 'x' )\n"), kRexxFailed);
  TrexxSetFallbackOutput(nullptr);
  ASSERT_GE(sunk.size(), 2u);
  EXPECT_EQ(sunk.front(), "to the sink");
  std::string all;
  for (const std::string& line : sunk) all += line + "\n";
  EXPECT_NE(all.find("line 2"), std::string::npos) << all;
}

TEST_F(RunRexxTest, HooksRunAndAreRestoredAfterTheRun) {
  struct Seen {
    int init = 0;
    int term = 0;
  } seen;
  TrexxHooks hooks = TrexxGetHooks();
  hooks.init = [](void* context) { static_cast<Seen*>(context)->init++; };
  hooks.term = [](void* context) { static_cast<Seen*>(context)->term++; };
  hooks.context = &seen;
  const TrexxHooks before = TrexxSetHooks(hooks);
  EXPECT_EQ(Run("say 'x'"), 0);
  EXPECT_EQ(seen.init, 1);
  EXPECT_EQ(seen.term, 1);
  EXPECT_EQ(TrexxGetHooks().init, hooks.init);
  (void)TrexxSetHooks(before);
}

TEST_F(RunRexxTest, DebugReadsComeFromTheDebugHook) {
  static int reads = 0;
  reads = 0;
  TrexxHooks hooks = TrexxGetHooks();
  hooks.debug_input = [](Cvs* line, void*) {
    ++reads;
    CvsCopyView(line, "trace off");
    return true;
  };
  const TrexxHooks before = TrexxSetHooks(hooks);
  EXPECT_EQ(Run("trace ?r\nx = 1\nsay 'value' x\n"), 0);
  (void)TrexxSetHooks(before);
  EXPECT_GE(reads, 1);
  EXPECT_EQ(Lines().back(), "value 1");
}

// The program's own handlers stay in place around the interpreter's start
// in a new thread; only a run hands SIGINT over.
TEST_F(RunRexxTest, InterpreterStartKeepsTheProgramsSignalHandlers) {
  struct sigaction mine = {};
  mine.sa_handler = [](int) {};
  struct sigaction saved[3];
  const int signals[] = {SIGINT, SIGTERM, SIGHUP};
  for (int i = 0; i < 3; ++i) sigaction(signals[i], &mine, &saved[i]);
  std::thread([] { ReginaThreadStart(); }).join();
  for (int signal_number : signals) {
    struct sigaction now;
    sigaction(signal_number, nullptr, &now);
    EXPECT_EQ(now.sa_handler, mine.sa_handler) << signal_number;
  }
  EXPECT_EQ(Run("say 'x'"), 0);
  struct sigaction after;
  sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, mine.sa_handler);
  for (int i = 0; i < 3; ++i) sigaction(signals[i], &saved[i], nullptr);
}

// Ctrl+C while a program loops: the program halts, the program's own
// SIGINT handler is not called, and the next program runs normally.
TEST_F(RunRexxTest, InterruptHaltsALoopingProgramAndTheNextOneRuns) {
  static volatile sig_atomic_t editor_saw_it = 0;
  editor_saw_it = 0;
  struct sigaction mine = {};
  mine.sa_handler = [](int) { editor_saw_it = 1; };
  struct sigaction saved;
  sigaction(SIGINT, &mine, &saved);

  static std::atomic<bool> looping{false};
  looping = false;
  TrexxHooks hooks = TrexxGetHooks();
  hooks.output = [](std::string_view line, void*) {
    Lines().emplace_back(line);
    if (line == "looping") looping = true;
  };
  const TrexxHooks before = TrexxSetHooks(hooks);
  std::thread sender([] {
    // This thread never takes the signal itself.
    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGINT);
    pthread_sigmask(SIG_BLOCK, &block, nullptr);
    while (!looping) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(getpid(), SIGINT);
  });
  const int result = Run("say 'looping'\ndo forever\n  nop\nend\n");
  sender.join();
  (void)TrexxSetHooks(before);
  EXPECT_EQ(result, kRexxFailed);
  EXPECT_EQ(editor_saw_it, 0);
  struct sigaction now;
  sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, mine.sa_handler);
  sigaction(SIGINT, &saved, nullptr);

  Lines().clear();
  EXPECT_EQ(Run("say 'next'"), kRexxRan);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"next"}));
}

}  // namespace
}  // namespace qved::test
