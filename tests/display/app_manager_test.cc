// The application manager with recording drivers: selections by name, the
// chain in ZSTACK and its limit, the global commands, ending and resuming,
// RETURN, RETRIEVE, HELP and the file-pick protocol.
#include "display/app_manager.hh"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dialog/msg_show.hh"
#include "dialog/pool.hh"
#include "dialog/var_access.hh"
#include "display/app_variables.hh"
#include "memory/mem_lock.hh"
#include "memory/mem_mgr.hh"

namespace qved {
namespace {

// Records every message as "PROGRAM:code" (with the command for code 3)
// and does what the test asks of it.
class RecordingDriver : public AppDriver {
 public:
  // Keeps a reference to the fixture's log, so the log must outlive the driver; the fixture
  // declares log_ before driver_ for this reason.
  explicit RecordingDriver(std::vector<std::string>& log) : log_(log) {}

  // Logs first and only then decides, so a refused start or end still shows in the log. For
  // example, a refused start appears as "BROKEN:1" before the manager resumes the caller.
  bool Message(AppMessage message, AppControl& control,
               const AppInteraction& interaction) override {
    // The entry takes its name from the program of the control's state, so each line of the log
    // tells which application received the message.
    const std::string program(control.State().program->view());
    std::string entry = program + ":" + std::to_string(static_cast<int>(message));
    // Only interactions that carry a command get it appended, giving entries such as "QVEDPRIM:3
    // SEL BROKEN".
    if (message == AppMessage::kInteract && !interaction.command.empty()) {
      entry += " " + std::string(interaction.command);
    }
    log_.push_back(entry);
    // Returning false refuses the message; refuse_start and refuse_end pick the one program by
    // name for which this happens.
    if (message == AppMessage::kStart && refuse_start == program) return false;
    if (message == AppMessage::kEnd && refuse_end == program) return false;
    if (message == AppMessage::kInteract) {
      // Options of the panels: a digit selects QVED<digit>, X ends.
      const std::string command(interaction.command);
      // The checks below do not exclude one another, but no command matches more than one of them.
      if (command == "X") control.LeaveSelection("EXIT");
      // A single digit selects a panel named after it: "2" leaves for QVED2, which the chain then
      // shows as QVED2/1.
      if (command.size() == 1 && command[0] >= '0' && command[0] <= '9') {
        control.LeaveSelection("QVED" + command);
      }
      // "SEL NAME" hands everything after the four-character prefix to the manager, so "SEL
      // BROKEN" selects BROKEN.
      if (command.rfind("SEL ", 0) == 0) control.LeaveSelection(command.substr(4));
      if (command == "QUIT") control.LeaveEnd();
    }
    return true;
  }
  // Builds the help panel name as program plus "H", so QVED2 gives QVED2H. It keeps the text in
  // help_ so the returned view stays valid after the call. An empty view means there is no help
  // panel, which the help test expects to leave the chain unchanged.
  std::string_view HelpPanel(AppControl& control) override {
    help_ = std::string(control.State().program->view()) + "H";
    return help_panels ? std::string_view(help_) : std::string_view();
  }
  // The test sets this to choose which CRETRIEV path it checks. While false, CRETRIEV moves the
  // cursor and is counted in cursor_moves.
  bool CursorOnCommandLine(AppControl&) override { return cursor_on_command_line; }
  void PutCursorOnCommandLine(AppControl&) override { ++cursor_moves; }
  // Logged as "command line TEXT", which the retrieve test compares against.
  void SetCommandLine(AppControl&, std::string_view text) override {
    log_.push_back("command line " + std::string(text));
  }

  // Program names whose start or end this driver refuses; an empty name refuses nothing, since
  // every program has a name.
  std::string refuse_start, refuse_end;
  bool help_panels = true;
  bool cursor_on_command_line = false;
  int cursor_moves = 0;

