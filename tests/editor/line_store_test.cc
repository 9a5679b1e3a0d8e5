// The line store: links, groups, walks, numbers, the cleanup pass and text
// changes. Structures are compared as pictures (see line_store_fixture.hh).
#include <algorithm>
#include <random>

#include "editor/line_block.hh"
#include "editor/line_store_fixture.hh"

namespace qved::testing {
namespace {

TEST_F(LineStoreTest, EmptyStoreHasOnlyTheMarkers) {
  EXPECT_EQ(Picture(true), "T0 B0");
  EXPECT_EQ(Walk(kMaskData), "");
  EXPECT_EQ(store.DataLineCount(), 0u);
  EXPECT_FALSE(store.LineAt(1));
  EXPECT_FALSE(store.DeleteLine(store.list().first));
  EXPECT_FALSE(store.DeleteLine(store.list().last));
}

TEST_F(LineStoreTest, ExcludingBuildsGroupsAndWalksDescendOnce) {
  auto l = Load({"a", "b", "c", "d", "e"});
  ASSERT_TRUE(store.ExcludeLine(l[1]));
  ASSERT_TRUE(store.ExcludeLine(l[2]));  // joins the group just before
  ASSERT_TRUE(store.ExcludeLine(l[4]));  // a group of its own
  EXPECT_EQ(Picture(), "T a [b c] d [e] B");
  EXPECT_EQ(Walk(kMaskShownData), "a d");
  EXPECT_EQ(Walk(kMaskData), "a b c d e");
  EXPECT_EQ(Walk(kMaskMainChain), "a [G] d [G] B");
  EXPECT_EQ(Walk(kMaskAny), "a [G] b c d [G] e B");
  EXPECT_EQ(WalkBack(kMaskData), "e d c b a");
  EXPECT_EQ(WalkBack(kMaskShownData), "d a");
  EXPECT_EQ(WalkBack(kMaskMainChain), "[G] d [G] a T");
  EXPECT_EQ(Picture(true), "T0 a1 [1b2 c3] d4 [4e5] B5");
}

TEST_F(LineStoreTest, InsertingNextToGroups) {
  auto l = Load({"a", "b", "c", "d"});
  ASSERT_TRUE(store.ExcludeLine(l[1]));
  ASSERT_TRUE(store.ExcludeLine(l[2]));
  const LineHandle group = store.NextLine(l[0], LINE_GROUP);
  struct Case {
    const char* text;
    LineHandle at;
    bool after;
  } cases[] = {
      {"x", l[2], true},    // after the last member: joins, becomes the last member
      {"y", group, true},   // after the group record: shown, after the whole group
      {"w", l[1], false},   // before the first member: joins, becomes the first
      {"v", group, false},  // before the group record: shown, before it
  };
  for (const Case& c : cases) {
    const LineHandle line = store.AllocLine(LINE_DATA);
    ASSERT_TRUE(store.ReplaceText(line, c.text));
    ASSERT_TRUE(c.after ? store.InsertAfter(line, c.at) : store.InsertBefore(line, c.at));
  }
  EXPECT_EQ(Picture(), "T a v [w b c x] y d B");
  EXPECT_EQ(Walk(kMaskShownData), "a v y d");
  EXPECT_EQ(WalkBack(kMaskData), "d y x c b w v a");
  EXPECT_EQ(Picture(true), "T0 a1 v2 [2w3 b4 c5 x6] y7 d8 B8");
}

TEST_F(LineStoreTest, CleanupReclaimsDeletedLinesAndTidiesGroups) {
  auto l = Load({"a", "b", "c", "d", "e", "f"});
  for (int i : {1, 2, 4}) ASSERT_TRUE(store.ExcludeLine(l[i]));
  ASSERT_EQ(Picture(), "T a [b c] d [e] f B");
  // Deleting the line between two groups brings them together: one group.
  ASSERT_TRUE(store.DeleteLine(l[3]));
  EXPECT_EQ(Walk(kMaskData), "a b c e f");
  store.CleanupPass(0);
  EXPECT_EQ(Picture(true), "T0 a1 [1b2 c3 e4] f5 B5");
  // Deleting every member makes the group disappear.
  for (int i : {1, 2, 4}) ASSERT_TRUE(store.DeleteLine(l[i]));
  store.CleanupPass(0);
  EXPECT_EQ(Picture(true), "T0 a1 f2 B2");
}

TEST_F(LineStoreTest, ShowGroupReturnsMembersAsShownLines) {
  auto l = Load({"a", "b", "c"});
  ASSERT_TRUE(store.ExcludeLine(l[0]));
  ASSERT_TRUE(store.ExcludeLine(l[1]));
  const LineHandle group = store.NextLine(store.list().first, LINE_GROUP);
  ASSERT_TRUE(store.ShowGroup(group));
  EXPECT_EQ(Walk(kMaskShownData), "a b c");
  store.CleanupPass(0);
  EXPECT_EQ(Picture(true), "T0 a1 b2 c3 B3");
}

TEST_F(LineStoreTest, SpecialLinesCarryTheNumberAbove) {
  auto l = Load({"1", "2", "3", "4", "5"});
  const LineHandle info = store.AllocLine(LINE_SPECIAL, uint16_t(SpecialLine::kInfo));
  ASSERT_TRUE(store.ReplaceText(info, "note"));
  ASSERT_TRUE(store.InsertAfter(info, l[3]));
  store.CleanupPass(0);
  EXPECT_EQ(store.Number(info), 4u);
  EXPECT_EQ(store.Number(l[4]), 5u);
  EXPECT_EQ(store.LineAt(5), l[4]);
}

TEST_F(LineStoreTest, ResetFlags) {
  struct Case {
    uint16_t flags;
    const char* picture;
  } cases[] = {
      {0, "T a !p1 !tabs ?in b [c !i] B"},
      {kResetSpecial, "T a b [c] B"},
      {kResetProfileLines, "T a ?in b [c !i] B"},
      {kResetExcluded, "T a !p1 !tabs ?in b c !i B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    TearDown();
    SetUp();
    auto l = Load({"a", "b", "c"});
    auto special = [&](uint16_t kind, SpecialLine subtype, std::string_view text,
                       LineHandle before) {
      const LineHandle h = store.AllocLine(kind, uint16_t(subtype));
      if (!text.empty()) {
        ASSERT_TRUE(store.ReplaceText(h, text));
      }
      ASSERT_TRUE(store.InsertBefore(h, before));
    };
    ASSERT_TRUE(store.SetSessionLine(SpecialLine::kTabs, "tabs"));
    ASSERT_TRUE(store.SetSessionLine(SpecialLine::kMask, "in"));
    special(LINE_SPECIAL, SpecialLine::kProfile1, "p1", l[1]);
    special(LINE_SPECIAL, SpecialLine::kTabs, "", l[1]);
    special(LINE_INPUT, SpecialLine::kNone, "", l[1]);
    special(LINE_SPECIAL, SpecialLine::kInfo, "i", store.list().last);
    ASSERT_TRUE(store.ExcludeLine(l[2]));
    ASSERT_TRUE(store.ExcludeLine(store.NextLine(l[2], LINE_SPECIAL)));
    store.CleanupPass(c.flags);
    EXPECT_EQ(Picture(), c.picture);
  }
}

TEST_F(LineStoreTest, ResetOfMarksKeepsToItsRange) {
  auto l = Load({"a", "b", "c", "d"});
  for (LineHandle h : l) {
    ASSERT_TRUE(store.SetMarks(h, MARK_CHANGED | MARK_ERROR, 0));
  }
  store.CleanupPass(kResetChange, l[1], l[2]);
  const uint16_t expected[] = {MARK_CHANGED, 0, 0, MARK_CHANGED};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(store.Kind(l[i]) & MARK_CHANGED, expected[i]) << i;
    EXPECT_TRUE(store.Kind(l[i]) & MARK_ERROR);
  }
  EXPECT_FALSE(store.SetMarks(l[0], MARK_DELETED, 0));
}

TEST_F(LineStoreTest, TextChanges) {
  auto l = Load({"abc"});
  EXPECT_TRUE(store.OverlayText(l[0], Offset(5), "xy"));
  EXPECT_EQ(store.Text(l[0]).view(), "abc  xy");
  EXPECT_TRUE(store.InsertText(l[0], Offset(1), "12"));
  EXPECT_EQ(store.Text(l[0]).view(), "a12bc  xy");
  EXPECT_TRUE(store.DeleteText(l[0], Offset(0), 3));
  EXPECT_EQ(store.Text(l[0]).view(), "bc  xy");
  const std::string long_text(5000, 'q');
  EXPECT_TRUE(store.ReplaceText(l[0], long_text));  // outgrows the inline room
  EXPECT_EQ(store.Text(l[0]).view(), long_text);
  store.set_line_limit(10);
  EXPECT_TRUE(store.ReplaceText(l[0], "0123456789abc"));
  EXPECT_EQ(store.Text(l[0]).view(), "0123456789");
  EXPECT_FALSE(store.ReplaceText(store.list().first, "top"));
  // Special lines of subtypes 5..8 show the session's line.
  const LineHandle cols = store.AllocLine(LINE_SPECIAL, uint16_t(SpecialLine::kCols));
  ASSERT_TRUE(store.InsertAfter(cols, l[0]));
  ASSERT_TRUE(store.SetSessionLine(SpecialLine::kCols, "----+"));
  EXPECT_EQ(store.Text(cols).view(), "----+");
  // An input line starts as the mask line and becomes data when typed on.
  ASSERT_TRUE(store.SetSessionLine(SpecialLine::kMask, "/* */"));
  const LineHandle input = store.AllocLine(LINE_INPUT);
  EXPECT_EQ(store.Text(input).view(), "/* */");
  ASSERT_TRUE(store.InsertAfter(input, cols));
  store.clear_data_changed();
  ASSERT_TRUE(store.ChangeKind(input, LINE_DATA));
  EXPECT_TRUE(store.data_changed());
  EXPECT_EQ(store.DataLineCount(), 2u);
}

// Every change tells the journal first, while the old state can still be read.
TEST_F(LineStoreTest, JournalSeesEachChangeBeforeItHappens) {
  struct Journal : LineJournal {
    std::vector<std::string> seen;
    void BeforeChange(const LineStore& s, const LineChange& c) override {
      seen.push_back(std::to_string(int(c.what)) + ":" + std::string(s.Text(c.line).view()));
    }
  } journal;
  auto l = Load({"a", "b"});
  store.set_journal(&journal);
  ASSERT_TRUE(store.ReplaceText(l[0], "A"));
  ASSERT_TRUE(store.ExcludeLine(l[1]));
  ASSERT_TRUE(store.DeleteLine(l[0]));
  store.CleanupPass(0);
  const std::vector<std::string> expected = {"0:a", "3:b", "5:A", "6:A"};
  EXPECT_EQ(journal.seen, expected);
}

// Random structural changes; after each step the numbers the store gives
// (lazily) agree with a count made from scratch, and LineAt finds each line.
TEST_F(LineStoreTest, LazyNumbersAgreeWithACountFromScratch) {
  std::mt19937 random(12);
  std::vector<LineHandle> lines;
  for (int i = 0; i < 60; ++i) lines.push_back(store.AppendLoadedLine(std::to_string(i)));
  for (int step = 0; step < 400; ++step) {
    const LineHandle pick = lines[random() % lines.size()];
    const uint16_t kind = store.Kind(pick);
    switch (random() % 6) {
      case 0:
      case 1: {
        const LineHandle line = store.AllocLine(random() % 4 ? LINE_DATA : LINE_SPECIAL, 9);
        ASSERT_TRUE(store.ReplaceText(line, "n" + std::to_string(step)));
        ASSERT_TRUE(random() % 2 ? store.InsertAfter(line, pick) : store.InsertBefore(line, pick));
        lines.push_back(line);
        break;
      }
      case 2:
        if ((kind & (LINE_DATA | LINE_SPECIAL)) && !(kind & MARK_DELETED)) {
          ASSERT_TRUE(store.ExcludeLine(pick)) << Picture();
        }
        break;
      case 3:
        if (kind & (LINE_DATA | LINE_DATA_X)) {
          ASSERT_TRUE(store.DeleteLine(pick));
        }
        break;
      case 4: {
        const LineHandle group = store.NextLine(pick, LINE_GROUP);
        if (group && !(store.Kind(group) & LINE_BOTTOM)) {
          ASSERT_TRUE(store.ShowGroup(group));
        }
        break;
      }
      case 5:
        store.CleanupPass(random() % 4 == 0 ? kResetExcluded : 0);
        std::erase_if(lines, [&](LineHandle h) {
          const uint16_t k = store.Kind(h);
          return k == 0 || (k & MARK_DELETED);
        });
        break;
    }
    // A count from scratch over the full order.
    uint32_t count = 0;
    std::vector<std::pair<LineHandle, uint32_t>> expected;
    for (LineHandle h = store.list().first; h; h = store.NextLine(h, kMaskAny)) {
      if (store.Kind(h) & kMaskData) ++count;
      expected.emplace_back(h, count);
    }
    // Ask in a shuffled order, so that queries before and after the last
    // known number both occur.
    std::shuffle(expected.begin(), expected.end(), random);
    for (auto [h, n] : expected) {
      ASSERT_EQ(store.Number(h), n) << "step " << step << ": " << Picture(false);
      if (store.Kind(h) & kMaskData) {
        ASSERT_EQ(store.LineAt(n), h);
      }
    }
  }
}

// Appending many lines in a row crosses many pages of records; after lines
// were deleted and reclaimed, appends reuse the freed slots, which lie on
// earlier pages. Either way the chain reads the same forward and backward,
// with the right numbers and texts.
TEST_F(LineStoreTest, AppendedLinesChainAcrossPagesAndReusedSlots) {
  std::vector<std::string> texts;
  auto text_of = [](int i) {
    return std::string(static_cast<size_t>(i % 97), 'a' + i % 26) + std::to_string(i);
  };
  {
    LineStore::Appender appender(store);
    for (int i = 0; i < 5000; ++i) {
      texts.push_back(text_of(i));
      ASSERT_TRUE(appender.Append(texts.back()));
    }
  }
  // Delete every third line and reclaim them: their slots are free again.
  int index = 0;
  for (LineHandle h = store.NextLine(store.list().first, kMaskData); h && h != store.list().last;
       h = store.NextLine(h, kMaskData), ++index) {
    if (index % 3 == 0) {
      ASSERT_TRUE(store.DeleteLine(h));
    }
  }
  store.CleanupPass(0);
  std::vector<std::string> kept;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i % 3 != 0) kept.push_back(texts[i]);
  }
  texts = kept;
  {
    LineStore::Appender appender(store);
    for (int i = 5000; i < 6000; ++i) {
      texts.push_back(text_of(i));
      ASSERT_TRUE(appender.Append(texts.back(), i == 5999 ? MARK_ERROR : 0));
    }
  }
  std::vector<std::string> forward, backward;
  uint32_t number = 0;
  for (LineHandle h = store.NextLine(store.list().first, kMaskData); h && h != store.list().last;
       h = store.NextLine(h, kMaskData)) {
    forward.emplace_back(store.Text(h).view());
    ASSERT_EQ(store.Number(h), ++number);
  }
  for (LineHandle h = store.PrevLine(store.list().last, kMaskData); h && h != store.list().first;
       h = store.PrevLine(h, kMaskData)) {
    backward.emplace_back(store.Text(h).view());
  }
  std::reverse(backward.begin(), backward.end());
  EXPECT_EQ(forward, texts);
  EXPECT_EQ(backward, texts);
  EXPECT_EQ(store.DataLineCount(), texts.size());
  EXPECT_NE(store.Kind(store.PrevLine(store.list().last, kMaskData)) & MARK_ERROR, 0);
}

}  // namespace
}  // namespace qved::testing

