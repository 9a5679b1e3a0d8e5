/*
 * Checks how named data files are found under the two search paths, either as members of the panel
 * library in each path or as plain files, with the caller choosing which kind comes first. Each
 * test writes its libraries and files into the two folders before it opens the libraries. Every
 * file found is read back in pieces and closed, after which its reference no longer reports a
 * file.
 */
#include "session/data_file.hh"

#include <gtest/gtest.h>

#include <string>

#include "support/library_builder.hh"
#include "support/temp_folder.hh"

namespace qved {
namespace {

using testing::LibraryBytes;
using testing::TempFolder;

// Two search paths, each with a library and plain files as a test wants.
class DataFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    one_ = folder_.MakeDirectory("one") + "/";
    two_ = folder_.MakeDirectory("two") + "/";
    // With no program name, the two folders given as the path list become path one and path two.
    SetSearchPaths(paths_, nullptr, (one_ + ";" + two_).c_str());
  }
  void TearDown() override { ClosePanelLibraries(libraries_); }

  void OpenLibraries() {
    std::string tried;
    OsCode failure = 0;
    // On failure, `tried` holds the last library name tried, which makes a clearer assertion
    // message.
    ASSERT_TRUE(OpenPanelLibraries(paths_, libraries_, tried, failure)) << tried;
  }
  DataFileSources Sources() const { return {&paths_, &libraries_}; }

  // The whole content through `ReadDataFile`, in small pieces.
  static std::string ReadAll(DataFileRef& ref) {
    std::string content;
    // Seven bytes forces content to be read across several calls: "member one" comes back as 7
    // bytes and then 3.
    char buffer[7];
    for (;;) {
      const uint16_t got = ReadDataFile(ref, buffer, sizeof buffer);
      // Zero marks the end of the file, and 0xFFFF is taken as a failed read; either one stops the
      // loop.
      if (got == 0 || got == 0xFFFF) break;
      content.append(buffer, got);
    }
    return content;
  }

  TempFolder folder_;
  std::string one_, two_;
  SearchPaths paths_;
  PanelLibraries libraries_;
};

TEST_F(DataFileTest, LibraryMembersComeFirstAlongPathOneThenPathTwo) {
  folder_.Write("one/QPANEL12.PDS", LibraryBytes({{"QMSGTB12.TXT", "member one"}}));
  folder_.Write("two/QPANEL12.PDS",
                LibraryBytes({{"QMSGTB12.TXT", "member two"}, {"QKBDEF12.TXT", "keys in two"}}));
  folder_.Write("one/QMSGTB12.TXT", "plain one");
  folder_.Write("one/QKBDEF12.TXT", "plain keys");
  OpenLibraries();

  struct Case {
    const char* name;
    bool library_first;
    std::string display, content;
  };
  // The lowercase names check that lookup ignores case. QKBDEF12.TXT exists only in path two's
  // library, so it is found there even when searching library first. With library_first false, the
  // plain files in path one win over the library members.
  const Case cases[] = {
      {"QMSGTB12.TXT", true, one_ + "QPANEL12.PDS(QMSGTB12.TXT)", "member one"},
      {"qmsgtb12.txt", true, one_ + "QPANEL12.PDS(QMSGTB12.TXT)", "member one"},
      {"QKBDEF12.TXT", true, two_ + "QPANEL12.PDS(QKBDEF12.TXT)", "keys in two"},
      {"QMSGTB12.TXT", false, one_ + "QMSGTB12.TXT", "plain one"},
      {"qkbdef12.txt", false, one_ + "QKBDEF12.TXT", "plain keys"},
  };
  for (const Case& c : cases) {
    DataFileRef ref;
    ASSERT_TRUE(OpenDataFile(Sources(), c.name, c.library_first, ref)) << c.name;
    EXPECT_EQ(ref.display_name->view(), c.display);
    EXPECT_EQ(ref.size, c.content.size());
    EXPECT_EQ(ReadAll(ref), c.content);
    CloseDataFile(ref);
    // Closing resets the reference, so it can be reused for the next case.
    EXPECT_FALSE(ref.found());
  }
}

