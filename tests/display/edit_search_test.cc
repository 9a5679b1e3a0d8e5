// Searching, changing, excluding, deleting and sorting as a user meets
// them: commands typed on the command line of the edit screen and the
// RFIND and RCHANGE keys, on a headless screen with the delivered panels;
// what the screen shows, where the cursor lands, the message, and the file
// after SAVE.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "dialog/pan_test_support.hh"
#include "display/app_manager.hh"
#include "display/edit_application.hh"
#include "platform/dps.hh"

namespace qved::test {
namespace {

const std::filesystem::path kData = std::filesystem::path(QVED_TEST_DATA_DIR) / "../../data";

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

class EditSearchTest : public PanTest {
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

  // Edits a file of the scratch folder holding `content`.
  void Edit(const std::string& content) {
    WriteFile("data.txt", content);
    path_ = (directory_ / "data.txt").string();
    StartScreen(24, 80);
    manager_ = std::make_unique<AppManager>(drivers_, settings_, host_, &area_);
    manager_->RunDialogStep(AppReason::kStart, AppStart{AppStart::Mode::kEdit, path_});
  }
  // Types a command on the command line and presses Enter; returns the
  // message id it left.
  std::string Command(const std::string& text) {
    ASSERT_OK(DpsSetCsrPos(0, 1, 14, 0));
    Primitive(kPrimEraseEofLogical);
    TypeText(text);
    manager_->RunDialogStep(AppReason::kUserInput, {}, AppInput{InputEnd::kEnter, {}});
    return Message();
  }
  // A function key bound to a command (F5 RFIND, F6 RCHANGE).
  std::string Key(const std::string& command) {
    manager_->RunDialogStep(AppReason::kUserInput, {}, AppInput{InputEnd::kCommand, command});
    return Message();
  }
  static void ASSERT_OK(DpsCode code) { ASSERT_EQ(code, DPS_OK); }
  std::string Message() {
    const std::string row = ScreenRow(0);
    const size_t at = row.find("QSM");
    return at == std::string::npos ? "" : row.substr(at, 7);
  }
  // The cursor as "row:column" of the screen.
  std::string Cursor() {
    DpsCursor cursor{};
    if (DpsGetCsrPos(&cursor) != DPS_OK) return "?";
    return std::to_string(cursor.row) + ":" + std::to_string(cursor.column);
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
  std::string path_;
};

// Data line n is on screen row 2 + n; record column c on screen column 7 + c.
TEST_F(EditSearchTest, FindThenRfindToTheBottomAndAround) {
  Edit("the fox ran\nno\nfoxes fox\n");
  EXPECT_EQ(Command("F fox"), "QSM0209");
  EXPECT_EQ(Cursor(), "3:12");
  EXPECT_EQ(Key("RFIND"), "QSM0209");
  EXPECT_EQ(Cursor(), "5:8");
  EXPECT_EQ(Key("RFIND"), "QSM0209");
  EXPECT_EQ(Cursor(), "5:14");
  EXPECT_EQ(Key("RFIND"), "QSM0206");
  EXPECT_EQ(Key("RFIND"), "QSM0209");
  EXPECT_EQ(Cursor(), "3:12");
  // Typed on the command line, PREV starts at the bottom of the screen.
  EXPECT_EQ(Command("F fox PREV"), "QSM0209");
  EXPECT_EQ(Cursor(), "5:14");
  EXPECT_EQ(Key("RFIND"), "QSM0209");
  EXPECT_EQ(Cursor(), "5:8");
  EXPECT_EQ(Command("F fox SUFFIX FIRST"), "QSM0220");
  EXPECT_EQ(Command("F fox PREFIX FIRST"), "QSM0209");
  EXPECT_EQ(Cursor(), "5:8");
}

TEST_F(EditSearchTest, ChangeAllMarksTheLinesAndSaves) {
  Edit("value one\nno\nvalue value\n");
  EXPECT_EQ(Command("C value amount ALL"), "QSM0202");
  EXPECT_EQ(Rows(3, 6),
            " ==CHG> amount one\n"
            " 000002 no\n"
            " ==CHG> amount amount\n");
  EXPECT_EQ(Command("SAVE"), "QSM0168");
  EXPECT_EQ(ReadAll(path_), "amount one\nno\namount amount\n");
}

TEST_F(EditSearchTest, ChangeThatDoesNotFitIsMarkedAsAnError) {
  Edit("ab\naaaaaaaaaa\n");
  EXPECT_EQ(Command("BOUNDS 1 10"), "");
  EXPECT_EQ(Command("C a xyz ALL"), "QSM0201");
  EXPECT_EQ(Rows(3, 5),
            " ==CHG> xyzb\n"
            " ==ERR> aaaaaaaaaa\n");
}

TEST_F(EditSearchTest, RchangeRepeatsTheChangeWhereRfindStopped) {
  Edit("a1 a2\na3\n");
  EXPECT_EQ(Key("RCHANGE"), "QSM0213");
  EXPECT_EQ(Command("F a FIRST"), "QSM0209");
  EXPECT_EQ(Key("RCHANGE"), "QSM0213");
  // From the command line a search starts at the top of the screen.
  EXPECT_EQ(Command("C a z"), "QSM0203");
  EXPECT_EQ(Cursor(), "3:8");
  EXPECT_EQ(Key("RFIND"), "QSM0209");
  EXPECT_EQ(Cursor(), "3:11");
  EXPECT_EQ(Key("RCHANGE"), "QSM0203");
  EXPECT_EQ(Rows(3, 5),
            " ==CHG> z1 z2\n"
            " 000002 a3\n");
}

TEST_F(EditSearchTest, ExcludeDeleteAndSortThenSave) {
  Edit("k3 keep\ndrop 1\nk1 keep\ndrop 2\nk2 keep\n");
  EXPECT_EQ(Command("X keep ALL"), "QSM0233");
  EXPECT_EQ(Command("DEL ALL NX"), "QSM0231");
  EXPECT_EQ(Command("RESET"), "");
  EXPECT_EQ(Command("SORT"), "");
  EXPECT_EQ(Rows(2, 7),
            " ****** ***************************** TOP OF DATA ******************************\n"
            " 000001 k1 keep\n"
            " 000002 k2 keep\n"
            " 000003 k3 keep\n"
            " ****** **************************** BOTTOM OF DATA ****************************\n");
  EXPECT_EQ(Command("SAVE"), "QSM0168");
  EXPECT_EQ(ReadAll(path_), "k1 keep\nk2 keep\nk3 keep\n");
}

TEST_F(EditSearchTest, BadOperandsChangeNothing) {
  Edit("abc\n");
  for (const char* command : {"C 'abc xyz ALL", "C x'6' xyz ALL", "C abc xyz ALL 9 3",
                              "C abc xyz ALL .A .B", "C p'@@@' p'#=='"}) {
    EXPECT_NE(Command(command), "") << command;
    EXPECT_EQ(Rows(3, 4), " 000001 abc\n") << command;
  }
}

}  // namespace
}  // namespace qved::test
