// Built-in printing: pages, margins, headers and footers, pieces of long
// lines, character substitution and the bytes a whole job sends, checked
// against golden files (QVED_REGENERATE=1 writes them anew).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "filelist/print_job.hh"
#include "filelist/print_layout.hh"
#include "support/temp_folder.hh"

namespace qved {
namespace {

// The fixed name, date and time that every title line in these tests is built from; the expected
// texts below depend on these three values.
PrintTitles Titles() {
  return PrintTitles{"/home/ann/report.txt", "26/03/14", "09:05"};
}

// The text a layout sends for `lines`.
std::string Laid(const PrinterDefinition& definition, const std::vector<std::string>& lines) {
  std::string out;
  // The sink appends each chunk the layout emits, so out holds the whole output in order; Finish
  // after the last line lets the layout close its last page, which PagesOfSixtySixRows counts.
  PrintLayout layout(definition, Titles(), [&](std::string_view bytes) { out += bytes; });
  for (const std::string& line : lines) layout.Line(line);
  layout.Finish();
  return out;
}

// Builds stem + 1 up to stem + count, numbered from 1; a count of zero or less gives an empty
// vector.
std::vector<std::string> Numbered(int count, std::string_view stem = "line ") {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back(std::string(stem) + std::to_string(i));
  return lines;
}

// Splits on CRLF only: a lone LF stays inside a row, and any text after the last CRLF is dropped,
// so every expected row must end in CRLF.
std::vector<std::string> Rows(const std::string& text) {
  std::vector<std::string> rows;
  size_t at = 0;
  // Each search restarts two bytes past the last CRLF, so back-to-back CRLFs yield empty rows,
  // which is how blank margin rows are counted.
  for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    rows.push_back(text.substr(at, end - at));
  return rows;
}

// With rows left unset no pages are made: margins, columns, header and footer have no effect, and
// each line comes out once, as given, trailing blanks included, ending in CRLF.
TEST(PrintLayout, WithoutRowsEveryLineOnce) {
  PrinterDefinition d;
  d.columns = 10;
  d.left_margin = 4;
  d.top_margin = 2;
  d.header = "LNP";
  d.footer = "CP";
  EXPECT_EQ(Laid(d, {"first  ", "", "a much longer line than ten"}),
            "first  \r\n\r\na much longer line than ten\r\n");
}

// Each page spends 3 top rows, 1 header row, 1 header space, 1 footer space and 3 bottom rows,
// leaving 66 - 9 = 57 text rows; 120 lines fill pages of 57, 57 and 6.
TEST(PrintLayout, PagesOfSixtySixRows) {
  PrinterDefinition d;
  d.rows = 66;
  d.top_margin = 3;
  d.bottom_margin = 3;
  d.header_space = 1;
  d.footer_space = 1;
  d.header = "LNRP";
  const std::vector<std::string> rows = Rows(Laid(d, Numbered(120)));
  // Two full pages of 66 rows and a last page of 6 lines that ends after
  // its own footer spacing and margin.
  ASSERT_EQ(rows.size(), 66u * 2 + 3 + 1 + 1 + 6 + 1 + 3);
  for (int page = 0; page < 3; ++page) {
    const size_t top = size_t(page) * 66;
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(rows[top + i], "") << page;
    // With columns unset every title item goes left: the name, two blanks, then the page number.
    EXPECT_EQ(rows[top + 3], "/home/ann/report.txt  Page " + std::to_string(page + 1));
    EXPECT_EQ(rows[top + 4], "");
    // First line of each page is 1, 58 and 115.
    EXPECT_EQ(rows[top + 5], "line " + std::to_string(page * 57 + 1));
  }
  // Row 61 is the 57th and last text row of the first page; rows 62 to 65 are the footer space and
  // bottom margin.
  EXPECT_EQ(rows[5 + 56], "line 57");
  for (size_t i = 62; i < 66; ++i) EXPECT_EQ(rows[i], "") << i;
  // Index 132 + 5 + 5 is the sixth text row of the third page.
  EXPECT_EQ(rows[66 * 2 + 5 + 5], "line 120");
}

// rows = 100 keeps everything on one page; the text width is 80 - 5 - 5 = 70, so the 150-byte line
// is cut into 70, 70 and 10, each piece behind 5 blanks of left margin.
TEST(PrintLayout, LongLinesInPiecesAndSubstitution) {
  PrinterDefinition d;
  d.rows = 100;
  d.columns = 80;
  d.left_margin = 5;
  d.right_margin = 5;
  const std::string line = std::string(70, 'a') + std::string(70, 'b') + std::string(10, 'c');
  const std::vector<std::string> rows = Rows(Laid(d, {line, "tab\there   "}));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], "     " + std::string(70, 'a'));
  EXPECT_EQ(rows[1], "     " + std::string(70, 'b'));
  EXPECT_EQ(rows[2], "     " + std::string(10, 'c'));
  // Trailing blanks are dropped here and the tab passes unchanged while no substitute is set.
  EXPECT_EQ(rows[3], "     tab\there");
  // With a substitute set, the tab, 0x01, 0x7F and 0xE9 each become '.', while '~' and the blank
  // inside the line stay.
  d.substitute = '.';
  EXPECT_EQ(Rows(Laid(d, {"tab\there \x01\x7f\xe9~"}))[0], "     tab.here ...~");
}

