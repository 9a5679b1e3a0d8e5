// The file list driver under the application manager, on a headless
// screen: a pick list handing its choice back to the caller (the editor's
// COPY asks this way), the foreground and profile lists, and the command
// texts and names handed to the applications a list starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialog/msg_show.hh"
#include "dialog/pan_area.hh"
#include "dialog/pool.hh"
#include "dialog/var_access.hh"
#include "display/app_manager.hh"
#include "display/app_variables.hh"
#include "editor/profile_store.hh"
#include "filelist/file_list_application.hh"
#include "filelist/foreground_definitions.hh"
#include "memory/mem_mgr.hh"
#include "platform/dps.hh"
#include "platform/headless.hh"
#include "platform/keyboard.hh"
#include "platform/screen.hh"
#include "session/pending_os_command.hh"
#include "support/temp_folder.hh"

namespace qved {
namespace {

using testing::TempFolder;

// Stands for the application that asked (the editor): it starts what the
// test gives it and keeps what it finds when it is resumed.
class Caller : public AppDriver {
 public:
  bool Message(AppMessage message, AppControl& control, const AppInteraction&) override {
    if (message == AppMessage::kStart && !first.empty()) {
      control.LeaveSelection(first);
      first.clear();
    }
    if (message == AppMessage::kResume) {
      ++resumed;
      conf = GetVariable("ZCONF");
      dsnret = GetVariable("ZDSNRET");
    }
    return true;
  }
  std::string first;
  int resumed = 0;
  std::string conf, dsnret;
};

class FileListDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MemReset();
    ASSERT_EQ(MemInit(nullptr), MEM_OK);
    SetActiveScreen(&screen_);
    DpsModeRecord mode{};
    ASSERT_EQ(DpsInit(&mode), DPS_OK);
    for (PoolKind kind : {PoolKind::kFunction, PoolKind::kShared, PoolKind::kProfile}) {
      const TreeHandle pool = PoolCreate(kind);
      ASSERT_NE(pool, kNullHandle);
      SetCurrentPool(kind, pool);
    }
    messages_ = MsgArea{};
    MsgSetActiveArea(&messages_);
    area_.session = &session_;
    area_.part = 1;
    area_.rows = 23;
    area_.width = 80;
    lists_.RegisterIn(drivers_);
    // The caller stands for every other application too (the editor, the
    // panels a list shows).
    for (AppKind kind : {AppKind::kPanel, AppKind::kBrowse, AppKind::kEdit, AppKind::kView})
      drivers_.Register(kind, &caller_);
    folder_.Write("b.txt", "bee");
    folder_.Write("a.txt", "ay");
    folder_.MakeDirectory("deeper");
    folder_.Write("deeper/c.txt", "sea");
  }
  void TearDown() override {
    manager_.TerminateAll();
    (void)TakePendingOsCommand();
    (void)TakePendingOsDirectory();
    SetPendingOsCommandSubpool(0);
    MsgClearPending();
    MsgSetActiveArea(nullptr);
    for (PoolKind kind : {PoolKind::kFunction, PoolKind::kShared, PoolKind::kProfile})
      PoolDestroy(CurrentPool(kind));
    (void)DpsTerm();
    SetActiveScreen(nullptr);
    MemReset();
  }

  // Starts the caller, which selects `selection`.
  void StartWith(const std::string& selection) {
    caller_.first = selection;
    manager_.RunDialogStep(AppReason::kStart, AppStart{AppStart::Mode::kEdit, "caller.txt"});
  }
  // Types `letter` as the line command of list row `row` (1 = the first
  // entry) and presses Enter.
  void LineCommand(int row, char letter) {
    ASSERT_EQ(DpsSetCsrPos(area_.part, static_cast<uint16_t>(2 + row), 1, 0), DPS_OK);
    KeyRecord key{};
    key.code = static_cast<uint8_t>(letter);
    ASSERT_EQ(DpsApplyKey(&key, kPrimAscii, 1), DPS_OK);
    manager_.RunDialogStep(AppReason::kUserInput);
  }
  void Command(std::string_view command) {
    manager_.RunDialogStep(AppReason::kUserInput, {}, AppInput{InputEnd::kCommand, command});
  }
  std::string ScreenRow(uint16_t row) {
    (void)DpsShow(0);
    return screen_.Row(row);
  }

