// CUT and PASTE through the run's clipboards and clipboard files, and
// PRINT's operands and the lines it hands to the printing facility.
#include "editor/transfer_test_support.hh"
#include "session/data_file.hh"
#include "session/panel_libraries.hh"
#include "support/library_builder.hh"

namespace qved::testing {
namespace {

class ClipboardTest : public TransferTest {
 protected:
  void SetUp() override {
    TransferTest::SetUp();
    Label(".A", 2);
    Label(".B", 3);
  }
  // The data-file sources are cleared before the libraries close, because SetDataFileSources was
  // given pointers to paths_ and libraries_; ClosePanelLibraries also runs when ClipboardFiles was
  // never called.
  void TearDown() override {
    SetDataFileSources({});
    ClosePanelLibraries(libraries_);
    TransferTest::TearDown();
  }
  // Clipboard files: NAME.CPQ in the library of path #1 and as plain files.
  void ClipboardFiles() {
    // The search path names this folder twice. QPANEL12.PDS is a library holding LIB.CPQ, while
    // XYZ.CPQ and EMPTY.CPQ are plain files. XYZ mixes CRLF and LF line ends and has a \x1A byte,
    // after which nothing is read, so pasting it gives only x1 and x2.
    const std::string one = folder.MakeDirectory("one") + "/";
    folder.Write("one/QPANEL12.PDS", LibraryBytes({{"LIB.CPQ", "lib 1\r\nlib 2\r\n"}}));
    folder.Write("one/XYZ.CPQ", "x1\r\nx2\n\x1Anot read\n");
    folder.Write("one/EMPTY.CPQ", "");
    SetSearchPaths(paths_, nullptr, (one + ";" + one).c_str());
    std::string tried;
    OsCode failure = 0;
    // On failure the paths that were tried go into the assertion message.
    ASSERT_TRUE(OpenPanelLibraries(paths_, libraries_, tried, failure)) << tried;
    // Reached only when the libraries opened, since the failed ASSERT_TRUE returns from this
    // helper first.
    SetDataFileSources({&paths_, &libraries_});
  }

  SearchPaths paths_;
  PanelLibraries libraries_;
};

TEST_F(ClipboardTest, CutAppendAndPaste) {
  EXPECT_EQ(Run("cut .a .b"), "QSM1103");
  EXPECT_EQ(Variable("ZCPQNAME"), "DEFAULT");
  EXPECT_EQ(Run("cut .b .a append"), "QSM1104");
  EXPECT_EQ(Texts(), "1 2 3 4 5 6 7 8 9 10");  // a range is copied, not moved
  Destination(kDestinationA, 10);
  EXPECT_EQ(Run("paste"), "QSM1105");
  EXPECT_EQ(Texts(), "1 2 3 4 5 6 7 8 9 10 2 3 2 3");
  EXPECT_EQ(engine.finished, 1);
  // APPEND to a clipboard that does not exist yet starts it.
  EXPECT_EQ(Run("cut .a .a append other"), "QSM1103");
  EXPECT_EQ(Variable("ZCPQNAME"), "OTHER");
  // The name used last is the default now; ERASE removes the clipboard.
  Destination(kDestinationB, 1, 2);
  EXPECT_EQ(Run("paste erase"), "QSM1106");
  EXPECT_EQ(Texts(), "2 2 1 2 3 4 5 6 7 8 9 10 2 3 2 3");
  Destination(kDestinationB, 1);
  EXPECT_EQ(Run("paste other"), "QSM1102");
  // DEFAULT's four lines go after the line holding 3, which .B still marks.
  EXPECT_EQ(Run("paste default after .b"), "QSM1105");
  EXPECT_EQ(Texts(), "2 2 1 2 3 2 3 2 3 4 5 6 7 8 9 10 2 3 2 3");
}

TEST_F(ClipboardTest, CutFromLineCommandsMovesAndCopies) {
  Source(kSourceMm, 4, 6);
  EXPECT_EQ(Run("cut keep"), "QSM1103");
  EXPECT_EQ(Texts(), "1 2 3 7 8 9 10");
  EXPECT_EQ(engine.finished, 1);
  Source(kSourceC, 9, 3);  // C3 on line 9 stops at the bottom
  EXPECT_EQ(Run("cut keep append"), "QSM1104");
  EXPECT_EQ(Texts(), "1 2 3 7 8 9 10");
  Destination(kDestinationA, 1);
  EXPECT_EQ(Run("paste keep"), "QSM1105");
  EXPECT_EQ(Texts(), "1 4 5 6 9 10 2 3 7 8 9 10");
  // An excluded group marked by MM comes whole and goes whole.
  ASSERT_TRUE(store().ExcludeLine(lines[7]));
  ASSERT_TRUE(store().ExcludeLine(lines[8]));
  // The MM pair runs from the line holding 7 to the main-chain line before 10, which covers the
  // excluded 8 and 9. All three leave the session and land in GROUP.
  engine.source = {kSourceMm, lines[6], store().PrevLine(lines[9], kMaskMainChain), 1};
  EXPECT_EQ(Run("cut group"), "QSM1103");
  EXPECT_EQ(Texts(), "1 4 5 6 9 10 2 3 10");
  EXPECT_EQ(host.clipboards.Find("GROUP")->count(), 3u);
}

TEST_F(ClipboardTest, RefusalsChangeNothing) {
  struct Case {
    std::string command;
    bool macro;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"cut .a .b os2clip", false, "QSM1101"},
      {"paste winclip", false, "QSM1101"},
      {"cut .a .b toolongname", false, "QSM0211"},
      {"cut .a .b a.b", false, "QSM0211"},
      {"cut .a .b one two", false, "QSM0211"},
      {"cut .a .b append append", false, "QSM0205"},
      {"cut .a", false, "QSM0318"},
      {"cut", false, "QSM0402"},
      {"cut", true, "QSM0204"},
      {"cut 2 4 5", true, "QSM0205"},
      {"cut .a .nope", false, "QSM0212"},
      {"paste nothere", false, "QSM1102"},
      {"paste erase erase", false, "QSM0205"},
      {"paste 3", false, "QSM0204"},
      {"paste after", false, "QSM0204"},
      {"paste after 3", false, "QSM0211"},
      {"paste after .a", true, "QSM1102"},
      {"paste", true, "QSM0204"},
  };
  // The cases run on one session with no reset, so each refusal must leave the texts unchanged and
  // create no clipboard for the next case to start clean.
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.command, c.macro), c.message) << c.command;
    EXPECT_EQ(Texts(), "1 2 3 4 5 6 7 8 9 10") << c.command;
    EXPECT_EQ(host.clipboards.size(), 0u) << c.command;
  }
  // With a clipboard, a paste needs a destination.
  EXPECT_EQ(Run("cut .a .b"), "QSM1103");
  // A clipboard exists, but there is no pending A or B and no AFTER. From a macro, "after 3"
  // supplies the destination.
  EXPECT_EQ(Run("paste"), "QSM0401");
  EXPECT_EQ(Run("paste after 3", true), "QSM1105");
  EXPECT_EQ(Texts(), "1 2 3 2 3 4 5 6 7 8 9 10");
}

