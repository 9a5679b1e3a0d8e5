// Panel procedures through the REXX interface: variables into the program
// and back, failures and missing programs, and the panel dialog steps with
// INIT, PROC and REINIT procedures on a headless screen.
#include "macros/panel_procedures.hh"

#include <memory>

#include "dialog/msg_table.hh"
#include "dialog/pan_api.hh"
#include "dialog/pan_dialog.hh"
#include "dialog/variable_file.hh"
#include "platform/dps.hh"
#include "platform/headless.hh"
#include "platform/os_files.hh"
#include "platform/screen.hh"
#include "rexx_test_support.hh"

namespace qved::test {
namespace {

// Runs panel procedures as REXX programs from the fixture's scratch folder, with a PanelSession
// wired to the runner and a seven-row, 80-column panel area.
class PanelProcedureTest : public RexxTest {
 protected:
  void SetUp() override {
    RexxTest::SetUp();
    Folder() = directory_;
    VarFileAccess access;
    // The lambdas capture nothing, so they reach the scratch folder through the static Folder();
    // open succeeds only for a regular file that opens, and its bool argument is ignored.
    access.open = [](std::string_view name, bool, VarFileSource* source) {
      const std::filesystem::path path = Folder() / std::string(name);
      if (!std::filesystem::is_regular_file(path)) return false;
      source->file = OsOpenRead(path.string());
      return source->file != kOsNoHandle;
    };
    access.close = [](VarFileSource* source) {
      if (source->file != kOsNoHandle) (void)OsClose(source->file);
      source->file = kOsNoHandle;
    };
    // The previous file access is kept so that TearDown can put it back for later tests.
    previous_access_ = VarSetFileAccess(access);
    session_.procedures = &runner_;
    panel_area_.session = &session_;
    panel_area_.rows = 7;
    panel_area_.width = 80;
  }
  void TearDown() override {
    // Only tests that called StartScreen have a terminal; DpsTerm is called until it stops
    // returning DPS_OK, and then the active screen is cleared before the terminal is destroyed.
    if (term_) {
      while (DpsTerm() == DPS_OK) {
      }
      SetActiveScreen(nullptr);
    }
    (void)VarSetFileAccess(previous_access_);
    RexxTest::TearDown();
  }
  void StartScreen() {
    term_ = std::make_unique<HeadlessTerminal>(8, 80);
    SetActiveScreen(term_.get());
    DpsModeRecord mode{};
    ASSERT_EQ(DpsInit(&mode), DPS_OK);
  }
  std::string Row(uint16_t row) {
    // The screen is shown first so that the headless terminal's row reflects the panel's latest
    // state.
    EXPECT_EQ(DpsShow(0), DPS_OK);
    return term_->Row(row);
  }
  void LoadPanelMessages() {
    // The panel messages, together with QSM0777 (short "From the macro", long "Set by SETMSG."),
    // replace whatever the base fixture loaded.
    MsgUnload();
    std::ifstream in(std::string(QVED_TEST_DATA_DIR) + "/../../data/messages/panels.txt");
    std::stringstream all;
    all << in.rdbuf();
    ASSERT_TRUE(MsgLoadText(all.str() + "QSM0777 'From the macro'\n  'Set by SETMSG.'\n"));
  }
  std::string LongMessage() const { return Text(area_.long_text); }

  static std::filesystem::path& Folder() {
    static std::filesystem::path folder;
    return folder;
  }