// Three ways to leave no room: margins and header fill all 6 rows, margins take all 20 columns, or
// a left margin of 9 exceeds 5 columns; Prints() reports it before any line, and Line and Finish
// then send nothing.
TEST(PrintLayout, NoRoomPrintsNothing) {
  std::vector<PrinterDefinition> cramped(3);
  cramped[0].rows = 6;
  cramped[0].top_margin = 3;
  cramped[0].bottom_margin = 2;
  cramped[0].header = "LP";  // 3 + 2 + 1 = 6 rows
  cramped[1].rows = 60;
  cramped[1].columns = 20;
  cramped[1].left_margin = 10;
  cramped[1].right_margin = 10;
  cramped[2].rows = 60;
  cramped[2].columns = 5;
  cramped[2].left_margin = 9;
  for (const PrinterDefinition& d : cramped) {
    std::string out;
    PrintLayout layout(d, Titles(), [&](std::string_view bytes) { out += bytes; });
    EXPECT_FALSE(layout.Prints());
    layout.Line("text");
    layout.Finish();
    EXPECT_EQ(out, "");
  }
}

TEST(PrintLayout, TitleLines) {
  struct Case {
    std::string layout;
    uint16_t columns, left, right;
    std::string line;
  };
  const std::vector<Case> cases = {
      // Without a width every item goes left.
      {"LNCDRP", 0, 2, 0, "  /home/ann/report.txt  26/03/14  Page 7"},
      // Left, centre and right in 60 columns.
      {"LNCDRP", 60, 0, 0, "/home/ann/report.txt      26/03/14                    Page 7"},
      {"CTRP", 40, 4, 4, "                 09:05        Page 7"},
      {"RDT", 30, 0, 0, "               26/03/14  09:05"},
      // Too narrow to place them: one after the other, cut at the width.
      {"LNCDRP", 40, 0, 0, "/home/ann/report.txt  26/03/14  Page 7"},
      {"LNCDRP", 30, 2, 0, "  /home/ann/report.txt  26/03/"},
      {"LNRP", 28, 0, 0, "/home/ann/report.txt  Page 7"},
      {"", 80, 0, 0, ""},
  };
  for (const Case& c : cases) {
    PrinterDefinition d;
    d.columns = c.columns;
    d.left_margin = c.left;
    d.right_margin = c.right;
    EXPECT_EQ(TitleLine(d, c.layout, Titles(), 7), c.line) << c.layout << " " << c.columns;
  }
  // The name adds nothing when it is empty.
  PrinterDefinition d;
  // With an empty name no separator comes before the page number.
  EXPECT_EQ(TitleLine(d, "LNP", PrintTitles{"", "d", "t"}, 2), "Page 2");
}

