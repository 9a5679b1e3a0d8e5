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

// No file on the command line: the file list sorted by date, a file edited
// from it, the screen split and another file viewed below, back to the
// edit above, and END there: the file list comes back above while the view
// stays below.
TEST(JourneyTest, FileListSplitViewAndSwap) {
  TempFolder folder;
  const std::string plan = folder.Write("plan.txt", "plan one\nplan two\n");
  const std::string agenda = folder.Write("agenda.txt", "agenda one\n");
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
      "<F3>",
  });
  ASSERT_EQ(result.snapshots.size(), 7u);
  for (const size_t i : {0, 1, 2, 5, 6}) {
    ExpectGolden(WithFixedFolder(result.snapshots[i], folder.path()), "files_" + std::to_string(i));
  }
  // The lower screen: the primary panel after SPLIT, then the view.
  EXPECT_NE(result.snapshots[3].find(" Option ===>"), std::string::npos) << result.snapshots[3];
  EXPECT_NE(result.snapshots[4].find(" 000001 agenda one"), std::string::npos)
      << result.snapshots[4];
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(ReadWholeFile(plan), "plan one\nplan two\n");
  EXPECT_EQ(ReadWholeFile(agenda), "agenda one\n");
}

}  // namespace
}  // namespace qved
