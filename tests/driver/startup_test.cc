/*
 * Checks driver pieces one at a time: the start-up phase trace written through a replaceable
 * screen writer, a character translation file loaded over the built-in tables, memory reports
 * turned into at most one notice, the dialog step that shows that notice, and the memory
 * indicator. Each test that changes global state puts it back at its end.
 */
#include <gtest/gtest.h>

#include <string>

#include "driver/main_loop.hh"
#include "driver/memory_reports.hh"
#include "driver/startup.hh"
#include "foundation/char_tables.hh"
#include "session/data_file.hh"
#include "session/run_state.hh"
#include "support/temp_folder.hh"

namespace qved {
namespace {

std::string g_screen;

// Routes every screen write into g_screen; TearDown removes the writer and resets the run state.
class CapturedScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    g_screen.clear();
    SetScreenWriter([](std::string_view text) { g_screen.append(text); });
  }
  void TearDown() override {
    SetScreenWriter(nullptr);
    ResetRunStateForTesting();
  }
};

using PhaseTrace = CapturedScreen;

// Phases show only while the trace is on and the run is starting: 7 becomes "07\r" and 45 becomes
// "45\r", and once running nothing more is written.
TEST_F(PhaseTrace, WritesTwoDigitsAndACarriageReturnOnlyWhileStartingWithTrace) {
  ResetRunStateForTesting();
  RecordPhase(1);
  EXPECT_EQ(g_screen, "");
  SetPhaseTrace(true);
  RecordPhase(0);
  RecordPhase(7);
  RecordPhase(45);
  EXPECT_EQ(g_screen, "00\r07\r45\r");
  SetRunState(RunState::kRunning);
  RecordPhase(42);
  EXPECT_EQ(g_screen, "00\r07\r45\r");
  SetRunState(RunState::kStarting);  // never moves back
  EXPECT_EQ(CurrentRunState(), RunState::kRunning);
}

// The file's 300 bytes replace all 256 entries of the ASCII-to-EBCDIC table and then the first 44
// entries (0 to 43) of the reverse table; entry 44 and later keep their built-in values.
TEST(TranslationFile, ReplacesOnlyTheBytesItHas) {
  testing::TempFolder folder;
  SearchPaths paths;
  SetSearchPaths(paths, nullptr, (folder.path() + ";" + folder.path()).c_str());
  SetDataFileSources(DataFileSources{&paths, nullptr});
  const uint8_t built_in_last = EbcdicToAsciiTable()[255];

  folder.Write("ASCEBC.XLT", std::string(300, '\x7A'));
  LoadTranslationFile();
  EXPECT_EQ(AsciiToEbcdicTable()[0], 0x7A);
  EXPECT_EQ(AsciiToEbcdicTable()[255], 0x7A);
  EXPECT_EQ(EbcdicToAsciiTable()[43], 0x7A);
  EXPECT_EQ(EbcdicToAsciiTable()[44], BuiltInCharTables().ebcdic_to_ascii[44]);
  EXPECT_EQ(EbcdicToAsciiTable()[255], built_in_last);

  // Restores the built-in tables and clears the sources so later tests read no file.
  ResetCharTables();
  SetDataFileSources(DataFileSources{});
}

TEST(MemoryNotice, ExhaustionThenShortageThenErrorNumbers) {
  struct Case {
    MemoryReports reports;
    const char* id;  // null: no notice
    const char* text;
    uint8_t error_number_after;
  };
  // Exhaustion beats shortage and keeps the error number; errors 1 and 8 give notices and clear
  // the number; 9 gives none and stays; both flags end cleared every time.
  const Case cases[] = {
      {{}, nullptr, nullptr, 0},
      {{true, true, 5}, "QSM0101", "INSUFFICIENT MEMORY", 5},
      {{false, true, 5}, "QSM0102", "LOW MEMORY", 5},
      {{false, false, 1}, "QSM0104", "MEMORY ERROR - 1", 0},
      {{false, false, 8}, "QSM0111", "MEMORY ERROR - 8", 0},
      {{false, false, 9}, nullptr, nullptr, 9},
  };
  for (const Case& c : cases) {
    MemoryReports reports = c.reports;
    const auto notice = TakeMemoryNotice(reports);
    if (c.id == nullptr) {
      EXPECT_FALSE(notice.has_value());
    } else {
      ASSERT_TRUE(notice.has_value());
      EXPECT_EQ(notice->message_id, c.id);
      EXPECT_EQ(notice->fallback_text, c.text);
    }
    EXPECT_FALSE(reports.exhausted);
    EXPECT_FALSE(reports.shortage);
    EXPECT_EQ(reports.error_number, c.error_number_after);
  }
}

std::string g_shown;

// The message hook refuses QSM0102, so the shortage notice falls back to its text; run_dialog
// replaces kEndScreen with kSplit.
TEST(DialogStep, ShowsTheMemoryMessageOrItsTextAndResetsTheScreenAction) {
  MainLoopHooks& hooks = ActiveMainLoopHooks();
  const MainLoopHooks saved = hooks;
  hooks.run_dialog = [](DialogReason) { SetScreenAction(ScreenAction::kSplit); };
  hooks.show_area_message = [](const std::string& id) {
    g_shown = "message " + id;
    return id != "QSM0102";
  };
  hooks.show_area_text = [](const std::string& text) { g_shown = "text " + text; };

  SetScreenAction(ScreenAction::kEndScreen);
  ActiveAreaMemoryReports() = MemoryReports{true, false, 0};
  RunDialogStep(DialogReason::kUserInput);
  EXPECT_EQ(g_shown, "message QSM0101");
  EXPECT_EQ(PendingScreenAction(), ScreenAction::kSplit);

  ActiveAreaMemoryReports() = MemoryReports{false, true, 0};
  RunDialogStep(DialogReason::kUserInput);
  EXPECT_EQ(g_shown, "text LOW MEMORY");

  // A message already pending for the area wins; the reports are dropped.
  hooks.area_message_pending = [] { return true; };
  // Emptied so that any message or text shown would be seen.
  g_shown.clear();
  ActiveAreaMemoryReports() = MemoryReports{true, false, 0};
  RunDialogStep(DialogReason::kUserInput);
  EXPECT_EQ(g_shown, "");
  EXPECT_FALSE(ActiveAreaMemoryReports().exhausted);

  hooks = saved;
  SetScreenAction(ScreenAction::kNone);
}

// The number is right-aligned in three columns padded with '*', then a space: 7 gives "**7 ", and
// 0 gives four blanks.
TEST(MemoryIndicator, IsBlankWithoutPagingAndStarFilledOtherwise) {
  EXPECT_EQ(MemoryIndicatorText(0), "    ");
  EXPECT_EQ(MemoryIndicatorText(7), "**7 ");
  EXPECT_EQ(MemoryIndicatorText(42), "*42 ");
  EXPECT_EQ(MemoryIndicatorText(123), "123 ");
}

}  // namespace
}  // namespace qved
