// Edit macros: the session hooks around the run, message suppression with
// the macro's own messages still shown, and the messages for the results.
#include "macros/edit_macro.hh"

#include "rexx_test_support.hh"

namespace qved::test {
namespace {

using EditMacroTest = RexxTest;

// The lambdas set as hooks capture nothing, so they record into this shared static string. SetUp
// clears it before each test.
std::string& Events() {
  static std::string events;
  return events;
}

class EditMacroHooksTest : public EditMacroTest {
 protected:
  void SetUp() override {
    EditMacroTest::SetUp();
    Events().clear();
    EditMacroHooks hooks;
    hooks.begin = [] { Events() += "begin;"; };
    hooks.end = [] { Events() += "end;"; };
    hooks.end_requested = [] { return false; };
    hooks.process_screen_input = [] { Events() += "input;"; };
    // The hooks in place before are kept so TearDown can restore them for later tests.
    previous_ = SetEditMacroHooks(hooks);
    (void)SetIsreditStatementHandler([](Cvs* statement) -> HostReply {
      Events() += std::string(statement->view()) + ";";
      // A NESTED statement runs the inner macro from inside the handler and gives its result back
      // as the return code.
      if (statement->view() == "NESTED") return {RunEditMacro("inner"), HostOutcome::kNormal};
      // An editor command's message is suppressed while the macro runs.
      (void)MsgShowId("QSM1231");
      return {};
    });
  }
  void TearDown() override {
    (void)SetEditMacroHooks(previous_);
    EditMacroTest::TearDown();
  }
  EditMacroHooks previous_;
};

TEST_F(EditMacroHooksTest, MacroRunsWithArgumentsInsideTheSessionHooks) {
  WriteProgram("MYMAC.VED", "parse arg a; say 'args' a; 'FIND X'\n");
  // Spaces around the macro name are dropped. The argument text after the name keeps its inner and
  // trailing spaces, as the output line shows.
  EXPECT_EQ(RunEditMacro("  mymac  one  two "), kRexxRan);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"args one  two "}));
  // The order is begin, each statement, end, then screen input.
  EXPECT_EQ(Events(), "begin;FIND X;end;input;");
  // The editor command's message stayed suppressed.
  EXPECT_EQ(ShortMessage(), "<none>");
  EXPECT_FALSE(MsgSuppressed());
}

TEST_F(EditMacroHooksTest, ResultsAndTheirMessages) {
  struct Case {
    const char* text;  // null: no file
    int expected;
    const char* message;
    const char* events;
  };
  // 32001 bytes is one byte too many for a macro file, which gives kRexxTooLarge.
  const std::string too_large(32001, ' ');
  // A missing file calls begin and end but shows no message and skips screen input. The other
  // results run screen input after end.
  const Case cases[] = {
      {nullptr, kRexxNotStarted, "<none>", "begin;end;"},
      {"say 'x' )", kRexxFailed, "Macro error", "begin;end;input;"},
      {too_large.c_str(), kRexxTooLarge, "Macro not read", "begin;end;input;"},
      {"'ISPEXEC SETMSG MSG(QSM0777)'", kRexxRan, "From the macro", "begin;end;input;"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(directory_ / "CASE.VED");
    if (c.text != nullptr) WriteProgram("CASE.VED", c.text);
    Events().clear();
    MsgClearPending();
    EXPECT_EQ(RunEditMacro("case"), c.expected) << c.message;
    EXPECT_EQ(ShortMessage(), c.message);
    EXPECT_EQ(Events(), c.events) << c.message;
  }
}

TEST_F(EditMacroHooksTest, MacroInsideAMacroSharesTheMacroContext) {
  WriteProgram("OUTER.VED", "'NESTED'; say 'inner gave' rc\n");
  WriteProgram("INNER.VED", "say 'inner ran'\n");
  EXPECT_EQ(RunEditMacro("outer"), kRexxRan);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"inner ran", "inner gave 0"}));
  // The nested macro does not call begin and end again; the outer run's hooks wrap both.
  EXPECT_EQ(Events(), "begin;NESTED;end;input;");
}

TEST_F(EditMacroHooksTest, EndRequestedSkipsTheScreenInput) {
  // Installing empty hooks returns the current ones. This lets the test change only end_requested
  // and then reinstall them.
  EditMacroHooks hooks = SetEditMacroHooks({});
  hooks.end_requested = [] { return true; };
  (void)SetEditMacroHooks(hooks);
  WriteProgram("QUIT.VED", "nop\n");
  EXPECT_EQ(RunEditMacro("quit"), kRexxRan);
  EXPECT_EQ(Events(), "begin;end;");
}

TEST_F(EditMacroHooksTest, OverlongArgumentsAreRefused) {
  WriteProgram("LONG.VED", "say 'ran'\n");
  // Up to 256 characters of argument are accepted. At 257 the macro is not started, and so is a
  // command of blanks only.
  EXPECT_EQ(RunEditMacro("long " + std::string(257, 'a')), kRexxNotStarted);
  EXPECT_EQ(RunEditMacro("long " + std::string(256, 'a')), kRexxRan);
  EXPECT_EQ(RunEditMacro("   "), kRexxNotStarted);
}

}  // namespace
}  // namespace qved::test
