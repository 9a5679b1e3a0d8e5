/*
 * Exercises the file layer through real files in a scratch directory: create, write, seek, read
 * and resize; which failures give which codes; sharing modes between open handles; renaming,
 * deleting and attribute bits. OsFile owns a handle and closes it when it goes out of scope, so
 * the nesting of scopes decides which files are open at each check. Codes come either from a
 * call's return value or, for calls that return a handle or a count, from OsLastError.
 */
#include "platform/os_files.hh"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/os_fixtures/os_scratch_dir.hh"

namespace qved {
namespace {

using testing::ReadWhole;
using testing::ScratchDir;

// Each test gets a fresh directory, removed with its contents when the fixture is destroyed.
class OsFilesTest : public ::testing::Test {
 protected:
  ScratchDir dir_;
};

TEST_F(OsFilesTest, CreateWriteSeekReadAndSize) {
  std::string name = dir_ / "data.txt";
  {
    // Scoped so the writer is closed before the file is reopened for reading.
    OsFile out(OsCreate(name));
    ASSERT_TRUE(out) << OsErrorText(OsLastError());
    // An open file's handle is nonzero.
    EXPECT_NE(out.get(), 0);
    ASSERT_EQ(OsWrite(out.get(), "hello, world", 12), kOsOk);
    EXPECT_EQ(out.Close(), kOsOk);
  }
  OsFile in(OsOpenRead(name));
  ASSERT_TRUE(in);
  EXPECT_EQ(OsFileSize(in.get()), 12u);
  ASSERT_EQ(OsSeek(in.get(), 7), kOsOk);
  // Asking for the size leaves the position alone.
  EXPECT_EQ(OsFileSize(in.get()), 12u);
  EXPECT_EQ(OsTell(in.get()), 7u);
  char buffer[32] = {};
  // From position 7 of the 12 bytes only "world" remains, so 5 bytes come back; the zero-filled
  // buffer keeps them terminated.
  EXPECT_EQ(OsRead(in.get(), buffer, sizeof buffer), 5);
  EXPECT_STREQ(buffer, "world");
  // At end of file a read returns 0 rather than an error.
  EXPECT_EQ(OsRead(in.get(), buffer, sizeof buffer), 0);
}

TEST_F(OsFilesTest, CreateEmptiesAnExistingFileAndSetSizeCutsOrExtends) {
  std::string name = dir_.Write("old.txt", "previous content");
  OsFile out(OsCreate(name));
  ASSERT_TRUE(out);
  // The previous 16 bytes are gone as soon as the file is created.
  EXPECT_EQ(OsFileSize(out.get()), 0u);
  ASSERT_EQ(OsWrite(out.get(), "abcdef", 6), kOsOk);
  ASSERT_EQ(OsSetSize(out.get(), 3), kOsOk);
  EXPECT_EQ(OsFileSize(out.get()), 3u);
  // Growing from 3 to 5 fills the new bytes with zeros, hence the expected string built with an
  // explicit length of 5 so its NULs are kept.
  ASSERT_EQ(OsSetSize(out.get(), 5), kOsOk);
  ASSERT_EQ(out.Close(), kOsOk);
  EXPECT_EQ(ReadWhole(name), std::string("abc\0\0", 5));
}

TEST_F(OsFilesTest, FailuresGiveZeroHandlesAndTableCodes) {
  struct Case {
    std::string name;
    OsCode code;
  };
  // A directory opened for reading gives access denied.
  mkdir((dir_ / "subdir").c_str(), 0755);
  const Case cases[] = {
      {dir_ / "missing.txt", kOsErrFileNotFound},
      {dir_ / "nodir/missing.txt", kOsErrPathNotFound},
      {dir_ / "subdir", kOsErrAccessDenied},
      {"", kOsErrInvalidName},
      {dir_.path() + std::string("/a\0b", 4), kOsErrInvalidName},
      {std::string(kOsMaxName + 1, 'x'), kOsErrFilenameTooLong},
  };
  for (const Case& c : cases) {
    // Cleared each round so a code left by an earlier case cannot pass.
    OsSetLastError(0);
    EXPECT_EQ(OsOpenRead(c.name), kOsNoHandle) << c.name;
    EXPECT_EQ(OsLastError(), c.code) << c.name;
  }
  // 999 is not an open handle here; a read reports failure by its return value and sets the last
  // error, while a close returns the code itself.
  EXPECT_EQ(OsRead(999, nullptr, 1), kOsReadError);
  EXPECT_EQ(OsLastError(), kOsErrInvalidHandle);
  EXPECT_EQ(OsClose(999), kOsErrInvalidHandle);
}

// A long name is passed whole rather than cut at 255 characters, where it
// would name a different file.
TEST_F(OsFilesTest, NamesLongerThan255AreNotCut) {
  std::string short_name = dir_.Write("f", "short");
  // Each "/." adds a component naming the same directory, so the padded path still reaches "f".
  std::string padded = dir_.path();
  while (padded.size() < 300) padded += "/.";
  padded += "/f";
  OsFile in(OsOpenRead(padded));
  ASSERT_TRUE(in) << OsErrorText(OsLastError());
  char buffer[8] = {};
  EXPECT_EQ(OsRead(in.get(), buffer, 8), 5);

  // Exactly 255 characters naming "f"; a name that goes on past them is
  // another file, which does not exist.
  std::string cut_here = dir_.path();
  while (cut_here.size() < 252) cut_here += "/.";
  // The loop adds two characters at a time and stops at 252 or 253; at 252 an extra slash (a
  // doubled separator names the same directory) makes 253, and "/f" then brings both to exactly
  // 255.
  if (cut_here.size() == 252) cut_here += "/";
  cut_here += "/f";
  ASSERT_EQ(cut_here.size(), 255u);
  OsFile whole(OsOpenRead(cut_here));
  EXPECT_TRUE(whole);
  // "f-and-more" does not exist, so not-found here shows the name was not cut back to "f" at 255
  // characters.
  EXPECT_EQ(OsOpenRead(cut_here + "-and-more"), kOsNoHandle);
  EXPECT_EQ(OsLastError(), kOsErrFileNotFound);
}

TEST_F(OsFilesTest, SharingModesFollowTheLocks) {
  struct Case {
    const char* what;
    uint16_t first;
    uint16_t second;
    bool second_opens;
  };
  // A deny-none open on either side lets the other open succeed; otherwise an update conflicts
  // with any other open, and deny-read excludes a plain reader as well.
  const Case cases[] = {
      {"two readers", kOsModeRead, kOsModeRead, true},
      {"update while read", kOsModeRead, kOsModeUpdate, false},
      {"read while updated", kOsModeUpdate, kOsModeRead, false},
      {"update while updated", kOsModeUpdate, kOsModeUpdate, false},
      {"deny-read is exclusive", kOsAccessRead | kOsDenyRead, kOsModeRead, false},
      {"deny-none takes no lock", kOsModeUpdate, kOsAccessRead | kOsDenyNone, true},
      {"read after deny-none", kOsAccessReadWrite | kOsDenyNone, kOsModeUpdate, true},
  };
  std::string name = dir_.Write("shared.txt", "content");
  for (const Case& c : cases) {
    // Both handles live for one iteration only, so each case starts with the file closed.
    OsFile first(OsOpen(name, c.first));
    ASSERT_TRUE(first) << c.what;
    OsSetLastError(0);
    OsFile second(OsOpen(name, c.second));
    EXPECT_EQ(second.is_open(), c.second_opens) << c.what;
    if (!c.second_opens) {
      EXPECT_EQ(OsLastError(), kOsErrSharingViolation) << c.what;
    }
  }
  // Closing the holder frees the file.
  {
    OsFile holder(OsOpenUpdate(name));
    ASSERT_TRUE(holder);
    ASSERT_EQ(holder.Close(), kOsOk);
    OsFile next(OsOpenUpdate(name));
    EXPECT_TRUE(next);
  }
  EXPECT_EQ(OsOpen(name, 0x07), kOsNoHandle);
  EXPECT_EQ(OsLastError(), kOsErrInvalidAccess);
}

TEST_F(OsFilesTest, CreateOnAFileInUseNeitherOpensNorEmptiesIt) {
  std::string name = dir_.Write("busy.txt", "keep me");
  OsFile reader(OsOpenRead(name));
  ASSERT_TRUE(reader);
  // The sharing check comes before truncation, so the refused create leaves the content intact.
  EXPECT_EQ(OsCreate(name), kOsNoHandle);
  EXPECT_EQ(OsLastError(), kOsErrSharingViolation);
  EXPECT_EQ(ReadWhole(name), "keep me");
}

TEST_F(OsFilesTest, WriteCutShortIsDiskFull) {
  std::string name = dir_ / "full.txt";
  OsFile out(OsCreate(name));
  ASSERT_TRUE(out);
  char data[100];
  std::memset(data, 'x', sizeof data);
  {
    // Files may grow to only 40 bytes while this lives; the limit is lifted at the end of the
    // block, before the size is read.
    testing::FileSizeLimit disk_takes(40);
    // The 100-byte write stops after 40 bytes, and a short write is reported as disk full.
    EXPECT_EQ(OsWrite(out.get(), data, 100), kOsErrDiskFull);
    EXPECT_EQ(OsLastError(), kOsErrDiskFull);
  }
  EXPECT_EQ(OsFileSize(out.get()), 40u);
}

TEST_F(OsFilesTest, RenameNeverReplacesAnExistingFile) {
  std::string from = dir_.Write("from.txt", "from");
  std::string to = dir_.Write("to.txt", "to");
  // An existing target makes the rename fail and leaves both files as they were.
  EXPECT_EQ(OsRename(from, to), kOsErrFileExists);
  EXPECT_EQ(ReadWhole(to), "to");
  EXPECT_EQ(OsDelete(to), kOsOk);
  EXPECT_EQ(OsRename(from, to), kOsOk);
  EXPECT_EQ(ReadWhole(to), "from");
  EXPECT_FALSE(OsExists(from));
  EXPECT_EQ(OsRename(from, to), kOsErrFileNotFound);
  // A missing directory in the target gives path-not-found, as it does for opens.
  EXPECT_EQ(OsRename(to, dir_ / "nodir/x"), kOsErrPathNotFound);
  EXPECT_EQ(OsDelete(from), kOsErrFileNotFound);
}

TEST_F(OsFilesTest, FileModesShowAndSetReadOnly) {
  std::string name = dir_.Write("file.txt", "x");
  std::string hidden = dir_.Write(".hidden", "x");
  mkdir((dir_ / "dir").c_str(), 0755);
  // Seeded with all bits set so a query that failed to store its result would show.
  uint16_t attribute = 0xFFFF;
  ASSERT_EQ(OsQueryFileMode(name, &attribute), kOsOk);
  // A plain file shows only the archive bit, a dot-name adds hidden, and a directory shows the
  // directory bit without archive.
  EXPECT_EQ(attribute, kOsAttrArchive);
  ASSERT_EQ(OsQueryFileMode(hidden, &attribute), kOsOk);
  EXPECT_EQ(attribute, kOsAttrArchive | kOsAttrHidden);
  ASSERT_EQ(OsQueryFileMode(dir_ / "dir", &attribute), kOsOk);
  EXPECT_EQ(attribute, kOsAttrDirectory);
  EXPECT_EQ(OsQueryFileMode(dir_ / "none", &attribute), kOsErrFileNotFound);

  // Read-only means "this user may not write it": checked as an ordinary
  // user, since root may write every file.
  EXPECT_TRUE(testing::AsOrdinaryUser(dir_, [&] {
    std::string mine = dir_ / "mine.txt";
    OsFile made(OsCreate(mine));
    uint16_t mode = 0;
    // The steps are joined by && so the first failure stops the chain; the result comes back as
    // one bool because, when the tests run as root, it is computed in a child process.
    bool ok = made.Close() == kOsOk && OsSetFileMode(mine, kOsAttrReadOnly) == kOsOk &&
              OsQueryFileMode(mine, &mode) == kOsOk && mode == (kOsAttrArchive | kOsAttrReadOnly) &&
              OsOpenUpdate(mine) == kOsNoHandle && OsLastError() == kOsErrAccessDenied &&
              OsSetFileMode(mine, 0) == kOsOk && OsQueryFileMode(mine, &mode) == kOsOk &&
              mode == kOsAttrArchive;
    // Clearing read-only must make the file writable again for this user.
    OsFile file(OsOpenUpdate(mine));
    return ok && file.is_open();
  }));
}

}  // namespace
}  // namespace qved