namespace qved::testing {
namespace {

TEST_F(LineStoreTest, BlocksCopyLinesOutAndBackIn) {
  auto l = Load({"a", "b", "c", "d"});
  ASSERT_TRUE(store.ExcludeLine(l[1]));
  const LineHandle note = store.AllocLine(LINE_SPECIAL, uint16_t(SpecialLine::kNote));
  ASSERT_TRUE(store.ReplaceText(note, "note"));
  ASSERT_TRUE(store.InsertAfter(note, l[2]));
  ASSERT_TRUE(store.SetMarks(l[2], MARK_CHANGED | MARK_LABEL, 0));
  LineBlock block;
  ASSERT_TRUE(block.CopyFrom(store, l[0], note, kMaskData | LINE_SPECIAL));
  EXPECT_EQ(block.count(), 4u);
  const LineHandle last = block.InsertInto(store, l[3]);
  ASSERT_TRUE(last);
  EXPECT_EQ(Picture(), "T a [b] c !note d a b c !note B");
  EXPECT_EQ(store.Kind(last) & kLineKindMask, LINE_SPECIAL);
  // Marks that name a place (labels, pending commands) stay behind.
  const LineHandle copied_c = store.PrevLine(last, kMaskData);
  EXPECT_EQ(store.Kind(copied_c) & (MARK_CHANGED | MARK_LABEL), MARK_CHANGED);
  block.Free();
  EXPECT_EQ(block.count(), 0u);
}

}  // namespace
}  // namespace qved::testing
