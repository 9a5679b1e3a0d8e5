// Labels: the two levels, moving and replacing, the system labels, and
// labels leaving with their lines.
#include "editor/edit_session.hh"
#include "editor/line_store_fixture.hh"

namespace qved::testing {
namespace {

// Each test gets a fresh memory manager and a session of ten lines, "1" to "10". The handles are
// kept so the helpers can take line numbers from 1.
class LabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MemReset();
    ASSERT_EQ(MemInit(nullptr), MEM_OK);
    ASSERT_TRUE(session.Open());
    for (int i = 1; i <= 10; ++i)
      lines.push_back(session.store().AppendLoadedLine(std::to_string(i)));
  }
  void TearDown() override { MemReset(); }

  uint16_t Set(std::string_view name, int line, uint16_t level = 0) {
    LabelEntry entry;
    CvsCopyView(entry.label, name);
    entry.line = lines[line - 1];
    entry.level = level;
    return session.labels().SetLabel(entry);
  }
  // The number of the line a label names, 0 when not found.
  uint32_t Find(std::string_view name, uint16_t level = 0, LineHandle cursor = LineHandle()) {
    LabelRequest request;
    request.name = name;
    request.level = level;
    request.cursor = cursor;
    if (session.labels().FindLabel(request) != kLabelOk) return 0;
    return session.store().Number(request.line);
  }
  // The label comes back blank-padded to nine characters, as in ".A       ", or empty when the
  // line has none at that level.
  std::string LabelOf(int line, uint16_t level = 0) {
    CvsBuffer<9> label;
    return session.labels().LabelOfLine(lines[line - 1], level, label) == kLabelOk
               ? std::string(label->view())
               : "";
  }

  EditSession session;
  std::vector<LineHandle> lines;
};

TEST_F(LabelTest, SettingMovesAndReplaces) {
  ASSERT_EQ(Set(".a", 5), kLabelOk);
  EXPECT_EQ(LabelOf(5), ".A       ");
  // A level-0 label marks its line with MARK_LABEL, and moving the label clears the mark on its
  // old line.
  EXPECT_TRUE(session.store().Kind(lines[4]) & MARK_LABEL);
  ASSERT_EQ(Set(".A", 9), kLabelOk);  // case-blind: the same label moves
  EXPECT_EQ(Find(".a"), 9u);
  EXPECT_EQ(LabelOf(5), "");
  EXPECT_FALSE(session.store().Kind(lines[4]) & MARK_LABEL);
  ASSERT_EQ(Set(".B", 9), kLabelOk);  // a line has one label: .B replaces .A
  EXPECT_EQ(Find(".A"), 0u);
  EXPECT_EQ(Find("B"), 9u);  // the period is put in front
  EXPECT_EQ(session.labels().RemoveLabel(".b", 0), kLabelOk);
  EXPECT_FALSE(session.store().Kind(lines[8]) & MARK_LABEL);
}

TEST_F(LabelTest, InvalidNames) {
  const struct {
    const char* name;
    uint16_t level;
    uint16_t result;
  } cases[] = {
      {".", 0, kLabelInvalid},
      {".ZED", 0, kLabelInvalid},
      {".ABCDEF", 0, kLabelInvalid},
      {".ABCDEF", 1, kLabelOk},
      {".ABCDEFGHI", 1, kLabelInvalid},
      {".X", 2, kLabelInvalid},
      {".X", 1, kLabelInvalid /* no level-1 table yet */},
  };
  // For the one accepting case, a level-1 table exists only during that case. That is why the last
  // case, at level 1, finds none.
  for (const auto& c : cases) {
    if (c.result == kLabelOk) {
      ASSERT_EQ(session.labels().CreateLabelTable(1), kLabelOk);
    }
    EXPECT_EQ(Set(c.name, 3, c.level), c.result) << c.name << " " << c.level;
    if (c.result == kLabelOk) {
      ASSERT_EQ(session.labels().DestroyLabelTable(1), kLabelOk);
    }
  }
}

TEST_F(LabelTest, MacroLevelHidesTheUsersLabelOnlyWhileItRuns) {
  ASSERT_EQ(Set(".X", 2), kLabelOk);
  ASSERT_EQ(Set(".Y", 4), kLabelOk);
  ASSERT_EQ(session.labels().CreateLabelTable(1), kLabelOk);
  ASSERT_EQ(Set(".X", 7, 1), kLabelOk);
  EXPECT_EQ(Find(".X", 1), 7u);
  // A level-1 lookup falls back to the level-0 table for names it does not hold.
  EXPECT_EQ(Find(".Y", 1), 4u);  // the user's labels show through
  EXPECT_EQ(Find(".X", 0), 2u);
  ASSERT_EQ(session.labels().DestroyLabelTable(1), kLabelOk);
  EXPECT_EQ(Find(".X"), 2u);
  EXPECT_FALSE(session.store().Kind(lines[6]) & MARK_LABEL);  // level 1 never marks
}

TEST_F(LabelTest, SystemLabels) {
  const LineStore& store = session.store();
  EXPECT_EQ(Find(".ZFIRST"), 1u);
  EXPECT_EQ(Find(".zf"), 1u);
  EXPECT_EQ(Find(".ZL"), 10u);
  EXPECT_EQ(Find(".ZLAST"), 10u);
  EXPECT_EQ(Find(".ZCSR", 0, lines[3]), 4u);
  EXPECT_EQ(Find(".ZCSR", 0, store.list().first), 1u);  // the top marker: the first data line
  const LineHandle note = session.store().AllocLine(LINE_SPECIAL, 9);
  ASSERT_TRUE(session.store().InsertAfter(note, lines[5]));
  EXPECT_EQ(Find(".ZCSR", 0, note), 6u);  // the data line before
  EXPECT_EQ(Find(".ZOTHER"), 0u);
  // A session with no data lines has no first line, so even .ZFIRST is not found.
  EditSession empty;
  ASSERT_TRUE(empty.Open());
  LabelRequest request;
  request.name = ".ZFIRST";
  EXPECT_EQ(empty.labels().FindLabel(request), kLabelNotFound);
}

TEST_F(LabelTest, LabelsLeaveWithTheirLines) {
  ASSERT_EQ(Set(".D", 3), kLabelOk);
  ASSERT_EQ(Set(".R", 6), kLabelOk);
  ASSERT_EQ(Set(".K", 8), kLabelOk);
  // Deleting the line removes its label at once, without a cleanup pass.
  ASSERT_TRUE(session.store().DeleteLine(lines[2]));
  EXPECT_EQ(Find(".D"), 0u);
  session.store().CleanupPass(
      kResetLabel, lines[5],
      lines[6]);  // RESET LABEL over lines 5-6 (now 5 and 6 after the deletion)
  EXPECT_EQ(Find(".R"), 0u);
  EXPECT_EQ(Find(".K"), 7u);
}

}  // namespace
}  // namespace qved::testing
