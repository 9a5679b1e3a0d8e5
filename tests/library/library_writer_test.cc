/*
 * Tests the library member directory, the member-name and packed date/time rules, and the rewrite
 * that builds a new library beside the old one before a swap moves it into place. The directory
 * keeps its entries sorted by name as unsigned bytes, and Put either inserts, replaces or refuses
 * when full. The writer tests work in a fresh temporary folder. Each writes a library image with
 * LibraryBytes and rebuilds the directory from the old file's first 512-byte block. It then adds
 * disk-file members, rewrites, and compares the new file byte for byte. A failed rewrite must
 * leave no new file and an unchanged old library.
 */
#include "library/library_writer.hh"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/library_bytes.hh"

namespace qved {
namespace {

using testing::Bytes;
using testing::LibraryBytes;
using testing::TempFolder;

// Only the name and length are set; every other field keeps the LibWorkEntry default.
LibWorkEntry Work(const std::string& name, uint32_t length = 0) {
  LibWorkEntry work;
  work.entry.name = LibNameFieldOf(name);
  work.entry.length = length;
  return work;
}

// Gives the names in directory order, so a test can compare the whole sort order at once.
std::vector<std::string> Names(const LibDirectory& directory) {
  std::vector<std::string> names;
  for (const LibWorkEntry& work : directory.entries()) names.emplace_back(work.entry.name_view());
  return names;
}

TEST(LibraryDirectoryTest, KeepsEntriesSortedAsUnsignedBytes) {
  LibDirectory directory;
  // The names go in scrambled. "A.TXT" sorts before "A1" because '.' is 0x2E and '1' is 0x31.
  // "\xC4X" sorts last because 0xC4 is above every ASCII byte when bytes compare unsigned.
  for (const char* name : {"M.TXT", "A", "\xC4X", "A.TXT", "Z", "A1", "AB.C"})
    directory.Put(Work(name));
  EXPECT_EQ(Names(directory),
            (std::vector<std::string>{"A", "A.TXT", "A1", "AB.C", "M.TXT", "Z", "\xC4X"}));

  size_t index = 0;
  // "A1" already exists at sorted index 2, so Put replaces it in place: the length becomes 77 and
  // the size stays 7.
  EXPECT_EQ(directory.Put(Work("A1", 77), &index), LibDirectory::PutResult::kReplaced);
  EXPECT_EQ(index, 2u);
  EXPECT_EQ(directory[2].entry.length, 77u);
  EXPECT_EQ(directory.size(), 7u);

  // Removing index 0 drops "A" and shifts every later entry down one, so "Z" moves from index 5 to
  // 4.
  directory.Remove(0);
  EXPECT_EQ(directory.Find(LibNameFieldOf("A")), LibDirectory::kNotFound);
  EXPECT_EQ(directory.Find(LibNameFieldOf("Z")), 4u);
}

TEST(LibraryDirectoryTest, FullDirectoryRefusesNewNamesButReplacesExistingOnes) {
  LibDirectory directory;
  // Every name is "M" plus five digits, so all are distinct, and equal lengths make them sort in
  // insertion order.
  for (int i = 0; i < kLibMaxMembers; ++i) directory.Insert(Work("M" + std::to_string(10000 + i)));
  ASSERT_TRUE(directory.full());
  // A full directory refuses a new name with kFull but still replaces a name it already holds.
  EXPECT_EQ(directory.Put(Work("NEW")), LibDirectory::PutResult::kFull);
  EXPECT_EQ(directory.Put(Work("M10500", 5)), LibDirectory::PutResult::kReplaced);
  EXPECT_EQ(directory.size(), kLibMaxMembers);
  // A directory holding the maximum number of members encodes to exactly kLibMaxDirectoryArea
  // bytes.
  const std::vector<uint8_t> area = directory.EncodeArea(true);
  EXPECT_EQ(area.size(), kLibMaxDirectoryArea);
}

// Valid names, per these cases: a base of one to eight characters, then optionally a dot with up
// to three more. Spaces and bytes 0x80–0xFF are allowed; the listed punctuation, tab and a second
// dot are refused.
TEST(LibraryFormatTest, MemberNameRule) {
  struct Case {
    const char* name;
    bool valid;
  };
  const Case cases[] = {
      {"A", true},      {"ABCDEFGH.TXT", true}, {"A.", true},         {"\x80\xFF.X", true},
      {"", false},      {".TXT", false},        {"ABCDEFGHI", false}, {"A.TEXT", false},
      {"A.B.C", false}, {"A B", true},          {"A+B", false},       {"A/B", false},
      {"A:B", false},   {"A\\B", false},        {"A\tB", false},      {"A*", false},
      {"A?", false},    {"A|B", false},         {"[A]", false},       {"A=B", false},
  };
  for (const Case& c : cases) EXPECT_EQ(LibIsValidMemberName(c.name), c.valid) << c.name;
  // The second argument lets the wildcards * and ? pass.
  EXPECT_TRUE(LibIsValidMemberName("A*.?", true));
}

TEST(LibraryFormatTest, PackedDatesAndTimes) {
  uint16_t date = 0;
  uint16_t time = 0;
  std::tm local{};
  // tm_year counts from 1900 and tm_mon from zero, so this is 5 March 1993. A tm_isdst of -1 lets
  // mktime decide daylight saving.
  local.tm_year = 93;
  local.tm_mon = 2;
  local.tm_mday = 5;
  local.tm_hour = 14;
  local.tm_min = 7;
  local.tm_sec = 31;
  local.tm_isdst = -1;
  LibPackTime(std::mktime(&local), &date, &time);
  EXPECT_EQ(date, testing::DosDate(1993, 3, 5));
  // Seconds are packed in two-second steps, so 31 s packs as 30 and unpacks as 30.
  EXPECT_EQ(time, testing::DosTime(14, 7, 30));
  const std::time_t back = LibUnpackTime(date, time);
  std::tm unpacked{};
  localtime_r(&back, &unpacked);
  EXPECT_EQ(unpacked.tm_hour, 14);
  EXPECT_EQ(unpacked.tm_min, 7);
  EXPECT_EQ(unpacked.tm_sec, 30);
  LibPackTime(0, &date, &time);  // 1970: before the packed range
  EXPECT_EQ(date, testing::DosDate(1980, 1, 1));
  EXPECT_EQ(time, 0);
}

// Each test gets its own temporary folder; Path joins a file name onto it.
class LibraryWriterTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) { return (folder_ / name).string(); }
  TempFolder folder_;
};