  RexxPanelProcedures runner_;
  PanelSession session_;
  PanelArea panel_area_;
  std::unique_ptr<HeadlessTerminal> term_;
  VarFileAccess previous_access_;
};

TEST_F(PanelProcedureTest, VariablesGoInAndChangedOnesComeBack) {
  // A and B are shared variables before the run, while NEW does not exist, so symbol('NEW')
  // reports LIT inside the program.
  ASSERT_EQ(VarPutTo(PoolKind::kShared, "A", "kept"), 1);
  ASSERT_EQ(VarPutTo(PoolKind::kShared, "B", "old"), 1);
  WriteProgram("CHECK.REX",
               "parse arg panel\n"
               "say panel a b symbol('NEW')\n"
               "b = 'changed'; new = 'fresh'\n");
  // Only the listed names go into the program; its SAY output comes back in result.output rather
  // than through the fixture's collected lines.
  const PanelProcedureResult result = runner_.Run("check", "QVED1", {"A", "B", "NEW"});
  EXPECT_EQ(result.outcome, PanelProcedureResult::Outcome::kRan);
  EXPECT_EQ(result.output, (std::vector<std::string>{"QVED1 kept old LIT"}));
  EXPECT_EQ(PoolValue(PoolKind::kShared, "A"), "kept");
  // A changed variable goes back to the pool it came from: B is now "changed", while A is
  // unchanged.
  EXPECT_EQ(PoolValue(PoolKind::kShared, "B"), "changed");
  // A variable the program made goes to the function pool, not the profile.
  EXPECT_EQ(PoolValue(PoolKind::kFunction, "NEW"), "fresh");
}

TEST_F(PanelProcedureTest, FailuresAndMissingPrograms) {
  // A syntax error gives kFailed, and the first output line begins with "Error ".
  WriteProgram("BROKEN.REX", "x = 1 +\n");
  PanelProcedureResult result = runner_.Run("broken", "P", {});
  EXPECT_EQ(result.outcome, PanelProcedureResult::Outcome::kFailed);
  ASSERT_FALSE(result.output.empty());
  EXPECT_EQ(result.output[0].rfind("Error ", 0), 0u) << result.output[0];
  result = runner_.Run("nosuch", "P", {});
  EXPECT_EQ(result.outcome, PanelProcedureResult::Outcome::kNotFound);
  // A program of 32001 blanks is refused as too large before it runs.
  WriteProgram("HUGE.REX", std::string(32001, ' '));
  EXPECT_EQ(runner_.Run("huge", "P", {}).outcome, PanelProcedureResult::Outcome::kTooLarge);
}

// The panel names SETUP for )INIT, AGAIN for )REINIT and CHECK for )PROC; the title shows
// &GREETING, which the procedures set.
constexpr char kPanel[] =
    ")BODY\n"
    "%Title &GREETING\n"
    "%Option ===>_ZCMD\n"
    ")INIT SETUP\n"
    ")REINIT AGAIN\n"
    ")PROC CHECK\n";

TEST_F(PanelProcedureTest, DialogRunsInitProcAndReinit) {
  StartScreen();
  LoadPanelMessages();
  WriteProgram("PROCS.PAN", kPanel);
  WriteProgram("SETUP.REX", "greeting = 'from init'; 'VPUT GREETING SHARED'\n");
  WriteProgram("AGAIN.REX", "greeting = 'again'; 'VPUT GREETING SHARED'\n");
  WriteProgram("CHECK.REX",
               "if zcmd = 'BAD' then 'SETMSG MSG(QSM0777)'\n"
               "else zsel = 'EDIT'\n");
  const PanHandle panel = PanelDialogStart(panel_area_, "procs");
  ASSERT_NE(panel, kNullHandle);
  // SETUP has put GREETING into the shared pool, so the title shows its value.
  EXPECT_EQ(Row(0), " Title from init");

  // A PROC that sets a message keeps the panel, shown again after REINIT.
  ASSERT_EQ(DpsSetCsrPos(1, 1, 13, 0), DPS_OK);
  for (char ch : std::string("bad")) {
    KeyRecord key;
    key.code = static_cast<uint8_t>(ch);
    ASSERT_EQ(DpsApplyKey(&key, kPrimAscii, 1), DPS_OK);
  }
  // The typed "bad" reaches the function pool as BAD, so CHECK takes its SETMSG branch.
  PanelDialogTakeInput(panel_area_, panel, false);
  EXPECT_EQ(PoolValue(PoolKind::kFunction, "ZCMD"), "BAD");
  // With a message set, Process returns false and the panel stays; AGAIN runs as REINIT, the short
  // message sits at the right of row 0, and the long text is on row 2.
  EXPECT_FALSE(PanelDialogProcess(panel_area_, panel));
  EXPECT_EQ(Row(0), " Title again" + std::string(54, ' ') + "From the macro");
  EXPECT_EQ(Row(2), " Set by SETMSG.");

  // Input that stands: the PROC chose a selection.
  ASSERT_EQ(VarPut("ZCMD", "2"), 1);
  EXPECT_TRUE(PanelDialogProcess(panel_area_, panel));
  EXPECT_EQ(PoolValue(PoolKind::kFunction, "ZSEL"), "EDIT");
  PanelDialogEnd(panel_area_, panel);
}

TEST_F(PanelProcedureTest, ProblemsBecomeMessagesAndTheDialogGoesOn) {
  StartScreen();
  LoadPanelMessages();
  // A damaged or missing panel: the message names it and says why.
  WriteProgram("DAMAGED.PAN", ")BODY\n%T\n)NOSUCH\n");
  EXPECT_EQ(PanelDialogStart(panel_area_, "damaged"), kNullHandle);
  EXPECT_EQ(ShortMessage(), "Panel not valid");
  EXPECT_EQ(LongMessage(), "Panel DAMAGED cannot be shown: unknown section )NOSUCH on line 3.");
  MsgClearPending();
  EXPECT_EQ(PanelDialogStart(panel_area_, "missing"), kNullHandle);
  EXPECT_EQ(ShortMessage(), "Panel not found");
  MsgClearPending();

  // A procedure that fails: the panel is shown, the message says what failed.
  WriteProgram("PROCS.PAN", kPanel);
  WriteProgram("SETUP.REX", "say 1 +\n");
  // The panel still starts when SETUP fails; GREETING is unset, so &GREETING shows as written, and
  // the failure is reported as a message.
  const PanHandle panel = PanelDialogStart(panel_area_, "procs");
  ASSERT_NE(panel, kNullHandle);
  EXPECT_EQ(Row(0), " Title &GREETING" + std::string(48, ' ') + "Procedure failed");
  EXPECT_EQ(Row(2).rfind(" Panel PROCS: procedure SETUP: Error ", 0), 0u) << Row(2);
  // A procedure that is not there.
  EXPECT_FALSE(PanelDialogProcess(panel_area_, panel));
  EXPECT_EQ(Row(0), " Title &GREETING" + std::string(45, ' ') + "Procedure not found");
  PanelDialogEnd(panel_area_, panel);
}

}  // namespace
}  // namespace qved::test
