// The whole program opening a file for editing, as a user meets it: the
// real start-up, main loop and shutdown on a headless terminal, keys typed
// as the terminal sends them, golden screens at 80x24 and 132x43, and the
// file on disk after each run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/screen_run.hh"
#include "support/temp_folder.hh"

namespace qved::testing {
namespace {

std::string Numbered(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

struct EditRun {
  std::string name;
  uint16_t rows = 24, cols = 80;
  std::vector<std::string> arguments;  // "FILE" stands for the file
  std::string content;                 // the file before ("-": no file)
  std::vector<std::string> steps;
  std::string after;  // the file after ("=": unchanged, "-": absent)
  int exit_code = 0;
};

class EditRunTest : public ::testing::Test {
 protected:
  ScreenRunResult Run(const EditRun& c, std::string* path_out = nullptr) {
    // The file sits in the current folder, so the title shows a fixed name.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder_.path());
    const std::string name = c.name + ".txt";
    if (c.content != "-") folder_.Write(name, c.content);
    ScreenRun run;
    run.rows = c.rows;
    run.cols = c.cols;
    for (std::string a : c.arguments) {
      const size_t at = a.find("FILE");
      if (at != std::string::npos) a.replace(at, 4, name);
      run.arguments.push_back(a);
    }
    ScreenRunResult result = run.Run(c.steps);
    std::filesystem::current_path(previous);
    if (path_out != nullptr) *path_out = folder_.path() + "/" + name;
    return result;
  }
  TempFolder folder_;
};

TEST_F(EditRunTest, GoldenScreensAndTheFileAfter) {
  const std::string hundred = Numbered(100);
  const std::vector<EditRun> cases = {
      // Open, then END without changes.
      {"open", 24, 80, {"FILE"}, hundred, {"", "<F3>"}, "="},
      {"open_132", 43, 132, {"FILE"}, hundred, {"", "<F3>"}, "="},
      // Type over line 2 and insert on line 3, then END saves.
      {"typed",
       24,
       80,
       {"FILE"},
       "alpha\nbeta\ngamma\n",
       {"<Tab><Tab><Tab><Tab><Right>X<Tab><Tab><Right><Right><Right><Ins>++<Enter>", "<F3>"},
       "aXpha\nbet++a\ngamma\n"},
      // Scrolling with the keys and with commands.
      {"scroll_keys",
       24,
       80,
       {"FILE"},
       hundred,
       {"<PgDn><PgDn>", "<PgUp>", "down max<Enter>", "<F3>"},
       "="},
      {"scroll_amount",
       24,
       80,
       {"FILE"},
       hundred,
       {"<Tab>half<Enter>", "<PgDn>", "<Home>up 3<Enter>", "<F3>"},
       "="},
      // HEX ON at both sizes.
      {"hex", 24, 80, {"FILE"}, "Tab\there\n", {"hex on<Enter>", "<F3>"}, "="},
      {"hex_132", 43, 132, {"FILE"}, hundred, {"hex on<Enter>", "<F3>"}, "="},
      // PROFILE and RESET.
      {"profile", 24, 80, {"FILE"}, hundred, {"profile<Enter>", "reset<Enter>", "<F3>"}, "="},
      // PROFILE PANEL shows the profile panel over the session; END goes back.
      {"profile_panel", 24, 80, {"FILE"}, hundred, {"profile panel<Enter>", "<F3>", "<F3>"}, "="},
      // CANCEL asks once when there are changes, then ends without writing.
      {"cancel",
       24,
       80,
       {"FILE"},
       "one\n",
       {"<Tab><Tab><Tab><Tab>X<Enter>", "<Home>cancel<Enter>", "cancel<Enter>"},
       "="},
      // A file that does not exist is created by SAVE.
      {"new_file", 24, 80, {"FILE"}, "-", {"save<Enter>", "<F3>"}, ""},
      // Browse and view.
      {"browse", 24, 80, {"/BFILE"}, hundred, {"down 10<Enter>", "<F3>"}, "="},
      {"view",
       24,
       80,
       {"/VFILE"},
       "one\n",
       {"<Tab><Tab><Tab><Tab>X<Enter>", "<Home>save<Enter>", "<F3>"},
       "="},
      // Bad input changes nothing.
      {"bad_input",
       24,
       80,
       {"FILE"},
       hundred,
       {"nosuchcommand a b c<Enter>", "lrecl 0<Enter>", "bounds 60 5<Enter>", "down 0<Enter>",
        "<F3>"},
       "="},
      // The mouse: a click puts the cursor on line 2 to type over it; the
      // wheel over the data scrolls by the amount (CSR counts three rows)
      // and leaves what was typed on the command line, which Enter runs.
      {"mouse",
       24,
       80,
       {"FILE"},
       hundred,
       {"<Click 4,10>X<Enter>", "<WheelDown 10,20><WheelDown 10,20>", "<Home>down 1<WheelUp 3,3>",
        "<Enter>", "<Home><Tab>page<Enter><WheelDown 20,0>", "<F3>"},
       "line 1\nliXe 2\n" + Numbered(100).substr(14)},
      // Text entry: TE2 opens two entry lines, the last one ending in the
      // marker; Enter on the marker adds a screen less two of entry lines
      // and puts the cursor after the text of that line; the next Enter
      // makes data of what was typed.
      {"text_entry",
       24,
       80,
       {"FILE"},
       "first\nlast\n",
       {"<Click 3,1>te2   <Enter>", "one<Click 5,8>two<Click 5,78><Enter>", " three<Enter>",
        "<F3>"},
       "first\none two three\nlast\n"},
      // The start-up position: line 40, column 3.
      {"position", 24, 80, {"/L(40,3)", "FILE"}, hundred, {"", "<F3>"}, "="},
  };
  for (const EditRun& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path;
    const ScreenRunResult result = Run(c, &path);
    EXPECT_EQ(result.exit_code, c.exit_code);
    for (size_t i = 0; i < result.snapshots.size(); ++i) {
      ExpectGolden(result.snapshots[i], "edit_" + c.name + "_" + std::to_string(i));
    }
    if (c.after == "=") {
      EXPECT_EQ(ReadFile(path), c.content);
    } else if (c.after == "-") {
      EXPECT_FALSE(std::filesystem::exists(path));
    } else {
      EXPECT_EQ(ReadFile(path), c.after);
    }
  }
}

// TABS ON with a tabs line from the profile: Tab stops at the '*' columns
// of the line's data before it leaves the field, Backtab goes back through
// them to the field's start.
TEST_F(EditRunTest, TabStopsFromTheTabsLine) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder_.path());
  folder_.Write("tabs.txt", "abcdefghijklmnop\nsecond\n");
  ScreenRun run;
  run.files = {{"_TXT.EPR", "TABS ON\nTABSLINE \"    *    *\"\n"}};
  run.arguments = {"tabs.txt"};
  const ScreenRunResult result =
      run.Run({"<Click 3,8><Tab>1<Tab>2<Backtab><Backtab><Backtab>x<Enter>",
               "<Click 4,8><Tab>3<Tab>4<Enter>", "<Click 4,8><Tab><Tab><Tab>", "<F3>"});
  std::filesystem::current_path(previous);
  ASSERT_EQ(result.snapshots.size(), 3u);
  ExpectGolden(result.snapshots[0], "edit_tabs_0");
  ExpectGolden(result.snapshots[1], "edit_tabs_1");
  // Past the last stop Tab leaves the field for the next one.
  EXPECT_NE(result.snapshots[2].find("cursor 5,1\n"), std::string::npos) << result.snapshots[2];
  EXPECT_EQ(ReadFile(folder_.path() + "/tabs.txt"), "xbcd1fghi2klmnop\nseco3d   4\n");
}

}  // namespace
}  // namespace qved::testing
