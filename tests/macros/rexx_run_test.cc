// Running programs: output through the hook, the results for every kind of
// source, the generated first line, the size limit, error text captured
// from the interpreter's standard error, and Ctrl+C halting a loop.
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <thread>

#define INCL_REXXSAA
#include <rexxsaa.h>

#include "macros/rexx_console.hh"
#include "macros/rexx_signals.hh"
#include "rexx_test_support.hh"

namespace qved::test {
namespace {

using RunRexxTest = RexxTest;

// The argument string "one two" reaches the program as a single argument. So arg() is 1, and
// arg(1) is the whole string.
TEST_F(RunRexxTest, SayAndResultAndArgument) {
  CvsBuffer<40> result;
  EXPECT_EQ(Run("say 'hello' arg(1); return 'done' arg()", "ISPEXEC", "one two", result), 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"hello one two"}));
  EXPECT_EQ(result->view(), "done 1");
  // The program's file name is left in ZREXXPGM.
  CvsBuffer<20> name;
  // The name was given as "testpgm", yet ZREXXPGM holds the upper-cased file name with its
  // extension.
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
  // A refusal found before anything is read gives kRexxNotStarted. A file that is read but cannot
  // run gives kRexxFailed. An empty file runs. "empty.whatever" runs as EMPTY because the name is
  // cut at the dot. Extension indexes 0 and 6 are both refused.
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
    // RunRexx is called directly so each case uses its own name, extension and environment, not
    // the fixture's TESTPGM.
    EXPECT_EQ(RunRexx(c.extension, c.name, c.environment, "", nullptr), c.expected) << c.label;
  }
}

TEST_F(RunRexxTest, SyntaxErrorReportsTheFilesLineThroughTheOutputNotTheTerminal) {
  // Standard error is captured only to prove it stays empty.
  testing::internal::CaptureStderr();
  const int result = RunRexx(kRexxExtMacro, "LINE5", "ISREDIT", "", nullptr);
  const std::string terminal = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, kRexxFailed);
  EXPECT_EQ(terminal, "");
  // The report gives the line within the LINE5 file and names that file.
  EXPECT_NE(AllOutput().find("line 5"), std::string::npos) << AllOutput();
  EXPECT_NE(AllOutput().find("LINE5"), std::string::npos) << AllOutput();
}

TEST_F(RunRexxTest, RunTimeErrorKeepsLineNumbersOfAFileWithoutComment) {
  EXPECT_EQ(Run("say 'one'\nx = 1\ny = 0\nsay x / y\n"), kRexxFailed);
  EXPECT_EQ(Lines().front(), "one");
  EXPECT_NE(AllOutput().find("line 4"), std::string::npos) << AllOutput();
}

TEST_F(RunRexxTest, GeneratedLineMakesTheEnvironmentCurrentAndPrevious) {
  // A bare ADDRESS swaps the current and previous environments. Both stay ISREDIT, so both were
  // set to it. sourceline() gives 1 for this one-line program, so the generated line is not
  // counted.
  EXPECT_EQ(Run("say address(); address; say address(); say sourceline()", "ISREDIT"), 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"ISREDIT", "ISREDIT", "1"}));
}

TEST_F(RunRexxTest, TextIsCutAtCtrlZ) {
  // The CTRLZ file has text after the Ctrl+Z character, and none of it runs.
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
  // One byte over the limit is refused before any of the program runs, so no lines are collected.
  EXPECT_EQ(Run(program(32001)), kRexxTooLarge);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(RunRexxTest, WithoutAnOutputHookOutputAndErrorTextGoToTheConsole) {
  struct Sink final : RexxConsole {
    void PutLine(std::string_view line, RexxStream stream) override {
      lines.push_back((stream == RexxStream::kError ? "E " : "O ") + std::string(line));
    }
    bool AskLine(std::string_view, std::string*) override { return false; }
    bool HoldsTerminal() const override { return false; }
    std::vector<std::string> lines;
  } sink;
  (void)TrexxSetHooks({});
  RexxConsole* const before = TrexxSetConsole(&sink);
  EXPECT_EQ(Run("say 'to the sink'"), kRexxRan);
  EXPECT_EQ(Run("say 'to the sink'\nsay 'x' )\n"), kRexxFailed);
  (void)TrexxSetConsole(before);
  // At least three lines: one SAY from each run plus at least one error line.
  ASSERT_GE(sink.lines.size(), 3u);
  EXPECT_EQ(sink.lines[0], "O to the sink");
  std::string errors;
  for (const std::string& line : sink.lines) {
    // Every line has an "O " or "E " prefix, so line[0] always exists.
    if (line[0] == 'E') errors += line + "\n";
  }
  EXPECT_NE(errors.find("line 2"), std::string::npos) << errors;
}

// Issue 10: a routine that is not found is a REXX error with its line, and
// nothing runs: no program of that name along PATH, no shell command.
TEST_F(RunRexxTest, RoutineNotFoundIsAnErrorAndRunsNothing) {
  // Any run of a program or shell command named in the cases would create this file.
  const std::filesystem::path marker = directory_ / "touched";
  struct Case {
    const char* label;
    std::string program;
  };
  const Case cases[] = {
      {"call of a program name",
       "say 'one'\ncall 'touch' '" + marker.string() + "'\nsay 'after'\n"},
      {"function", "say 'one'\nx = NOSUCHFUNCTION()\nsay 'after' x\n"},
      {"shell text as a name", "say 'one'\ncall 'touch " + marker.string() + "'\nsay 'after'\n"},
  };
  for (const Case& c : cases) {
    Lines().clear();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int result = Run(c.program);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, kRexxFailed) << c.label;
    EXPECT_FALSE(std::filesystem::exists(marker)) << c.label;
    EXPECT_EQ(out + err, "") << c.label;
    ASSERT_FALSE(Lines().empty()) << c.label;
    EXPECT_EQ(Lines().front(), "one") << c.label;
    EXPECT_NE(AllOutput().find("Error 43"), std::string::npos) << c.label << "\n" << AllOutput();
    EXPECT_NE(AllOutput().find("line 2"), std::string::npos) << c.label << "\n" << AllOutput();
    EXPECT_EQ(AllOutput().find("after"), std::string::npos) << c.label << "\n" << AllOutput();
  }
  // SIGNAL ON SYNTAX sees it as the error it is.
  Lines().clear();
  EXPECT_EQ(Run("signal on syntax\nx = NOSUCH()\nexit\nsyntax: say rc sigl"), kRexxRan);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"43 2"}));
}

