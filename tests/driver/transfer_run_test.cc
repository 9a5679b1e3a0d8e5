// Moving lines between the edited file, other files, clipboards and the
// printer, as a user meets it: the whole program on a headless terminal,
// keys typed on the edit screen and on the panels it shows, golden screens,
// and the files on disk after each run (the edited file, the files written
// or removed, what reached the printer, the printer definitions kept).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "filelist/printer_definitions.hh"
#include "support/screen_run.hh"
#include "support/temp_folder.hh"

namespace qved::testing {
namespace {

// Replaces every occurrence of `from` in `text`.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

struct TransferRun {
  std::string name;
  std::string content;  // data.txt before ("-": no such file)
  std::vector<std::string> steps;
  std::string after;  // data.txt after ("=": unchanged)
  // Other files of the folder after the run: their content, or "-" when
  // they must not exist; a content beginning with "^" is what the file
  // begins with. "@" in a content stands for the folder.
  std::map<std::string, std::string> files;
  // Files put into the user's folder (search path #1) before the run.
  std::map<std::string, std::string> user = {};
};

// The printer definitions of the runs, whose devices are files of the
// work folder: lines as they are, pages, a command the job is piped to, a
// REXX program, and an output that cannot be opened.
std::string PrinterFile(const std::string& folder) {
  PrinterDefinitions definitions;
  PrinterDefinition plain;
  plain.name = "PLAIN";
  plain.description = "Lines as they are";
  plain.device = folder + "/printed.prn";
  plain.setup = "D=<";
  plain.reset = "D=>";
  PrinterDefinition paged = plain;
  paged.name = "PAGED";
  paged.device = folder + "/paged.prn";
  paged.setup = paged.reset = "";
  paged.rows = 6;
  paged.columns = 20;
  paged.left_margin = 2;
  paged.header = "RP";
  paged.header_space = 1;
  paged.form_feed_per_page = true;
  PrinterDefinition piped = plain;
  piped.name = "PIPED";
  piped.device = "|tr a-z A-Z > '" + folder + "/piped.prn'";
  PrinterDefinition program = plain;
  program.name = "PROGRAM";
  program.rexx = "MYPRINT";
  program.device = folder + "/program.prn";
  PrinterDefinition broken = plain;
  broken.name = "BROKEN";
  broken.device = folder + "/no such folder/out.prn";
  for (const PrinterDefinition& d : {plain, paged, piped, program, broken})
    EXPECT_TRUE(definitions.Store(d));
  return definitions.Records();
}

// A print program: each line of the file it is given goes to the device
// of the active printer with a mark in front.
constexpr std::string_view kPrintProgram =
    "/* MYPRINT */\n"
    "'LPRTGET'\n"
    "if rc <> 0 then return 8\n"
    "do while lines(zlprfile) > 0\n"
    "  call lineout zlprdevn, zlprname':' linein(zlprfile)\n"
    "end\n"
    "call stream zlprfile, 'c', 'close'\n"
    "call stream zlprdevn, 'c', 'close'\n"
    "return 0\n";

class TransferRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.Write("b.txt", "bee 1\nbee 2\n");
    folder_.MakeDirectory("sub");
  }