TEST_F(DataFileTest, PlainFilesArePathOneThenPathTwo) {
  folder_.Write("two/QPANEL12.PDS", LibraryBytes({}));
  folder_.Write("one/QUKEYS12.VP", "first");
  folder_.Write("two/QUKEYS12.VP", "second");
  // The 512 bytes check that a plain file's size is reported as well.
  folder_.Write("two/ASCEBC.XLT", std::string(512, 'x'));
  OpenLibraries();

  DataFileRef ref;
  ASSERT_TRUE(OpenDataFile(Sources(), "QUKEYS12.VP", true, ref));
  EXPECT_EQ(ref.display_name->view(), one_ + "QUKEYS12.VP");
  EXPECT_NE(ref.file, kOsNoHandle);
  EXPECT_EQ(ref.library, nullptr);
  EXPECT_EQ(ReadAll(ref), "first");
  CloseDataFile(ref);

  ASSERT_TRUE(OpenDataFile(Sources(), "ASCEBC.XLT", true, ref));
  EXPECT_EQ(ref.display_name->view(), two_ + "ASCEBC.XLT");
  EXPECT_EQ(ref.size, 512u);
  CloseDataFile(ref);

  // A name that is neither a member nor a file under either path fails and leaves the reference
  // unfound.
  EXPECT_FALSE(OpenDataFile(Sources(), "QLPRNT12.BIN", true, ref));
  EXPECT_FALSE(ref.found());
}

TEST_F(DataFileTest, EqualPathsAreSearchedOnce) {
  // The same folder twice sets paths_equal, so only one library is opened and nothing under two/
  // is searched.
  SetSearchPaths(paths_, nullptr, (one_ + ";" + one_).c_str());
  ASSERT_TRUE(paths_.paths_equal);
  folder_.Write("one/QPANEL12.PDS", LibraryBytes({{"A.TXT", "a"}}));
  folder_.Write("two/QPANEL12.PDS", LibraryBytes({{"B.TXT", "b"}}));
  folder_.Write("two/C.TXT", "c");
  OpenLibraries();
  EXPECT_EQ(libraries_.second, nullptr);

  DataFileRef ref;
  EXPECT_TRUE(OpenDataFile(Sources(), "A.TXT", true, ref));
  CloseDataFile(ref);
  EXPECT_FALSE(OpenDataFile(Sources(), "B.TXT", true, ref));
  EXPECT_FALSE(OpenDataFile(Sources(), "C.TXT", true, ref));
}

TEST_F(DataFileTest, ALibraryOnlyUnderPathTwoIsEnough) {
  folder_.Write("two/QPANEL12.PDS", LibraryBytes({{"QVED2", "panel"}}));
  std::string tried;
  OsCode failure = 0;
  ASSERT_TRUE(OpenPanelLibraries(paths_, libraries_, tried, failure));
  EXPECT_EQ(libraries_.first, nullptr);
  ASSERT_NE(libraries_.second, nullptr);
  DataFileRef ref;
  ASSERT_TRUE(OpenDataFile(Sources(), "qved2", true, ref));
  EXPECT_EQ(ReadAll(ref), "panel");
}

TEST_F(DataFileTest, NoLibraryReportsTheLastNameTried) {
  folder_.Write("one/QPANEL12.PDS", "not a library at all, but long enough to have a header");
  std::string tried;
  OsCode failure = 0;
  // Path one holds a file that is not a library, but the search goes on to path two. Path two's
  // missing file is what ends up reported in `tried` and `failure`.
  EXPECT_FALSE(OpenPanelLibraries(paths_, libraries_, tried, failure));
  EXPECT_EQ(tried, two_ + "QPANEL12.PDS");
  EXPECT_EQ(failure, kOsErrFileNotFound);

  SetSearchPaths(paths_, nullptr, (one_ + ";" + one_).c_str());
  EXPECT_FALSE(OpenPanelLibraries(paths_, libraries_, tried, failure));
  // With equal paths only path one is tried, so its not-a-library failure is the one kept.
  EXPECT_EQ(tried, one_ + "QPANEL12.PDS");
  EXPECT_EQ(failure, kErrNotLibrary);
}

}  // namespace
}  // namespace qved
