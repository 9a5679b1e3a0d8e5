// The file lists as a user meets them: the real program on a headless
// terminal, a folder of files with fixed times, keys typed and the screens
// compared with golden screens (QVED_REGENERATE=1 writes them).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "filelist/printer_definition.hh"
#include "support/screen_run.hh"

namespace qved {
namespace {

using testing::ExpectGolden;
using testing::ReadWholeFile;
using testing::ScreenRun;
using testing::ScreenRunResult;

// The first line command field, then `n` rows further down.
std::string Row(int n) {
  std::string keys = "<Tab><Tab>";
  for (int i = 0; i < n; ++i) keys += "<Down>";
  return keys;
}

class FileListScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder named after the test and this process (so that runs of the
    // same test at the same time keep apart); the screens show the process
    // part as "qved-fl-", so that they are the same every run.
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "/tmp/q%06d-", static_cast<int>(getpid() % 1000000));
    prefix_ = prefix;
    folder_ = prefix_ + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ + "/sub");
    File("alpha.txt", std::string(120, 'a'), "2023-05-01 10:00");
    File("beta.c", std::string(4500, 'b'), "2024-01-15 08:30");
    File("Gamma.md", "gamma\n", "2022-11-30 23:59");
    File("notes", "", "2024-01-15 07:05");
    File("zeta.TXT", std::string(99999, 'z'), "2021-02-08 12:00");
    std::filesystem::create_symlink("alpha.txt", folder_ + "/link.txt");
    Touch("link.txt", "2023-06-01 09:00", true);
    Touch("sub", "2020-07-04 09:00");
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  void File(const std::string& name, const std::string& content, const std::string& when) {
    std::ofstream(folder_ + "/" + name, std::ios::binary) << content;
    Touch(name, when);
  }
  void Touch(const std::string& name, const std::string& when, bool link = false) {
    const std::string command = std::string("touch ") + (link ? "-h " : "") + "-d '" + when +
                                "' '" + folder_ + "/" + name + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  bool Exists(const std::string& name) const {
    struct stat info;
    return lstat((folder_ + "/" + name).c_str(), &info) == 0;
  }

  // A run whose screens show the folder under its fixed name.
  struct ListRun : ScreenRun {
    std::string prefix;
    ScreenRunResult Run(const std::vector<std::string>& steps) {
      ScreenRunResult result = ScreenRun::Run(steps);
      for (std::string& screen : result.snapshots) {
        for (size_t at = 0; (at = screen.find(prefix, at)) != std::string::npos;)
          screen.replace(at, prefix.size(), "/tmp/qved-fl-");
      }
      return result;
    }
  };
  ListRun Run() const {
    ListRun run;
    run.mask_clock = false;
    run.prefix = prefix_;
    return run;
  }
  std::string List() const { return "flist " + folder_ + "<Enter>"; }

  std::string prefix_;
  std::string folder_;
};

TEST_F(FileListScreenTest, EachSortOrder) {
  ListRun run = Run();
  const ScreenRunResult result =
      run.Run({List(), "sort -date name<Enter>", "sort size<Enter>", "sort ext name<Enter>",
               "sort none<Enter>", "sort name name<Enter>", "sort<Enter>"});
  ASSERT_EQ(result.snapshots.size(), 7u);
  ExpectGolden(result.snapshots[0], "list_by_name");
  ExpectGolden(result.snapshots[1], "list_newest_first");
  ExpectGolden(result.snapshots[2], "list_by_size");
  ExpectGolden(result.snapshots[3], "list_by_extension");
  ExpectGolden(result.snapshots[4], "list_unsorted");
  ExpectGolden(result.snapshots[5], "list_sort_refused");
  // SORT alone brings back the default order.
  EXPECT_EQ(result.snapshots[6], result.snapshots[0]);
}

TEST_F(FileListScreenTest, LocateByTheFirstSortKey) {
  ListRun run = Run();
  const ScreenRunResult result =
      run.Run({List(), "locate n<Enter>", "sort date<Enter>", "locate 23/06/01<Enter>",
               "locate 29/01/01<Enter>", "locate 23-06<Enter>"});
  ASSERT_EQ(result.snapshots.size(), 6u);
  ExpectGolden(result.snapshots[1], "locate_name");
  ExpectGolden(result.snapshots[3], "locate_date");
  ExpectGolden(result.snapshots[4], "locate_nothing");
  ExpectGolden(result.snapshots[5], "locate_bad_date");
}

TEST_F(FileListScreenTest, BrowseFromTheListAndBack) {
  ListRun run = Run();
  const ScreenRunResult result = run.Run({List(), Row(2) + "b<Enter>", "<F3>"});
  ASSERT_EQ(result.snapshots.size(), 3u);
  ExpectGolden(result.snapshots[1], "browse_from_list");
  EXPECT_EQ(result.snapshots[2], result.snapshots[0]);
}

TEST_F(FileListScreenTest, DeleteAsksFirstAndKeepsTheFileOnF3) {
  ListRun run = Run();
  const ScreenRunResult result =
      run.Run({List(), Row(1) + "d<Enter>", "<F3>", Row(1) + "d<Enter>", "<Enter>"});
  ASSERT_EQ(result.snapshots.size(), 5u);
  ExpectGolden(result.snapshots[1], "delete_confirmation");
  EXPECT_EQ(result.snapshots[2], result.snapshots[0]);
  ExpectGolden(result.snapshots[4], "delete_done");
  EXPECT_FALSE(Exists("beta.c"));
  EXPECT_TRUE(Exists("alpha.txt"));
}

TEST_F(FileListScreenTest, DeleteOfALinkRemovesOnlyTheLink) {
  ListRun run = Run();
  (void)run.Run({List(), "confirm off<Enter>", Row(3) + "d<Enter>"});
  EXPECT_FALSE(Exists("link.txt"));
  EXPECT_TRUE(Exists("alpha.txt"));
}

TEST_F(FileListScreenTest, AFailedDeleteNamesTheFile) {
  // A second screen's list deletes alpha.txt; the first one, listed before,
  // still shows it and cannot delete it again.
  ListRun run = Run();
  const ScreenRunResult result = run.Run({List(), "confirm off<Enter>", "split<Enter>", List(),
                                          Row(0) + "d<Enter>", "swap<Enter>", Row(0) + "d<Enter>"});
  ASSERT_EQ(result.snapshots.size(), 7u);
  const std::string& screen = result.snapshots[6];
  EXPECT_NE(screen.find("File not deleted"), std::string::npos) << screen;
  EXPECT_NE(
      screen.find("Cannot delete /tmp/qved-fl-AFailedDeleteNamesTheFile/alpha.txt: File not found"),
      std::string::npos)
      << screen;
}

TEST_F(FileListScreenTest, RenameNeverReplaces) {
  ListRun run = Run();
  const ScreenRunResult result =
      run.Run({List(), Row(2) + "r<Enter>", "<Tab><C-End>readme.md<Enter>", Row(0) + "r<Enter>",
               "<Tab><C-End>beta.c<Enter>"});
  ASSERT_EQ(result.snapshots.size(), 5u);
  ExpectGolden(result.snapshots[1], "rename_panel");
  ExpectGolden(result.snapshots[2], "rename_done");
  ExpectGolden(result.snapshots[4], "rename_refused");
  EXPECT_TRUE(Exists("readme.md"));
  EXPECT_FALSE(Exists("Gamma.md"));
  EXPECT_EQ(ReadWholeFile(folder_ + "/beta.c"), std::string(4500, 'b'));
  EXPECT_TRUE(Exists("alpha.txt"));
}

TEST_F(FileListScreenTest, InformationOfAFile) {
  File("zeta.TXT", std::string(99999, 'z'), "2021-02-08 12:00");
  ListRun run = Run();
  const ScreenRunResult result = run.Run({List(), Row(6) + "i<Enter>", "<Enter>"});
  ASSERT_EQ(result.snapshots.size(), 3u);
  ExpectGolden(result.snapshots[1], "information");
  EXPECT_EQ(result.snapshots[2], result.snapshots[0]);
}

TEST_F(FileListScreenTest, AFolderOpensItsOwnList) {
  File("sub/inner.txt", "x", "2020-07-04 09:00");
  Touch("sub", "2020-07-04 09:00");
  ListRun run = Run();
  const ScreenRunResult result = run.Run({List(), Row(5) + "e<Enter>", "<F3>"});
  ASSERT_EQ(result.snapshots.size(), 3u);
  ExpectGolden(result.snapshots[1], "folder_list");
  EXPECT_EQ(result.snapshots[2], result.snapshots[0]);
}

// The screen row that shows `name`.
std::string RowOf(const std::string& screen, const std::string& name) {
  std::istringstream lines(screen);
  for (std::string line; std::getline(lines, line);)
    if (line.compare(0, 3 + name.size(), "   " + name) == 0) return line;
  return {};
}

TEST_F(FileListScreenTest, EditAndViewFromTheList) {
  ListRun run = Run();
  const ScreenRunResult result =
      run.Run({List(), Row(2) + "e<Enter>", "<Tab><Tab><Tab><Tab>G<Enter>", "<F3>",
               Row(2) + "v<Enter>", "<Tab><Tab><Tab><Tab>X<Enter>", "<F3>"});
  ASSERT_EQ(result.snapshots.size(), 7u);
  ExpectGolden(result.snapshots[1], "edit_from_list");
  ExpectGolden(result.snapshots[4], "view_from_list");
  // The edit was saved on END and the list shows the file as it is now;
  // the view changed nothing.
  EXPECT_EQ(ReadWholeFile(folder_ + "/Gamma.md"), "Gamma\n");
  const std::string before = RowOf(result.snapshots[0], "Gamma.md");
  const std::string after = RowOf(result.snapshots[3], "Gamma.md");
  EXPECT_NE(before.find("22/11/30"), std::string::npos) << before;
  EXPECT_EQ(after.find("22/11/30"), std::string::npos) << after;
  EXPECT_EQ(RowOf(result.snapshots[6], "Gamma.md"), after);
}

TEST_F(FileListScreenTest, AWrongLetterNamesTheKindsLetters) {
  ListRun run = Run();
  const ScreenRunResult result =
      run.Run({"browse " + folder_ + "/*.c<Enter>", Row(0) + "z<Enter>"});
  ASSERT_EQ(result.snapshots.size(), 2u);
  ExpectGolden(result.snapshots[1], "browse_list_wrong_letter");
}

TEST_F(FileListScreenTest, ScrollingByPagesAndToTheEnds) {
  for (int i = 0; i < 40; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%02d.dat", i);
    File(name, std::string(static_cast<size_t>(i), 'x'), "2024-03-01 12:00");
  }
  ListRun run = Run();
  const ScreenRunResult result =
      run.Run({List(), "<PgDn>", "down 3<Enter>", "bottom<Enter>", "up<Enter>", "top<Enter>"});
  ASSERT_EQ(result.snapshots.size(), 6u);
  ExpectGolden(result.snapshots[1], "scroll_page");
  ExpectGolden(result.snapshots[2], "scroll_three");
  ExpectGolden(result.snapshots[3], "scroll_bottom");
  ExpectGolden(result.snapshots[4], "scroll_up");
  EXPECT_EQ(result.snapshots[5], result.snapshots[0]);
}

TEST_F(FileListScreenTest, ForegroundRunQuotesTheFileName) {
  // A file whose name would run a command if it reached the shell as it
  // stands; and the file that command would remove.
  File("a b; rm -rf x", "data", "2024-02-02 10:00");
  File("x", "keep me", "2024-02-02 10:00");
  const std::string out = folder_ + "/out";
  ListRun run = Run();
  run.files = {{"QUFGND12.TXT",
                "SHOWNAME\r\nWrite the file's name\r\nsh\r\n"
                "-c 'printf %s \"$0\" > out' &ZEDFQNM\r\n" +
                    folder_ + "\r\n\r\n"}};
  const ScreenRunResult result =
      run.Run({List(), Row(0) + "u<Enter>", Row(0) + "s<Enter>", "<Enter>"});
  ASSERT_EQ(result.snapshots.size(), 4u);
  ExpectGolden(result.snapshots[1], "foreground_list");
  EXPECT_EQ(ReadWholeFile(out), folder_ + "/a b; rm -rf x");
  EXPECT_TRUE(Exists("x"));
}

TEST_F(FileListScreenTest, ForegroundDefinitionMadeOnItsPanelThenRun) {
  // KEEP copies the user's definitions file as it stands, to show what the
  // run wrote back.
  ListRun run = Run();
  run.files = {{"QUFGND12.TXT",
                "KEEP\r\nCopy the definitions\r\nsh\r\n"
                "-c 'cp \"$XDG_CONFIG_HOME/QUFGND12.TXT\" saved'\r\n" +
                    folder_ + "\r\n\r\n"}};
  const ScreenRunResult result =
      run.Run({List(), Row(0) + "u<Enter>", "e copyit<Enter>",
               "<Tab>Copy the file<Tab>cp<Tab>&ZEDFQNM copied<Tab>" + folder_ + "<Enter>", "<F3>",
               Row(0) + "s<Enter>", "<Enter>", Row(1) + "s<Enter>", "<Enter>"});
  ASSERT_EQ(result.snapshots.size(), 9u);
  ExpectGolden(result.snapshots[3], "foreground_definition_panel");
  ExpectGolden(result.snapshots[4], "foreground_list_with_new");
  EXPECT_EQ(ReadWholeFile(folder_ + "/copied"), std::string(120, 'a'));
  EXPECT_NE(ReadWholeFile(folder_ + "/saved").find("COPYIT\r\nCopy the file\r\ncp\r\n"),
            std::string::npos);
}

TEST_F(FileListScreenTest, TheProfileListEditsAndDeletesButKeepsDefault) {
  // Editing a .txt file makes the profile TXT in the user's folder.
  ListRun run = Run();
  const ScreenRunResult result =
      run.Run({List() + Row(0) + "e<Enter>", "<F3>", "=5<Enter>", Row(0) + "e<Enter>", "<F3>",
               Row(1) + "d<Enter>", Row(0) + "d<Enter>"});
  ASSERT_EQ(result.snapshots.size(), 7u);
  ExpectGolden(result.snapshots[2], "profile_list");
  EXPECT_NE(result.snapshots[3].find("Edit Profile  DEFAULT"), std::string::npos)
      << result.snapshots[3];
  EXPECT_EQ(result.snapshots[4], result.snapshots[2]);
  ExpectGolden(result.snapshots[6], "profile_list_default_kept");
}

// The editor's COPY asks for a name on its panel; a pattern there offers
// the matching files, and S answers with the one picked. A pick list left
// with F3 answers nothing: the MOVE is cancelled and its file stays.
TEST_F(FileListScreenTest, PickLists) {
  ListRun run = Run();
  const ScreenRunResult result =
      run.Run({List() + Row(4) + "e<Enter>", "copy<Enter>", "<Tab>" + folder_ + "/*.md<Enter>",
               Row(0) + "s<Enter>", "move " + folder_ + "/*.c after .zl<Enter>", "<F3>", "<F3>"});
  ASSERT_EQ(result.snapshots.size(), 7u);
  ExpectGolden(result.snapshots[2], "pick_for_copy");
  ExpectGolden(result.snapshots[3], "picked_for_copy");
  ExpectGolden(result.snapshots[5], "pick_for_move_cancelled");
  EXPECT_EQ(ReadWholeFile(folder_ + "/notes"), "gamma\n");
  EXPECT_TRUE(Exists("beta.c"));
}

// P prints a file with the active printer, PRINT ALL the list as shown;
// here the printer is a file.
TEST_F(FileListScreenTest, PrintAFileAndTheList) {
  PrinterDefinition printer = DefaultPrinterDefinition();
  printer.device = folder_ + "/printed";
  const PrinterRecordBytes record = EncodePrinterRecord(printer);
  ListRun run = Run();
  run.files = {{"QLPRNT12.BIN", std::string(record.begin(), record.end())}};
  File("alpha.txt", "first line\nsecond line\n", "2023-05-01 10:00");
  const ScreenRunResult result =
      run.Run({List(), Row(0) + "p<Enter>", "print all<Enter>", "print some<Enter>"});
  ASSERT_EQ(result.snapshots.size(), 4u);
  ExpectGolden(result.snapshots[3], "print_bad_operand");
  const std::string printed = ReadWholeFile(folder_ + "/printed");
  // The file, then the list in the screen's columns (lines end in CR LF).
  EXPECT_EQ(printed.find("first line\r\nsecond line\r\n"), 0u) << printed;
  EXPECT_NE(printed.find("    NAME                      SIZE    DATE     TIME\r\n"
                         "   alpha.txt                    23  23/05/01  10:00\r\n"),
            std::string::npos)
      << printed;
}

TEST_F(FileListScreenTest, ThePrinterList) {
  PrinterDefinition laser = DefaultPrinterDefinition();
  laser.name = "LASER";
  laser.description = "The laser upstairs";
  laser.device = folder_ + "/laser";
  PrinterDefinition spare = laser;
  spare.name = "SPARE";
  spare.description = "Not needed";
  std::string records;
  for (const PrinterDefinition& d : {DefaultPrinterDefinition(), laser, spare}) {
    const PrinterRecordBytes record = EncodePrinterRecord(d);
    records.append(record.begin(), record.end());
  }
  ListRun run = Run();
  run.files = {{"QLPRNT12.BIN", records}};
  // S makes LASER the active printer, which the file list's P then uses.
  const ScreenRunResult result =
      run.Run({"=7<Enter>", Row(1) + "s<Enter>", Row(2) + "d<Enter>", Row(0) + "d<Enter>",
               "flist " + folder_ + "<Enter>" + Row(2) + "p<Enter>"});
  ASSERT_EQ(result.snapshots.size(), 5u);
  ExpectGolden(result.snapshots[0], "printer_list");
  ExpectGolden(result.snapshots[1], "printer_made_active");
  ExpectGolden(result.snapshots[3], "printer_default_kept");
  EXPECT_EQ(ReadWholeFile(folder_ + "/laser"), "gamma\r\n");
}

TEST_F(FileListScreenTest, NamesThatTheScreenCannotShow) {
  File("ctl\x1b[31mred", "1", "2024-02-02 10:00");
  File("bad\xffname", "2", "2024-02-02 10:00");
  File("caf\xc3\xa9.txt", "3", "2024-02-02 10:00");
  File(".hidden", "4", "2024-02-02 10:00");
  ListRun run = Run();
  const ScreenRunResult result = run.Run({List(), "flist " + folder_ + "/.h*<Enter>"});
  ASSERT_EQ(result.snapshots.size(), 2u);
  ExpectGolden(result.snapshots[0], "names_shown_safely");
  ExpectGolden(result.snapshots[1], "hidden_by_pattern");
}

TEST_F(FileListScreenTest, PatternsThatFindNothing) {
  // The messages show on the primary panel, whose clock moves.
  ListRun run = Run();
  run.mask_clock = true;
  const ScreenRunResult result =
      run.Run({"flist " + folder_ + "/*.none<Enter>", "flist " + folder_ + "/beta.c/*<Enter>",
               "flist /no/such/folder/*<Enter>"});
  ASSERT_EQ(result.snapshots.size(), 3u);
  ExpectGolden(result.snapshots[0], "pattern_no_match");
  ExpectGolden(result.snapshots[1], "pattern_file_as_folder");
  ExpectGolden(result.snapshots[2], "pattern_no_folder");
}

}  // namespace
}  // namespace qved
