// The full-screen session end to end: the real program from start-up to
// shutdown on a headless terminal, driven by key scripts, with small test
// panels of its own so that these screens do not change with the shipped
// panels. Golden screens are in golden/; QVED_REGENERATE=1 rewrites them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/screen_run.hh"

namespace qved {
namespace {

using testing::ExpectGolden;
using testing::ScreenRun;
using testing::ScreenRunResult;

// A primary panel and three entry panels with a help panel, written into
// the user's folder.
ScreenRun Panels() {
  ScreenRun run;
  run.files = {
      {"QVEDPRIM.PAN",
       ")BODY\n"
       "%        Test primary options\n"
       "%Option ===>_ZCMD\n"
       "+\n"
       "+  %1+ Browse     %2+ Edit     %X+ Exit\n"},
      {"QVED1.PAN",
       ")BODY\n"
       "%        Test browse entry\n"
       "%Command ===>_ZCMD\n"
       "+\n"
       "+ File %===>_ZDSN\n"},
      {"QVED2.PAN",
       ")BODY\n"
       "%        Test edit entry\n"
       "%Command ===>_ZCMD\n"
       "+\n"
       "+ File %===>_ZDSN\n"
       ")HELP QVED2H\n"},
      {"QVEDV.PAN",
       ")BODY\n"
       "%        Test view entry\n"
       "%Command ===>_ZCMD\n"
       "+\n"
       "+ File %===>_ZDSN\n"},
      {"QVED2H.PAN",
       ")BODY\n"
       "%        Help for the test edit entry\n"
       "%Command ===>_ZCMD\n"
       "+\n"
       "+ Type the name of a file and press Enter.\n"},
  };
  return run;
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
  ExpectGolden(result.snapshots[4], "split_ended");
}

TEST(FullScreenTest, RetrieveAndPanelIds) {
  ScreenRun run = Panels();
  const ScreenRunResult result = run.Run({"panelid on<Enter>", "nop 1<Enter>nop 2<Enter><F12>"});
  ASSERT_EQ(result.snapshots.size(), 2u);
  ExpectGolden(result.snapshots[0], "panel_ids");
  ExpectGolden(result.snapshots[1], "retrieve");
}

TEST(FullScreenTest, AFileOnTheCommandLineSaysTheEditorIsNotThereYet) {
  ScreenRun run = Panels();
  run.arguments = {"notes.txt"};
  const ScreenRunResult result = run.Run({""});
  ASSERT_EQ(result.snapshots.size(), 1u);
  ExpectGolden(result.snapshots[0], "file_argument");
}

}  // namespace
}  // namespace qved