  HeadlessTerminal screen_{24, 80};
  MsgArea messages_;
  PanelSession session_;
  PanelArea area_;
  AppDriverTable drivers_;
  AppSettings settings_;
  AppHost host_;
  FileListApplication lists_;
  Caller caller_;
  AppManager manager_{drivers_, settings_, host_, &area_};
  TempFolder folder_;
};

TEST_F(FileListDriverTest, APickListHandsTheChosenFullNameBack) {
  StartWith("QFLCOPY " + folder_.slash() + "*.txt");
  ASSERT_EQ(manager_.Running().kind, AppKind::kPickCopy);
  EXPECT_EQ(ScreenRow(3).substr(0, 15), "   a        txt");  // 8.3 names in two columns
  LineCommand(2, 's');
  EXPECT_EQ(manager_.Running().kind, AppKind::kEdit);
  EXPECT_EQ(lists_.lists(), 0u);
  EXPECT_EQ(caller_.resumed, 1);
  EXPECT_EQ(caller_.conf, "Y");
  EXPECT_EQ(caller_.dsnret, folder_.slash() + "b.txt");
}

TEST_F(FileListDriverTest, APickListOpensAFolderInPlace) {
  StartWith("QFLMOVE " + folder_.slash() + "*");
  ASSERT_EQ(manager_.Running().kind, AppKind::kPickMove);
  LineCommand(3, 's');  // deeper/
  EXPECT_EQ(manager_.Running().kind, AppKind::kPickMove);
  EXPECT_NE(ScreenRow(0).find(folder_.slash() + "deeper/*"), std::string::npos) << ScreenRow(0);
  LineCommand(1, 's');
  EXPECT_EQ(caller_.dsnret, folder_.slash() + "deeper/c.txt");
}

TEST_F(FileListDriverTest, EndingAPickListPicksNothing) {
  StartWith("QFLREPL " + folder_.slash() + "*.txt");
  ASSERT_EQ(manager_.Running().kind, AppKind::kPickReplace);
  ASSERT_TRUE(manager_.EndRunning(true));
  EXPECT_EQ(caller_.resumed, 1);
  EXPECT_EQ(caller_.conf, "N");
}

TEST_F(FileListDriverTest, LineCommandsHandOverTheirCommandTexts) {
  StartWith("FLIST " + folder_.slash() + "*");
  ASSERT_EQ(manager_.Running().kind, AppKind::kFileUtility);
  // E on a file: the edit application (the caller's slot here) starts on
  // its full name.
  LineCommand(1, 'e');
  EXPECT_EQ(manager_.Running().kind, AppKind::kEdit);
  EXPECT_EQ(GetVariable("ZSEL"), "EDIT " + folder_.slash() + "a.txt");
  ASSERT_TRUE(manager_.EndRunning(true));
  ASSERT_EQ(manager_.Running().kind, AppKind::kFileUtility);
  // U on a file: its names for the foreground definitions, and their list.
  LineCommand(2, 'u');
  EXPECT_EQ(manager_.Running().kind, AppKind::kForeground);
  CvsBuffer<256> value;
  ASSERT_TRUE(VarGetText("ZEDFQNM", value.get()));
  EXPECT_EQ(value->view(), folder_.slash() + "b.txt");
  ASSERT_TRUE(VarGetText("ZEDBASE", value.get()));
  EXPECT_EQ(value->view(), "b");
}

TEST_F(FileListDriverTest, SeveralLineCommandsRunOneApplicationAtATime) {
  StartWith("FLIST " + folder_.slash() + "*.txt");
  ASSERT_EQ(DpsSetCsrPos(area_.part, 3, 1, 0), DPS_OK);
  KeyRecord key{};
  key.code = 'b';
  ASSERT_EQ(DpsApplyKey(&key, kPrimAscii, 1), DPS_OK);
  ASSERT_EQ(DpsSetCsrPos(area_.part, 4, 1, 0), DPS_OK);
  ASSERT_EQ(DpsApplyKey(&key, kPrimAscii, 1), DPS_OK);
  manager_.RunDialogStep(AppReason::kUserInput);
  EXPECT_EQ(GetVariable("ZSEL"), "BROWSE " + folder_.slash() + "a.txt");
  // The second waits until the list is shown again.
  ASSERT_TRUE(manager_.EndRunning(true));
  EXPECT_EQ(GetVariable("ZSEL"), "BROWSE " + folder_.slash() + "b.txt");
}

