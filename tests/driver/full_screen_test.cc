// The full-screen session end to end: the real program from start-up to
// shutdown on a headless terminal with the delivered panels, driven by key
// scripts. Golden screens are in golden/; QVED_REGENERATE=1 rewrites them
// (after a change to a delivered panel, check the new screens and commit
// them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/screen_run.hh"

namespace qved {
namespace {

using testing::ExpectGolden;
using testing::ScreenRun;
using testing::ScreenRunResult;

// The delivered panels of the build's library.
ScreenRun Panels() {
  return ScreenRun();
}

TEST(FullScreenTest, ThePrimaryPanelAtTwoSizes) {
  ScreenRun run = Panels();
  ScreenRunResult result = run.Run({""});
  ASSERT_EQ(result.snapshots.size(), 1u);
  EXPECT_EQ(result.exit_code, 0);
  ExpectGolden(result.snapshots[0], "primary_80x24");

  run.rows = 43;
  run.cols = 132;
  result = run.Run({""});
  ASSERT_EQ(result.snapshots.size(), 1u);
  ExpectGolden(result.snapshots[0], "primary_132x43");
}

// The primary panel shows the login name: USER, else LOGNAME.
TEST(FullScreenTest, ThePrimaryPanelShowsTheLoginName) {
  const struct {
    const char* user;
    const char* logname;
    const char* shown;
  } cases[] = {{"ada", "bob", "User    ada"}, {"", "bob", "User    bob"}};
  // The environment as it was, for the tests after this one.
  std::vector<std::pair<const char*, std::optional<std::string>>> saved;
  for (const char* name : {"USER", "LOGNAME"}) {
    const char* value = std::getenv(name);
    saved.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
  }
  for (const auto& c : cases) {
    setenv("USER", c.user, 1);
    setenv("LOGNAME", c.logname, 1);
    ScreenRun run = Panels();
    const ScreenRunResult result = run.Run({""});
    ASSERT_EQ(result.snapshots.size(), 1u);
    EXPECT_NE(result.snapshots[0].find(c.shown), std::string::npos) << result.snapshots[0];
  }
  for (const auto& [name, value] : saved) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
}

TEST(FullScreenTest, JumpsFromTheCommandLineAndFromAnyPanel) {
  ScreenRun run = Panels();
  run.arguments = {"=2"};
  ScreenRunResult result = run.Run({"", "=4<Enter>", "=x<Enter>"});
  ASSERT_EQ(result.snapshots.size(), 2u);
  ExpectGolden(result.snapshots[0], "jump_2");
  ExpectGolden(result.snapshots[1], "jump_4");
  EXPECT_EQ(result.exit_code, 0);
}

// The primary panel's PROC answers an option it does not know with a
// message; the panel stays.
TEST(FullScreenTest, AProcedureSetsAMessage) {
  ScreenRun run = Panels();
  const ScreenRunResult result = run.Run({"q<Enter>", "<Enter>"});
  ASSERT_EQ(result.snapshots.size(), 2u);
  ExpectGolden(result.snapshots[0], "proc_message");
  EXPECT_EQ(result.snapshots[1].find("Invalid option"), std::string::npos);
}

// A change of the terminal's size lays every area out again; below 80 by
// 4 a notice stands until the terminal is large enough again.
TEST(FullScreenTest, ResizeLaysTheScreenOutAgain) {
  ScreenRun run = Panels();
  const ScreenRunResult result =
      run.Run({"split 8<Enter>", "<Resize 100x30>", "<Resize 60x10>", "<Resize 80x24>"});
  ASSERT_EQ(result.snapshots.size(), 4u);
  ExpectGolden(result.snapshots[1], "resized_100x30");
  ExpectGolden(result.snapshots[2], "resized_too_small");
  EXPECT_EQ(result.snapshots[3], result.snapshots[0]);
}

// What was typed and not yet entered survives a change of size: a line
// command in a prefix and text over a line's data show again at the new
// size with the cursor where it was, and Enter then takes them. (A resize
// is reported before keys still queued, so this is also what happens when
// the window changes just after Enter was pressed.)
TEST(FullScreenTest, ResizeKeepsWhatWasTyped) {
  ScreenRun run = Panels();
  run.files.push_back({"notes.txt", "alpha\nbeta\n"});
  run.in_user_folder = true;
  run.arguments = {"notes.txt"};
  std::string keys = "<Home><Down><Down>";
  for (int i = 0; i < 13; ++i) keys += "<Left>";
  keys += "cc<Down><Right><Right><Right><Right><Right>XY";
  const ScreenRunResult result = run.Run({"", keys, "<Resize 100x30>", "<Enter>"});
  ASSERT_EQ(result.snapshots.size(), 4u);
  const std::string& resized = result.snapshots[2];
  EXPECT_NE(resized.find(" cc     alpha\n 000002 XYta\n"), std::string::npos) << resized;
  EXPECT_EQ(resized.substr(resized.rfind("cursor ")), "cursor 4,10\n") << resized;
  const std::string& entered = result.snapshots[3];
  EXPECT_NE(entered.find("Line commands pending"), std::string::npos) << entered;
  EXPECT_NE(entered.find(" cc     alpha\n 000002 XYta\n"), std::string::npos) << entered;

  // The cursor on the scroll field of a wide screen, after Enter had left
  // it on a prefix: when the screen becomes narrower than its column, it
  // goes to the first field, not back to the prefix.
  run.rows = 43;
  run.cols = 132;
  const ScreenRunResult narrowed =
      run.Run({"", "<Home><Tab><Tab><Tab>cc<Enter>", "<Home><Tab>", "<Resize 80x24>"});
  ASSERT_EQ(narrowed.snapshots.size(), 4u);
  const auto cursor = [&](size_t i) {
    return narrowed.snapshots[i].substr(narrowed.snapshots[i].rfind("cursor "));
  };
  EXPECT_EQ(cursor(1), "cursor 3,1\n");
  EXPECT_EQ(cursor(2), "cursor 1,127\n");
  EXPECT_EQ(cursor(3), "cursor 1,14\n");

  // In a split screen the cursor moved from the lower area (where the last
  // interaction was) to a prefix above: both stay where they were.
  run.rows = 24;
  run.cols = 80;
  std::string up = "<Home><Down><Down>";
  for (int i = 0; i < 13; ++i) up += "<Left>";
  const ScreenRunResult split = run.Run({"", "split 12<Enter>", up + "c", "<Resize 100x30>"});
  ASSERT_EQ(split.snapshots.size(), 4u);
  EXPECT_EQ(split.snapshots[2].substr(split.snapshots[2].rfind("cursor ")), "cursor 3,2\n");
  EXPECT_NE(split.snapshots[3].find(" c      alpha\n"), std::string::npos) << split.snapshots[3];
  EXPECT_EQ(split.snapshots[3].substr(split.snapshots[3].rfind("cursor ")), "cursor 3,2\n");
}

// Logical screens: LTJUMP starts the next one and goes round them, LTJUMP n
// goes to screen n (starting it when needed), and the screen tag says
// which one shows while there are several.
TEST(FullScreenTest, LogicalScreensTakeTurns) {
  ScreenRun run = Panels();
  const ScreenRunResult result =
      run.Run({"=2<Enter>", "ltjump<Enter>", "ltjump 1<Enter>", "<F3><F3>", "ltjump 3<Enter>"});
  ASSERT_EQ(result.snapshots.size(), 5u);
  const auto first_row = [&](size_t i) {
    return result.snapshots[i].substr(0, result.snapshots[i].find('\n'));
  };
  EXPECT_EQ(first_row(0).substr(0, 7), "QVED   ");
  EXPECT_NE(first_row(0).find("Edit - Entry Panel"), std::string::npos);
  EXPECT_EQ(first_row(1).substr(0, 7), "Q LT-2 ");
  EXPECT_NE(result.snapshots[1].find("Screen  2"), std::string::npos) << result.snapshots[1];
  EXPECT_EQ(first_row(2).substr(0, 7), "Q LT-1 ");
  EXPECT_NE(first_row(2).find("Edit - Entry Panel"), std::string::npos);
  // Screen 1 ended: screen 2 is the only one left.
  EXPECT_EQ(first_row(3).substr(0, 7), "QVED   ");
  EXPECT_NE(first_row(3).find("Primary Option Panel"), std::string::npos);
  // A screen that is not in use yet is started by its number.
  EXPECT_EQ(first_row(4).substr(0, 7), "Q LT-3 ");

  // Back on a split screen, the cursor is in the area it was left in.
  const ScreenRunResult split =
      run.Run({"split 12<Enter>", "<F9>", "ltjump<Enter>", "ltjump 1<Enter>"});
  ASSERT_EQ(split.snapshots.size(), 4u);
  EXPECT_EQ(split.snapshots[1].substr(split.snapshots[1].rfind("cursor ")), "cursor 1,13\n");
  EXPECT_EQ(split.snapshots[3].substr(split.snapshots[3].rfind("cursor ")), "cursor 1,13\n");
}

TEST(FullScreenTest, HelpAndBack) {
  ScreenRun run = Panels();
  const ScreenRunResult result = run.Run({"edit<Enter>", "<F1>", "<F3>", "<F1><F1>"});
  ASSERT_EQ(result.snapshots.size(), 4u);
  ExpectGolden(result.snapshots[1], "help_shown");
  EXPECT_EQ(result.snapshots[2], result.snapshots[0]);
  ExpectGolden(result.snapshots[3], "help_left");
}

TEST(FullScreenTest, ReturnFromThreeLevelsDeep) {
  ScreenRun run = Panels();
  const ScreenRunResult result =
      run.Run({"", "edit<Enter>browse<Enter>view<Enter>", "<F4>", "<F3>"});
  // F3 on the primary panel ends the program: no fourth screen.
  ASSERT_EQ(result.snapshots.size(), 3u);
  ExpectGolden(result.snapshots[1], "three_deep");
  EXPECT_EQ(result.snapshots[2], result.snapshots[0]);
  EXPECT_EQ(result.exit_code, 0);
}

TEST(FullScreenTest, SplitAtALineSwapAndEnd) {
  ScreenRun run = Panels();
  const ScreenRunResult result =
      run.Run({"split 10<Enter>", "edit<Enter>", "<F9>", "<F9>", "<F3><F3>"});
  ASSERT_EQ(result.snapshots.size(), 5u);
  ExpectGolden(result.snapshots[0], "split_at_line");
  ExpectGolden(result.snapshots[1], "split_edit_below");
  ExpectGolden(result.snapshots[2], "split_swapped");
  // The second swap goes back to the lower area: the cursor is on its
  // command line again, as it was after the edit started there.
  EXPECT_EQ(result.snapshots[3].substr(result.snapshots[3].rfind("cursor ")),
            result.snapshots[1].substr(result.snapshots[1].rfind("cursor ")));
  ExpectGolden(result.snapshots[4], "split_ended");
}

// SPLIT in an edit started from a panel: the edit stays drawn above while
// the new area starts below with the cursor (starting the new area laid
// the screen out a second time, which cleared the edit until a SWAP). F2
// on the command line leaves the edit one row: its title still shows.
TEST(FullScreenTest, SplitKeepsTheEditAbove) {
  for (const auto& [keys, data_shown, cursor] :
       {std::tuple<const char*, bool, const char*>{"split 12<Enter>", true, "cursor 14,13\n"},
        {"<F2>", false, "cursor 3,13\n"}}) {
    SCOPED_TRACE(keys);
    ScreenRun run = Panels();
    run.files.push_back({"notes.txt", "first line\n"});
    run.in_user_folder = true;
    const ScreenRunResult result = run.Run({"edit notes.txt<Enter>", keys});
    ASSERT_EQ(result.snapshots.size(), 2u);
    const std::string& split = result.snapshots[1];
    EXPECT_EQ(split.rfind("QVED     EDIT    notes.txt", 0), 0u) << split;
    EXPECT_EQ(split.find(" 000001 first line") != std::string::npos, data_shown) << split;
    EXPECT_NE(split.find(" Option ===>"), std::string::npos) << split;
    EXPECT_EQ(split.substr(split.rfind("cursor ")), cursor) << split;
  }
}

// Jumps from an edit started for a file named on the command line: the
// edit ends as END would (its changes saved) and the primary panel takes
// the option; in a split screen =X ends only the area it was typed in and
// the other area fills the screen at once.
TEST(FullScreenTest, JumpsFromAnEditOfAFileNamedAtStart) {
  ScreenRun run = Panels();
  run.files.push_back({"notes.txt", "first line\n"});
  run.in_user_folder = true;
  run.arguments = {"notes.txt"};
  std::string saved;
  run.after = [&](const std::string& folder) {
    saved = testing::ReadWholeFile(folder + "/notes.txt");
  };
  ScreenRunResult result = run.Run({"", "c line row<Enter>", "<Home>=3<Enter>", "=x<Enter>"});
  ASSERT_EQ(result.snapshots.size(), 3u);
  EXPECT_NE(result.snapshots[2].find("File List"), std::string::npos) << result.snapshots[2];
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(saved, "first row\n");

  run.after = nullptr;
  result = run.Run({"", "split 12<Enter>", "=x<Enter>", "<F3>"});
  ASSERT_EQ(result.snapshots.size(), 3u);
  const std::string& after = result.snapshots[2];
  EXPECT_EQ(after.rfind("QVED     EDIT    notes.txt", 0), 0u) << after;
  EXPECT_NE(after.find("000001 first line"), std::string::npos) << after;
  EXPECT_EQ(after.find("Primary Option"), std::string::npos) << after;
  EXPECT_EQ(result.exit_code, 0);
}

TEST(FullScreenTest, RetrieveAndPanelIds) {
  ScreenRun run = Panels();
  const ScreenRunResult result = run.Run({"panelid on<Enter>", "nop 1<Enter>nop 2<Enter><F12>"});
  ASSERT_EQ(result.snapshots.size(), 2u);
  ExpectGolden(result.snapshots[0], "panel_ids");
  ExpectGolden(result.snapshots[1], "retrieve");
}

// A file named on the command line is edited; END leaves the program.
TEST(FullScreenTest, AFileOnTheCommandLineIsEdited) {
  ScreenRun run = Panels();
  run.files.push_back({"notes.txt", "first line\nsecond line\n"});
  run.in_user_folder = true;
  run.arguments = {"notes.txt"};
  const ScreenRunResult result = run.Run({"", "<F3>"});
  ASSERT_EQ(result.snapshots.size(), 1u);
  ExpectGolden(result.snapshots[0], "file_argument");
  EXPECT_EQ(result.exit_code, 0);
}

// A session the user ended keeps no rescue copy: CANCEL drops the
// changes, END saves them; only input that runs out with changes unsaved
// leaves NAME.save beside the untouched file.
TEST(FullScreenTest, OnlyASessionTakenDownKeepsARescueCopy) {
  struct Case {
    const char* keys;
    const char* file;
    bool rescued;
  };
  for (const Case& c : {Case{"<Home>cancel<Enter><Home>cancel<Enter>", "one\n", false},
                        Case{"<F3>", "uno\n", false}, Case{"", "one\n", true}}) {
    SCOPED_TRACE(c.keys);
    ScreenRun run = Panels();
    run.files.push_back({"notes.txt", "one\n"});
    run.in_user_folder = true;
    run.arguments = {"notes.txt"};
    std::string file, rescue;
    bool rescue_there = false;
    run.after = [&](const std::string& folder) {
      file = testing::ReadWholeFile(folder + "/notes.txt");
      rescue_there = std::filesystem::exists(folder + "/notes.txt.save");
      if (rescue_there) rescue = testing::ReadWholeFile(folder + "/notes.txt.save");
    };
    (void)run.Run({"", "c one uno<Enter>", c.keys});
    EXPECT_EQ(file, c.file);
    EXPECT_EQ(rescue_there, c.rescued);
    if (c.rescued) {
      EXPECT_EQ(rescue, "uno\n");
    }
  }
}

// A folder named on the command line lists its files; F3 leaves.
TEST(FullScreenTest, AFolderOnTheCommandLineListsItsFiles) {
  ScreenRun run = Panels();
  run.files.push_back({"notes.txt", "first line\n"});
  run.in_user_folder = true;
  run.arguments = {"."};
  const ScreenRunResult result = run.Run({"", "<F3>"});
  ASSERT_EQ(result.snapshots.size(), 1u);
  EXPECT_NE(result.snapshots[0].find(" FILE LIST  /"), std::string::npos) << result.snapshots[0];
  EXPECT_NE(result.snapshots[0].find("notes    txt"), std::string::npos) << result.snapshots[0];
  EXPECT_EQ(result.exit_code, 0);
}

// What a REXX program writes is shown on a page of its own after the step;
// PULL asks on such a page.
TEST(FullScreenTest, ProgramOutputAndQuestionsGoThroughTheScreen) {
  ScreenRun run = Panels();
  run.files.push_back({"HELLO.REX", "say 'hello'\nsay 'world'\n"});
  run.files.push_back({"ASK.REX", "say 'Your name?'\npull name\nsay 'Hi' name\n"});
  const ScreenRunResult result =
      run.Run({"rexx hello<Enter>", "<Enter>", "rexx ask<Enter>", "ann<Enter>", "<Enter>"});
  ASSERT_EQ(result.snapshots.size(), 5u);
  ExpectGolden(result.snapshots[0], "rexx_output");
  EXPECT_NE(result.snapshots[1].find("Primary Option Panel"), std::string::npos);
  ExpectGolden(result.snapshots[2], "rexx_question");
  ExpectGolden(result.snapshots[3], "rexx_answer");
}

}  // namespace
}  // namespace qved
