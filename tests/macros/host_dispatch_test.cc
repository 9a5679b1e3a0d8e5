// Host command environments: registration slots, the environment word that
// selects another handler, return codes and outcome flags, halting from a
// handler, the "CMD" and "ISREDIT" environments.
#include "macros/cmd_environment.hh"
#include "macros/host_environments.hh"
#include "rexx_test_support.hh"

namespace qved::test {
namespace {

using HostDispatchTest = RexxTest;

// Statements the ISREDIT handler received, and the reply it gives.
std::vector<std::string>& Statements() {
  static std::vector<std::string> statements;
  return statements;
}
HostReply g_reply;

HostReply RecordStatement(Cvs* statement) {
  Statements().emplace_back(statement->view());
  return g_reply;
}

HostReply Echo(Cvs* command, void* user_data) {
  Statements().push_back(std::string(static_cast<const char*>(user_data)) + ":" +
                         std::string(command->view()));
  return {};
}

TEST_F(HostDispatchTest, EnvironmentWordSelectsTheHandler) {
  Statements().clear();
  g_reply = {};
  (void)SetIsreditStatementHandler(&RecordStatement);
  // Sent to ISPEXEC, the word ISREDIT takes the command to the editor's
  // statement handler; the same without the word stays in ISREDIT.
  EXPECT_EQ(Run("'isredit   LINE_AFTER .ZL = ''x''';"
                "address ISREDIT 'CURSOR = 1 1'",
                "ISPEXEC"),
            0);
  EXPECT_EQ(Statements(), (std::vector<std::string>{"LINE_AFTER .ZL = 'x'", "CURSOR = 1 1"}));
}

TEST_F(HostDispatchTest, ReturnCodeAndOutcomeReachTheProgram) {
  (void)SetIsreditStatementHandler(&RecordStatement);
  struct Case {
    HostReply reply;
    const char* expected;
  };
  const Case cases[] = {
      {{0, HostOutcome::kNormal}, "rc 0"},
      {{12, HostOutcome::kNormal}, "rc 12"},
      {{8, HostOutcome::kError}, "error 8"},
      // This interpreter raises ERROR for the failure flag too.
      {{-3, HostOutcome::kFailure}, "error -3"},
  };
  const char* program =
      "trace off; signal on error; signal on failure\n"
      "'ISREDIT X'; say 'rc' rc; exit\n"
      "error: say 'error' rc; exit\n"
      "failure: say 'failure' rc; exit\n";
  for (const Case& c : cases) {
    Lines().clear();
    g_reply = c.reply;
    EXPECT_EQ(Run(program), 0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{c.expected}));
  }
}

TEST_F(HostDispatchTest, HaltOutcomeStopsAtTheNextClauseAndTheNextRunIsClean) {
  (void)SetIsreditStatementHandler(&RecordStatement);
  g_reply = {4, HostOutcome::kHalt};
  EXPECT_EQ(Run("say 'before'; 'ISREDIT STOP'; say 'after'"), kRexxFailed);
  EXPECT_EQ(Lines().front(), "before");
  EXPECT_EQ(AllOutput().find("after"), std::string::npos) << AllOutput();
  // A halt on the last clause leaves nothing pending for the next program.
  EXPECT_EQ(Run("'ISREDIT STOP'"), kRexxFailed);
  g_reply = {};
  Lines().clear();
  EXPECT_EQ(Run("say 'clean'"), kRexxRan);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"clean"}));
}

TEST_F(HostDispatchTest, IsreditWithoutTheEditorAnswers20) {
  EXPECT_EQ(Run("trace off; address ISREDIT 'LINE 1'; say rc", "ISPEXEC"), 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"20"}));
}