// A file gone since the list was made cannot be deleted: its entry stays
// as it was, and the commands after it wait for the next Enter.
TEST_F(FileListDriverTest, AFailedDeleteStopsTheCommandsAfterIt) {
  ASSERT_TRUE(VarPutTo(PoolKind::kProfile, "ZDELCONF", "N"));
  StartWith("FLIST " + folder_.slash() + "*.txt");
  ASSERT_EQ(manager_.Running().kind, AppKind::kFileUtility);
  std::filesystem::remove(folder_.slash() + "a.txt");
  KeyRecord key{};
  key.code = 'd';
  for (uint16_t row : {3, 4}) {
    ASSERT_EQ(DpsSetCsrPos(area_.part, row, 1, 0), DPS_OK);
    ASSERT_EQ(DpsApplyKey(&key, kPrimAscii, 1), DPS_OK);
  }
  manager_.RunDialogStep(AppReason::kUserInput);
  EXPECT_TRUE(std::filesystem::exists(folder_.slash() + "b.txt"));
  EXPECT_EQ(ScreenRow(3).find("DELETED"), std::string::npos) << ScreenRow(3);
  EXPECT_EQ(ScreenRow(4).substr(0, 2), " D") << ScreenRow(4);
  manager_.RunDialogStep(AppReason::kUserInput);
  EXPECT_FALSE(std::filesystem::exists(folder_.slash() + "b.txt"));
  EXPECT_NE(ScreenRow(4).find("** DELETED **"), std::string::npos) << ScreenRow(4);
}

TEST_F(FileListDriverTest, TheForegroundListRunsEditsAndDeletes) {
  ForegroundDefinitions definitions;
  ASSERT_TRUE(definitions.Store({"WC", "Count", "wc", "-l &ZEDFQNM", "", ""}));
  ASSERT_TRUE(definitions.Store({"LS", "List", "ls", "", "", ""}));
  FileListServices services;
  services.foreground = &definitions;
  lists_.set_services(services);
  SetPendingOsCommandSubpool(MemCreateSp(1024, 1024, 0, 1));
  (void)VarPut("ZEDFQNM", "/tmp/it's here");
  StartWith("QFLFGND");
  ASSERT_EQ(manager_.Running().kind, AppKind::kForeground);
  EXPECT_EQ(ScreenRow(3), "   LS        List");
  LineCommand(2, 's');
  EXPECT_EQ(TakePendingOsCommand(), "wc -l '/tmp/it'\\''s here'");
  LineCommand(1, 'e');
  EXPECT_EQ(GetVariable("ZSEL"), "QFGND LS");
  EXPECT_EQ(GetVariable("ZFNAME"), "LS");
  ASSERT_TRUE(manager_.EndRunning(true));
  LineCommand(1, 'd');
  EXPECT_EQ(definitions.Find("LS"), nullptr);
  EXPECT_EQ(ScreenRow(3), "   LS          ** DELETED **");
  // E with a new name makes the definition first.
  Command("E NEWONE");
  EXPECT_NE(definitions.Find("NEWONE"), nullptr);
  EXPECT_EQ(GetVariable("ZSEL"), "QFGND NEWONE");
}

TEST_F(FileListDriverTest, TheProfileListKeepsDefault) {
  TempFolder paths;
  ProfilePaths profile_paths;
  profile_paths.path1 = paths.slash();
  ProfileStore store(profile_paths);
  ASSERT_TRUE(store.InitProfiles());
  ASSERT_NE(store.LoadProfile("TXT"), nullptr);
  FileListServices services;
  services.profiles = &store;
  lists_.set_services(services);
  StartWith("QFLPROF");
  ASSERT_EQ(manager_.Running().kind, AppKind::kProfiles);
  EXPECT_EQ(ScreenRow(2),
            "   NAME    PATH  LOCK  LRECL     BOUNDS    MODEL  INPUT  OUTPUT  BAK  SHF  CASE");
  EXPECT_EQ(ScreenRow(3),
            "   DEFAULT   1     N   00250   00001 00250   M     D A    D A     0    D    T");
  LineCommand(1, 'd');
  EXPECT_TRUE(std::filesystem::exists(paths.slash() + "_DEFAULT.EPR"));
  MsgClearPending();
  LineCommand(2, 'd');
  EXPECT_FALSE(std::filesystem::exists(paths.slash() + "_TXT.EPR"));
  LineCommand(1, 'e');
  EXPECT_EQ(GetVariable("ZSEL"), "QEPR1");
  EXPECT_EQ(GetVariable("ZEPNAME"), "DEFAULT");
}

}  // namespace
}  // namespace qved
