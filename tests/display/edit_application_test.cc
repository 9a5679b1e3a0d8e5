// The edit, view and browse applications under the application manager, on
// a headless screen with the delivered panels: what the screen shows, typing
// over and inserting, hex rows, scrolling, the prefix labels, SAVE, END and
// CANCEL, and the file on disk after each.
#include "display/edit_application.hh"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dialog/pan_test_support.hh"
#include "dialog/sysvar_settings.hh"
#include "dialog/var_access.hh"
#include "display/app_manager.hh"
#include "display/app_variables.hh"
#include "editor/profile_host.hh"
#include "platform/dps.hh"
#include "platform/os_files.hh"

namespace qved::test {
namespace {

const std::filesystem::path kData = std::filesystem::path(QVED_TEST_DATA_DIR) / "../../data";

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

class EditAppTest : public PanTest {
 protected:
  void SetUp() override {
    PanTest::SetUp();
    for (const char* id : {"QVEDEDIT", "QVEDVIEW", "QVEDBROW"})
      WriteFile(std::string(id) + ".PAN", ReadAll(kData / (std::string(id) + ".PAN")));
    edit_.RegisterIn(drivers_);
  }
  void TearDown() override {
    if (manager_) manager_->TerminateAll();
    manager_.reset();
    PanTest::TearDown();
  }

  // A file in the scratch folder.
  std::string File(const std::string& name, const std::string& content) {
    WriteFile(name, content);
    return (directory_ / name).string();
  }
  std::string Disk(const std::string& path) { return ReadAll(path); }

  void Open(const std::string& what, const std::string& path, uint16_t rows = 24,
            uint16_t cols = 80) {
    StartScreen(rows, cols);
    manager_ = std::make_unique<AppManager>(drivers_, settings_, host_, &area_);
    manager_->RunDialogStep(AppReason::kStart, AppStart{AppStart::Mode::kEdit, path});
    (void)what;
  }
  void OpenAs(AppStart::Mode mode, const std::string& path, uint16_t rows = 24,
              uint16_t cols = 80) {
    StartScreen(rows, cols);
    manager_ = std::make_unique<AppManager>(drivers_, settings_, host_, &area_);
    manager_->RunDialogStep(AppReason::kStart, AppStart{mode, path});
  }

  // Moves the cursor to a screen row and column.
  void At(uint16_t row, uint16_t col) { ASSERT_EQ(DpsSetCsrPos(0, row, col, 0), DPS_OK); }
  // Types a command on the command line and presses Enter.
  void Command(const std::string& text) {
    At(1, 14);
    Primitive(kPrimEraseEofLogical);
    TypeText(text);
    Enter();
  }
  void Enter() {
    manager_->RunDialogStep(AppReason::kUserInput, {}, AppInput{InputEnd::kEnter, {}});
  }
  void Key(const std::string& command) {
    manager_->RunDialogStep(AppReason::kUserInput, {}, AppInput{InputEnd::kCommand, command});
  }
  // The short message at the right end of the title row (without a
  // message table it is the message's id).
  std::string Message() {
    const std::string row = ScreenRow(0);
    const size_t at = row.find("QSM");
    return at == std::string::npos ? "" : row.substr(at, 7);
  }
  std::string Rows(uint16_t from, uint16_t to) {
    std::string out;
    for (uint16_t r = from; r < to; ++r) {
      std::string row = ScreenRow(r);
      while (!row.empty() && row.back() == ' ') row.pop_back();
      out += row + "\n";
    }
    return out;
  }

