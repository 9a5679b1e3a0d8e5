/*
 * Checks whole-file replacement: the named file takes the new content only once it is complete, so
 * a failed write or an abandoned OsReplacement leaves the old file and no extra entry in the
 * directory. The replaced file keeps its permission bits, a symbolic link stays a link while its
 * target's content changes, and files open elsewhere or read-only are refused.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>
#include <string>
#include <vector>

#include "platform/os_files.hh"
#include "platform/os_fixtures/os_scratch_dir.hh"

namespace qved {
namespace {

using testing::ReadWhole;
using testing::ScratchDir;

// Lists a directory's entries other than "." and "..", in readdir order; the checks compare
// against a single name, so order does not matter.
std::vector<std::string> Names(const std::string& directory) {
  std::vector<std::string> names;
  DIR* dir = opendir(directory.c_str());
  while (struct dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return names;
}

class OsReplacementTest : public ::testing::Test {
 protected:
  ScratchDir dir_;
};

TEST_F(OsReplacementTest, ReplacesWholeAndKeepsPermissions) {
  std::string name = dir_.Write("user.txt", "old version");
  chmod(name.c_str(), 0640);
  ASSERT_EQ(OsReplaceFile(name, "new", 3), kOsOk);
  EXPECT_EQ(ReadWhole(name), "new");
  struct stat info;
  ASSERT_EQ(stat(name.c_str(), &info), 0);
  // Masked with 07777 to drop the file-type bits and compare permissions alone.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  // No temporary or backup entry is left beside the file.
  EXPECT_EQ(Names(dir_.path()), std::vector<std::string>{"user.txt"});
}

TEST_F(OsReplacementTest, CreatesAMissingFile) {
  std::string name = dir_ / "fresh.txt";
  ASSERT_EQ(OsReplaceFile(name, "made", 4), kOsOk);
  EXPECT_EQ(ReadWhole(name), "made");
}

TEST_F(OsReplacementTest, AFailedWriteLeavesTheOldFile) {
  std::string name = dir_.Write("user.txt", "old version");
  std::string big(4096, 'n');
  {
    testing::FileSizeLimit disk_takes(100);
    // The 4096-byte content cannot fit under the 100-byte cap, and the failure is reported as disk
    // full.
    EXPECT_EQ(OsReplaceFile(name, big.data(), big.size()), kOsErrDiskFull);
  }
  EXPECT_EQ(ReadWhole(name), "old version");
  EXPECT_EQ(Names(dir_.path()), std::vector<std::string>{"user.txt"});
}

TEST_F(OsReplacementTest, DroppingWithoutCommitLeavesTheOldFile) {
  std::string name = dir_.Write("user.txt", "old version");
  {
    // Destroyed at the end of the block without a commit, which discards the partial content.
    OsReplacement out;
    ASSERT_EQ(out.Begin(name), kOsOk);
    ASSERT_EQ(OsWrite(out.handle(), "partial", 7), kOsOk);
  }
  EXPECT_EQ(ReadWhole(name), "old version");
  EXPECT_EQ(Names(dir_.path()), std::vector<std::string>{"user.txt"});
}

TEST_F(OsReplacementTest, AFileInUseOrReadOnlyIsNotReplaced) {
  std::string name = dir_.Write("user.txt", "old version");
  {
    OsFile reader(OsOpenRead(name));
    ASSERT_TRUE(reader);
    EXPECT_EQ(OsReplaceFile(name, "new", 3), kOsErrSharingViolation);
    EXPECT_EQ(ReadWhole(name), "old version");
  }
  EXPECT_TRUE(testing::AsOrdinaryUser(dir_, [&] {
    std::string mine = dir_ / "mine.txt";
    // Made by the ordinary user so that, after chmod 0444, this user lacks write permission.
    if (OsReplaceFile(mine, "old version", 11) != kOsOk) return false;
    chmod(mine.c_str(), 0444);
    return OsReplaceFile(mine, "new", 3) == kOsErrAccessDenied && ReadWhole(mine) == "old version";
  }));
  // Checked again in the test's own process, since the lambda may have run in a child.
  EXPECT_EQ(ReadWhole(dir_ / "mine.txt"), "old version");
}

TEST_F(OsReplacementTest, ALinkStaysAndItsTargetIsReplaced) {
  mkdir((dir_ / "real").c_str(), 0755);
  std::string target = dir_.Write("real/target.txt", "old");
  std::string link = dir_ / "link.txt";
  // The link target is relative to the link's own directory.
  ASSERT_EQ(symlink("real/target.txt", link.c_str()), 0);
  ASSERT_EQ(OsReplaceFile(link, "new", 3), kOsOk);
  struct stat info;
  ASSERT_EQ(lstat(link.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(ReadWhole(target), "new");
}

}  // namespace
}  // namespace qved
