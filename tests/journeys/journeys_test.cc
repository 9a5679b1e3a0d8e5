// Whole journeys of a user through the program, on the headless screen:
// the real start-up, panels, editor, file list and logical screens driven
// by key scripts, the screens on the way compared with golden screens
// (golden/; QVED_REGENERATE=1 writes them), and the files on disk checked at
// the end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <string>
#include <tuple>
#include <vector>

#include "support/screen_run.hh"
#include "support/temp_folder.hh"

namespace qved {
namespace {

using testing::ExpectGolden;
using testing::ReadWholeFile;
using testing::ScreenRun;
using testing::ScreenRunResult;
using testing::TempFolder;

// Sets a file's modification time to local `year`-`month`-`day` 10:00.
void SetDate(const std::string& path, int year, int month, int day) {
  std::tm when{};
  when.tm_year = year - 1900;
  when.tm_mon = month - 1;
  when.tm_mday = day;
  when.tm_hour = 10;
  when.tm_isdst = -1;
  const timespec times[2] = {{std::mktime(&when), 0}, {std::mktime(&when), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Keys that put the cursor on screen row `row`, column `column` (both from
// 0) of the edit screen: Home goes to the command line (row 1, column 14).
std::string At(int row, int column) {
  std::string keys = "<Home>";
  for (int i = 1; i < row; ++i) keys += "<Down>";
  for (int i = column; i < 14; ++i) keys += "<Left>";
  return keys;
}

const char kShoppingList[] =
    "Buy red apples\n"
    "Buy small pears\n"
    "Plant a tree\n"
    "Buy red grapes\n";

// A file named on the command line: three words changed with CHANGE, two
// lines copied with CC and A, the file saved, END: the file holds the
// changes and the program ends with 0. The same at a wide size.
TEST(JourneyTest, ChangeWordsSaveAndEnd) {
  for (const auto& [rows, cols, name] :
       {std::tuple<uint16_t, uint16_t, const char*>{24, 80, ""}, {43, 132, "_132x43"}}) {
    SCOPED_TRACE(name);
    TempFolder folder;
    const std::string path = folder.Write("list.txt", kShoppingList);
    ScreenRun run;
    run.rows = rows;
    run.cols = cols;
    run.working_folder = folder.path();
    run.arguments = {"list.txt"};
    const ScreenRunResult result = run.Run({
        "",
        "change red green all<Enter>",
        "<Home>change small large<Enter><Home>change tree bush<Enter>",
        At(3, 1) + "cc" + At(4, 1) + "cc" + At(6, 1) + "a<Enter>",
        "<Home>save<Enter>",
        "<F3>",
    });
    ASSERT_EQ(result.snapshots.size(), 5u);
    ExpectGolden(result.snapshots[0], std::string("change_opened") + name);
    ExpectGolden(result.snapshots[1], std::string("change_all") + name);
    ExpectGolden(result.snapshots[3], std::string("change_copied") + name);
    ExpectGolden(result.snapshots[4], std::string("change_saved") + name);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(ReadWholeFile(path),
              "Buy green apples\n"
              "Buy large pears\n"
              "Plant a bush\n"
              "Buy green grapes\n"
              "Buy green apples\n"
              "Buy large pears\n");
  }
}

// The scratch folder's name is random; the screens show it as
// /tmp/qved-test-XXXXXX, the same length, so nothing else moves.
std::string WithFixedFolder(std::string screen, const std::string& folder) {
  const std::string fixed = folder.substr(0, folder.size() - 6) + "XXXXXX";
  for (size_t at = screen.find(folder); at != std::string::npos; at = screen.find(folder, at)) {
    screen.replace(at, folder.size(), fixed);
  }
  return screen;
}

// The cursor line of a snapshot ("cursor ROW,COL").
std::string CursorOf(const std::string& snapshot) {
  return snapshot.substr(snapshot.rfind("cursor "));
}

// No file on the command line: the file list sorted by date, the older
// file edited from it, the screen split with the other file viewed below;
// back above, its lines copied in after line 2 (A) with COPY; SWAP goes
// down and up again; END in the view, END of the lower area (the edit
// fills the screen at once), END of the edit (saved), and =X.
TEST(JourneyTest, FileListSplitViewCopyAndSwap) {
  TempFolder folder;
  const std::string plan = folder.Write("plan.txt", "plan one\nplan two\n");
  const std::string agenda = folder.Write("agenda.txt", "agenda one\nagenda two\n");
  SetDate(plan, 2024, 3, 1);
  SetDate(agenda, 2025, 6, 1);
  ScreenRun run;
  run.working_folder = folder.path();
  const ScreenRunResult result = run.Run({
      "=3<Enter><Enter>",
      "sort date<Enter>",
      "<Tab><Tab>e<Enter>",
      "<Home>split 12<Enter>",
      "view agenda.txt<Enter>",
      "<F9>",
      At(4, 1) + "a<Home>copy agenda.txt<Enter>",
      "<F9>",
      "<F9>",
      "<F9><F3>",
      "<F3>",
      "<F3>",
      "=x<Enter>",
  });
  ASSERT_EQ(result.snapshots.size(), 12u);
  const auto golden = [&](size_t i, const std::string& name) {
    ExpectGolden(WithFixedFolder(result.snapshots[i], folder.path()), "files_" + name);
  };
  golden(0, "listed");
  golden(1, "sorted");
  golden(2, "edited");
  // SPLIT: the edit stays drawn above, the primary panel starts below with
  // the cursor.
  golden(3, "split");
  EXPECT_EQ(CursorOf(result.snapshots[3]), "cursor 14,13\n");
  golden(4, "viewed_below");
  // SWAP goes up to the edit's command line, and back down and up again.
  EXPECT_EQ(CursorOf(result.snapshots[5]), "cursor 1,14\n");
  golden(6, "copied");
  EXPECT_EQ(CursorOf(result.snapshots[7]), "cursor 14,14\n");
  EXPECT_EQ(CursorOf(result.snapshots[8]), "cursor 1,14\n");
  // END of the view, then of the lower area's primary panel: the edit
  // takes the whole screen at once.
  EXPECT_NE(result.snapshots[9].find(" Option ===>"), std::string::npos) << result.snapshots[9];
  golden(10, "lower_ended");
  // END saved the edit and went back to the file list.
  golden(11, "saved");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(ReadWholeFile(plan), "plan one\nplan two\nagenda one\nagenda two\n");
  EXPECT_EQ(ReadWholeFile(agenda), "agenda one\nagenda two\n");
}

// A file named at start-up, the screen split and the other file viewed
// below: its lines copied in before line 1 (B) of the edit above, then =X
// typed in the edit ends it as END would (saved) and the view fills the
// screen; =X there ends the program.
TEST(JourneyTest, NamedFileSplitCopyAndJumpOut) {
  TempFolder folder;
  const std::string plan = folder.Write("plan.txt", "plan one\n");
  folder.Write("agenda.txt", "agenda one\n");
  ScreenRun run;
  run.working_folder = folder.path();
  run.arguments = {"plan.txt"};
  const ScreenRunResult result = run.Run({
      "",
      "split 12<Enter>",
      "view agenda.txt<Enter><F9>",
      At(3, 1) + "b<Home>copy agenda.txt<Enter>",
      "<Home>=x<Enter>",
      "<Home>=x<Enter>",
  });
  ASSERT_EQ(result.snapshots.size(), 5u);
  EXPECT_NE(result.snapshots[3].find(" 000001 agenda one\n 000002 plan one\n"), std::string::npos)
      << result.snapshots[3];
  const std::string& after = result.snapshots[4];
  EXPECT_EQ(after.rfind("QVED     VIEW    agenda.txt", 0), 0u) << after;
  EXPECT_EQ(after.find("plan one"), std::string::npos) << after;
  EXPECT_EQ(CursorOf(after), "cursor 1,14\n");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(ReadWholeFile(plan), "agenda one\nplan one\n");
}

// An edit macro written in the editor: a new file of the current folder,
// lines inserted with I and typed one after the other (Enter goes on to
// the next inserted line), SAVE, END; then another file edited and the
// macro run on it by its name with an argument: what it says shows on a
// page of its own, the file is changed as the macro says, and END saves
// it.
TEST(JourneyTest, WriteAnEditMacroAndRunIt) {
  TempFolder folder;
  const std::string fruit = folder.Write("fruit.txt", "red apples\nblue plums\nred pears\n");
  ScreenRun run;
  run.working_folder = folder.path();
  const ScreenRunResult result = run.Run({
      "edit shout.ved<Enter>",
      At(2, 1) + "i5<Enter>",
      "address isredit<Enter>"
      "\"macro (word)\"<Enter>"
      "\"change\" word translate(word) \"all\"<Enter>"
      "say 'shouted' word<Enter>",
      "<Home>save<Enter>",
      "<F3>",
      "edit fruit.txt<Enter>",
      "shout red<Enter>",
      "<Enter>",
      "<F3>",
      "=x<Enter>",
  });
  ASSERT_EQ(result.snapshots.size(), 9u);
  // After I, the cursor waits on the first inserted line's data.
  EXPECT_EQ(CursorOf(result.snapshots[1]), "cursor 3,8\n");
  ExpectGolden(result.snapshots[2], "macro_typed");
  EXPECT_NE(result.snapshots[3].find("Data saved"), std::string::npos) << result.snapshots[3];
  EXPECT_NE(result.snapshots[6].find("shouted red"), std::string::npos) << result.snapshots[6];
  ExpectGolden(result.snapshots[7], "macro_ran");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(ReadWholeFile(folder.path() + "/shout.ved"),
            "address isredit\n"
            "\"macro (word)\"\n"
            "\"change\" word translate(word) \"all\"\n"
            "say 'shouted' word\n");
  EXPECT_EQ(ReadWholeFile(fruit), "RED apples\nblue plums\nRED pears\n");
}

}  // namespace
}  // namespace qved