TEST_F(LibraryWriterTest, RewriteCopiesOldMembersAndFillsNewOnesFromDiskFiles) {
  const std::string old_path = Path("LIB.PDS");
  // B.TXT holds 513 bytes, one more than a 512-byte block.
  testing::WriteBytes(old_path, LibraryBytes({{"B.TXT", std::string(513, 'b')}, {"D.TXT", "dd"}}));
  testing::WriteText(Path("a.txt"), "new a");
  testing::WriteText(Path("c.txt"), "");
  testing::SetLocalMtime(Path("a.txt"), 1993, 3, 5, 14, 7, 0);
  testing::SetLocalMtime(Path("c.txt"), 2001, 12, 31, 0, 0, 0);

  // The old library is opened read-only, and its first 512-byte block is read. FromArea decodes
  // the directory from that block, here with two entries.
  const int old_fd = ::open(old_path.c_str(), O_RDONLY);
  ASSERT_GE(old_fd, 0);
  std::vector<uint8_t> area(512);
  ASSERT_EQ(::read(old_fd, area.data(), area.size()), 512);
  LibDirectory directory = LibDirectory::FromArea(area.data(), 2);
  for (const char* name : {"A.TXT", "C.TXT"}) {
    LibWorkEntry work = Work(name);
    work.source = LibDataSource::kDiskFile;
    // Adding 32 turns 'A' into 'a', so A.TXT is filled from a.txt and C.TXT from c.txt.
    work.source_path = Path(std::string(1, static_cast<char>(name[0] + 32)) + ".txt");
    directory.Put(std::move(work));
  }
  std::vector<std::string> reported;
  LibFailure failure;
  const std::string new_path = LibCompanionName(old_path, ".PYQ");
  EXPECT_EQ(new_path, Path("LIB.PYQ"));
  // The callback reports only the members filled from disk files, in name order; copied old
  // members are not reported.
  ASSERT_TRUE(LibRewrite(
      old_fd, old_path, new_path, directory, 0640,
      [&](const LibEntry& e) { reported.emplace_back(e.name_view()); }, &failure));
  ::close(old_fd);
  EXPECT_EQ(reported, (std::vector<std::string>{"A.TXT", "C.TXT"}));

  // Members come out sorted by name. The disk members carry their files' modification times
  // packed. C.TXT's midnight packs to time 0, and its empty file gives zero-length data.
  const Bytes expected = LibraryBytes({
      {"A.TXT", "new a", testing::DosTime(14, 7, 0), testing::DosDate(1993, 3, 5)},
      {"B.TXT", std::string(513, 'b')},
      {"C.TXT", "", 0, testing::DosDate(2001, 12, 31)},
      {"D.TXT", "dd"},
  });
  EXPECT_EQ(testing::ReadBytes(new_path), expected);
  // The new file gets the mode passed to LibRewrite.
  EXPECT_EQ(std::filesystem::status(new_path).permissions(),
            static_cast<std::filesystem::perms>(0640));

  LibFailure cleanup;
  // The swap puts the new library at the old path and leaves neither the new name nor the LIB.PYL
  // name behind. Its cleanup failure is reported separately and is kOsOk here.
  ASSERT_TRUE(LibSwap(old_path, new_path, Path("LIB.PYL"), &failure, &cleanup));
  EXPECT_EQ(cleanup.code, kOsOk);
  EXPECT_EQ(testing::ReadBytes(old_path), expected);
  EXPECT_FALSE(std::filesystem::exists(new_path));
  EXPECT_FALSE(std::filesystem::exists(Path("LIB.PYL")));
}