 private:
  // Points at the fixture's vector so the test can read and clear what the driver recorded.
  std::vector<std::string>& log_;
  // Backing storage for the view returned by HelpPanel.
  std::string help_;
};

// A host that records each screen request with its row and each REXX call as "program(arguments)".
// It reports a fixed cursor row of 7 on a 24-row screen, which is why SPLIT with no operand asks
// for row 7.
class RecordingHost : public AppHost {
 public:
  void RequestScreenAction(AppScreenRequest request, uint16_t row) override {
    requests.push_back({request, row});
  }
  uint16_t CursorScreenRow() override { return 7; }
  uint16_t ScreenRows() override { return 24; }
  // Remembers the count and accepts only 2 or fewer, so "LTJUMP 2" is taken and "LTJUMP 3" ends
  // with the operand message.
  bool RestrictNextTo(uint16_t n) override {
    next_only = n;
    return n <= 2;
  }
  int RunRexx(std::string_view program, std::string_view arguments) override {
    rexx.push_back(std::string(program) + "(" + std::string(arguments) + ")");
    // MISSING returns 4 and everything else returns 0; the test checks that both calls are still
    // recorded.
    return program == "MISSING" ? 4 : 0;
  }
  struct Request {
    AppScreenRequest request;
    uint16_t row;
  };
  std::vector<Request> requests;
  std::vector<std::string> rexx;
  uint16_t next_only = 0;
};

class AppManagerTest : public ::testing::Test {
 protected:
  // Memory comes first, because the pools for the three kinds are created in it and set current.
  // The same recording driver is registered for every kind from 1 up to the limit, so all messages
  // land in one log.
  void SetUp() override {
    MemReset();
    ASSERT_EQ(MemInit(nullptr), MEM_OK);
    for (PoolKind kind : {PoolKind::kFunction, PoolKind::kShared, PoolKind::kProfile}) {
      const TreeHandle pool = PoolCreate(kind);
      ASSERT_NE(pool, kNullHandle);
      SetCurrentPool(kind, pool);
    }
    area_ = MsgArea{};
    MsgSetActiveArea(&area_);
    for (uint16_t kind = 1; kind < kAppKindLimit; ++kind) {
      drivers_.Register(static_cast<AppKind>(kind), &driver_);
    }
  }
  // Undoes SetUp in reverse order: pending messages and the area first, then the pools, and memory
  // last.
  void TearDown() override {
    MsgClearPending();
    MsgSetActiveArea(nullptr);
    for (PoolKind kind : {PoolKind::kFunction, PoolKind::kShared, PoolKind::kProfile}) {
      PoolDestroy(CurrentPool(kind));
    }
    MemReset();
  }

  // Clears the log after starting, so each test sees only the messages its own steps cause.
  void Start(AppStart start = {}) {
    manager_.RunDialogStep(AppReason::kStart, start);
    log_.clear();
  }
  // Types `line` on the command line and presses Enter.
  void Enter(std::string_view line) {
    // The manager reads the command line from ZCMD, so the text must be stored before the input
    // step runs.
    PutAreaVariable("ZCMD", line);
    manager_.RunDialogStep(AppReason::kUserInput);
  }
  void Key(std::string_view command) {
    // Ends input with a key's command and leaves ZCMD as it is; the key test shows that text
    // becoming the command's operand.
    manager_.RunDialogStep(AppReason::kUserInput, {}, AppInput{InputEnd::kCommand, command});
  }
  // Walks the chain from index 0 until At gives nothing. Index 0 is the running application, so
  // "QVED2/1 < QVEDPRIM/1" lists the top first, each entry with its kind as a number.
  std::string Chain() {
    std::string text;
    for (uint16_t i = 0;; ++i) {
      auto state = AppChain::At(i);
      if (!state) break;
      if (!text.empty()) text += " < ";
      text +=
          std::string(state->program->view()) + "/" + std::to_string(static_cast<int>(state->kind));
    }
    return text;
  }
  std::string ShortMessage() {
    // With no short message pending, this gives an empty string instead of locking a null handle.
    if (area_.short_text == kNullHandle) return "";
    MemLocked<Cvs> text(area_.short_text);
    return std::string(text->view());
  }
  void ClearMessage() { MsgClearPending(); }

