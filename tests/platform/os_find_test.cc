/*
 * Checks directory searching and the helpers it relies on: wildcard matching of names, the choice
 * of entries by attribute bits, and the packed date and time carried by each found entry. An
 * OsFindRecord holds the pattern, attribute mask, last code and current entry; OsFindFirst starts
 * a search, OsFindNext advances it and OsFindClose releases it, after which the record no longer
 * searches.
 */
#include "platform/os_find.hh"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <string>
#include <vector>

#include "platform/os_fixtures/os_scratch_dir.hh"

namespace qved {
namespace {

using testing::ScratchDir;

// Gathers every name a search yields, stopping at the first non-OK code, and checks that the
// record holds the same code it returned before closing the search.
std::vector<std::string> FindAll(const std::string& pattern, uint16_t attribute,
                                 OsCode* first_code = nullptr) {
  std::vector<std::string> names;
  OsFindRecord record(pattern, attribute);
  OsCode rc = OsFindFirst(&record);
  // Only the first call's code is reported, which tells an empty match apart from a missing
  // directory.
  if (first_code != nullptr) *first_code = rc;
  while (rc == kOsOk) {
    names.emplace_back(record.found.name_view());
    rc = OsFindNext(&record);
  }
  EXPECT_EQ(rc, record.rc);
  EXPECT_EQ(OsFindClose(&record), kOsOk);
  return names;
}

class OsFindTest : public ::testing::Test {
 protected:
  // Files are created out of name order, so the sorted expectations below show entries come back
  // in byte order ("README" before "a.txt"), not creation order.
  void SetUp() override {
    dir_.Write("b.txt", "bb");
    dir_.Write("a.txt", "a");
    dir_.Write("README", "readme");
    dir_.Write("x[1].c", "");
    dir_.Write(".profile", "");
    mkdir((dir_ / "sub").c_str(), 0755);
    mkdir((dir_ / ".cache").c_str(), 0755);
  }
  ScratchDir dir_;
};

using Names = std::vector<std::string>;

TEST_F(OsFindTest, PatternsAndAttributesChooseTheEntries) {
  constexpr uint16_t kDir = kOsAttrDirectory, kHidden = kOsAttrHidden;
  struct Case {
    const char* pattern;
    uint16_t attribute;
    Names expected;
  };
  // Dot-names count as hidden and appear only with the hidden bit, directories (including "." and
  // "..") only with the directory bit, so "sub" alone finds nothing; "*.*" also matches names
  // without a dot, brackets are literal, and matching is case-sensitive.
  const Case cases[] = {
      {"*", 0, {"README", "a.txt", "b.txt", "x[1].c"}},
      {"*.*", 0, {"README", "a.txt", "b.txt", "x[1].c"}},
      {"*.txt", 0, {"a.txt", "b.txt"}},
      {"?.txt", 0, {"a.txt", "b.txt"}},
      {"x[1].c", 0, {"x[1].c"}},
      {"readme", 0, {}},
      {"*", kDir, {".", "..", "README", "a.txt", "b.txt", "sub", "x[1].c"}},
      {"*", kHidden, {".profile", "README", "a.txt", "b.txt", "x[1].c"}},
      {"*",
       kDir | kHidden,
       {".", "..", ".cache", ".profile", "README", "a.txt", "b.txt", "sub", "x[1].c"}},
      {"s*", kDir, {"sub"}},
      {"sub", 0, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindAll(dir_ / c.pattern, c.attribute), c.expected)
        << c.pattern << " attribute " << c.attribute;
  }
}

TEST_F(OsFindTest, FoundEntriesCarryAttributesSizeAndDate) {
  struct tm when = {};
  when.tm_year = 2024 - 1900;
  when.tm_mon = 2;
  when.tm_mday = 15;
  when.tm_hour = 13;
  when.tm_min = 45;
  when.tm_sec = 31;
  when.tm_isdst = -1;
  // tm_isdst of -1 lets mktime decide daylight saving, so the file's local time really is
  // 13:45:31; the same value is used for access and modification times.
  struct utimbuf times = {mktime(&when), mktime(&when)};
  ASSERT_EQ(utime((dir_ / "b.txt").c_str(), &times), 0);

  OsFindRecord record(dir_ / "b.txt", 0);
  ASSERT_EQ(OsFindFirst(&record), kOsOk);
  EXPECT_EQ(record.found.name_view(), "b.txt");
  EXPECT_EQ(record.found.name_length, 5);
  EXPECT_EQ(record.found.size, 2u);
  EXPECT_EQ(record.found.attributes, kOsAttrArchive);
  // The date packs year minus 1980 (44) into the top bits, then month 3 and day 15; the time keeps
  // seconds in two-second units, so 31 is stored as 15.
  EXPECT_EQ(record.found.write_date, (44 << 9) | (3 << 5) | 15);
  EXPECT_EQ(record.found.write_time, (13 << 11) | (45 << 5) | 15);
  // An exact name matches one entry, so the next step has nothing left.
  EXPECT_EQ(OsFindNext(&record), kOsErrNoMoreFiles);

  // A hidden directory is found only with both bits in the mask.
  OsFindRecord directory(dir_ / ".cache", kOsAttrDirectory | kOsAttrHidden);
  ASSERT_EQ(OsFindFirst(&directory), kOsOk);
  EXPECT_EQ(directory.found.attributes, kOsAttrDirectory | kOsAttrHidden);
}

TEST_F(OsFindTest, NoMatchAndMissingDirectoryAreReported) {
  OsCode rc = kOsOk;
  EXPECT_EQ(FindAll(dir_ / "*.none", 0, &rc), Names{});
  EXPECT_EQ(rc, kOsErrNoMoreFiles);
  EXPECT_EQ(FindAll(dir_ / "missing/*", 0, &rc), Names{});
  EXPECT_EQ(rc, kOsErrPathNotFound);
  EXPECT_EQ(OsLastError(), kOsErrPathNotFound);
  // A regular file used as a directory also gives path-not-found.
  EXPECT_EQ(FindAll(dir_ / "a.txt/*", 0, &rc), Names{});
  EXPECT_EQ(rc, kOsErrPathNotFound);
}

TEST_F(OsFindTest, ARecordCanSearchAgainAndCloseTwice) {
  OsFindRecord record(dir_ / "*.txt", 0);
  ASSERT_EQ(OsFindFirst(&record), kOsOk);
  // A record can start a new search with a changed pattern while the previous one is still open.
  record.pattern = dir_ / "READ*";
  ASSERT_EQ(OsFindFirst(&record), kOsOk);
  EXPECT_EQ(record.found.name_view(), "README");
  EXPECT_EQ(OsFindClose(&record), kOsOk);
  // A second close is accepted, but the closed record cannot continue.
  EXPECT_EQ(OsFindClose(&record), kOsOk);
  EXPECT_EQ(OsFindNext(&record), kOsErrInvalidHandle);
}

TEST(OsWildcard, Matches) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // '*' may match nothing, '?' needs exactly one character, case matters, and '[', ']' and '\' are
  // ordinary characters.
  const Case cases[] = {
      {"*", "", true},        {"*", "anything", true},  {"a*b", "ab", true},
      {"a*b", "axxb", true},  {"a*b", "axxbc", false},  {"*.c", "x.c.c", true},
      {"?", "", false},       {"??", "ab", true},       {"A*", "abc", false},
      {"*.*", "noext", true}, {"*x*y*", "axbyc", true}, {"[ab]", "a", false},
      {"[ab]", "[ab]", true}, {"\\n", "\\n", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OsWildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " ~ " << c.name;
  }
}

TEST(OsPackedDateTime, PacksAndClampsToTheRange) {
  struct Case {
    int year, month, day, hour, minute, second;
    OsPackedDateTime expected;
  };
  // 2107-12-31 23:59:59 packs to year 127, the largest the field holds (0xFF9F, 0xBF7D); dates
  // before 1980 clamp to 1980-01-01 00:00:00 (0x0021, 0x0000), and dates after 2107 clamp to the
  // maximum.
  const Case cases[] = {
      {1980, 1, 1, 0, 0, 0, {0x0021, 0x0000}},
      {2024, 3, 15, 13, 45, 31, {(44 << 9) | (3 << 5) | 15, (13 << 11) | (45 << 5) | 15}},
      {2107, 12, 31, 23, 59, 59, {0xFF9F, 0xBF7D}},
      {1979, 12, 31, 23, 59, 59, {0x0021, 0x0000}},
      {1970, 6, 1, 12, 0, 0, {0x0021, 0x0000}},
      {2108, 1, 1, 0, 0, 0, {0xFF9F, 0xBF7D}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OsPackDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second), c.expected)
        << c.year << "-" << c.month << "-" << c.day;
  }
  OsUnpackedDate date = OsUnpackDate((44 << 9) | (3 << 5) | 15);
  EXPECT_EQ(date.year, 2024);
  EXPECT_EQ(date.month, 3);
  EXPECT_EQ(date.day, 15);
  OsUnpackedTime time = OsUnpackTime((13 << 11) | (45 << 5) | 15);
  EXPECT_EQ(time.hour, 13);
  EXPECT_EQ(time.minute, 45);
  // Unpacking doubles the stored seconds, so the odd 31 seconds packed above comes back as 30.
  EXPECT_EQ(time.second, 30);
  // The epoch lies before 1980 in every time zone.
  EXPECT_EQ(OsPackTime(0), (OsPackedDateTime{0x0021, 0x0000}));
}

}  // namespace
}  // namespace qved