  AppDriverTable drivers_;
  AppSettings settings_;
  AppHost host_;
  EditApplication edit_;
  std::unique_ptr<AppManager> manager_;
};

std::string Numbered(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

TEST_F(EditAppTest, OpensAFileWithThePrefixAreaAndTheMarkers) {
  const std::string path = File("short.txt", "alpha\nbeta\n");
  Open("EDIT", path);
  ASSERT_EQ(edit_.sessions(), 1u);
  const std::string rows = Rows(2, 7);
  EXPECT_EQ(rows,
            " ****** ***************************** TOP OF DATA ******************************\n"
            " 000001 alpha\n"
            " 000002 beta\n"
            " ****** **************************** BOTTOM OF DATA ****************************\n"
            "\n");
  EXPECT_NE(ScreenRow(0).find("EDIT"), std::string::npos);
  EXPECT_NE(ScreenRow(0).find(path.substr(0, 20)), std::string::npos);
  EXPECT_NE(ScreenRow(0).find("Columns 00001 00072"), std::string::npos);
  EXPECT_EQ(GetVariable("ZCL"), "00001");
  EXPECT_EQ(GetVariable("ZCR"), "00072");
  EXPECT_EQ(GetVariable("ZLINE"), "000000");
}

TEST_F(EditAppTest, TypingOverAndInsertingThenEndSaves) {
  const std::string path = File("typed.txt", "alpha\nbeta\n");
  Open("EDIT", path);
  At(3, 8);
  TypeText("A");
  Primitive(kPrimInsLogical);
  At(4, 12);
  TypeText("ZZ");
  Enter();
  EXPECT_EQ(Rows(3, 5), " 000001 Alpha\n 000002 betaZZ\n");
  EXPECT_EQ(Disk(path), "alpha\nbeta\n");  // nothing written yet
  Key("END");
  EXPECT_EQ(Message(), "");
  EXPECT_EQ(edit_.sessions(), 0u);
  EXPECT_EQ(Disk(path), "Alpha\nbetaZZ\n");
}

TEST_F(EditAppTest, CancelAsksOnceThenLeavesTheFileAlone) {
  const std::string path = File("cancel.txt", "one\n");
  Open("EDIT", path);
  At(3, 8);
  TypeText("X");
  Enter();
  Command("cancel");
  EXPECT_EQ(Message(), "QSM0508");
  EXPECT_EQ(edit_.sessions(), 1u);
  Command("cancel");
  EXPECT_EQ(edit_.sessions(), 0u);
  EXPECT_EQ(Disk(path), "one\n");
}

TEST_F(EditAppTest, SaveWritesAndANewFileIsCreated) {
  const std::string path = (directory_ / "new.txt").string();
  Open("EDIT", path);
  EXPECT_EQ(Message(), "QSM0510");
  EXPECT_FALSE(std::filesystem::exists(path));
  Command("save");
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(Disk(path), "");
}

TEST_F(EditAppTest, ScrollingByAmountsAndTheScrollField) {
  const std::string path = File("long.txt", Numbered(100));
  Open("EDIT", path);
  // 21 data rows.
  Command("down 10");
  EXPECT_EQ(GetVariable("ZLINE"), "000010");
  Key("DOWN");  // CSR with the cursor on the command line: a page
  EXPECT_EQ(GetVariable("ZLINE"), "000031");
  Command("up half");
  EXPECT_EQ(GetVariable("ZLINE"), "000021");
  Command("down max");
  EXPECT_EQ(Rows(22, 23),
            " ****** **************************** BOTTOM OF DATA ****************************\n");
  Command("top");
  EXPECT_EQ(GetVariable("ZLINE"), "000000");
  // The scroll field: DATA is a page less one line.
  At(1, 75);
  Primitive(kPrimEraseEofLogical);
  TypeText("data");
  Enter();
  EXPECT_EQ(GetVariable("ZSCR"), "DATA");
  Key("DOWN");
  EXPECT_EQ(GetVariable("ZLINE"), "000020");
  Command("down 0");
  EXPECT_EQ(Message(), "QSM0236");
  EXPECT_EQ(GetVariable("ZLINE"), "000020");
  Command("locate 77");
  EXPECT_EQ(Rows(2, 3).substr(0, 15), " 000077 line 77");
}

TEST_F(EditAppTest, CursorScrollMakesTheCursorLineTheTop) {
  const std::string path = File("csr.txt", Numbered(50));
  Open("EDIT", path);
  At(8, 10);  // line 6
  Key("DOWN");
  EXPECT_EQ(GetVariable("ZLINE"), "000006");
}

TEST_F(EditAppTest, HexRowsInBothLayouts) {
  const std::string path = File("hex.txt", "AB\n");
  Open("EDIT", path);
  Command("hex on");
  EXPECT_EQ(Rows(2, 11),
            " ****** ***************************** TOP OF DATA ******************************\n"
            "        222222222222222222222222222222545244244542222222222222222222222222222222\n"
            "        AAAAAAAAAAAAAAAAAAAAAAAAAAAAA04F00F6041410AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\n"
            " -------------------------------------------------------------------------------\n"
            " 000001 AB\n"
            "        442222222222222222222222222222222222222222222222222222222222222222222222\n"
            "        120000000000000000000000000000000000000000000000000000000000000000000000\n"
            " -------------------------------------------------------------------------------\n"
            " ****** **************************** BOTTOM OF DATA ****************************\n");
  // Typing a hex digit changes the byte above.
  At(7, 8);
  TypeText("6");
  Enter();
  Command("hex off");
  EXPECT_EQ(Rows(3, 4), " 000001 aB\n");
}

TEST_F(EditAppTest, BrowseHasNoPrefixAndRefusesTyping) {
  const std::string path = File("browse.txt", "alpha\n");
  OpenAs(AppStart::Mode::kBrowse, path);
  EXPECT_EQ(Rows(3, 4), "alpha\n");
  EXPECT_NE(ScreenRow(0).find("BROWSE"), std::string::npos);
  At(3, 0);
  KeyRecord key;
  key.code = 'X';
  EXPECT_EQ(DpsApplyKey(&key, kPrimAscii, 1), DPS_REJECTED);
  Command("save");
  EXPECT_EQ(Disk(path), "alpha\n");
}

TEST_F(EditAppTest, PrefixLabelsAndExcludedRows) {
  const std::string path = File("labels.txt", Numbered(30));
  Open("EDIT", path);
  Command("flip");
  EXPECT_EQ(Rows(3, 4).substr(0, 9), " - - -  -");
  const std::string row = Rows(3, 4);
  EXPECT_NE(row.find(" 30 LINE(S) NOT DISPLAYED"), std::string::npos) << row;
  EXPECT_EQ(row.size(), 80u);  // the message ends at the window's last column
  Command("reset");
  EXPECT_EQ(Rows(3, 4), " 000001 line 1\n");
}

TEST_F(EditAppTest, ViewRefusesSave) {
  const std::string path = File("view.txt", "one\n");
  OpenAs(AppStart::Mode::kView, path);
  At(3, 8);
  TypeText("X");
  Enter();
  Command("save");
  EXPECT_EQ(Message(), "QSM0337");
  Key("END");
  EXPECT_EQ(Disk(path), "one\n");
}

TEST_F(EditAppTest, ProfileLinesAndReset) {
  const std::string path = File("prof.txt", "one\n");
  Open("EDIT", path);
  Command("profile");
  const std::string rows = Rows(3, 7);
  EXPECT_EQ(rows.substr(0, 12), " =PROF> ....");
  EXPECT_NE(rows.find("....CAPS OFF....HEX OFF"), std::string::npos) << rows;
  Command("reset");
  EXPECT_EQ(Rows(3, 4), " 000001 one\n");
}

TEST_F(EditAppTest, UnknownCommandsAndJunkChangeNothing) {
  const std::string path = File("junk.txt", "one\n");
  Open("EDIT", path);
  Command("frobnicate now");
  EXPECT_EQ(Message(), "QSM0505");
  Command("lrecl 0");
  EXPECT_EQ(Message(), "QSM0211");
  Command("lrecl 40000");
  EXPECT_EQ(Message(), "QSM0211");
  Command("bounds 50 10");
  EXPECT_EQ(Message(), "QSM0151");
  Key("END");
  EXPECT_EQ(Disk(path), "one\n");
}

}  // namespace
}  // namespace qved::test

namespace qved::test {
namespace {

TEST_F(EditAppTest, AFileEditedElsewhereOpensReadOnlyOrIsRefused) {
  const std::string path = File("shared.txt", "one\n");
  // Another editor holds the file with writing denied.
  const OsHandle other = OsOpen(OsName(path), kOsModeRead);
  ASSERT_NE(other, kOsNoHandle);
  Open("EDIT", path);
  EXPECT_EQ(Message(), "QSM0512");
  ASSERT_EQ(edit_.sessions(), 1u);
  At(3, 8);
  TypeText("X");
  Enter();
  Command("save");
  EXPECT_EQ(Message(), "QSM0242");
  EXPECT_EQ(Disk(path), "one\n");
  manager_->TerminateAll();
  Sysvars().edit_files_in_use = false;
  manager_->RunDialogStep(AppReason::kStart, AppStart{AppStart::Mode::kEdit, path});
  EXPECT_EQ(edit_.sessions(), 0u);
  Sysvars().edit_files_in_use = true;
  (void)OsClose(other);
}

TEST_F(EditAppTest, AnEditSessionKeepsItsFileFromASecondEdit) {
  const std::string path = File("mine.txt", "one\n");
  Open("EDIT", path);
  // A second editor asking for the file alone is refused, also after a save.
  EXPECT_EQ(OsOpen(OsName(path), kOsAccessRead | kOsDenyReadWrite), kOsNoHandle);
  At(3, 8);
  TypeText("T");
  Enter();
  Command("save");
  EXPECT_EQ(Disk(path), "Tne\n");
  EXPECT_EQ(OsOpen(OsName(path), kOsAccessRead | kOsDenyReadWrite), kOsNoHandle);
  Key("END");
  const OsHandle after = OsOpen(OsName(path), kOsAccessRead | kOsDenyReadWrite);
  EXPECT_NE(after, kOsNoHandle);
  (void)OsClose(after);
}

}  // namespace
}  // namespace qved::test

namespace qved::test {
namespace {

// Golden screens: a file, a few steps, the screen (and the file) after them.
// Steps: "cmd TEXT" types TEXT on the command line and presses Enter;
// "key CMD" ends input with a key's command; "at R C" moves the cursor;
// "type TEXT" types at the cursor; "ins" toggles insert mode; "enter".
// QVED_REGENERATE=1 writes the golden files instead of comparing.
struct GoldenCase {
  std::string name;
  uint16_t rows, cols;
  AppStart::Mode mode;
  std::string content;
  std::vector<std::string> steps;
  std::string after;  // the file afterwards ("=" : unchanged)
};

class EditGoldenTest : public EditAppTest {
 protected:
  void RunSteps(const std::vector<std::string>& steps) {
    for (const std::string& step : steps) {
      const size_t space = step.find(' ');
      const std::string verb = step.substr(0, space);
      const std::string rest = space == std::string::npos ? "" : step.substr(space + 1);
      if (verb == "cmd") {
        Command(rest);
      } else if (verb == "key") {
        Key(rest);
      } else if (verb == "at") {
        const size_t blank = rest.find(' ');
        At(static_cast<uint16_t>(std::stoi(rest.substr(0, blank))),
           static_cast<uint16_t>(std::stoi(rest.substr(blank + 1))));
      } else if (verb == "type") {
        TypeText(rest);
      } else if (verb == "ins") {
        Primitive(kPrimInsLogical);
      } else if (verb == "enter") {
        Enter();
      } else {
        ADD_FAILURE() << "unknown step " << step;
      }
    }
  }
  std::string Snapshot() {
    std::string text = Rows(0, static_cast<uint16_t>(term_->Mode().rows - 1));
    DpsCursor cursor{};
    (void)DpsGetCsrPos(&cursor);
    return text + "cursor " + std::to_string(cursor.row) + "," + std::to_string(cursor.column) +
           "\n";
  }
};

TEST_F(EditGoldenTest, Screens) {
  const std::string hundred = Numbered(100);
  std::string wide;
  for (int i = 1; i <= 30; ++i)
    wide += std::string(static_cast<size_t>(i % 7), ' ') + "row " + std::to_string(i) +
            std::string(120, static_cast<char>('a' + i % 26)) + "\n";
  using M = AppStart::Mode;
  const std::vector<GoldenCase> cases = {
      {"open", 24, 80, M::kEdit, hundred, {}, "="},
      {"open_132x43", 43, 132, M::kEdit, wide, {}, "="},
      {"type_over", 24, 80, M::kEdit, hundred, {"at 4 8", "type LINE", "enter"}, ""},
      {"insert_mode", 24, 80, M::kEdit, hundred, {"at 4 8", "ins", "type >> ", "enter"}, ""},
      {"hex_on", 24, 80, M::kEdit, "Tab\there\n", {"cmd hex on"}, "="},
      {"hex_on_132x43", 43, 132, M::kEdit, wide, {"cmd hex on", "cmd right 20"}, "="},
      {"hex_without_prefix",
       24,
       80,
       M::kEdit,
       "AB\n",
       {"cmd seq off", "cmd hex on", "at 7 0", "type 6", "enter", "cmd save"},
       "aB\n"},
      {"browse_hex", 24, 80, M::kBrowse, "AB\n", {"cmd hex on"}, "="},
      {"down_page", 24, 80, M::kEdit, hundred, {"cmd down page"}, "="},
      {"down_half_up_data",
       24,
       80,
       M::kEdit,
       hundred,
       {"cmd down 50", "cmd up half", "cmd up data"},
       "="},
      {"down_max", 24, 80, M::kEdit, hundred, {"cmd down max"}, "="},
      {"bottom_then_up_3", 24, 80, M::kEdit, hundred, {"cmd bottom", "cmd up 3"}, "="},
      {"right_left", 43, 132, M::kEdit, wide, {"cmd right 60", "cmd left 10"}, "="},
      {"columns", 24, 80, M::kEdit, hundred, {"cmd cols", "cmd right 5"}, "="},
      {"profile", 24, 80, M::kEdit, hundred, {"cmd profile"}, "="},
      {"profile_reset", 24, 80, M::kEdit, hundred, {"cmd profile", "cmd reset"}, "="},
      {"flip", 24, 80, M::kEdit, hundred, {"cmd down 3", "cmd flip"}, "="},
      {"browse", 24, 80, M::kBrowse, hundred, {"cmd down 5"}, "="},
      {"browse_label_locate",
       24,
       80,
       M::kBrowse,
       hundred,
       {"cmd down 40", "cmd .here", "cmd top", "cmd locate here"},
       "="},
      {"view_save_refused",
       24,
       80,
       M::kView,
       hundred,
       {"at 3 8", "type X", "enter", "cmd save"},
       "="},
      {"save_after_typing",
       24,
       80,
       M::kEdit,
       "one\ntwo\n",
       {"at 4 8", "type TWO", "enter", "cmd save"},
       "one\nTWO\n"},
      {"bad_command", 24, 80, M::kEdit, hundred, {"cmd nonesuch 1 2 3"}, "="},
      {"bad_scroll", 24, 80, M::kEdit, hundred, {"cmd down 99999"}, "="},
  };
  const std::filesystem::path golden_dir = std::filesystem::path(QVED_TEST_DATA_DIR) / "golden";
  // File names relative to the scratch folder, so the title rows do not
  // depend on where it is.
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(directory_);
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.name);
    (void)File(c.name + ".txt", c.content);
    const std::string path = c.name + ".txt";
    OpenAs(c.mode, path, c.rows, c.cols);
    RunSteps(c.steps);
    const std::string screen = Snapshot();
    const std::filesystem::path golden = golden_dir / ("edit_" + c.name + ".txt");
    if (std::getenv("QVED_REGENERATE") != nullptr) {
      std::filesystem::create_directories(golden_dir);
      std::ofstream(golden, std::ios::binary) << screen;
    } else {
      EXPECT_EQ(screen, ReadAll(golden));
    }
    manager_->TerminateAll();
    if (c.after == "=") {
      EXPECT_EQ(Disk(path), c.content);
    } else if (!c.after.empty()) {
      EXPECT_EQ(Disk(path), c.after);
    }
    manager_.reset();
    while (DpsTerm() == DPS_OK) {
    }
    SetActiveScreen(nullptr);
    term_.reset();
  }
  std::filesystem::current_path(previous);
}

}  // namespace
}  // namespace qved::test

