// Line numbers stay right through runs of insertions and deletions made one
// after another without a number asked in between (what block line commands
// do), mixed with groups (lines excluded and shown one at a time), cleanup
// passes and queries at random places. A group record carries the number of
// the data line above it.
#include <random>

#include "editor/line_store_fixture.hh"

namespace qved::testing {
namespace {

TEST_F(LineStoreTest, NumbersAfterRunsOfChangesAgreeWithACountFromScratch) {
  std::mt19937 random(7);
  std::vector<LineHandle> lines = {store.list().first};
  for (int i = 0; i < 80; ++i) lines.push_back(store.AppendLoadedLine(std::to_string(i)));
  auto live = [&](LineHandle h) {
    const uint16_t k = store.Kind(h);
    return k != 0 && !(k & MARK_DELETED);
  };
  LineHandle run_end = lines[0];
  for (int step = 0; step < 600; ++step) {
    // Half the runs go on where the last one ended, after whatever came
    // between (a number asked past it, a cleanup pass).
    LineHandle at = random() % 2 && live(run_end) ? run_end : lines[random() % lines.size()];
    const int run = 1 + static_cast<int>(random() % 12);
    switch (random() % 5) {
      case 0:  // a run of lines inserted one after another
        if (!live(at) || (store.Kind(at) & LINE_BOTTOM)) break;
        for (int i = 0; i < run; ++i) {
          const LineHandle line = store.AllocLine(LINE_DATA);
          ASSERT_TRUE(store.InsertAfter(line, at));
          lines.push_back(line);
          at = line;
        }
        run_end = at;
        break;
      case 1:  // a run of lines deleted one after another
        for (int i = 0; i < run && at; ++i) {
          const LineHandle next = store.NextLine(at, kMaskMainChain);
          if (store.Kind(at) & (LINE_DATA | LINE_GROUP)) {
            ASSERT_TRUE(store.DeleteLine(at));
          }
          run_end = at;
          at = next;
        }
        break;
      case 2:  // exclude a line, or show one excluded line again
        if (live(at) && (store.Kind(at) & LINE_DATA)) {
          ASSERT_TRUE(store.ExcludeLine(at));
        } else if (live(at) && (store.Kind(at) & LINE_DATA_X)) {
          ASSERT_TRUE(store.ShowLine(at));
        }
        break;
      case 3:
        store.CleanupPass(random() % 3 == 0 ? kResetExcluded : 0);
        std::erase_if(lines, [&](LineHandle h) { return !live(h); });
        break;
      case 4:  // numbers asked at random and at the end, which moves the mark
        for (int i = 0; i < 3; ++i) {
          const LineHandle h = lines[random() % lines.size()];
          if (live(h)) (void)store.Number(h);
        }
        if (random() % 2) (void)store.DataLineCount();
        break;
    }
    if (step % 7 != 6) continue;
    uint32_t count = 0;
    for (LineHandle h = store.list().first; h; h = store.NextLine(h, kMaskAny)) {
      if (store.Kind(h) & kMaskData) ++count;
      ASSERT_EQ(store.Number(h), count) << "step " << step;
    }
  }
}

// A group excluded and deleted between two passes is reclaimed after its
// members; reclaiming it first left the members' links pointing into a
// freed record, and the next lines allocated came off a broken free chain.
TEST_F(LineStoreTest, DeletedGroupIsReclaimedAfterItsMembers) {
  auto l = Load({"a", "b", "c", "d"});
  ASSERT_TRUE(store.ExcludeLine(l[1]));
  ASSERT_TRUE(store.ExcludeLine(l[2]));
  ASSERT_TRUE(store.DeleteLine(store.NextLine(l[0], LINE_GROUP)));
  store.CleanupPass(0);
  EXPECT_EQ(Picture(true), "T0 a1 d2 B2");
  LineHandle at = l[0];
  for (const char* text : {"x", "y", "z"}) {
    const LineHandle line = store.AllocLine(LINE_DATA);
    ASSERT_TRUE(store.ReplaceText(line, text));
    ASSERT_TRUE(store.InsertAfter(line, at));
    at = line;
  }
  EXPECT_EQ(Picture(true), "T0 a1 x2 y3 z4 d5 B5");
}

// Showing a group's first member puts a data line above the group record,
// whose number follows it.
TEST_F(LineStoreTest, ShowingAFirstMemberRenumbersItsGroup) {
  auto l = Load({"a", "b", "c", "d"});
  ASSERT_TRUE(store.ExcludeLine(l[1]));
  ASSERT_TRUE(store.ExcludeLine(l[2]));
  EXPECT_EQ(Picture(true), "T0 a1 [1b2 c3] d4 B4");
  ASSERT_TRUE(store.ShowLine(l[1]));
  EXPECT_EQ(Picture(true), "T0 a1 b2 [2c3] d4 B4");
}

}  // namespace
}  // namespace qved::testing