  ScreenRunResult Run(const TransferRun& c, std::map<std::string, std::string>* user_files) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder_.path());
    if (c.content != "-") folder_.Write("data.txt", c.content);
    ScreenRun run;
    run.arguments = {"data.txt"};
    run.files = {{"QLPRNT12.BIN", PrinterFile(folder_.path())},
                 {"MYPRINT.REX", std::string(kPrintProgram)}};
    for (const auto& file : c.user) run.files.push_back(file);
    run.after = [user_files](const std::string& user) {
      for (const auto& entry : std::filesystem::directory_iterator(user))
        (*user_files)[entry.path().filename()] = ReadWholeFile(entry.path());
    };
    ScreenRunResult result = run.Run(c.steps);
    std::filesystem::current_path(previous);
    for (std::string& shot : result.snapshots) shot = ReplaceAll(shot, folder_.path(), "@");
    return result;
  }

  std::string F(const std::string& name) const { return folder_.path() + "/" + name; }

  void Check(const std::vector<TransferRun>& cases) {
    for (const TransferRun& c : cases) {
      SCOPED_TRACE(c.name);
      std::map<std::string, std::string> user_files;
      const ScreenRunResult result = Run(c, &user_files);
      EXPECT_EQ(result.exit_code, 0);
      EXPECT_GE(result.snapshots.size() + 1, c.steps.size());
      for (size_t i = 0; i < result.snapshots.size(); ++i)
        ExpectGolden(result.snapshots[i], "transfer_" + c.name + "_" + std::to_string(i));
      EXPECT_EQ(ReadWholeFile(F("data.txt")), c.after == "=" ? c.content : c.after);
      for (const auto& [name, content] : c.files) {
        if (content == "-") {
          EXPECT_FALSE(std::filesystem::exists(F(name))) << name;
        } else if (content.starts_with("^")) {
          const std::string begins = ReplaceAll(content.substr(1), "@", folder_.path());
          EXPECT_EQ(ReadWholeFile(F(name)).substr(0, begins.size()), begins) << name;
        } else {
          EXPECT_EQ(ReadWholeFile(F(name)), ReplaceAll(content, "@", folder_.path())) << name;
        }
        std::filesystem::remove(F(name));
      }
      last_user_files_ = std::move(user_files);
      folder_.Write("b.txt", "bee 1\nbee 2\n");
    }
  }

  // Screens show the folder's path, so it has the same length everywhere.
  TempFolder folder_{"/tmp"};
  std::map<std::string, std::string> last_user_files_;
};

const std::string kFour = "one\ntwo\nthree\nfour\n";

TEST_F(TransferRunTest, FilesInAndOut) {
  Check({
      // COPY without a name asks for one; the lines of the file named in
      // the panel come in, and END saves them.
      {"copy_panel",
       "",
       {"copy<Enter>", "<Tab>b.txt<Enter>", "<F3>"},
       "bee 1\nbee 2\n",
       {{"b.txt", "bee 1\nbee 2\n"}}},
      // The panel left with F3 cancels; nothing changes.
      {"move_cancelled", "", {"move<Enter>", "<F3>", "<F3>"}, "", {{"b.txt", "bee 1\nbee 2\n"}}},
      // MOVE with a name in an empty file: the lines come in, the file goes.
      {"move_named", "", {"move b.txt<Enter>", "<F3>"}, "bee 1\nbee 2\n", {{"b.txt", "-"}}},
      // Into a file with lines, a destination is needed.
      {"copy_no_destination", kFour, {"copy b.txt<Enter>", "<F3>"}, "=", {}},
      // CREATE and REPLACE of the whole file by its first and last labels;
      // CREATE never writes over a file; REPLACE of a missing file creates
      // it.
      {"create_replace",
       kFour,
       {"create new.txt .zf .zl<Enter>", "create new.txt .zl .zl<Enter>",
        "replace new.txt .zl .zl<Enter>", "replace other.txt .zf .zf<Enter>", "<F3>"},
       "=",
       {{"new.txt", "four\n"}, {"other.txt", "one\n"}}},
      // A range without a name: the panel asks; a folder and the edited
      // file itself are refused, and the lines stay.
      {"create_panel_and_refusals",
       kFour,
       {"create .zf .zf<Enter>", "<Tab>made.txt<Enter>", "replace sub .zf .zl<Enter>",
        "replace data.txt .zf .zl<Enter>", "<F3>"},
       "=",
       {{"made.txt", "one\n"}}},
  });
}