// Functions registered with the interpreter are external routines that do
// run.
APIRET Twice(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
  // The function takes exactly one argument and returns 40 otherwise. With "ab" it returns "abab".
  if (argc != 1) return 40;
  std::string text(argv[0].strptr, argv[0].strlength);
  text += text;
  std::memcpy(result->strptr, text.data(), text.size());
  result->strlength = text.size();
  return 0;
}

TEST_F(RunRexxTest, RegisteredFunctionsStillRun) {
  ASSERT_EQ(RexxRegisterFunctionExe("QVEDTWICE", &Twice), RXFUNC_OK);
  // The lower-case call finds the function registered as QVEDTWICE.
  EXPECT_EQ(Run("say qvedtwice('ab')"), kRexxRan);
  (void)RexxDeregisterFunction("QVEDTWICE");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"abab"}));
}

TEST_F(RunRexxTest, HooksRunAndAreRestoredAfterTheRun) {
  struct Seen {
    int init = 0;
    int term = 0;
  } seen;
  TrexxHooks hooks = TrexxGetHooks();
  // Each hook counts through the context pointer, which the run hands back to it.
  hooks.init = [](void* context) { static_cast<Seen*>(context)->init++; };
  hooks.term = [](void* context) { static_cast<Seen*>(context)->term++; };
  hooks.context = &seen;
  const TrexxHooks before = TrexxSetHooks(hooks);
  EXPECT_EQ(Run("say 'x'"), 0);
  EXPECT_EQ(seen.init, 1);
  EXPECT_EQ(seen.term, 1);
  // After the run the hooks are still the ones set here, not reset by the run.
  EXPECT_EQ(TrexxGetHooks().init, hooks.init);
  (void)TrexxSetHooks(before);
}

TEST_F(RunRexxTest, DebugReadsComeFromTheDebugHook) {
  static int reads = 0;
  reads = 0;
  TrexxHooks hooks = TrexxGetHooks();
  hooks.debug_input = [](Cvs* line, void*) {
    ++reads;
    // Each debug read answers "trace off", which ends interactive tracing so the program can run
    // to its end.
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
  // The same no-op handler goes on all three signals, and the old handlers are kept for restoring
  // at the end.
  for (int i = 0; i < 3; ++i) sigaction(signals[i], &mine, &saved[i]);
  // Starting the interpreter on a fresh thread must leave all three handlers as they were.
  std::thread([] { ReginaThreadStart(); }).join();
  for (int signal_number : signals) {
    struct sigaction now;
    sigaction(signal_number, nullptr, &now);
    EXPECT_EQ(now.sa_handler, mine.sa_handler) << signal_number;
  }
  EXPECT_EQ(Run("say 'x'"), 0);
  struct sigaction after;
  sigaction(SIGINT, nullptr, &after);
  // A run takes SIGINT only for its length and then puts this handler back.
  EXPECT_EQ(after.sa_handler, mine.sa_handler);
  for (int i = 0; i < 3; ++i) sigaction(signals[i], &saved[i], nullptr);
}

// Ctrl+C while a program loops: the program halts, the program's own
// SIGINT handler is not called, and the next program runs normally.
TEST_F(RunRexxTest, InterruptHaltsALoopingProgramAndTheNextOneRuns) {
  // The handler writes this volatile sig_atomic_t flag; it is static so the captureless handler
  // can reach it.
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
    // The signal is sent to the process, not to a thread, so a thread that has not blocked SIGINT
    // takes it.
    kill(getpid(), SIGINT);
  });
  const int result = Run("say 'looping'\ndo forever\n  nop\nend\n");
  sender.join();
  (void)TrexxSetHooks(before);
  // The halted run counts as failed. The editor's own handler never saw the signal, and it is back
  // in place afterwards.
  EXPECT_EQ(result, kRexxFailed);
  EXPECT_EQ(editor_saw_it, 0);
  struct sigaction now;
  sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, mine.sa_handler);
  sigaction(SIGINT, &saved, nullptr);

  Lines().clear();
  // A normal run right after the halt shows the interrupt left no state behind.
  EXPECT_EQ(Run("say 'next'"), kRexxRan);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"next"}));
}

}  // namespace
}  // namespace qved::test
