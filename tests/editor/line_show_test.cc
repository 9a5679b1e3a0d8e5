// Showing one excluded line: it leaves its group where it stands, and the
// members around it stay excluded.
#include <gtest/gtest.h>

#include "editor/line_store_fixture.hh"

namespace qved::testing {
namespace {

class LineShowTest : public LineStoreTest {};

TEST_F(LineShowTest, OneMemberLeavesItsGroup) {
  struct Case {
    int shown;
    const char* picture;
  };
  const Case cases[] = {
      {1, "T a b [c d] e B"},
      {2, "T a [b] c [d] e B"},
      {3, "T a [b c] d e B"},
  };
  for (const Case& c : cases) {
    store.Close();
    ASSERT_TRUE(store.Open());
    auto lines = Load({"a", "b", "c", "d", "e"});
    for (int i = 1; i <= 3; ++i) ASSERT_TRUE(store.ExcludeLine(lines[i]));
    ASSERT_TRUE(store.ShowLine(lines[c.shown]));
    store.CleanupPass(0);
    EXPECT_EQ(Picture(), c.picture) << c.shown;
    EXPECT_EQ(Walk(kMaskData), "a b c d e");
    EXPECT_EQ(WalkBack(kMaskData), "e d c b a");
    EXPECT_EQ(Walk(kMaskShownData), c.shown == 1 ? "a b e" : c.shown == 2 ? "a c e" : "a d e");
  }
}

TEST_F(LineShowTest, TheOnlyMemberDissolvesTheGroup) {
  auto lines = Load({"a", "b", "c"});
  ASSERT_TRUE(store.ExcludeLine(lines[1]));
  ASSERT_TRUE(store.ShowLine(lines[1]));
  store.CleanupPass(0);
  EXPECT_EQ(Picture(), "T a b c B");
  // A shown line is refused.
  EXPECT_FALSE(store.ShowLine(lines[0]));
}

TEST_F(LineShowTest, SplitGroupsKeepTheirNumbers) {
  auto lines = Load({"a", "b", "c", "d", "e"});
  for (int i = 0; i <= 4; ++i) ASSERT_TRUE(store.ExcludeLine(lines[i]));
  ASSERT_TRUE(store.ShowLine(lines[2]));
  EXPECT_EQ(Picture(true), "T0 [0a1 b2] c3 [3d4 e5] B5");
  EXPECT_EQ(store.LineAt(4), lines[3]);
}

// A walk that stood on the line goes on from where the line now is: past
// it comes the new group of the members after it, not its old neighbour.
TEST_F(LineShowTest, AWalkGoesOnFromTheShownLine) {
  auto lines = Load({"a", "b", "c", "d", "e"});
  for (int i = 1; i <= 3; ++i) ASSERT_TRUE(store.ExcludeLine(lines[i]));
  ASSERT_EQ(store.NextLine(lines[1], kMaskData), lines[2]);
  ASSERT_TRUE(store.ShowLine(lines[2]));
  const LineHandle after = store.NextLine(lines[2], kMaskAny);
  EXPECT_NE(store.Kind(after) & LINE_GROUP, 0);
  EXPECT_EQ(store.GroupFirst(after), lines[3]);
  EXPECT_EQ(store.NextLine(lines[2], kMaskShownData), lines[4]);
}

}  // namespace
}  // namespace qved::testing
