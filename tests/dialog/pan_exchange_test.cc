// A panel on a headless screen: filling fields from variables, typing,
// reading the changes back, justification and case, placeholders, the
// command field, messages over the panel and PANELID.
#include <string>

#include "dialog/msg_table.hh"
#include "pan_test_support.hh"

namespace qved::test {
namespace {

class PanExchangeTest : public PanTest {
 protected:
  void SetUp() override {
    PanTest::SetUp();
    StartScreen(8, 40);
  }
  // Loads, prepares, fills and connects.
  PanHandle Show(const std::string& id, const std::string& text) {
    const PanHandle panel = Load(id, text, 40);
    EXPECT_NE(panel, kNullHandle);
    EXPECT_EQ(PanInit(area_, panel), 1);
    EXPECT_EQ(PanConnect(area_, panel), 1);
    return panel;
  }
  std::string Function(const std::string& name) {
    return ValueIn(CurrentPool(PoolKind::kFunction), name);
  }
};

constexpr char kForm[] =
    ")ATTR\n"
    "! TYPE(OUTPUT) JUST(RIGHT)\n"
    "? TYPE(INPUT) CAPS(OFF) INTENS(LOW)\n"
    "# TYPE(INPUT) JUST(RIGHT)\n"
    ")BODY\n"
    "%Form ===>_ZCMD\n"
    "+Name:?NAME           +Count:!CNT  +\n"
    "+Upper:_UP       +Right:#RIGHT    +\n"
    "+Hello &NAME..\n";

TEST_F(PanExchangeTest, FillShowsVariablesJustifiedAndSubstituted) {
  ASSERT_EQ(VarPutTo(PoolKind::kFunction, "NAME", "ann"), 1);
  ASSERT_EQ(VarPutTo(PoolKind::kFunction, "CNT", "42"), 1);
  ASSERT_EQ(VarPutTo(PoolKind::kFunction, "UP", "lower"), 1);
  const PanHandle panel = Show("FORM", kForm);
  EXPECT_EQ(Screen(),
            " Form ===>\n"
            " Name: ann             Count:   42\n"
            " Upper: LOWER     Right:\n"
            " Hello ann.\n");
  // The cursor is on the first input field, the command line.
  EXPECT_EQ(term_->CursorRow(), 0);
  EXPECT_EQ(term_->CursorCol(), 11);
  EXPECT_EQ(PanDestroy(area_, panel), 1);
}

TEST_F(PanExchangeTest, TypedFieldsGoBackIntoTheirVariables) {
  const PanHandle panel = Show("FORM", kForm);
  TypeText("save");
  Primitive(kPrimTab);
  TypeText("bob   ");
  Primitive(kPrimTab);
  TypeText("shout");
  Primitive(kPrimTab);
  TypeText("7");
  std::string command;
  ASSERT_EQ(PanPeekZcmd(area_, panel, &command), 1);
  EXPECT_EQ(command, "save");  // as typed: upper case comes when it is taken
  ASSERT_EQ(PanApply(area_, panel), 1);
  ASSERT_EQ(PanCommit(area_, panel), 1);
  EXPECT_EQ(Function("ZCMD"), "SAVE");  // CAPS(OUT)
  EXPECT_EQ(Function("NAME"), "bob");   // CAPS(OFF), trailing blanks stripped
  EXPECT_EQ(Function("UP"), "SHOUT");
  EXPECT_EQ(Function("RIGHT"), "7");
  EXPECT_EQ(ValueIn(CurrentPool(PoolKind::kShared), "ZMDT"), "YES");

  // Shown again, the right-justified value ends one before the field's end;
  // ENTER without typing leaves ZMDT at NO.
  ASSERT_EQ(PanReinit(area_, panel), 1);
  EXPECT_EQ(ScreenRow(2), " Upper: SHOUT     Right:        7");
  ASSERT_EQ(PanApply(area_, panel), 1);
  EXPECT_EQ(ValueIn(CurrentPool(PoolKind::kShared), "ZMDT"), "NO");
  EXPECT_EQ(PanDestroy(area_, panel), 1);
}

TEST_F(PanExchangeTest, EraseCommandAndWalkInputFields) {
  const PanHandle panel = Show("FORM", kForm);
  TypeText("junk");
  ASSERT_EQ(PanEraseZcmd(area_, panel), 1);
  std::string command = "x";
  ASSERT_EQ(PanPeekZcmd(area_, panel, &command), 1);
  EXPECT_EQ(command, "");
  EXPECT_EQ(ScreenRow(0), " Form ===>");
  std::vector<std::string> names;
  PanInputField field;
  for (int rc = PanFirstInput(panel, &field); rc == 1; rc = PanNextInput(panel, &field)) {
    names.push_back(field.variable + "@" + std::to_string(field.row) + "," +
                    std::to_string(field.column));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"ZCMD@0,10", "NAME@1,6", "UP@2,7", "RIGHT@2,24"}));
  EXPECT_EQ(PanDestroy(area_, panel), 1);
}

TEST_F(PanExchangeTest, PlaceholdersTakeTheirNamesFromZvars) {
  ASSERT_EQ(VarPutTo(PoolKind::kFunction, "ZVARS", "FIRST,1BAD  THIRD"), 1);
  ASSERT_EQ(VarPutTo(PoolKind::kFunction, "FIRST", "one"), 1);
  const PanHandle panel = Show("PH", "%A_Z    %B_Z    %C_Z    %D_Z\n");
  EXPECT_EQ(ScreenRow(0), " A ONE   B       C       D");
  Primitive(kPrimTab);
  TypeText("b");
  Primitive(kPrimTab);
  TypeText("c");
  ASSERT_EQ(PanApply(area_, panel), 1);
  // The invalid word leaves its placeholder unbound: what was typed there
  // goes nowhere; THIRD is bound and created.
  EXPECT_EQ(Function("THIRD"), "C");
  EXPECT_EQ(Function("Z"), "<none>");
  EXPECT_EQ(PanDestroy(area_, panel), 1);
}

TEST_F(PanExchangeTest, MessagesAndPanelIdOverThePanel) {
  ASSERT_TRUE(MsgLoadText("QSM0005 'Short text'\n  'The long text of &NAME..'\n"));
  ASSERT_EQ(VarPutTo(PoolKind::kFunction, "NAME", "five"), 1);
  const PanHandle panel = Show("FORM", kForm);
  ASSERT_EQ(MsgShowNumber(5), 1);
  ASSERT_EQ(PanMessage(area_, panel), 1);
  EXPECT_EQ(ScreenRow(0), " Form ===>                    Short text");
  EXPECT_EQ(ScreenRow(2), " The long text of five.");
  // The next display without a message takes them away again.
  ASSERT_EQ(PanMessage(area_, panel), 1);
  EXPECT_EQ(ScreenRow(0), " Form ===>");
  session_.show_panel_ids = true;
  area_.tag = "QVED   ";
  ASSERT_EQ(PanMessage(area_, panel), 1);
  EXPECT_EQ(ScreenRow(0), "QVED   FORM");
  MsgUnload();
  EXPECT_EQ(PanDestroy(area_, panel), 1);
  EXPECT_EQ(ScreenRow(0), "");
}

TEST_F(PanExchangeTest, RowsBelowThePartAreLeftOut) {
  area_.rows = 2;
  const PanHandle panel = Show("FORM", kForm);
  EXPECT_EQ(ScreenRow(1), " Name:                 Count:");
  EXPECT_EQ(ScreenRow(2), "");
  EXPECT_EQ(PanDestroy(area_, panel), 1);
}

}  // namespace
}  // namespace qved::test
