// Expansion of %NAME% environment references.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "foundation/cvs.hh"

namespace qved {
namespace {

// Each test starts with two variables set and a third undefined, and teardown removes the two so
// they do not leak into other tests.
class CvsExpandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QVEDTESTHOME", "/home/ed", 1);
    setenv("QVEDTEST2", "two", 1);
    unsetenv("QVEDTESTUNSET");
  }
  void TearDown() override {
    unsetenv("QVEDTESTHOME");
    unsetenv("QVEDTEST2");
  }
};

TEST_F(CvsExpandTest, ReplacesReferencesAndEscapes) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"%QVEDTESTHOME%/x", "/home/ed/x"},
      {"%qvedTestHome%", "/home/ed"},  // names are upper-cased
      {"a%%b", "a%b"},
      {"a%QVEDTESTUNSET%b", "ab"},  // undefined: nothing
      {"50%", "50%"},               // trailing lone percent sign
      {"%%", "%"},
      {"x%QVEDTESTHOME", "x/home/ed"},  // no closing sign: the name runs to the end
      {"%QVEDTEST2%", "two"},           // digits in names are kept
      {"%QVEDTEST2%%QVEDTEST2%", "twotwo"},
      {"no refs", "no refs"},
      {"", ""},
  };
  for (const Case& c : cases) {
    CvsBuffer<40> dest("old");
    // The result must be the destination itself, and "old" must be replaced rather than appended
    // to.
    EXPECT_EQ(CvsExpandVars(dest, CvsBuffer<40>(c.text)), dest.get());
    EXPECT_EQ(dest->view(), c.expected) << c.text;
  }
}

TEST_F(CvsExpandTest, OutputTruncatesAtTheCapacity) {
  CvsBuffer<6> dest;
  // "/home/ed/more" is cut at the capacity of six, leaving "/home/".
  EXPECT_EQ(CvsExpandVars(dest, CvsBuffer<40>("%QVEDTESTHOME%/more"))->view(), "/home/");
}

// Only the first 255 name characters are looked up, so the variable is found; the rest up to the
// closing sign is dropped and "!" follows.
TEST_F(CvsExpandTest, LongNamesAreCutAt255Characters) {
  const std::string name(255, 'N');
  setenv(name.c_str(), "cut", 1);
  CvsBuffer<300> src;
  CvsCopyView(src, "%" + name + "XYZ%!");
  CvsBuffer<16> dest;
  EXPECT_EQ(CvsExpandVars(dest, src)->view(), "cut!");
  unsetenv(name.c_str());
}

}  // namespace
}  // namespace qved
