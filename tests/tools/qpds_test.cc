// End-to-end tests of the library utility: the real program on real files
// in a temporary folder, with exact output and exact library bytes.
#include <signal.h>
#include <sys/file.h>

#include <fcntl.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/library_bytes.hh"
#include "support/program_run.hh"

namespace qved {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::LibraryBytes;
using testing::MemberSpec;
using testing::ProgramOptions;
using testing::ProgramResult;

// Every run writes this banner to standard error first, so each expected `err` below is the banner
// followed by any message, and a successful run's `err` is the banner alone.
const char kBanner[] = "QPDS V1.2\n";
// The usage text goes to standard error after the banner. It is printed with exit code 1 for a
// malformed command line and with exit code 0 for "?".
const char kUsage[] =
    "\n"
    "Usage:  QPDS filename[.PDS] {option}\n"
    "Partition data set utility.\n"
    "\n"
    "filename        :: Partitioned data set filename.\n"
    "   Options:\n"
    "/N              :: NEW - Create empty PDS.\n"
    "/L [membername] :: LIST - List members in PDS directory.\n"
    "/I filename     :: IMPORT - Copy one or more disk files to PDS members.\n"
    "/X filename     :: EXPORT - Copy one or more PDS members to disk files.\n"
    "/W membername   :: WIPE - Erase one or more PDS members.\n"
    "/R oldmembername newmembername :: RENAME - Rename PDS member names.\n";

// The list line of a member dated 5 March 1993 (the fixtures' date).
std::string Line93(const std::string& name, size_t length, const std::string& time = "") {
  // The longest line built here is a space, a name padded to 12, a 10-wide length, the date and an
  // optional time, which fits in 80 characters. For example, Line93("A.TXT", 13) gives " A.TXT"
  // followed by 15 spaces, then "13  93-03-05" and a newline.
  char text[80];
  // `time` is appended as given, so it must carry its own leading space, as in " 14:07". An empty
  // time is how the list shows a member whose time is zero.
  std::snprintf(text, sizeof text, " %-12s%10zu  93-03-05%s\n", name.c_str(), length, time.c_str());
  return text;
}

// Each member's data is "data of " plus its name, so a member is 8 plus the name's length bytes
// long. That is why "A.TXT" is listed as 13 bytes and "A" as 9 throughout these tests.
std::vector<MemberSpec> Members(const std::vector<std::string>& names) {
  std::vector<MemberSpec> members;
  for (const std::string& name : names) members.push_back({name, "data of " + name});
  return members;
}

// Polls every 10 ms, 3000 times, which is about 30 seconds. It returns false on timeout so that
// the caller's ASSERT fails instead of the test hanging.
bool WaitForFile(const fs::path& path) {
  for (int i = 0; i < 3000; ++i) {
    if (fs::exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Waits until the process sits in a write to standard output of `length`
// bytes (any length for 0): it is blocked on a full output pipe there.
bool WaitForWriteOf(pid_t pid, unsigned long length) {
  // On Linux, /proc/<pid>/syscall holds the current system call number followed by its arguments
  // in hex. For a write, those arguments are the descriptor, the buffer and the byte count.
  const std::string path = "/proc/" + std::to_string(pid) + "/syscall";
  // 6000 tries 5 ms apart give about 30 seconds before giving up.
  for (int i = 0; i < 6000; ++i) {
    std::ifstream in(path);
    std::string number, fd, buffer, count;
    // A process that is not inside a call, or is inside a call on another descriptor, fails this
    // test and is polled again. Here "0x1" is standard output.
    if (in >> number >> fd >> buffer >> count && fd == "0x1" &&
        (length == 0 || std::stoul(count, nullptr, 16) == length)) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// Each test runs the real program in its own fresh temporary folder. Expected messages name files
// by their fully qualified paths, so they are built with Path().
class QpdsTest : public ::testing::Test {
 protected:
  // `folder_` is declared before `dir_`, so it is constructed first and this initializer can read
  // its path. The canonical form matches the qualified names the program prints, even when the
  // temporary path runs through a link.
  QpdsTest() : dir_(fs::canonical(folder_.path()).string()) {}

  // `options` is taken by value, and its folder is always overwritten with `dir_`. Relative names
  // given to the program therefore resolve inside the test's folder.
  ProgramResult Qpds(const std::vector<std::string>& arguments, ProgramOptions options = {}) {
    options.folder = dir_;
    return testing::RunProgram(testing::BinaryPath("qpds"), arguments, options);
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  // The default name is LIB.PDS, the file the program opens when it is given "LIB" with no
  // extension.
  void WriteLibrary(const std::vector<MemberSpec>& members, const std::string& name = "LIB.PDS") {
    testing::WriteBytes(Path(name), LibraryBytes(members));
  }
  Bytes Library(const std::string& name = "LIB.PDS") const {
    return testing::ReadBytes(Path(name));
  }
  // LIB.PYQ is the file that appears while a rewrite is under way (the import tests wait for it).
  // After every run, whether it succeeded, failed or was interrupted, neither of these companion
  // files may remain.
  void ExpectNoCompanions() const {
    EXPECT_FALSE(fs::exists(Path("LIB.PYQ")));
    EXPECT_FALSE(fs::exists(Path("LIB.PYL")));
  }

  testing::TempFolder folder_;
  std::string dir_;
};

TEST_F(QpdsTest, CommandLineRules) {
  WriteLibrary(Members({"A.TXT", "B.PAN"}));
  // Both fixture members are 13 bytes, and a full list ends with the count line.
  const std::string all = Line93("A.TXT", 13) + Line93("B.PAN", 13) + "2 member(s).\n";
  struct Case {
    std::vector<std::string> arguments;
    int exit_code;
    std::string err;  // after the banner
    std::string out;
  };
  // Exit code 1 with the usage text means a malformed command line. Exit code 2 means a file
  // error, whose message follows the banner on standard error. Options are matched without regard
  // to case ("/l"). A quoted pattern keeps its quotes, so "\"b*\"" matches nothing.
  const std::vector<Case> cases = {
      {{}, 1, kUsage, ""},
      {{"?"}, 0, kUsage, ""},
      {{"LIB"}, 1, kUsage, ""},
      {{"LIB", "/L", "/L"}, 1, kUsage, ""},
      {{"LIB", "/L", "/W", "X"}, 1, kUsage, ""},
      {{"LIB", "/L/W"}, 1, kUsage, ""},
      {{"LIB", "/Q"}, 1, kUsage, ""},
      {{"LIB", "/"}, 1, kUsage, ""},
      {{"LIB", "/W"}, 1, kUsage, ""},
      {{"LIB", "/R", "A"}, 1, kUsage, ""},
      {{"LIB", "/N", "stray"}, 1, kUsage, ""},
      {{"LIB", "/L", "\"A B\""}, 1, kUsage, ""},
      {{"LIB", "/L"}, 0, "", all},
      {{"LIB", "/l", "/*", "anything", "/Q"}, 0, "", all},
      {{"LIB.PDS", "/L", "b*"}, 0, "", Line93("B.PAN", 13) + "1 member(s).\n"},
      {{"LIB", "/L", "\"b*\""}, 0, "", "No member found.\n"},
      // File names keep their case and are qualified before use.
      {{"lib", "/L"}, 2, Path("lib.PDS") + ":  File not found, RC = 2.\n", ""},
      {{"sub/../LIB", "/L", "A*"}, 0, "", Line93("A.TXT", 13) + "1 member(s).\n"},
      {{"./nope", "/L"}, 2, Path("nope.PDS") + ":  File not found, RC = 2.\n", ""},
      // A name too long to qualify; the message line is cut at 254 characters.
      {{std::string(5000, 'n'), "/L"}, 2, std::string(254, 'n') + "\n", ""},
  };
  // The label joins the arguments so that a failing case can be identified in the test output.
  for (const Case& c : cases) {
    std::string label;
    for (const std::string& a : c.arguments) label += a + " ";
    const ProgramResult result = Qpds(c.arguments);
    EXPECT_EQ(result.exit_code, c.exit_code) << label;
    EXPECT_EQ(result.err, kBanner + c.err) << label;
    EXPECT_EQ(result.out, c.out) << label;
  }
}

// "NEW" gets the ".PDS" extension added, and the report names the qualified path. A second /N on
// the same name exits with code 2 and does not touch the file.
TEST_F(QpdsTest, CreateMakesAnEmptyLibraryAndNeverReplacesAFile) {
  ProgramResult result = Qpds({"NEW", "/N"});
  EXPECT_EQ(result.out, Path("NEW.PDS") + ":  PDS created.\n");
  // The empty library is a single 512-byte block; the wipe test checks that size directly.
  EXPECT_EQ(Library("NEW.PDS"), LibraryBytes({}));

  result = Qpds({"NEW", "/N"});
  EXPECT_EQ(result.out, Path("NEW.PDS") + ":  File must not exist.\n");
  EXPECT_EQ(result.exit_code, 2);

  // An empty extension is an extension: "LIB." is opened as it stands.
  result = Qpds({"LIB.", "/N"});
  EXPECT_EQ(result.out, Path("LIB.") + ":  PDS created.\n");
  EXPECT_EQ(Qpds({"LIB.", "/L"}).out, "No member found.\n");
  // No ".PDS" was added to "LIB.", so no file named "LIB..PDS" exists.
  EXPECT_FALSE(fs::exists(Path("LIB..PDS")));
}

TEST_F(QpdsTest, ImportWritesTheExactLayout) {
  ASSERT_EQ(Qpds({"LIB", "/N"}).exit_code, 0);
  testing::WriteText(Path("a.txt"), "hello\n");
  // 513 bytes is one byte more than a 512-byte block.
  testing::WriteText(Path("B.PAN"), std::string(513, 'b'));
  testing::WriteText(Path("e.txt"), "");
  // Modification times are set in local time. The list shows a two-digit year and HH:MM, so
  // 23:59:58 is shown as 23:59.
  testing::SetLocalMtime(Path("a.txt"), 1993, 3, 5, 14, 7, 0);
  testing::SetLocalMtime(Path("B.PAN"), 2024, 1, 2, 0, 0, 0);
  testing::SetLocalMtime(Path("e.txt"), 2000, 2, 29, 23, 59, 58);

  // "*" also finds the library itself, which is skipped.
  const ProgramResult result = Qpds({"LIB", "/I", "*"});
  EXPECT_EQ(result.err, kBanner);
  // Member names are upper-cased. B.PAN's modification time is midnight, so its stored time is 0
  // and its list line has no time column.
  EXPECT_EQ(result.out,
            " A.TXT                6  93-03-05 14:07\n"
            " B.PAN              513  24-01-02\n"
            " E.TXT                0  00-02-29 23:59\n"
            "3 file(s) imported.\n");
  // A MemberSpec is {name, data, time, date}. When time and date are left out, the defaults are
  // time 0 and 5 March 1993, as the re-import below relies on.
  EXPECT_EQ(Library(),
            LibraryBytes({
                {"A.TXT", "hello\n", testing::DosTime(14, 7, 0), testing::DosDate(1993, 3, 5)},
                {"B.PAN", std::string(513, 'b'), 0, testing::DosDate(2024, 1, 2)},
                {"E.TXT", "", testing::DosTime(23, 59, 58), testing::DosDate(2000, 2, 29)},
            }));
  // A successful import leaves no companion file behind.
  ExpectNoCompanions();

  // Importing again replaces members in their slots.
  testing::WriteText(Path("a.txt"), "changed");
  testing::SetLocalMtime(Path("a.txt"), 1993, 3, 5, 0, 0, 0);
  // Only the named file is listed and counted; the other two members keep their data, times and
  // places.
  EXPECT_EQ(Qpds({"LIB", "/I", "a.txt"}).out, Line93("A.TXT", 7) + "1 file(s) imported.\n");
  EXPECT_EQ(Library(),
            LibraryBytes({
                {"A.TXT", "changed"},
                {"B.PAN", std::string(513, 'b'), 0, testing::DosDate(2024, 1, 2)},
                {"E.TXT", "", testing::DosTime(23, 59, 58), testing::DosDate(2000, 2, 29)},
            }));
}

// The first entry starts at byte 32, and its bytes 18–19 hold a little-endian data offset. With 16
// members that offset is 1024, past two 512-byte directory blocks. This fits 32-byte entries after
// a 32-byte header: 32 + 16 × 32 = 544 does not fit in one block.
TEST_F(QpdsTest, SixteenMembersTakeTwoDirectoryBlocks) {
  fs::create_directory(Path("in"));
  std::vector<MemberSpec> expected;
  for (int i = 0; i < 16; ++i) {
    // The names run F10.TXT to F25.TXT. They all have the same length and sort in creation order,
    // so the expected list is already in name order.
    const std::string name = "F" + std::to_string(10 + i) + ".TXT";
    testing::WriteText(Path("in/" + name), name);
    testing::SetLocalMtime(Path("in/" + name), 1993, 3, 5, 0, 0, 0);
    expected.push_back({name, name});
  }
  ASSERT_EQ(Qpds({"LIB", "/N"}).exit_code, 0);
  // The pattern is an absolute path into a subfolder; member names come from the file names alone.
  const ProgramResult result = Qpds({"LIB", "/I", Path("in/*.TXT")});
  // Only the last line, the count, is checked. The search for '\n' starts before the final
  // newline.
  EXPECT_EQ(result.out.substr(result.out.rfind('\n', result.out.size() - 2) + 1),
            "16 file(s) imported.\n");
  const Bytes bytes = Library();
  EXPECT_EQ(bytes, LibraryBytes(expected));
  EXPECT_EQ(bytes[32 + 18] | bytes[32 + 19] << 8, 1024)
      << "first member after two directory blocks";
}

// The base name "toolongname" is longer than 8 characters, so it is reported as an invalid member
// name and skipped. The folder "dir.txt" matches the pattern but is skipped without a report.
// ".hidden" does not match "*.txt".
TEST_F(QpdsTest, ImportSkipsWhatCannotBeAMember) {
  ASSERT_EQ(Qpds({"LIB", "/N"}).exit_code, 0);
  testing::WriteText(Path("toolongname.txt"), "x");
  testing::WriteText(Path("ok.txt"), "ok");
  testing::WriteText(Path(".hidden"), "h");
  fs::create_directory(Path("dir.txt"));
  testing::SetLocalMtime(Path("ok.txt"), 1993, 3, 5, 0, 0, 0);
  const ProgramResult result = Qpds({"LIB", "/I", "*.txt"});
  EXPECT_EQ(result.out, Path("toolongname.txt") + ":  Invalid member name.\n" +
                            Line93("OK.TXT", 2) + "1 file(s) imported.\n");
  EXPECT_EQ(Library(), LibraryBytes({{"OK.TXT", "ok"}}));

  // Nothing found is a system error report and leaves the library alone.
  const ProgramResult none = Qpds({"LIB", "/I", "zz*"});
  EXPECT_EQ(none.err, std::string(kBanner) + Path("zz*") + ":  File not found, RC = 2.\n");
  EXPECT_EQ(none.out, "");
  // A pattern in a folder that does not exist gives "Path not found" with RC 3 instead.
  const ProgramResult bad = Qpds({"LIB", "/I", "nodir/*"});
  EXPECT_EQ(bad.err, std::string(kBanner) + Path("nodir/*") + ":  Path not found, RC = 3.\n");
  // This refusal goes to standard output and names the pattern as typed, without qualifying it.
  EXPECT_EQ(Qpds({"LIB", "/I", "*.text"}).out, "*.text:  Invalid member name.\n");
  EXPECT_EQ(Library(), LibraryBytes({{"OK.TXT", "ok"}}));
}

// The leftover LIB.PYQ and LIB.PYL match "*" but are not imported, and neither is the library
// itself. Both leftovers are gone after the run.
TEST_F(QpdsTest, LeftoverCompanionFilesAreNeitherImportedNorKept) {
  ASSERT_EQ(Qpds({"LIB", "/N"}).exit_code, 0);
  testing::WriteText(Path("LIB.PYQ"), "half-written library");
  testing::WriteText(Path("LIB.PYL"), "old library of an interrupted swap");
  testing::WriteText(Path("A"), "a");
  testing::SetLocalMtime(Path("A"), 1993, 3, 5, 0, 0, 0);
  EXPECT_EQ(Qpds({"LIB", "/I", "*"}).out, Line93("A", 1) + "1 file(s) imported.\n");
  EXPECT_EQ(Library(), LibraryBytes({{"A", "a"}}));
  ExpectNoCompanions();
}

// The rewrite replaces the file the link points to, and the link itself is kept. The checks in
// real/ show that no companion is left beside the target either.
TEST_F(QpdsTest, LibraryBehindASymbolicLinkIsReplacedWhereItLies) {
  fs::create_directory(Path("real"));
  testing::WriteBytes(Path("real/LIB.PDS"), LibraryBytes(Members({"A", "B"})));
  fs::create_symlink("real/LIB.PDS", Path("LIB.PDS"));
  // Member A holds "data of A", 9 bytes.
  EXPECT_EQ(Qpds({"LIB", "/W", "A"}).out, Line93("A", 9) + "1 member(s) erased.\n");
  EXPECT_TRUE(fs::is_symlink(Path("LIB.PDS")));
  EXPECT_EQ(Library("real/LIB.PDS"), LibraryBytes(Members({"B"})));
  EXPECT_FALSE(fs::exists(Path("real/LIB.PYQ")));
  EXPECT_FALSE(fs::exists(Path("real/LIB.PYL")));
}

// Every member is 8 plus its name's length bytes long. The `lines` helper builds the list text and
// the count line from the names alone.
TEST_F(QpdsTest, ListPatterns) {
  WriteLibrary(Members({"A", "A.PAN", "A.PANX", "A.TXT", "A1", "AB.C", "B"}));
  auto lines = [](const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += Line93(name, 8 + name.size());
    return text + std::to_string(names.size()) + " member(s).\n";
  };
  // Patterns ignore case. A trailing "?" also matches a name that ends there, so "A?" finds "A",
  // and "A.*" finds a name with no extension. A base name of 9 characters, or a second dot, makes
  // the pattern itself invalid.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"*.PAN", lines({"A.PAN"})},
      {"A?", lines({"A", "A1"})},
      {"a?", lines({"A", "A1"})},
      {"A.*", lines({"A", "A.PAN", "A.PANX", "A.TXT"})},
      {"?", lines({"A", "B"})},
      {"*", lines({"A", "A.PAN", "A.PANX", "A.TXT", "A1", "AB.C", "B"})},
      {"A*.", lines({"A", "A.PAN", "A.PANX", "A.TXT", "A1", "AB.C"})},  // "*" takes dots too
      {"?B.?", lines({"AB.C"})},
      {"Z*", "No member found.\n"},
      {"ABCDEFGHI", "ABCDEFGHI:  Invalid member name.\n"},
      {"A.B.C", "A.B.C:  Invalid member name.\n"},
  };
  // Each pattern runs against the same seven-member library; /L never changes it.
  for (const auto& [pattern, expected] : cases) {
    EXPECT_EQ(Qpds({"LIB", "/L", pattern}).out, expected) << pattern;
  }
}

// The `after` lists are in name order, so a renamed member takes its sorted place. The characters
// under "?" and "*" in the old pattern carry over into the new name: "?1*" → "?2*" turns A1XYZ
// into A2XYZ, and "ABC1*" → "Z*" turns ABC1X into ZX.
TEST_F(QpdsTest, RenameCases) {
  struct Case {
    std::vector<std::string> before;
    std::string old_pattern;
    std::string new_pattern;
    std::string out;
    // Each pair is a resulting member name and the old name whose "data of ..." it now holds.
    std::vector<std::pair<std::string, std::string>> after;  // name, the name its data came from
  };
  // Wildcards must line up between the two patterns, so "A*.*" cannot become "B?.*". A name that
  // already exists blocks only that one member; the others are still renamed.
  const std::vector<Case> cases = {
      {{"AX.PAN", "C.TXT"},
       "A*.PAN",
       "B*.PAN",
       "AX.PAN renamed to BX.PAN.\n1 member(s) renamed.\n",
       {{"BX.PAN", "AX.PAN"}, {"C.TXT", "C.TXT"}}},
      {{"AX.PAN"},
       "A*.*",
       "B?.*",
       "A*.* B?.*:  Wildcard characters do not match.\n",
       {{"AX.PAN", "AX.PAN"}}},
      {{"X"}, "X", "X", "X X:  Member names must be different.\n", {{"X", "X"}}},
      {{"A1XYZ"},
       "?1*",
       "?2*",
       "A1XYZ renamed to A2XYZ.\n1 member(s) renamed.\n",
       {{"A2XYZ", "A1XYZ"}}},
      {{"ABC1X"}, "ABC1*", "Z*", "ABC1X renamed to ZX.\n1 member(s) renamed.\n", {{"ZX", "ABC1X"}}},
      // Entries that move further down do not make the next one be skipped.
      {{"A1", "A2", "A3", "M"},
       "A*",
       "Z*",
       "A1 renamed to Z1.\nA2 renamed to Z2.\nA3 renamed to Z3.\n3 member(s) renamed.\n",
       {{"M", "M"}, {"Z1", "A1"}, {"Z2", "A2"}, {"Z3", "A3"}}},
      {{"B1", "B2", "C"},
       "B*",
       "A*",
       "B1 renamed to A1.\nB2 renamed to A2.\n2 member(s) renamed.\n",
       {{"A1", "B1"}, {"A2", "B2"}, {"C", "C"}}},
      {{"A1", "A2", "B1"},
       "A*",
       "B*",
       "A1 not renamed to B1 because new name exists.\nA2 renamed to B2.\n1 member(s) renamed.\n",
       {{"A1", "A1"}, {"B1", "B1"}, {"B2", "A2"}}},
      {{"AX.PAN"},
       "*.PAN",
       "*ABCDEFG.PAN",
       "AX.PAN not renamed to AXABCDEFG.PAN because new name is invalid.\nNo member renamed.\n",
       {{"AX.PAN", "AX.PAN"}}},
      {{"A"}, "A.*", "B.*", "A renamed to B.\n1 member(s) renamed.\n", {{"B", "A"}}},
      {{"A"}, "Q*", "R*", "No member renamed.\n", {{"A", "A"}}},
      {{"A"}, "A", "TOOLONGNAME", "TOOLONGNAME:  Invalid member name.\n", {{"A", "A"}}},
  };
  // Each case starts from a freshly written library, so earlier cases do not affect later ones.
  for (const Case& c : cases) {
    const std::string label = c.old_pattern + " " + c.new_pattern;
    WriteLibrary(Members(c.before));
    const ProgramResult result = Qpds({"LIB", "/R", c.old_pattern, c.new_pattern});
    // A refused pattern is an error the caller must be able to see.
    const bool refused = c.out.find("Invalid member name") != std::string::npos;
    EXPECT_EQ(result.exit_code, refused ? 2 : 0) << label;
    EXPECT_EQ(result.err, kBanner) << label;
    EXPECT_EQ(result.out, c.out) << label;
    std::vector<MemberSpec> after;
    for (const auto& [name, from] : c.after) after.push_back({name, "data of " + from});
    EXPECT_EQ(Library(), LibraryBytes(after)) << label;
    ExpectNoCompanions();
  }
  // The renamed entry's name field is the new name and zeros.
  WriteLibrary(Members({"ABC1X"}));
  Qpds({"LIB", "/R", "ABC1*", "Z*"});
  const Bytes bytes = Library();
  EXPECT_EQ(Bytes(bytes.begin() + 32, bytes.begin() + 46),
            (Bytes{'Z', 'X', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// Each erased member is listed before the count. A pattern that matches nothing reports "No member
// erased." and leaves the bytes unchanged.
TEST_F(QpdsTest, WipeRemovesMatchingMembers) {
  WriteLibrary(Members({"A.TXT", "B.PAN", "C.PAN"}));
  ProgramResult result = Qpds({"LIB", "/W", "*.PAN"});
  EXPECT_EQ(result.out, Line93("B.PAN", 13) + Line93("C.PAN", 13) + "2 member(s) erased.\n");
  EXPECT_EQ(Library(), LibraryBytes(Members({"A.TXT"})));

  EXPECT_EQ(Qpds({"LIB", "/W", "Q*"}).out, "No member erased.\n");
  EXPECT_EQ(Library(), LibraryBytes(Members({"A.TXT"})));

  EXPECT_EQ(Qpds({"LIB", "/W", "*"}).out, Line93("A.TXT", 13) + "1 member(s) erased.\n");
  EXPECT_EQ(Library(), LibraryBytes({}));
  // Wiping every member leaves just the single 512-byte block of an empty library.
  EXPECT_EQ(Library().size(), 512u);
  ExpectNoCompanions();
}

TEST_F(QpdsTest, ExportWritesFilesWithTheMembersTimes) {
  // A.TXT does not match "*.pan". The existing out/C.PAN is overwritten with the member's empty
  // data.
  WriteLibrary(
      {{"A.TXT", "aaa"},
       {"B.PAN", std::string(5000, 'b'), testing::DosTime(14, 7, 30), testing::DosDate(1993, 3, 5)},
       {"C.PAN", ""}});
  fs::create_directory(Path("out"));
  testing::WriteText(Path("out/C.PAN"), "old content");
  const ProgramResult result = Qpds({"LIB", "/X", "out/*.pan"});
  EXPECT_EQ(result.err, kBanner);
  EXPECT_EQ(result.out,
            Line93("B.PAN", 5000, " 14:07") + Line93("C.PAN", 0) + "2 member(s) exported.\n");
  EXPECT_EQ(testing::ReadText(Path("out/B.PAN")), std::string(5000, 'b'));
  EXPECT_EQ(testing::ReadText(Path("out/C.PAN")), "");
  EXPECT_FALSE(fs::exists(Path("out/A.TXT")));

  // tm_year counts from 1900 and tm_mon from 0, so these fields mean 5 March 1993, 14:07:30 local
  // time. tm_isdst = -1 lets mktime decide whether daylight saving applies. The file's time must
  // match to the second.
  std::tm local{};
  local.tm_year = 93;
  local.tm_mon = 2;
  local.tm_mday = 5;
  local.tm_hour = 14;
  local.tm_min = 7;
  local.tm_sec = 30;
  local.tm_isdst = -1;
  struct stat info {};
  ASSERT_EQ(::stat(Path("out/B.PAN").c_str(), &info), 0);
  EXPECT_EQ(info.st_mtime, std::mktime(&local));
  // Only B.PAN and C.PAN may be in out/.
  EXPECT_EQ(std::distance(fs::directory_iterator(Path("out")), fs::directory_iterator()), 2)
      << "no temporary files left";

  // A.TXT is listed before the write into the missing folder fails. The failure is reported on
  // standard error with the target's qualified path and RC 2.
  const ProgramResult missing = Qpds({"LIB", "/X", "nodir/A*"});
  EXPECT_EQ(missing.out, Line93("A.TXT", 3) + "No member exported.\n");
  EXPECT_EQ(missing.err,
            std::string(kBanner) + Path("nodir/A.TXT") + ":  File not found, RC = 2.\n");
}

// The raw library holds a member named "../ESCAPE". Its export is refused after it is listed, and
// the run goes on to export A into out/ only.
TEST_F(QpdsTest, ExportNeverLeavesTheTargetFolder) {
  fs::create_directory(Path("out"));
  WriteLibrary({{"../ESCAPE", "x"}, {"A", "a"}});
  const ProgramResult result = Qpds({"LIB", "/X", "out/*"});
  EXPECT_EQ(result.out, Line93("../ESCAPE", 1) + "../ESCAPE:  Invalid member name.\n" +
                            Line93("A", 1) + "1 member(s) exported.\n");
  EXPECT_FALSE(fs::exists(Path("ESCAPE")));
  EXPECT_EQ(testing::ReadText(Path("out/A")), "a");
}

TEST_F(QpdsTest, DamagedLibrariesAreReportedAndLeftAlone) {
  const Bytes good = LibraryBytes(Members({"A.TXT", "B.TXT"}));
  // The helper copies the good bytes, overwrites `values` starting at `at`, and truncates to
  // `size` when it is nonzero.
  auto patched = [&](size_t at, std::vector<uint8_t> values, size_t size = 0) {
    Bytes bytes = good;
    for (size_t i = 0; i < values.size(); ++i) bytes[at + i] = values[i];
    if (size > 0) bytes.resize(size);
    return bytes;
  };
  const std::string name = Path("LIB.PDS");
  const std::vector<std::pair<Bytes, std::string>> cases = {
      {Bytes(good.begin(), good.begin() + 31), ":  Not a PDS file."},
      {Bytes{}, ":  Not a PDS file."},
      {patched(0, {'X'}), ":  Not a PDS file."},
      {patched(4, {1, 3}), ":  Not usable with this version of QPDS."},
      {patched(6, {0x00, 0x04}), ":  PDS file damaged."},  // 1024 entries
      {patched(6, {0x30, 0x00}), ":  PDS file damaged."},  // a 2048-byte area in a 1536-byte file
      {patched(0, {}, 300), ":  PDS file damaged."},       // directory area cut short
  };
  // Each damaged file is tried both with a read-only list and with a wipe that would rewrite it.
  // Both runs exit with code 2, print the message after the qualified name on standard output, and
  // leave the file byte for byte as written.
  for (const auto& [bytes, message] : cases) {
    for (const char* option : {"/L", "/W"}) {
      testing::WriteBytes(name, bytes);
      std::vector<std::string> arguments = {"LIB", option};
      if (std::string(option) == "/W") arguments.push_back("*");
      const ProgramResult result = Qpds(arguments);
      EXPECT_EQ(result.exit_code, 2);
      EXPECT_EQ(result.out, name + message + "\n") << message << " " << option;
      EXPECT_EQ(Library(), bytes) << message;
      ExpectNoCompanions();
    }
  }
}

// 1024 entries counts as damage, so 1023 is the largest directory. With 1023 empty members the
// file is exactly 32768 bytes, which is 32 + 1023 × 32.
TEST_F(QpdsTest, FullDirectoryRefusesNewMembersButReplacesExistingOnes) {
  std::vector<MemberSpec> members;
  // The names are M1000 to M2022, all with empty data.
  for (int i = 0; i < 1023; ++i) members.push_back({"M" + std::to_string(1000 + i), ""});
  WriteLibrary(members);
  const Bytes before = Library();
  ASSERT_EQ(before.size(), 32768u);
  testing::WriteText(Path("NEW"), "new");
  // A new name is refused with "Directory full" and the library's qualified path, and the file
  // stays unchanged.
  EXPECT_EQ(Qpds({"LIB", "/I", "NEW"}).out, Path("LIB.PDS") + ":  Directory full.\n");
  EXPECT_EQ(Library(), before);

  // M1500 is members[500] because the numbering starts at 1000. Replacing an existing member needs
  // no new entry, so it succeeds even though the directory is full.
  testing::WriteText(Path("M1500"), "replaced");
  testing::SetLocalMtime(Path("M1500"), 1993, 3, 5, 0, 0, 0);
  EXPECT_EQ(Qpds({"LIB", "/I", "M1500"}).out, Line93("M1500", 8) + "1 file(s) imported.\n");
  members[500].data = "replaced";
  EXPECT_EQ(Library(), LibraryBytes(members));
}

TEST_F(QpdsTest, FailuresDuringTheRewriteLeaveTheLibraryUntouched) {
  WriteLibrary(Members({"OLD.TXT"}));
  const Bytes before = Library();
  testing::WriteText(Path("a.txt"), "a");
  testing::WriteText(Path("b.txt"), "b");
  testing::SetLocalMtime(Path("a.txt"), 1993, 3, 5, 0, 0, 0);

  // A file that vanishes after it was found: the program is held at its
  // first list line while the second file is deleted.
  ProgramOptions vanish;
  // With output blocked, the program stops at its first list line, after LIB.PYQ has appeared and
  // before b.txt is read. Removing b.txt at that point makes the second read fail.
  vanish.block_output = true;
  vanish.while_blocked = [&](pid_t) {
    ASSERT_TRUE(WaitForFile(Path("LIB.PYQ")));
    fs::remove(Path("b.txt"));
  };
  ProgramResult result = Qpds({"LIB", "/I", "*.txt"}, vanish);
  // A.TXT was listed, but the failure on b.txt abandons the whole rewrite, so nothing is imported
  // and the library keeps its old bytes.
  EXPECT_EQ(result.out, Line93("A.TXT", 1) + "No member imported.\n");
  EXPECT_EQ(result.err, std::string(kBanner) + Path("b.txt") + ":  File not found, RC = 2.\n");
  EXPECT_EQ(Library(), before);
  ExpectNoCompanions();

  // A full disk: writes beyond 4 KB fail.
  testing::WriteText(Path("big.txt"), std::string(10000, 'x'));
  ProgramOptions full;
  // Files are limited to 4096 bytes, so writing the 10000-byte member into LIB.PYQ fails. The
  // report names LIB.PYQ with RC 112.
  full.file_size_limit = 4096;
  result = Qpds({"LIB", "/I", "big.txt"}, full);
  EXPECT_EQ(result.out, "No member imported.\n");
  EXPECT_EQ(result.err, std::string(kBanner) + Path("LIB.PYQ") + ":  Disk full, RC = 112.\n");
  EXPECT_EQ(Library(), before);
  ExpectNoCompanions();
}

TEST_F(QpdsTest, CtrlCBeforeTheSwapEndsWithoutChanges) {
  struct Case {
    std::vector<std::string> arguments;
    std::string tail;
  };
  // Standard output gets "\nQPDS terminating", three backspaces, and then the tail. On a terminal
  // the backspaces step back over "ing", so the text reads "QPDS terminated." For an import, the
  // tail adds that the PDS was not changed.
  const std::vector<Case> cases = {
      {{"LIB", "/I", "*.txt"}, "ed.  PDS not changed.\n"},
      {{"LIB", "/L"}, "ed.\n"},
  };
  for (const Case& c : cases) {
    WriteLibrary(Members({"OLD.TXT"}));
    const Bytes before = Library();
    testing::WriteText(Path("a.txt"), "a");
    ProgramOptions options;
    options.block_output = true;
    // Only the import builds LIB.PYQ, so only that case waits for it before sending the signal.
    const bool changes = c.arguments[1] == "/I";
    options.while_blocked = [&](pid_t pid) {
      if (changes) {
        ASSERT_TRUE(WaitForFile(Path("LIB.PYQ")));
      }
      // Held at its first list line; the signal must be taken there, before
      // the pipe is drained (else the line would go out first).
      ASSERT_TRUE(WaitForWriteOf(pid, 0));
      ::kill(pid, SIGINT);
      // The second wait succeeds only when the program is writing exactly the terminating text.
      // This shows that the handler wrote its message while the blocked list line was still held.
      ASSERT_TRUE(WaitForWriteOf(pid, std::string("\nQPDS terminating").size()));
    };
    const ProgramResult result = Qpds(c.arguments, options);
    // Exit code 1 after Ctrl+C; the library is unchanged and the companions are removed.
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, "\nQPDS terminating\b\b\b" + c.tail);
    EXPECT_EQ(Library(), before);
    ExpectNoCompanions();
  }
}

// Issue 10: a member named like the library, or a folder that leads back to
// the library's own, must never put a member in place of the library or the
// library into itself. The library is known by device and inode.
TEST_F(QpdsTest, LibraryIsNeverAnExportTargetNorAnImportSource) {
  // The library holds a member named LIB.PDS, and "alias" is a link to the test folder itself.
  // Both let an export target reach the library file.
  const std::vector<MemberSpec> members = Members({"A", "B", "LIB.PDS"});
  WriteLibrary(members);
  const Bytes before = Library();
  fs::create_directory_symlink(".", Path("alias"));
  struct Case {
    std::string target;
    std::string refused_as;  // the target as the report names it
    std::string out;
  };
  // Each target is refused as a sharing violation with RC 32, reported under the name the target
  // was reached by, and the exit code is 2. With "*", members A and B are still exported.
  const std::vector<Case> cases = {
      {"LIB.PDS", Path("LIB.PDS"), Line93("LIB.PDS", 15) + "No member exported.\n"},
      {"alias/LIB.PDS", Path("alias/LIB.PDS"), Line93("LIB.PDS", 15) + "No member exported.\n"},
      {"*", Path("LIB.PDS"),
       Line93("A", 9) + Line93("B", 9) + Line93("LIB.PDS", 15) + "2 member(s) exported.\n"},
  };
  for (const Case& c : cases) {
    const ProgramResult result = Qpds({"LIB", "/X", c.target});
    EXPECT_EQ(result.err, kBanner + c.refused_as + ":  Sharing violation, RC = 32.\n") << c.target;
    EXPECT_EQ(result.out, c.out) << c.target;
    EXPECT_EQ(result.exit_code, 2) << c.target;
    EXPECT_EQ(Library(), before) << c.target;
  }
  // The "*" case wrote A into the test folder from the member.
  EXPECT_EQ(testing::ReadText(Path("A")), "data of A");

  // A hard link to the library and the folder reached through a link are
  // the library too; only the other file becomes a member.
  fs::create_hard_link(Path("LIB.PDS"), Path("HARD.PDS"));
  // A and B are removed so that the import finds only the library's two names and c.txt.
  fs::remove(Path("A"));
  fs::remove(Path("B"));
  testing::WriteText(Path("c.txt"), "c");
  testing::SetLocalMtime(Path("c.txt"), 1993, 3, 5, 0, 0, 0);
  const ProgramResult imported = Qpds({"LIB", "/I", "alias/*"});
  EXPECT_EQ(imported.err, kBanner);
  EXPECT_EQ(imported.out, Line93("C.TXT", 1) + "1 file(s) imported.\n");
  std::vector<MemberSpec> after = members;
  // C.TXT sorts between B and LIB.PDS, so it is inserted at index 2.
  after.insert(after.begin() + 2, {"C.TXT", "c"});
  EXPECT_EQ(Library(), LibraryBytes(after));
  ExpectNoCompanions();
}

// Issue 10: names that differ only in case make one member name; the one
// not taken is listed, never silently dropped.
TEST_F(QpdsTest, ImportListsFilesWhoseMemberNameIsTakenAlready) {
  ASSERT_EQ(Qpds({"LIB", "/N"}).exit_code, 0);
  // a.txt, A.TXT and A.txt all map to the member name A.TXT. The file whose name already has that
  // case is the one taken, and both others are reported before the list. Each file's data, "from "
  // plus its name, is 10 bytes.
  for (const char* name : {"a.txt", "A.TXT", "A.txt", "b.txt"}) {
    testing::WriteText(Path(name), std::string("from ") + name);
    testing::SetLocalMtime(Path(name), 1993, 3, 5, 0, 0, 0);
  }
  const ProgramResult result = Qpds({"LIB", "/I", "*"});
  EXPECT_EQ(result.err, kBanner);
  EXPECT_EQ(result.out, Path("A.txt") + ":  Same member name as A.TXT, not imported.\n" +
                            Path("a.txt") + ":  Same member name as A.TXT, not imported.\n" +
                            Line93("A.TXT", 10) + Line93("B.TXT", 10) + "2 file(s) imported.\n");
  EXPECT_EQ(Library(), LibraryBytes({{"A.TXT", "from A.TXT"}, {"B.TXT", "from b.txt"}}));
}

// Issue 10: a file pattern typed as a folder names every file in it.
TEST_F(QpdsTest, FolderAsFilePatternMeansEveryFileInIt) {
  WriteLibrary(Members({"A", "B.PAN"}));
  const std::string listed = Line93("A", 9) + Line93("B.PAN", 13);
  // All three spellings name the folder out; it is recreated empty, with a subfolder, before each
  // run.
  for (const std::string folder : {"out/", "out/.", "out/sub/.."}) {
    fs::remove_all(Path("out"));
    fs::create_directories(Path("out/sub"));
    const ProgramResult result = Qpds({"LIB", "/X", folder});
    EXPECT_EQ(result.err, kBanner) << folder;
    EXPECT_EQ(result.out, listed + "2 member(s) exported.\n") << folder;
    EXPECT_EQ(testing::ReadText(Path("out/A")), "data of A") << folder;
    EXPECT_EQ(testing::ReadText(Path("out/B.PAN")), "data of B.PAN") << folder;
  }
  ASSERT_EQ(Qpds({"NEW", "/N"}).exit_code, 0);
  // Importing the folder back into a new library gives the same members, as Members() built them.
  const ProgramResult imported = Qpds({"NEW", "/I", "out/"});
  EXPECT_EQ(imported.out, listed + "2 file(s) imported.\n");
  EXPECT_EQ(Library("NEW.PDS"), LibraryBytes(Members({"A", "B.PAN"})));
}

TEST_F(QpdsTest, LibraryInUseIsASharingViolation) {
  WriteLibrary(Members({"A.TXT"}));
  const Bytes before = Library();
  // The test holds a shared lock on the library. A wipe, which needs to change the file, is
  // refused with RC 32 and prints nothing on standard output.
  const int fd = ::open(Path("LIB.PDS").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(fd, LOCK_SH), 0);
  const ProgramResult result = Qpds({"LIB", "/W", "*"});
  EXPECT_EQ(result.err,
            std::string(kBanner) + Path("LIB.PDS") + ":  Sharing violation, RC = 32.\n");
  EXPECT_EQ(result.out, "");
  // Readers share.
  EXPECT_EQ(Qpds({"LIB", "/L"}).out, Line93("A.TXT", 13) + "1 member(s).\n");
  ::close(fd);
  // Neither run changed the library.
  EXPECT_EQ(Library(), before);
}

}  // namespace
}  // namespace qved
