// The file list's record: sort keys and order, LOCATE, the texts of its
// rows, names made safe for the screen, and the folder scan.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "filelist/file_list_lines.hh"
#include "filelist/file_list_scan.hh"
#include "filelist/file_list_sort.hh"
#include "platform/os_find.hh"
#include "support/temp_folder.hh"

namespace qved {
namespace {

using testing::TempFolder;

// Builds an entry whose name and shown text match, with the date and time packed by OsPackDateTime
// at the given hour and zero minutes and seconds. The name is copied into `name` before `shown`
// takes it by move, so the two assignments must stay in this order.
FileListEntry Entry(std::string name, uint64_t size, int year, int month, int day, int hour = 12) {
  FileListEntry e;
  e.name = name;
  e.shown = std::move(name);
  e.size = size;
  const OsPackedDateTime packed = OsPackDateTime(year, month, day, hour, 0, 0);
  e.date = packed.date;
  e.time = packed.time;
  return e;
}

// Joins the entry names with single spaces, so a whole sort or scan result is checked as one
// string such as "A.c a.h b.txt c.txt".
std::string Order(const std::vector<FileListEntry>& entries) {
  std::string names;
  for (const FileListEntry& e : entries) names += (names.empty() ? "" : " ") + e.name;
  return names;
}

// b.txt and c.txt share size 300 and the day 1993-02-08, and differ only in hour (12 against 9).
// That pair is what the tie cases below rest on.
std::vector<FileListEntry> Sample() {
  std::vector<FileListEntry> entries = {
      Entry("b.txt", 300, 1993, 2, 8), Entry("A.c", 100, 1993, 2, 7),
      Entry("c.txt", 300, 1993, 2, 8, 9), Entry("a.h", 50, 1994, 1, 1)};
  // scan_order records each entry's position before sorting. With no keys, SortEntries gives back
  // exactly this order, "b.txt A.c c.txt a.h".
  for (uint32_t i = 0; i < entries.size(); ++i) entries[i].scan_order = i;
  return entries;
}

// A nullopt in `keys` means the operands are rejected. Keys are accepted in either case, and a
// leading "-" adds kSortDescending.
TEST(SortOperandsTest, AcceptsUpToFourKeysEachOnce) {
  struct Case {
    const char* operands;
    std::optional<std::vector<uint8_t>> keys;
  };
  // The rejected rows are a key repeated, even with the other direction; a fifth key; an unknown
  // word; and NONE followed by another key. NONE alone gives an empty key list.
  const Case cases[] = {
      {"NAME", std::vector<uint8_t>{kSortName}},
      {"-date name", std::vector<uint8_t>{kSortDate + kSortDescending, kSortName}},
      {"NAME EXT DATE SIZE", std::vector<uint8_t>{kSortName, kSortExt, kSortDate, kSortSize}},
      {"none", std::vector<uint8_t>{}},
      {"NAME NAME", std::nullopt},
      {"NAME -NAME", std::nullopt},
      {"NAME EXT DATE SIZE NAME", std::nullopt},
      {"COLOUR", std::nullopt},
      {"NONE NAME", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseSortOperands(c.operands), c.keys) << c.operands;
  // Each letter of the text names one key, so "NED" gives name, extension and date. Both "*" and
  // "NN" give no keys.
  EXPECT_EQ(DefaultSortKeys("NED"), (std::vector<uint8_t>{kSortName, kSortExt, kSortDate}));
  EXPECT_TRUE(DefaultSortKeys("*").empty());
  EXPECT_TRUE(DefaultSortKeys("NN").empty());
}

TEST(SortEntriesTest, OrdersByEachKeyAndKeepsTheScanOrderForTies) {
  // In the size cases, b.txt and c.txt tie at 300 and keep their scan order in both directions,
  // which is the tie rule under test.
  const std::pair<std::vector<uint8_t>, const char*> cases[] = {
      {{kSortName}, "A.c a.h b.txt c.txt"},
      {{kSortDate + kSortDescending, kSortName}, "a.h b.txt c.txt A.c"},
      {{kSortSize}, "a.h A.c b.txt c.txt"},
      {{kSortSize + kSortDescending}, "b.txt c.txt A.c a.h"},
      {{kSortExt, kSortName}, "A.c a.h b.txt c.txt"},
      {{}, "b.txt A.c c.txt a.h"},
  };
  for (const auto& [keys, order] : cases) {
    std::vector<FileListEntry> entries = Sample();
    SortEntries(entries, keys);
    EXPECT_EQ(Order(entries), order);
  }
}

// `at` is the index, in the sorted list, of the first entry not before the operand in that sort's
// direction. It is nullopt when every entry comes before it. `bad` is set when the operand cannot
// be read for the first key.
TEST(LocateTest, PositionsAtTheFirstEntryNotBelowTheOperand) {
  const DateTimeForm form;  // year-month-day with "/"
  struct Case {
    std::vector<uint8_t> keys;
    const char* operand;
    std::optional<size_t> at;
    bool bad;
  };
  // Traced cases: by name the list is "A.c a.h b.txt c.txt", so "b" lands on 2 and "zz" on none.
  // By descending date, "93/02/07" lands on A.c at 3. By size (50, 100, 300, 300), "200" lands on
  // 2. "93-02-08" is bad because this form uses "/", and month 13 is bad.
  const Case cases[] = {
      {{kSortName}, "b", 2, false},
      {{kSortName}, "A.D", 1, false},
      {{kSortName}, "zz", std::nullopt, false},
      {{kSortDate}, "93/02/08", 1, false},
      {{kSortDate}, "1993/2/8", 1, false},
      {{kSortDate + kSortDescending}, "93/02/07", 3, false},
      {{kSortDate}, "93-02-08", std::nullopt, true},
      {{kSortDate}, "93/13/01", std::nullopt, true},
      {{kSortSize}, "200", 2, false},
      {{kSortSize}, "big", std::nullopt, true},
  };
  for (const Case& c : cases) {
    std::vector<FileListEntry> entries = Sample();
    SortEntries(entries, c.keys);
    bool bad = false;
    EXPECT_EQ(LocateEntry(entries, c.keys, c.operand, form, &bad), c.at) << c.operand;
    EXPECT_EQ(bad, c.bad) << c.operand;
  }
  // Two-digit years: 80 to 99 are the 1900s, 00 to 79 the 2000s.
  EXPECT_EQ(OsUnpackDate(*ParseLocateDate("79/12/31", form)).year, 2079);
  EXPECT_EQ(OsUnpackDate(*ParseLocateDate("80/01/01", form)).year, 1980);
  // With date_order 0 the same day is read as month/day/year, so "02/08/93" parses to the same
  // value as "93/02/08" in the default form.
  DateTimeForm us;
  us.date_order = 0;
  EXPECT_EQ(ParseLocateDate("02/08/93", us), ParseLocateDate("93/02/08", form));
}

// The short layout splits a name into name and extension columns. The whole layout keeps the full
// name in one column and adds an ATTR column, where read-only and hidden show as "RH".
TEST(ListLinesTest, EachColumnAsTheListShowsIt) {
  const DateTimeForm form;
  const FileListKindInfo& files = FileListKindOf(AppKind::kFileUtility);
  FileListLayout short_names{12, false, false};
  FileListEntry e = Entry("REPORT.TXT", 1234, 1993, 2, 8, 14);
  EXPECT_EQ(EntryLine(files, e, short_names, form), "REPORT   TXT      1234  93/02/08  14:00 ");
  EXPECT_EQ(HeadingLine(files, short_names), "   NAME    EXT      SIZE    DATE     TIME ");
  FileListLayout whole{14, true, true};
  e = Entry("long-name.txt", 5, 2024, 1, 15, 8);
  e.attributes = kAttrReadOnly | kAttrHidden;
  EXPECT_EQ(EntryLine(files, e, whole, form), "long-name.txt          5  24/01/15  08:00   RH  ");
  EXPECT_EQ(HeadingLine(files, whole), "   NAME               SIZE    DATE     TIME   ATTR");
  e.directory = true;
  EXPECT_EQ(EntryLine(files, e, whole, form).substr(14, 10), "   <DIR>  ");
  e.deleted = true;
  EXPECT_EQ(EntryLine(files, e, whole, form), "long-name.txt   ** DELETED **");
  // 10000000000 bytes is too wide for the size column and shows in K: 10000000000 / 1024 =
  // 9765625. A zero date and time leave both columns blank.
  e = Entry("zero", 10000000000ull, 2024, 1, 15);
  e.date = e.time = 0;
  EXPECT_EQ(EntryLine(files, e, FileListLayout{12, false, true}, form),
            "zero          9765625K                  ");

  // A printer row has only the name and description columns, whatever the layout asks for.
  const FileListKindInfo& printers = FileListKindOf(AppKind::kPrinters);
  FileListEntry p;
  p.name = p.shown = "DEFAULT";
  p.description = "Default printer";
  EXPECT_EQ(EntryLine(printers, p, whole, form), "DEFAULT   Default printer");
  EXPECT_EQ(HeadingLine(printers, whole), "   NAME        DESCRIPTION");

  // InformationText gives the size and allocated size, two blank 15-character fields, the write
  // date and time, and then five Y/N flags.
  FileInformation info;
  info.size = 1000;
  info.allocated = 4096;
  info.write_date = OsPackDateTime(1993, 2, 8, 9, 5, 0).date;
  info.write_time = OsPackDateTime(1993, 2, 8, 9, 5, 0).time;
  info.attributes = kAttrArchive | kAttrReadOnly;
  EXPECT_EQ(InformationText(info, form), "      1000      4096" + std::string(15, ' ') +
                                             std::string(15, ' ') + "93/02/08 09:05 NYYNN");
}

// At 80 columns a 60-wide longest name is cut to 48. Once a hidden attribute has been seen, the
// ATTR column takes 6 more, leaving 42. At 132 columns a 20-wide name gets exactly 20.
TEST(ListLayoutTest, TheNameColumnFitsTheScreenAndTheLongestName) {
  FileListData data;
  data.name_width = 60;
  EXPECT_EQ(LayoutFor(data, 80).name_column, 48);
  data.attributes_seen = kAttrHidden;
  EXPECT_EQ(LayoutFor(data, 80).name_column, 42);
  data.name_width = 20;
  EXPECT_EQ(LayoutFor(data, 132).name_column, 20);
}

// Control bytes (ESC, tab, the C1 0x9B) become "?". Valid UTF-8 maps to its code page 437 byte
// where one exists, and otherwise to a single "?". Invalid sequences give one "?" per byte: 1 for
// 0xFF, 2 for the overlong form and 3 for the surrogate.
TEST(ScreenNameTest, NamesNeverReachTheTerminalRaw) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain.txt", "plain.txt"},
      {"ctl\x1b[31m", "ctl?[31m"},
      {"tab\there", "tab?here"},
      {"bad\xff", "bad?"},
      {"caf\xc3\xa9", "caf\x82"},  // U+00E9 is byte 0x82 of code page
                                   // 437
      {"\xe2\x94\x80", "\xc4"},    // a box-drawing line
      {"\xe2\x82\xac", "?"},       // the euro sign has no byte
      {"\xc0\xaf", "??"},          // an overlong "/"
      {"\xed\xa0\x80", "???"},     // a surrogate
      {"\xc2\x9b", "?"},           // a C1 control
  };
  for (const auto& [name, shown] : cases) EXPECT_EQ(ScreenName(name), shown);
}

// The links are listed under their own names, and shown gets " -> " plus the target. to-a takes
// its size, 5, from a.txt, while the dangling link still lists. With 0x10, .dot is left out.
TEST(ScanFolderTest, ListsMatchesWithTheirAttributes) {
  TempFolder folder;
  folder.Write("a.txt", "12345");
  folder.Write("b.dat", "");
  folder.Write(".dot", "x");
  folder.MakeDirectory("sub");
  std::filesystem::create_symlink("a.txt", folder.slash() + "to-a");
  std::filesystem::create_symlink("missing", folder.slash() + "dangling");

  FileListData data;
  ASSERT_TRUE(ResolveListPattern(folder.path(), data));
  EXPECT_EQ(data.directory, folder.slash());
  EXPECT_EQ(data.wildcard, "*");
  ASSERT_EQ(ScanFolder(data, 0x10), kOsOk);
  EXPECT_EQ(Order(data.entries), "a.txt b.dat dangling sub to-a");
  EXPECT_TRUE(data.whole_names);
  const FileListEntry& link = data.entries[4];
  EXPECT_TRUE(link.link);
  EXPECT_EQ(link.shown, "to-a -> a.txt");
  EXPECT_EQ(link.size, 5u);
  EXPECT_EQ(data.entries[2].shown, "dangling -> missing");
  EXPECT_TRUE(data.entries[3].directory);
  EXPECT_EQ(data.end_number, 5u);  // the files, not what links point to

  // Hidden entries with the setting that shows them, or a pattern that
  // asks for them.
  ASSERT_EQ(ScanFolder(data, 0x16), kOsOk);
  EXPECT_EQ(data.entries[0].name, ".dot");
  EXPECT_TRUE(data.attributes_seen & kAttrHidden);
  // A pattern that itself starts with "." lists .dot even under 0x10.
  ASSERT_TRUE(ResolveListPattern(folder.slash() + ".d*", data));
  ASSERT_EQ(ScanFolder(data, 0x10), kOsOk);
  EXPECT_EQ(Order(data.entries), ".dot");

  // A pattern matching nothing gives kOsErrNoMoreFiles. A folder part that is a file gives
  // kOsErrPathNotFound. A 5000-character name is refused already by ResolveListPattern.
  ASSERT_TRUE(ResolveListPattern(folder.slash() + "*.none", data));
  EXPECT_EQ(ScanFolder(data, 0x10), kOsErrNoMoreFiles);
  ASSERT_TRUE(ResolveListPattern(folder.slash() + "a.txt/*", data));
  EXPECT_EQ(ScanFolder(data, 0x10), kOsErrPathNotFound);
  EXPECT_FALSE(ResolveListPattern("/" + std::string(5000, 'x'), data));
}

// Root reads every folder, so the scan runs in a child process that has
// given up root for the user "nobody" first.
TEST(ScanFolderTest, AFolderThatMayNotBeReadSaysSo) {
  TempFolder folder;
  // The outer folder lets others pass through but not list it, so the child can reach "closed",
  // whose own permissions are none.
  std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all |
                                                  std::filesystem::perms::group_exec |
                                                  std::filesystem::perms::others_exec);
  const std::string closed = folder.MakeDirectory("closed");
  std::filesystem::permissions(closed, std::filesystem::perms::none);
  FileListData data;
  ASSERT_TRUE(ResolveListPattern(closed + "/*", data));
  // The child's exit status carries ScanFolder's result back to the parent, which only works while
  // that code fits in 0 to 255. A failed switch to the other user exits with 100 instead.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(100);
    _exit(static_cast<int>(ScanFolder(data, 0x10)));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kOsErrAccessDenied);
  // Access to "closed" is given back only after the child has been waited for.
  std::filesystem::permissions(closed, std::filesystem::perms::owner_all);
}

// A relative pattern resolves against the current folder, with a trailing "/". "~" resolves to
// HOME, normalized, with a "/" added unless HOME already ends in one. That part is skipped when
// HOME is unset or is not a folder.
TEST(ListPatternTest, RelativeNamesAndTheHomeFolder) {
  FileListData data;
  ASSERT_TRUE(ResolveListPattern("*.txt", data));
  EXPECT_EQ(data.directory, std::filesystem::current_path().string() + "/");
  EXPECT_EQ(data.wildcard, "*.txt");
  const char* home = std::getenv("HOME");
  if (home != nullptr && std::filesystem::is_directory(home)) {
    ASSERT_TRUE(ResolveListPattern("~", data));
    EXPECT_EQ(data.directory, std::filesystem::path(home).lexically_normal().string() +
                                  (std::string(home).ends_with('/') ? "" : "/"));
  }
}

}  // namespace
}  // namespace qved