TEST_F(HostDispatchTest, SlotsRegisterAndDrop) {
  // CMD, ISPEXEC and ISREDIT hold three of the five slots.
  static const char kFour[] = "four";
  static const char kFive[] = "five";
  EXPECT_EQ(TrexxSubcomRegister("four", &Echo, const_cast<char*>(kFour)), 0);
  EXPECT_EQ(TrexxSubcomRegister("FOUR", &Echo, nullptr), 2);
  EXPECT_EQ(TrexxSubcomRegister("five", &Echo, const_cast<char*>(kFive)), 0);
  EXPECT_EQ(TrexxSubcomRegister("six", &Echo, nullptr), 3);
  EXPECT_EQ(TrexxSubcomRegister("", &Echo, nullptr), 1);
  EXPECT_EQ(TrexxSubcomRegister("TOOLONGXX", &Echo, nullptr), 1);
  EXPECT_EQ(TrexxSubcomRegister("1ABC", &Echo, nullptr), 1);
  EXPECT_TRUE(HostEnvironmentRegistered("Four"));

  Statements().clear();
  EXPECT_EQ(Run("address four 'a b'; address five 'c'"), 0);
  EXPECT_EQ(Statements(), (std::vector<std::string>{"four:a b", "five:c"}));

  EXPECT_EQ(TrexxSubcomDrop("four"), 0);
  EXPECT_EQ(TrexxSubcomDrop("four"), 1);
  EXPECT_EQ(TrexxSubcomRegister("six", &Echo, const_cast<char*>(kFour)), 0);
  // A dropped name no longer reaches a handler (the interpreter treats it
  // as an unknown environment of its own).
  Statements().clear();
  EXPECT_EQ(Run("trace off; address four 'true'; address six 'b'"), 0);
  EXPECT_EQ(Statements(), (std::vector<std::string>{"four:b"}));
}

// Issue 10: every way of naming "CMD" reaches this environment, which runs
// the command through the shell: its variables, pipes and exit codes work.
TEST_F(HostDispatchTest, EveryRouteToCmdRunsTheShell) {
  ::setenv("QVED_CMD_PROBE", "probe-value", 1);
  const std::string shell_test = "'test \"$QVED_CMD_PROBE\" = probe-value && echo ab | grep -q b'";
  struct Case {
    const char* label;
    std::string program;
  };
  const Case cases[] = {
      {"ADDRESS CMD", "address cmd 'exit 3'; say rc; address cmd " + shell_test + "; say rc"},
      {"ADDRESS 'CMD'", "address 'CMD' 'exit 3'; say rc; address 'CMD' " + shell_test + "; say rc"},
      {"ADDRESS VALUE", "e = 'CMD'; address value e; 'exit 3'; say rc; " + shell_test + "; say rc"},
      {"first word", "'CMD exit 3'; say rc; 'CMD' " + shell_test + "; say rc"},
  };
  for (const Case& c : cases) {
    Lines().clear();
    EXPECT_EQ(Run("trace off; " + c.program, "ISREDIT"), 0) << c.label;
    EXPECT_EQ(Lines(), (std::vector<std::string>{"3", "0"})) << c.label << "\n" << AllOutput();
  }
  // The environment keeps its name for the program.
  Lines().clear();
  EXPECT_EQ(Run("address cmd; say address()"), 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"CMD"}));
  ::unsetenv("QVED_CMD_PROBE");
}

TEST_F(HostDispatchTest, CmdReturnsTheExitCode) {
  EXPECT_EQ(Run("trace off; 'CMD exit 3'; say rc; 'CMD true'; say rc", "ISPEXEC"), 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"3", "0"}));
  // A command over 256 characters is refused, not cut.
  Lines().clear();
  EXPECT_EQ(Run("trace off; 'CMD true' copies(' ', 300) 'x'; say rc", "ISREDIT"), 0);
  EXPECT_EQ(Lines().back(), "-3");
}

TEST_F(HostDispatchTest, CmdOutputGoesToTheTerminalNotIntoTheCapture) {
  // The command's error output is the terminal's, even though the
  // interpreter's error output is captured meanwhile.
  for (const char* program : {"'CMD echo from-the-command >&2'; say rc",
                              "address cmd 'echo from-the-command >&2'; say rc"}) {
    Lines().clear();
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run(program), 0);
    const std::string terminal = testing::internal::GetCapturedStderr();
    EXPECT_EQ(terminal, "from-the-command\n") << program;
    EXPECT_EQ(Lines(), (std::vector<std::string>{"0"})) << program;
  }
}

}  // namespace
}  // namespace qved::test