TEST_F(ClipboardTest, ClipboardFilesFromTheLibraryAndAFolder) {
  // Nothing is pasted from the library or the files before ClipboardFiles registers them as
  // sources.
  ClipboardFiles();
  Destination(kDestinationA, 10);
  EXPECT_EQ(Run("paste xyz"), "QSM1105");
  EXPECT_EQ(Texts(), "1 2 3 4 5 6 7 8 9 10 x1 x2");
  Destination(kDestinationB, 1);
  EXPECT_EQ(Run("paste lib erase"), "QSM1106");
  EXPECT_EQ(Texts(), "lib 1 lib 2 1 2 3 4 5 6 7 8 9 10 x1 x2");
  // Erased from the run, the clipboard comes back from its file.
  Destination(kDestinationB, 1);
  EXPECT_EQ(Run("paste lib"), "QSM1105");
  Destination(kDestinationB, 1);
  // EMPTY.CPQ exists but holds no lines, and is answered like a missing clipboard.
  EXPECT_EQ(Run("paste empty"), "QSM1102");
  // A clipboard of the run hides the file of the same name.
  EXPECT_EQ(Run("cut .a .a xyz"), "QSM1103");
  Destination(kDestinationA, 1);
  EXPECT_EQ(Run("paste xyz"), "QSM1105");
  // The first data line is "2" from the run's XYZ clipboard, not x1 from the file.
  EXPECT_EQ(store().Text(store().NextLine(lines[0], kMaskData)).view(), "2");
}

TEST_F(ClipboardTest, PrintOperands) {
  // A seven-letter label, accepted as an operand only from a macro.
  Label(".ABCDEFG", 5, 1);
  struct Case {
    std::string command;
    bool macro;
    SessionKind kind;
    std::string message;
    std::string printed;
  };
  const SessionKind E = SessionKind::kEdit;
  const SessionKind B = SessionKind::kBrowse;
  const std::vector<Case> cases = {
      {"print all", false, E, "", "1 2 3 4 5 6 7 8 9 10"},
      {"print .a .b", false, E, "", "2 3"},
      {"print .b .a", false, E, "", "2 3"},
      {"print .b", false, E, "", "3"},
      {"print .abcdefg .a", false, E, "QSM0211", ""},
      {"print .abcdefg .a", true, E, "", "2 3 4 5"},
      {"print .a1", false, E, "QSM0211", ""},
      {"print 1 10", false, E, "QSM0211", ""},
      {"print", false, E, "QSM0211", ""},
      {"print all part", false, E, "QSM0211", ""},
      {"print all all", false, E, "QSM0211", ""},
      {"print all .a", false, E, "QSM0211", ""},
      {"print .a .b .a", false, E, "QSM0211", ""},
      {"print part", false, E, "QSM0402", ""},
      {"print part", true, E, "QSM0211", ""},
      {"print part", false, B, "QSM0211", ""},
      {"print all", false, B, "", "1 2 3 4 5 6 7 8 9 10"},
      {"print .a .nope", false, E, "QSM0212", ""},
      {"print 'all'", false, E, "QSM0211", ""},
  };
  for (const Case& c : cases) {
    // The printed lines are cleared for each case because all cases share one host.
    host.printed.clear();
    context.kind = c.kind;
    EXPECT_EQ(Run(c.command, c.macro), c.message) << c.command;
    std::string printed;
    // The printed lines are joined with blanks so they compare with the expected string in one
    // step.
    for (const std::string& line : host.printed) printed += (printed.empty() ? "" : " ") + line;
    EXPECT_EQ(printed, c.printed) << c.command;
  }
  context.kind = SessionKind::kEdit;
  EXPECT_EQ(host.print_title, session.file_name);

  // PART prints what C or CC marked and finishes them; M is refused.
  Source(kSourceCc, 7, 9);
  EXPECT_EQ(Run("print part"), "");
  EXPECT_EQ(host.printed, (std::vector<std::string>{"7", "8", "9"}));
  EXPECT_EQ(engine.finished, 1);
  Source(kSourceM, 7, 1);
  EXPECT_EQ(Run("print part"), "QSM0402");
  EXPECT_EQ(Texts(), "1 2 3 4 5 6 7 8 9 10");
}

}  // namespace
}  // namespace qved::testing
