// The line-draw remover: the span translation itself, and the real program
// on real libraries.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/library_bytes.hh"
#include "support/program_run.hh"
#include "tools/qpanrldc_translate.hh"

namespace qved {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::LibraryBytes;
using testing::ProgramResult;

// Feeds the pieces in order to a single translator, so span state carries across them. Each piece
// is a copy that is translated in place and then appended. `changed` gets the OR of every
// Translate result, so it is true if any piece changed.
std::string Translated(const std::vector<std::string>& pieces, bool* changed = nullptr) {
  LineDrawTranslator translator;
  std::string all;
  bool any = false;
  for (std::string piece : pieces) {
    any |= translator.Translate(reinterpret_cast<uint8_t*>(piece.data()), piece.size());
    all += piece;
  }
  if (changed != nullptr) *changed = any;
  return all;
}

// Each case builds a fresh translator through Translated and passes the whole input as one piece.
TEST(LineDrawTranslatorTest, ReplacesLinesOutsideBoxEdgesOnly) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\xDA\xC4\xC4\xBF", "\xDA\xC4\xC4\xBF"},
      {"\xC4\xC4", "--"},
      {"\xCD\x10 text \xC4", "=> text -"},
      {"\xC9\xC4\xC4\r\n\xC4", "\xC9\xC4\xC4\r\n-"},          // a span ends at the line's end
      {"\xC0\xC4\xBF\xC4\xD9\xC4", "\xC0\xC4\xBF\xC4\xD9-"},  // only the partner ends it
      {"\xC3\xC4\xB4\xC4", "\xC3\xC4\xB4-"},
      {"\xC8\xCD\xBC\xCD", "\xC8\xCD\xBC="},
      {"\xCC\xCD\xB9\xCD", "\xCC\xCD\xB9="},
      {"\xBF\xC4\xDA", "\xBF-\xDA"},  // a right edge opens nothing
      {"\xDA\x10\xBF\x10", "\xDA\x10\xBF>"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(Translated({in}), out) << in;

  // Starts true so that the EXPECT_FALSE below shows Translated really wrote false.
  bool changed = true;
  EXPECT_EQ(Translated({"plain text\r\n", "\xDA\xC4\xBF"}, &changed), "plain text\r\n\xDA\xC4\xBF");
  EXPECT_FALSE(changed);
  // The span state carries from one piece to the next.
  EXPECT_EQ(Translated({"\xDA\xC4", "\xC4\xBF\xC4"}, &changed), "\xDA\xC4\xC4\xBF-");
  EXPECT_TRUE(changed);
}

class QpanrldcTest : public ::testing::Test {
 protected:
  // `folder_` is declared before `dir_`, so it exists when `dir_` is built from it. The canonical
  // path is used because the program's error messages print the library path, and Path() must
  // match them.
  QpanrldcTest() : dir_(fs::canonical(folder_.path()).string()) {}
  ProgramResult Run(const std::vector<std::string>& arguments) {
    testing::ProgramOptions options;
    options.folder = dir_;
    return testing::RunProgram(testing::BinaryPath("qpanrldc"), arguments, options);
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  testing::TempFolder folder_;
  std::string dir_;
};

// The banner precedes everything on the error stream, even a usage message.
const char kBanner[] = "QPANRLDC V1.2\n";
const char kUsage[] =
    "Usage:  QPANRLDC filename[.PDS]\n"
    "Remove PC line-draw characters from Qorvin VED panels.\n"
    "filename :: Name of Qorvin VED panel library.\n";

// Only .PAN members are listed and counted, so there are 3 here (M, P, Z). X.TXT and ZZ.PANX are
// neither reported nor changed, and the empty Z.PAN is still counted.
TEST_F(QpanrldcTest, TranslatesPanelMembersInPlace) {
  // A member of two pieces with a box edge across the piece boundary.
  std::string panel(4094, 'x');
  panel += "\xDA\xC4\xC4\xC4\xBF\xC4\r\n\xC9\xC4";
  std::string expected_panel(4094, 'x');
  expected_panel += "\xDA\xC4\xC4\xC4\xBF-\r\n\xC9\xC4";
  const std::vector<testing::MemberSpec> before = {{"M.PAN", panel},
                                                   {"P.PAN", "plain\r\n"},
                                                   {"X.TXT", "\xC4\xC4"},
                                                   {"Z.PAN", ""},
                                                   {"ZZ.PANX", "\xC4"}};
  testing::WriteBytes(Path("LIB.PDS"), LibraryBytes(before));
  const ProgramResult done = Run({"LIB"});
  EXPECT_EQ(done.exit_code, 0);
  EXPECT_EQ(done.err, kBanner);
  EXPECT_EQ(done.out,
            "M.PAN updated.\n"
            "P.PAN\n"
            "Z.PAN\n"
            "3 member(s) found.\n"
            "1 member(s) updated.\n");
  // Translation keeps every member's length, so offsets are unchanged. The expected file is the
  // same layout with only M.PAN's data replaced.
  std::vector<testing::MemberSpec> after = before;
  after[0].data = expected_panel;
  EXPECT_EQ(testing::ReadBytes(Path("LIB.PDS")), LibraryBytes(after));
}

TEST_F(QpanrldcTest, UnchangedLibraryIsNotWritten) {
  testing::WriteBytes(Path("LIB.PDS"),
                      LibraryBytes({{"A.PAN", "\xDA\xC4\xBF\r\n"}, {"B.TXT", "\xC4"}}));
  // Sets a fixed past time, so any rewrite would move st_mtime, and comparing it shows the file
  // was left alone.
  testing::SetLocalMtime(Path("LIB.PDS"), 1993, 3, 5, 0, 0, 0);
  struct stat before {};
  ASSERT_EQ(::stat(Path("LIB.PDS").c_str(), &before), 0);
  const ProgramResult result = Run({"LIB", "/*", "ignored"});
  EXPECT_EQ(result.out, "A.PAN\n1 member(s) found.\nNo member updated.\n");
  struct stat after {};
  ASSERT_EQ(::stat(Path("LIB.PDS").c_str(), &after), 0);
  EXPECT_EQ(after.st_mtime, before.st_mtime);

  // A library with no .PAN member reports none found.
  testing::WriteBytes(Path("T.PDS"), LibraryBytes({{"B.TXT", "\xC4"}}));
  EXPECT_EQ(Run({"T"}).out, "No member found.\nNo member updated.\n");
}

TEST_F(QpanrldcTest, UsageAndLibraryErrors) {
  const Bytes good = LibraryBytes({{"A.PAN", "\xC4"}});
  // Byte 5 is the second of the two bytes LibraryBytes writes after the signature, changed from 2
  // to 3.
  Bytes version = good;
  version[5] = 3;
  // Bytes 6 and 7 hold the little-endian member count, so the library claims 0x03FF = 1023 members
  // in a file with room for one.
  Bytes damaged = good;
  damaged[6] = 0xFF;
  damaged[7] = 0x03;
  struct Case {
    std::vector<std::string> arguments;
    Bytes library;  // written as LIB.PDS when not empty
    std::string out;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{}, {}, "", kUsage},
      {{"LIB", "/X"}, good, "", kUsage},
      {{"LIB", "extra"}, good, "", kUsage},
      {{"LIB"},
       Bytes(good.begin(), good.begin() + 10),
       Path("LIB.PDS") + ":  Not a PDS file.\n",
       ""},
      {{"LIB"}, version, Path("LIB.PDS") + ":  Not usable with this version of QPANRLDC.\n", ""},
      {{"LIB"}, damaged, Path("LIB.PDS") + ":  PDS file damaged.\n", ""},
      {{"NONE"}, {}, "", Path("NONE.PDS") + ":  File not found, RC = 2.\n"},
  };
  for (const Case& c : cases) {
    // Removes the previous case's library so that a case without one, such as NONE, starts with no
    // file.
    fs::remove(Path("LIB.PDS"));
    if (!c.library.empty()) testing::WriteBytes(Path("LIB.PDS"), c.library);
    const ProgramResult result = Run(c.arguments);
    // Usage is not an error here; a library that cannot be used is.
    EXPECT_EQ(result.exit_code, c.out.empty() && c.err == kUsage ? 0 : 2);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, kBanner + c.err);
    // A rejected library, or one refused through usage, is never rewritten.
    if (!c.library.empty()) {
      EXPECT_EQ(testing::ReadBytes(Path("LIB.PDS")), c.library);
    }
  }
}

}  // namespace
}  // namespace qved