namespace qved::test {
namespace {

TEST_F(EditAppTest, AResizeLaysTheScreenOutAgain) {
  const std::string path = File("resize.txt", Numbered(100));
  Open("EDIT", path);
  Command("down 10");
  term_->Resize(43, 132);
  DpsModeRecord mode{};
  (void)DpsGetMode(&mode);
  ASSERT_EQ(DpsAdoptMode(), DPS_OK);
  area_.rows = 42;
  area_.width = 132;
  manager_->RunDialogStep(AppReason::kReactivate);
  EXPECT_EQ(GetVariable("ZCR"), "00124");
  EXPECT_EQ(GetVariable("ZLINE"), "000010");
  EXPECT_NE(ScreenRow(0).find("Columns 00001 00124"), std::string::npos) << ScreenRow(0);
  EXPECT_EQ(Rows(41, 42).substr(0, 15), " 000049 line 49");
  // Typing still reaches the lines after the new layout.
  At(2, 8);
  TypeText("L");
  Key("END");
  EXPECT_EQ(Disk(path).substr(0, 20), "line 1\nline 2\nline 3");
  EXPECT_NE(Disk(path).find("Line 10\n"), std::string::npos);
}

// The status line shows the line under the cursor and its record column
// while the cursor moves over the data area, and the screen position
// elsewhere.
TEST_F(EditAppTest, CursorIndicatorInTheStatusLine) {
  const std::string path = File("indicator.txt", Numbered(30));
  Open("EDIT", path);
  Command("lrecl 20");
  Command("profile 1");
  auto indicator = [&](uint16_t row, uint16_t col) {
    EXPECT_EQ(DpsSetCsrPos(0, row, col, 1), DPS_OK);
    return ScreenRow(23).substr(80 - 13);
  };
  const struct {
    uint16_t row, col;
    const char* shown;
  } cases[] = {
      {4, 8, "          1 1"},   // line 1, record column 1
      {5, 27, "         2 20"},  // the last column of the record
      {5, 28, "          2 0"},  // past the record length
      {6, 3, "          3 0"},   // the prefix area
      {3, 10, "~         1 0"},  // the profile line before line 1
      {2, 20, "          0 0"},  // top of data
  };
  for (const auto& c : cases) EXPECT_EQ(indicator(c.row, c.col), c.shown) << c.row << "," << c.col;
  Command("down 28");  // the profile line counts as one
  EXPECT_EQ(indicator(5, 9), "         30 2");
  EXPECT_EQ(indicator(6, 9), "          0 0");  // bottom of data
  // On the command line the status line shows the screen position.
  EXPECT_EQ(indicator(1, 14), "         2/15");
}

// The cursor margins: a cursor that would leave the data rows and window
// columns (narrowed by the margins less one) scrolls the data under it by
// one line or column instead, taking what was typed first; where the data
// ends it moves on as usual.
TEST_F(EditAppTest, CursorMarginsScrollTheDataUnderTheCursor) {
  const std::string path = File("margins.txt", Numbered(100));
  Open("EDIT", path);
  auto cursor = [] {
    DpsCursor c{};
    EXPECT_EQ(DpsGetCsrPos(&c), DPS_OK);
    return std::to_string(c.row) + "," + std::to_string(c.column);
  };
  // The top of data is on the first row: Up leaves the data area.
  At(2, 10);
  Primitive(kPrimUpLogical);
  EXPECT_EQ(cursor(), "1,10");
  Command("down 10");
  At(2, 10);
  Primitive(kPrimUpLogical);
  EXPECT_EQ(cursor(), "2,10");
  EXPECT_EQ(Rows(2, 3), " 000009 line 9\n");
  At(22, 10);
  Primitive(kPrimDownLogical);
  EXPECT_EQ(cursor(), "22,10");
  EXPECT_EQ(Rows(2, 3), " 000010 line 10\n");
  // Typing at the window's right edge moves the window one column.
  Command("lrecl 100");
  At(3, 79);
  TypeText("Z");
  EXPECT_EQ(cursor(), "3,79");
  EXPECT_EQ(GetVariable("ZCL"), "00002");
  Primitive(kPrimLeftLogical);
  Primitive(kPrimLeftLogical);
  EXPECT_EQ(GetVariable("ZCL"), "00002");  // inside the window the cursor moves
  At(3, 8);
  Primitive(kPrimLeftLogical);
  EXPECT_EQ(GetVariable("ZCL"), "00001");
  EXPECT_EQ(cursor(), "3,8");
  // A margin of 3 keeps two lines between the cursor and the edges.
  Sysvars().vertical_cursor_margin = 3;
  Command("up 2");
  At(4, 9);
  Primitive(kPrimUpLogical);
  EXPECT_EQ(cursor(), "4,9");
  EXPECT_EQ(Rows(2, 3), " 000007 line 7\n");
  Sysvars().vertical_cursor_margin = 0;
  Sysvars().horizontal_cursor_margin = 0;
  Command("reset");
  At(2, 9);
  Primitive(kPrimUpLogical);
  EXPECT_EQ(cursor(), "1,9");
  Sysvars().vertical_cursor_margin = 1;
  Sysvars().horizontal_cursor_margin = 1;
  Key("END");
  EXPECT_NE(Disk(path).find("\nline 11" + std::string(64, ' ') + "Z\nline 12\n"),
            std::string::npos);
}

// PROFILE PANEL: the panel QEPR1 starts on top of the session with the
// session's profile (stored first); what the panel stores comes back into
// the session when it resumes.
class ProfilePanelHost : public AppHost {
 public:
  explicit ProfilePanelHost(ProfileHost& profiles) : profiles_(profiles) {}
  uint32_t OpenProfile(std::string_view name) override { return handle = profiles_.Open(name); }
  void CloseProfile(uint32_t h) override { (void)profiles_.Close(h); }
  uint32_t handle = 0;

