// Merging a string into another within a column range.
#include <gtest/gtest.h>

#include "foundation/cvs.hh"

namespace qved {
namespace {

TEST(CvsOverlayTest, MergesWithinTheColumns) {
  struct Case {
    const char* target;
    const char* src;
    uint32_t first, last;
    bool result;
    const char* merged;
  } cases[] = {
      {"A   E", " BCD", 1, 10, true, "ABCDE"},
      {"AB", "    X", 1, 10, true, "AB  X"},  // target padded to src's last character
      {"ABC", "XB", 1, 10, false, "ABC"},     // conflict at column 1
      {"A C", "XBY", 1, 10, false, "ABC"},    // merged where possible
      {"A", "  Z", 2, 5, true, "A Z"},
      {"A", "Q Z", 2, 5, false, "A Z"},  // non-blank outside the columns
      {"A", "  Z  W", 2, 5, false, "A Z"},
      {"ABC", "XYZ", 0, 5, false, "ABC"},  // column 0 returns at once
      {"ABC", "XYZ", 2, 0, false, "ABC"},
      {"", "", 1, 5, true, ""},
      {"ABC", "ABC", 1, 3, true, "ABC"},  // equal characters stay
  };
  for (const Case& c : cases) {
    CvsBuffer<10> target(c.target);
    EXPECT_EQ(CvsOverlay(target, CvsBuffer<10>(c.src), Column(c.first), Column(c.last)), c.result)
        << c.target << " <- " << c.src;
    EXPECT_EQ(target->view(), c.merged) << c.target << " <- " << c.src;
  }
}

TEST(CvsOverlayTest, SourceBeyondTheTargetCapacityIsAConflict) {
  CvsBuffer<3> target("A");
  EXPECT_FALSE(CvsOverlay(target, CvsBuffer<8>("  BCD"), Column(1), Column(8)));
  EXPECT_EQ(target->view(), "A B");
}

}  // namespace
}  // namespace qved