// The whole job as a file device receives it, against a golden file.
class PrintGoldenTest : public ::testing::Test {
 protected:
  // Runs a whole built-in job into a file in the temp folder and compares its bytes with the
  // golden file; with QVED_REGENERATE set it writes the golden file instead and compares nothing.
  void Check(const std::string& golden, const PrinterDefinition& definition,
             const std::vector<std::string>& lines) {
    const std::string output = folder_.path() + "/out.prn";
    PrinterDefinition d = definition;
    d.device = output;
    // Hands out the lines in order and returns false once all are taken; it holds a reference, so
    // lines must outlive it.
    struct Source final : LineSource {
      explicit Source(const std::vector<std::string>& l) : lines(l) {}
      bool Next(std::string* text) override {
        if (at == lines.size()) return false;
        *text = lines[at++];
        return true;
      }
      const std::vector<std::string>& lines;
      size_t at = 0;
    } source(lines);
    // A fixed moment keeps the date and time in the titles the same on every run; fields not set
    // stay zero.
    OsDateTime when{};
    when.year = 2026;
    when.month = 3;
    when.day = 14;
    when.hours = 9;
    when.minutes = 5;
    ASSERT_EQ(PrintBuiltIn(d, source, "report.txt", when), 0);
    const std::string got = testing::ReadWholeFile(output);
    const std::string path = std::string(QVED_TEST_DATA_DIR) + "/print_golden/" + golden;
    if (std::getenv("QVED_REGENERATE") != nullptr) {
      std::ofstream(path, std::ios::binary) << got;
      return;
    }
    EXPECT_EQ(got, testing::ReadWholeFile(path)) << golden;
  }
  testing::TempFolder folder_;
};

// Each 20-row page keeps 20 - 2 - 1 - 1 - 1 - 1 - 1 = 13 text rows, and the text width is 60 - 4 -
// 2 = 54.
TEST_F(PrintGoldenTest, ThreePagesWithTitlesMarginsAndFormFeeds) {
  PrinterDefinition d;
  d.rows = 20;
  d.columns = 60;
  d.top_margin = 2;
  d.bottom_margin = 1;
  d.left_margin = 4;
  d.right_margin = 2;
  d.header_space = 1;
  d.footer_space = 1;
  d.header = "LNCDRP";
  d.footer = "CT";
  d.form_feed_before = true;
  d.form_feed_after = true;
  d.form_feed_per_page = true;
  std::vector<std::string> lines = Numbered(30, "Line number ");
  // This line is 74 bytes, so it prints as 54 and 20, making 31 rows in all: 13, 13 and 5 over
  // three pages.
  lines[3] = "A line long enough to be printed in two pieces of fifty-four columns, see?";
  lines[7] = "";
  Check("three_pages.prn", d, lines);
}

TEST_F(PrintGoldenTest, ControlStrings) {
  const std::string init = folder_.path() + "/INIT.PRN";
  {
    std::ofstream out(init, std::ios::binary);
    // Thirty lines put the setup file well past 100 bytes, so the golden output shows whether the
    // file goes out whole.
    for (int i = 0; i < 30; ++i) out << "init block " << i << "\r\n";  // over 100 bytes
  }
  PrinterDefinition d;
  d.setup = "F=" + init;
  d.reset = "D=ABC";
  Check("control_file_and_data.prn", d, {"one", "two"});
  // The second job uses setup and reset strings without the F= or D= forms.
  d.setup = "X=kept as it is";
  d.reset = "plain reset";
  Check("control_other.prn", d, {"three"});
}

}  // namespace
}  // namespace qved