TEST_F(LibraryWriterTest, FailedRewriteRemovesTheNewFileAndLeavesTheOldLibrary) {
  const std::string old_path = Path("LIB.PDS");
  const Bytes old_bytes = LibraryBytes({{"B.TXT", "bb"}});
  testing::WriteBytes(old_path, old_bytes);
  const std::string new_path = Path("LIB.PYQ");
  // A stale file already sits at the new path, so the test shows that a failed rewrite removes it
  // as well.
  testing::WriteText(new_path, "leftover from an earlier run");

  LibDirectory directory = LibDirectory::FromArea(old_bytes.data(), 1);
  LibWorkEntry gone = Work("GONE.TXT");
  gone.source = LibDataSource::kDiskFile;
  gone.source_path = Path("gone.txt");
  directory.Put(std::move(gone));
  const int old_fd = ::open(old_path.c_str(), O_RDONLY);
  LibFailure failure;
  // gone.txt was never written, so filling GONE.TXT fails. The failure carries that file's path
  // and the not-found code.
  EXPECT_FALSE(LibRewrite(old_fd, old_path, new_path, directory, 0644, nullptr, &failure));
  ::close(old_fd);
  EXPECT_EQ(failure.code, kOsErrFileNotFound);
  EXPECT_EQ(failure.file, Path("gone.txt"));
  EXPECT_FALSE(std::filesystem::exists(new_path));
  EXPECT_EQ(testing::ReadBytes(old_path), old_bytes);

  // An old member whose data lies beyond the end of the old file.
  LibDirectory cut = LibDirectory::FromArea(old_bytes.data(), 1);
  // The length is raised to 5000 so that copying this member reads past the end of the old file.
  cut[0].entry.length = 5000;
  const int fd = ::open(old_path.c_str(), O_RDONLY);
  EXPECT_FALSE(LibRewrite(fd, old_path, new_path, cut, 0644, nullptr, &failure));
  ::close(fd);
  EXPECT_EQ(failure.code, 30);
  EXPECT_EQ(failure.file, old_path);
  EXPECT_FALSE(std::filesystem::exists(new_path));
}

// An empty library is one 512-byte block equal to the helper's empty image. A second create on the
// same path fails with kOsErrFileExists instead of overwriting.
TEST_F(LibraryWriterTest, CreateEmptyWritesOneBlockAndNeverReplaces) {
  LibFailure failure;
  ASSERT_TRUE(LibCreateEmpty(Path("NEW.PDS"), &failure));
  EXPECT_EQ(testing::ReadBytes(Path("NEW.PDS")), LibraryBytes({}));
  EXPECT_EQ(testing::ReadBytes(Path("NEW.PDS")).size(), 512u);
  EXPECT_FALSE(LibCreateEmpty(Path("NEW.PDS"), &failure));
  EXPECT_EQ(failure.code, kOsErrFileExists);
}

// Only the last component's extension is replaced. A trailing dot is replaced too, and a dot
// inside a folder name is ignored, so the extension is appended.
TEST(LibraryCompanionTest, ExtensionIsReplacedInTheLastComponentOnly) {
  EXPECT_EQ(LibCompanionName("/a/LIB.PDS", ".PYQ"), "/a/LIB.PYQ");
  EXPECT_EQ(LibCompanionName("/a/LIB.", ".PYL"), "/a/LIB.PYL");
  EXPECT_EQ(LibCompanionName("/a.b/LIB", ".PYQ"), "/a.b/LIB.PYQ");
}

}  // namespace
}  // namespace qved