  // Declaration order matters: log_ before driver_, and the table, settings and host before
  // manager_, which is built from references to them.
  std::vector<std::string> log_;
  RecordingDriver driver_{log_};
  AppDriverTable drivers_;
  AppSettings settings_;
  RecordingHost host_;
  AppManager manager_{drivers_, settings_, host_};
  MsgArea area_;
};

// TerminateAll empties the chain between the four starts, so each expectation sees only what its
// own start built.
TEST_F(AppManagerTest, StartsThePrimaryPanelOrJumpsOrOpensTheNamedFile) {
  manager_.RunDialogStep(AppReason::kStart);
  EXPECT_EQ(Chain(), "QVEDPRIM/1");
  EXPECT_EQ(log_, (std::vector<std::string>{"QVEDPRIM:1"}));
  manager_.TerminateAll();

  // "=2" jumps, placing QVED2 on top of the primary panel; the plain name "notes.txt" instead
  // opens the editor alone, with ZDSN set.
  manager_.RunDialogStep(AppReason::kStart, AppStart{AppStart::Mode::kBareName, "=2"});
  EXPECT_EQ(Chain(), "QVED2/1 < QVEDPRIM/1");
  manager_.TerminateAll();

  manager_.RunDialogStep(AppReason::kStart, AppStart{AppStart::Mode::kBareName, "notes.txt"});
  EXPECT_EQ(Chain(), "QEDIT/13");
  EXPECT_EQ(GetVariable("ZDSN"), "notes.txt");
  manager_.TerminateAll();

  manager_.RunDialogStep(AppReason::kStart, AppStart{AppStart::Mode::kView, "*.txt"});
  EXPECT_EQ(Chain(), "QFLVIEW/5");
}

// Until the editor is part of the build, a file named at start-up says so
// and the primary panel takes its place.
TEST_F(AppManagerTest, AnApplicationNotInTheBuildSaysSoAndLeavesTheCallerRunning) {
  // Registering nullptr makes these kinds count as absent from the build.
  drivers_.Register(AppKind::kEdit, nullptr);
  drivers_.Register(AppKind::kFileUtility, nullptr);
  manager_.RunDialogStep(AppReason::kStart, AppStart{AppStart::Mode::kBareName, "notes.txt"});
  EXPECT_EQ(Chain(), "QVEDPRIM/1");
  EXPECT_EQ(ShortMessage(), "QSM0132");
  EXPECT_EQ(GetVariable("ZMSG02"), "Edit");

  ClearMessage();
  log_.clear();
  Enter("flist *.c");
  EXPECT_EQ(Chain(), "QVEDPRIM/1");
  EXPECT_EQ(ShortMessage(), "QSM0132");
  EXPECT_EQ(GetVariable("ZMSG02"), "The file list");
  // The primary panel is only resumed (6, then 2); "flist *.c" is not handed to it as an
  // interaction.
  EXPECT_EQ(log_, (std::vector<std::string>{"QVEDPRIM:6", "QVEDPRIM:2"}));
}

TEST_F(AppManagerTest, SelectionNamesChooseTheKindFromTheName) {
  struct Case {
    const char* command;
    const char* chain;
  };
  // A name with wildcards picks a different program from a plain name: "EDIT *.TXT" gives QFLEDIT
  // of kind 4, while "EDIT A.TXT" gives QEDIT of kind 13.
  const Case cases[] = {
      {"EDIT *.TXT", "QFLEDIT/4"}, {"EDIT A.TXT", "QEDIT/13"},    {"EDIT", "QVED2/1"},
      {"browse a?c", "QFLBROW/3"}, {"BROWSE x", "QBROW/12"},      {"VIEW", "QVEDV/1"},
      {"FLIST", "QVED34/1"},       {"FLIST /tmp/*", "QFLUTIL/2"}, {"COLORS", "QVED05/1"},
      {"KEYS", "QKBD0A/1"},        {"SCREEN", "QVED01/1"},        {"LPRINTER", "QFLLPRT/8"},
      {"USER", "QFLFGND/7"},       {"SEL QFLPROF", "QFLPROF/10"}, {"SEL MYPANEL", "MYPANEL/1"},
  };
  Start();
  for (const Case& c : cases) {
    Enter(c.command);
    EXPECT_EQ(Chain(), std::string(c.chain) + " < QVEDPRIM/1") << c.command;
    // Returning to the first application between cases keeps every case starting from the primary
    // panel alone.
    manager_.ReturnToFirst();
  }
}

TEST_F(AppManagerTest, TransferReplacesTheCallerAndEndReturnsBelowIt) {
  Start();
  Enter("FLIST *.TXT");
  ASSERT_EQ(Chain(), "QFLUTIL/2 < QVEDPRIM/1");
  // XCTL replaces QFLUTIL in place instead of stacking above it, and marks the new top entry with
  // the transfer flag.
  Enter("SEL XCTL EDIT A.TXT");
  EXPECT_EQ(Chain(), "QEDIT/13 < QVEDPRIM/1");
  EXPECT_NE(AppChain::At(0)->flags[0] & kAppFlagTransfer, 0);
  log_.clear();
  Key("END");
  EXPECT_EQ(Chain(), "QVEDPRIM/1");
  // After the transfer, END goes straight back to the primary panel, which receives code 2.
  EXPECT_EQ(log_, (std::vector<std::string>{"QEDIT:6", "QEDIT:9", "QEDIT:10", "QVEDPRIM:2"}));
}

TEST_F(AppManagerTest, CommandsOfTheApplicationsGoOnlyToKindsThatTakeThem) {
  struct Case {
    const char* start;  // selection, empty for the primary panel
    const char* command;
    bool passed;
  };
  const Case cases[] = {
      {"", "UP", false},
      {"", "RFIND", false},
      {"FLIST *.c", "DOWN 5", true},
      {"FLIST *.c", "RCHANGE", false},
      {"FLIST *.c", "LEFT", false},
      {"BROWSE a", "RFIND", true},
      {"BROWSE a", "RCHANGE", false},
      {"BROWSE a", "RIGHT 8", true},
      {"EDIT a", "RCHANGE", true},
      {"VIEW a", "TOP", true},
  };
  for (const Case& c : cases) {
    Start();
    if (*c.start != '\0') Enter(std::string("SEL ") + c.start);
    ClearMessage();
    log_.clear();
    Enter(c.command);
    // A command counts as passed when the last log entry holds it as an interaction (":3 " plus
    // the command). When it is not passed, QSM0147 is expected instead.
    const bool passed =
        !log_.empty() && log_.back().find(std::string(":3 ") + c.command) != std::string::npos;
    EXPECT_EQ(passed, c.passed) << c.start << " / " << c.command;
    EXPECT_EQ(ShortMessage(), c.passed ? "" : "QSM0147") << c.start << " / " << c.command;
    manager_.TerminateAll();
  }
}

TEST_F(AppManagerTest, TheCommandLineIsClearedUnlessTheCommandBeginsWithAnAmpersand) {
  Start();
  // The ampersand is stripped from what the driver receives, but the whole line stays in ZCMD.
  Enter("&FIND XYZ");
  EXPECT_EQ(log_.back(), "QVEDPRIM:3 FIND XYZ");
  EXPECT_EQ(GetVariable("ZCMD"), "&FIND XYZ");
  Enter("FIND ABC");
  EXPECT_EQ(GetVariable("ZCMD"), "");
}

// A key's command takes the command line's text as its operand.
TEST_F(AppManagerTest, KeyCommandsTakeTheCommandLineAsOperand) {
  Start();
  Enter("SEL EDIT a");
  PutAreaVariable("ZCMD", "5");
  Key("DOWN");
  EXPECT_EQ(log_.back(), "QEDIT:3 DOWN 5");
  EXPECT_EQ(GetVariable("ZCMD"), "");
}

TEST_F(AppManagerTest, SeveralCommandsTypedTogetherRunInTurn) {
  Start();
  // The parts split at semicolons run left to right: PANELID ON, then 2 and 3, each stacked on the
  // one before.
  Enter("PANELID ON;2;3");
  EXPECT_TRUE(settings_.panel_ids);
  EXPECT_EQ(Chain(), "QVED3/1 < QVED2/1 < QVEDPRIM/1");
  // A screen action ends the series; the rest stays on the command line.
  Enter("SWAP;PANELID OFF");
  EXPECT_TRUE(settings_.panel_ids);
  EXPECT_EQ(GetVariable("ZCMD"), "PANELID OFF");
}

TEST_F(AppManagerTest, TheChainHoldsFortyApplications) {
  Start();
  // The primary panel plus P1 to P39 fills the chain exactly to its limit, so the last one running
  // is P39.
  for (int i = 1; i < kAppChainLimit; ++i) Enter("SEL P" + std::to_string(i));
  ASSERT_EQ(AppChainDepth(), kAppChainLimit);
  EXPECT_EQ(ShortMessage(), "");
  log_.clear();
  // One more selection is refused with QSM0128, leaving the depth and the running application as
  // they were.
  Enter("SEL ONEMORE");
  EXPECT_EQ(AppChainDepth(), kAppChainLimit);
  EXPECT_EQ(ShortMessage(), "QSM0128");
  EXPECT_EQ(std::string(manager_.Running().program->view()), "P39");
  // The chain survives the limit whole: RETURN unwinds it.
  Key("RETURN");
  EXPECT_EQ(Chain(), "QVEDPRIM/1");
}

TEST_F(AppManagerTest, AFailedStartResumesTheCaller) {
  // The refused start is still logged as "BROKEN:1", followed by 10, before the caller resumes
  // with 2.
  driver_.refuse_start = "BROKEN";
  Start();
  Enter("SEL BROKEN");
  EXPECT_EQ(Chain(), "QVEDPRIM/1");
  EXPECT_EQ(ShortMessage(), "QSM0128");
  EXPECT_EQ(log_, (std::vector<std::string>{"QVEDPRIM:6", "QVEDPRIM:3 SEL BROKEN", "QVEDPRIM:8",
                                            "BROKEN:1", "BROKEN:10", "QVEDPRIM:2"}));
}

TEST_F(AppManagerTest, EndingTheLastApplicationEndsTheScreen) {
  Start();
  // Ending QVED2 returns to the primary panel and asks the host for nothing; only the exit of the
  // last application requests kEndScreen.
  Enter("2");
  Key("END");
  EXPECT_TRUE(host_.requests.empty());
  Enter("X");  // the primary panel's exit option
  EXPECT_EQ(AppChainDepth(), 0);
  ASSERT_EQ(host_.requests.size(), 1u);
  EXPECT_EQ(host_.requests[0].request, AppScreenRequest::kEndScreen);
}

TEST_F(AppManagerTest, ADriverMayRefuseToEnd) {
  // END is refused for QEDIT, while TASKABORT removes it anyway.
  driver_.refuse_end = "QEDIT";
  Start();
  Enter("EDIT a");
  Key("END");
  EXPECT_EQ(Chain(), "QEDIT/13 < QVEDPRIM/1");
  Key("TASKABORT");
  EXPECT_EQ(Chain(), "QVEDPRIM/1");
}

TEST_F(AppManagerTest, ReturnEndsEverythingAboveTheFirstAndJumpsSelectThere) {
  Start();
  Enter("2");
  Enter("3");
  Enter("4");
  ASSERT_EQ(AppChainDepth(), 4);
  log_.clear();
  // Only the running application gets 6 before it ends. Each level then gets 9 and 10 in turn from
  // the top down, and the primary panel resumes with 2.
  Key("RETURN");
  EXPECT_EQ(Chain(), "QVEDPRIM/1");
  EXPECT_EQ(log_, (std::vector<std::string>{"QVED4:6", "QVED4:9", "QVED4:10", "QVED3:9", "QVED3:10",
                                            "QVED2:9", "QVED2:10", "QVEDPRIM:2"}));
  Enter("2");
  Enter("3");
  // "=5" first unwinds QVED3 and QVED2, so only QVED5 stands above the primary panel.
  Enter("=5");
  EXPECT_EQ(Chain(), "QVED5/1 < QVEDPRIM/1");
}

TEST_F(AppManagerTest, EndGivesTheCallerItsDataNameBack) {
  Start();
  // END restores the caller's ZDSN after the editor had replaced it with its own file name.
  PutAreaVariable("ZDSN", "mine.txt");
  Enter("EDIT other.txt");
  EXPECT_EQ(GetVariable("ZDSN"), "other.txt");
  Key("END");
  EXPECT_EQ(GetVariable("ZDSN"), "mine.txt");
}

TEST_F(AppManagerTest, RetrieveBringsBackOlderCommandsInTurn) {
  Start();
  // With no earlier command there is nothing to retrieve, and QSM0141 is shown.
  Key("RETRIEVE");
  EXPECT_EQ(ShortMessage(), "QSM0141");
  Enter("NOP one");
  Enter("NOP two");
  // Retrieval goes newest first and wraps around: "two", then "one", then "two" again.
  Enter("RETRIEVE");
  EXPECT_EQ(GetVariable("ZCMD"), "NOP two");
  Key("RETRIEVE");
  EXPECT_EQ(GetVariable("ZCMD"), "NOP one");
  Key("RETRIEVE");
  EXPECT_EQ(GetVariable("ZCMD"), "NOP two");
  // CRETRIEV: away from the command line the cursor goes there first.
  const int moves = driver_.cursor_moves;
  Key("CRETRIEV");
  EXPECT_EQ(driver_.cursor_moves, moves + 1);
  driver_.cursor_on_command_line = true;
  Key("CRETRIEV");
  EXPECT_EQ(log_.back(), "command line NOP one");
}

TEST_F(AppManagerTest, HelpShowsTheHelpPanelAndHelpAgainLeavesIt) {
  Start();
  Enter("2");
  Key("HELP");
  EXPECT_EQ(Chain(), "QVED2H/1 < QVED2/1 < QVEDPRIM/1");
  EXPECT_TRUE(settings_.help_mode);
  Key("HELP");
  EXPECT_EQ(Chain(), "QVED2/1 < QVEDPRIM/1");
  EXPECT_FALSE(settings_.help_mode);
  EXPECT_EQ(ShortMessage(), "QSM0123");
  ClearMessage();
  driver_.help_panels = false;
  Key("HELP");
  EXPECT_EQ(Chain(), "QVED2/1 < QVEDPRIM/1");
  EXPECT_EQ(ShortMessage(), "QSM0123");
}

TEST_F(AppManagerTest, ScreenCommandsAskTheLogicalScreensAndCheckTheirOperands) {
  Start();
  struct Case {
    const char* command;
    AppScreenRequest request;
    uint16_t row;
  };
  // Without an operand, SPLIT uses the host's cursor row 7. The operand values 0 and 99 give rows
  // 1 and 22, which the test expects.
  const Case cases[] = {
      {"SPLIT", AppScreenRequest::kSplit, 7},         {"SPLIT 0", AppScreenRequest::kSplit, 1},
      {"SPLIT 12", AppScreenRequest::kSplit, 12},     {"SPLIT 99", AppScreenRequest::kSplit, 22},
      {"SWAP", AppScreenRequest::kSwap, 7},           {"LTJUMP", AppScreenRequest::kNextScreen, 0},
      {"LTJUMP 2", AppScreenRequest::kNextScreen, 0},
  };
  for (const Case& c : cases) {
    host_.requests.clear();
    Enter(c.command);
    ASSERT_EQ(host_.requests.size(), 1u) << c.command;
    EXPECT_EQ(host_.requests[0].request, c.request) << c.command;
    EXPECT_EQ(host_.requests[0].row, c.row) << c.command;
  }
  // This holds the count from "LTJUMP 2", the last accepted case before the bad operands.
  EXPECT_EQ(host_.next_only, 2);
  for (const char* bad : {"SPLIT x", "LTJUMP 3", "LTJUMP 0", "PANELID MAYBE", "LOOP 0"}) {
    host_.requests.clear();
    ClearMessage();
    Enter(bad);
    EXPECT_TRUE(host_.requests.empty()) << bad;
    EXPECT_EQ(ShortMessage(), "QSM0137") << bad;
  }
  ClearMessage();
  Enter("FSPLIT");
  EXPECT_EQ(ShortMessage(), "QSM0124");
}

TEST_F(AppManagerTest, GlobalCommandsOfTheirOwn) {
  Start();
  Enter("2");
  // PANELID with no operand turns the setting on here and records the command's name in ZCMDNAME.
  Enter("PANELID");
  EXPECT_TRUE(settings_.panel_ids);
  EXPECT_EQ(GetVariable("ZCMDNAME"), "PANELID");
  Enter("panelid off");
  EXPECT_FALSE(settings_.panel_ids);
  Enter("DEBUG3");
  EXPECT_EQ(settings_.debug_level, 3);

  // DOS stores its operand as ZCPCMD in the profile pool.
  Enter("DOS ls -l");
  CvsBuffer<64> value;
  ASSERT_TRUE(VarGetTextFrom(PoolKind::kProfile, "ZCPCMD", value));
  EXPECT_EQ(value->view(), "ls -l");

  ClearMessage();
  // STACK reports the chain's program names in ZMSG02, joined as "QVED2 < QVEDPRIM".
  Enter("STACK");
  EXPECT_EQ(ShortMessage(), "QSM0138");
  EXPECT_EQ(GetVariable("ZMSG02"), "QVED2 < QVEDPRIM");

  Enter("REXX hello a b");
  Enter("REXX MISSING");
  EXPECT_EQ(host_.rexx, (std::vector<std::string>{"hello(a b)", "MISSING()"}));
  ClearMessage();
  // The name "../evil" is rejected with QSM0135 before the host is called, so the host still holds
  // only two calls.
  Enter("REXX ../evil");
  EXPECT_EQ(ShortMessage(), "QSM0135");
  EXPECT_EQ(host_.rexx.size(), 2u);

  // LOOP repeats the command before it.
  log_.clear();
  Enter("NOP");
  Enter("HELLO");
  Enter("LOOP 3");
  int hellos = 0;
  for (const std::string& entry : log_) hellos += entry == "QVED2:3 HELLO";
  // Four entries: "HELLO" itself plus its three repeats from "LOOP 3".
  EXPECT_EQ(hellos, 4);
}

// Each test works in a temporary folder named after the process id. SetUp opens the editor, so
// every pick runs above QEDIT.
class FilePickTest : public AppManagerTest {
 protected:
  void SetUp() override {
    AppManagerTest::SetUp();
    folder_ = std::filesystem::temp_directory_path() / ("qved_pick_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    Start();
    Enter("EDIT a.txt");
    ClearMessage();
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    AppManagerTest::TearDown();
  }
  std::filesystem::path folder_;
};

TEST_F(FilePickTest, APlainNameIsQualifiedAndConfirmed) {
  // The name passes through a "sub/.." step, and the confirmed ZDSNRET is expected without it.
  const std::string name = (folder_ / "sub" / ".." / "b.txt").string();
  Enter("SEL QFLCOPY " + name);
  EXPECT_EQ(Chain(), "QEDIT/13 < QVEDPRIM/1");
  EXPECT_EQ(GetVariable("ZCONF"), "Y");
  EXPECT_EQ(GetVariable("ZDSNRET"), (folder_ / "b.txt").string());
  // The pick finishes with the editor resumed, so the last log entry is "QEDIT:2".
  EXPECT_EQ(log_.back(), "QEDIT:2");
}

TEST_F(FilePickTest, ANameThatCannotBeQualifiedGivesItsMessage) {
  // A folder that does not exist gives QSM0126, with the name in ZMSG01 and ZCONF set to N.
  Enter("SEL QFLMOVE /no/such/folder/x");
  EXPECT_EQ(ShortMessage(), "QSM0126");
  EXPECT_EQ(GetVariable("ZMSG01"), "/no/such/folder/x");
  EXPECT_EQ(GetVariable("ZCONF"), "N");
  ClearMessage();
  Enter("SEL QFLCREA *.txt");
  EXPECT_EQ(ShortMessage(), "QSM0161");
  EXPECT_EQ(Chain(), "QEDIT/13 < QVEDPRIM/1");
}

TEST_F(FilePickTest, APatternStartsThePickListWhoseChoiceComesBack) {
  // A pattern starts the list program QFLREPL (kind 11) on top of the editor, and ZCONF stays N
  // until a choice is made.
  Enter("SEL QFLREPL " + (folder_ / "*.txt").string());
  EXPECT_EQ(Chain(), "QFLREPL/11 < QEDIT/13 < QVEDPRIM/1");
  EXPECT_EQ(GetVariable("ZCONF"), "N");
  // The list's S line command hands a full name back.
  Enter("SEL QFLREPL " + (folder_ / "c.txt").string());
  EXPECT_EQ(Chain(), "QEDIT/13 < QVEDPRIM/1");
  EXPECT_EQ(GetVariable("ZCONF"), "Y");
  EXPECT_EQ(GetVariable("ZDSNRET"), (folder_ / "c.txt").string());
}

TEST_F(FilePickTest, AnAnswerAlreadyGivenCompletesThePick) {
  // With ZCONF already answered, the name is taken verbatim into ZDSN, the lower-case answer is
  // kept, and no list is started.
  PutAreaVariable("ZCONF", "y");
  Enter("SEL QFLCOPY whatever");
  EXPECT_EQ(GetVariable("ZDSN"), "whatever");
  EXPECT_EQ(GetVariable("ZCONF"), "y");
  EXPECT_EQ(Chain(), "QEDIT/13 < QVEDPRIM/1");
}

TEST(AppStateTest, BlocksKeepEveryField) {
  AppState state;
  state.kind = AppKind::kView;
  state.flags[0] = kAppFlagHelp;
  state.flags[1] = 0xA5;
  state.session = 0x12345678;
  CvsCopyView(state.program, "QVIEW");
  CvsCopyView(state.foreground, "MAKE");
  CvsCopyView(state.printer, "LASER");
  // Nine characters are stored, but only "LONGNAME", the first eight, comes back.
  CvsCopyView(state.profile, "LONGNAMEX");
  state.profile_handle = 0xCAFE;
  char block[kAppStateBlockSize];
  EncodeAppState(state, block);
  const std::optional<AppState> back = DecodeAppState(std::string_view(block, sizeof block));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->kind, AppKind::kView);
  EXPECT_EQ(back->flags[0], kAppFlagHelp);
  EXPECT_EQ(back->flags[1], 0xA5);
  EXPECT_EQ(back->session, 0x12345678u);
  EXPECT_EQ(back->program->view(), "QVIEW");
  EXPECT_EQ(back->foreground->view(), "MAKE");
  EXPECT_EQ(back->printer->view(), "LASER");
  EXPECT_EQ(back->profile->view(), "LONGNAME");
  EXPECT_EQ(back->profile_handle, 0xCAFEu);
  // A block one byte short decodes to nothing.
  EXPECT_FALSE(DecodeAppState(std::string_view(block, sizeof block - 1)));
}

}  // namespace
}  // namespace qved