TEST_F(TransferRunTest, ClipboardsAndPicks) {
  Check({
      // CUT, CUT APPEND, PASTE; PASTE ERASE empties the clipboard, so a
      // second PASTE finds nothing.
      {"cut_paste",
       kFour,
       {"cut .zf .zf<Enter>", "cut .zl .zl append<Enter>", "paste after .zl<Enter>",
        "cut named .zf .zf<Enter>", "paste named erase before .zf<Enter>",
        "paste named after .zf<Enter>", "<F3>"},
       "one\none\ntwo\nthree\nfour\none\nfour\n",
       {}},
      // A clipboard file of the folder is read when no clipboard has the
      // name; the reserved names are refused.
      {"clipboard_file",
       kFour,
       {"paste winclip after .zf<Enter>", "paste extra after .zf<Enter>", "<F3>"},
       "one\nextra 1\nextra 2\ntwo\nthree\nfour\n",
       {},
       {{"EXTRA.CPQ", "extra 1\r\nextra 2\r\n"}}},
      // A pattern offers the matching files; S picks one.
      {"copy_pick", "", {"copy b*.txt<Enter>", "<Tab><Tab>s<Enter>", "<F3>"}, "bee 1\nbee 2\n", {}},
  });
}

TEST_F(TransferRunTest, Printing) {
  const std::string ten = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n";
  Check({
      // The active printer chosen with LPRINTER; PRINT ALL and a label
      // range; the setup and reset strings around each job, which is
      // added at the end of the file. PRINT alone prints the screen.
      {"print_plain",
       kFour,
       {"lprinter plain<Enter>", "print all<Enter>", "print .zl .zl<Enter>", "print<Enter>",
        "<F3>"},
       "=",
       {{"printed.prn", "^<one\r\ntwo\r\nthree\r\nfour\r\n><four\r\n><QVED     EDIT    data.txt"}}},
      // Pages of four lines under a header at the right, form feeds between
      // them.
      {"print_paged",
       ten,
       {"lprinter paged<Enter>", "print all<Enter>", "<F3>"},
       "=",
       {{"paged.prn",
         "              Page 1\r\n\r\n  1\r\n  2\r\n  3\r\n  4\r\n\f"
         "              Page 2\r\n\r\n  5\r\n  6\r\n  7\r\n  8\r\n\f"
         "              Page 3\r\n\r\n  9\r\n  10\r\n"}}},
      // A command as the device, and a REXX program that prints instead.
      {"print_piped",
       kFour,
       {"lprinter piped<Enter>", "print all<Enter>", "<F3>"},
       "=",
       {{"piped.prn", "<ONE\r\nTWO\r\nTHREE\r\nFOUR\r\n>"}}},
      {"print_program",
       kFour,
       {"lprinter program<Enter>", "print all<Enter>", "<F3>"},
       "=",
       {{"program.prn", "PROGRAM: one\nPROGRAM: two\nPROGRAM: three\nPROGRAM: four\n"}}},
      // An output that cannot be opened: a message, nothing printed; an
      // unknown printer stays unknown.
      {"print_broken",
       kFour,
       {"lprinter broken<Enter>", "print all<Enter>", "lprinter nosuch<Enter>", "<F3>"},
       "=",
       {{"no such folder", "-"}}},
  });
}

// A printer definition made on its panel from the printer list is kept in
// the user's folder and prints at once.
TEST_F(TransferRunTest, APrinterDefinedOnItsPanel) {
  Check({{"printer_panel",
          kFour,
          {"lprinter<Enter>", "e laser<Enter>",
           "<Tab>My laser<Tab>" + F("laser.prn") + "<C-End><Tab><Tab>3<Tab><Tab>10<Enter>", "<F3>",
           "<Tab><Tab><Tab><Tab>s<Enter>", "<F3>", "print all<Enter>", "<F3>"},
          "=",
          {{"laser.prn", "one\r\ntwo\r\nthree\r\nfour\r\n"}}}});
  PrinterDefinitions kept;
  const std::string& file = last_user_files_["QLPRNT12.BIN"];
  ASSERT_EQ(kept.LoadRecords(reinterpret_cast<const uint8_t*>(file.data()), file.size()), 7u);
  const PrinterDefinition* laser = kept.Find("LASER");
  ASSERT_NE(laser, nullptr);
  EXPECT_EQ(laser->description, "My laser");
  EXPECT_EQ(laser->device, F("laser.prn"));
  EXPECT_EQ(laser->rows, 3);
  EXPECT_EQ(laser->columns, 10);
  EXPECT_EQ(last_user_files_.count("QUPROF12.VP"), 1u);
}

}  // namespace
}  // namespace qved::testing