 private:
  ProfileHost& profiles_;
};

class PanelStandIn : public AppDriver {
 public:
  bool Message(AppMessage message, AppControl& control, const AppInteraction&) override {
    if (message == AppMessage::kStart) started = control.State().program->view();
    return true;
  }
  std::string started;
};

TEST_F(EditAppTest, ProfilePanelEditsTheSessionsProfile) {
  ProfileHost profiles({directory_.string() + "/", "", true});
  ASSERT_TRUE(profiles.Init());
  edit_.set_profiles(&profiles.store());
  ProfilePanelHost host(profiles);
  PanelStandIn panel;
  drivers_.Register(AppKind::kPanel, &panel);
  const std::string path = File("prog.c", "int x;\n");
  StartScreen(24, 80);
  manager_ = std::make_unique<AppManager>(drivers_, settings_, host, &area_);
  manager_->RunDialogStep(AppReason::kStart, AppStart{AppStart::Mode::kEdit, path});
  Command("HEX ON");
  Command("PROFILE PANEL");
  EXPECT_EQ(panel.started, "QEPR1");
  ASSERT_NE(host.handle, 0u);
  CvsBuffer<256> value;
  ASSERT_TRUE(profiles.Get(host.handle, "ZEPRHEX", value));
  EXPECT_EQ(value->view(), "ON");  // the panel sees the session's settings
  ASSERT_TRUE(profiles.Put(host.handle, "ZEPRCAPS", "ON"));
  ASSERT_TRUE(manager_->EndRunning(false));
  EXPECT_NE(Disk((directory_ / "_C.EPR").string()).find("CAPS ON"), std::string::npos);
  // The session took the stored profile: CAPS upper-cases typed data.
  Command("PROFILE");
  EXPECT_NE(Rows(2, 24).find("CAPS ON"), std::string::npos) << Rows(0, 24);
  manager_->TerminateAll();
  manager_.reset();
}

}  // namespace
}  // namespace qved::test

namespace qved::test {
namespace {

TEST_F(EditAppTest, EndFollowsAutosave) {
  const std::string path = File("auto.txt", "one\n");
  Open("EDIT", path);
  Command("autosave off");
  At(3, 8);
  TypeText("X");
  Enter();
  Key("END");
  EXPECT_EQ(Message(), "QSM0514");
  EXPECT_EQ(edit_.sessions(), 1u);
  Command("end save");
  EXPECT_EQ(edit_.sessions(), 0u);
  EXPECT_EQ(Disk(path), "Xne\n");

  manager_->RunDialogStep(AppReason::kStart, AppStart{AppStart::Mode::kEdit, path});
  Command("autosave off noprompt");
  At(3, 8);
  TypeText("Y");
  Enter();
  Key("END");
  EXPECT_EQ(edit_.sessions(), 0u);
  EXPECT_EQ(Disk(path), "Xne\n");
}

}  // namespace
}  // namespace qved::test
