/*
 * Tests the library reader on library files built in memory by LibraryBytes and written to a
 * scratch folder. Each test opens the file with LibOpen into a LibraryPtr, then LibFindMember
 * picks a current member, and LibSeekMember and LibReadMember act on that member's position. A
 * seek or read before any successful find does nothing and returns 0. Damaged files are refused
 * with a code left in OsLastError.
 */
#include "library/library_reader.hh"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/library_bytes.hh"
#include "platform/os_error_text.hh"

namespace qved {
namespace {

using testing::Bytes;
using testing::LibraryBytes;
using testing::MemberSpec;
using testing::TempFolder;

// Reads the current member in chunks of `piece` bytes until a read returns 0 or an error; callers
// keep `piece` at or below the 1024-byte buffer.
std::string ReadAll(Library* lib, uint16_t piece) {
  std::string text;
  char buffer[1024];
  while (true) {
    const uint16_t got = LibReadMember(lib, buffer, piece);
    EXPECT_NE(got, kOsReadError);
    // The error also ends the loop because EXPECT_NE does not stop the test, and a read that kept
    // failing would otherwise never end.
    if (got == 0 || got == kOsReadError) break;
    text.append(buffer, got);
  }
  return text;
}

class LibraryReaderTest : public ::testing::Test {
 protected:
  // Every call writes to the same LIB.PDS, so each write replaces the last; the damaged-case loop
  // relies on this.
  std::string Write(const Bytes& bytes) {
    const std::string path = (folder_ / "LIB.PDS").string();
    testing::WriteBytes(path, bytes);
    return path;
  }
  TempFolder folder_;
};

TEST_F(LibraryReaderTest, FindsMembersByUpperCasedNameAndReadsThemWhole) {
  // 1500 bytes is more than one 1024-byte piece, so ReadAll needs two reads: 1024, then 476.
  const std::string long_text(1500, 'x');
  const std::string path = Write(LibraryBytes({
      {"EMPTY.TXT", ""},
      {"QKBDEF12.TXT", "keys"},
      {"QMSGTB12.TXT", "messages\r\n"},
      {"Z.PAN", long_text},
  }));
  LibraryPtr lib(LibOpen(path));
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(lib->member_count(), 4);

  LibEntry entry;
  ASSERT_EQ(LibFindMember(lib.get(), "qmsgtb12.txt", &entry), 1);
  EXPECT_EQ(entry.name_view(), "QMSGTB12.TXT");
  EXPECT_EQ(entry.length, 10u);
  EXPECT_EQ(entry.offset, 1024u);  // the empty member takes no block
  EXPECT_EQ(lib->member_offset(), 1024u);
  EXPECT_EQ(ReadAll(lib.get(), 3), "messages\r\n");

  ASSERT_EQ(LibFindMember(lib.get(), "Z.PAN"), 1);
  EXPECT_EQ(ReadAll(lib.get(), 1024), long_text);

  ASSERT_EQ(LibFindMember(lib.get(), "EMPTY.TXT"), 1);
  EXPECT_EQ(lib->member_length(), 0u);
  EXPECT_EQ(ReadAll(lib.get(), 100), "");

  // Every name, first to last, is found (the binary search reaches both
  // ends); names around them are not.
  for (const char* name : {"EMPTY.TXT", "QKBDEF12.TXT", "Z.PAN"})
    EXPECT_EQ(LibFindMember(lib.get(), name), 1) << name;
  // Near misses: a name before the first, one past the last, prefixes of real names, and the empty
  // name.
  for (const char* name : {"A", "QKBDEF12", "QMSGTB12.TX", "ZZ", ""}) {
    EXPECT_EQ(LibFindMember(lib.get(), name), 0) << name;
  }
}

TEST_F(LibraryReaderTest, SeekClampsToTheMemberAndReadsStopAtItsEnd) {
  const std::string path = Write(LibraryBytes({{"A.TXT", "0123456789"}, {"B.TXT", "next member"}}));
  LibraryPtr lib(LibOpen(path));
  ASSERT_NE(lib, nullptr);
  char buffer[64];
  EXPECT_EQ(LibSeekMember(lib.get(), 3), 0) << "no current member yet";
  EXPECT_EQ(LibReadMember(lib.get(), buffer, sizeof buffer), 0);

  ASSERT_EQ(LibFindMember(lib.get(), "A.TXT"), 1);
  // Seeking to 7 in a ten-byte member leaves 3 bytes, so a 64-byte read returns only "789".
  ASSERT_EQ(LibSeekMember(lib.get(), 7), 1);
  ASSERT_EQ(LibReadMember(lib.get(), buffer, sizeof buffer), 3);
  EXPECT_EQ(std::string(buffer, 3), "789");
  // A seek past the end is clamped to the length, 10, and still succeeds; the next read then gives
  // 0.
  ASSERT_EQ(LibSeekMember(lib.get(), 1000), 1);
  EXPECT_EQ(lib->member_position(), 10u);
  EXPECT_EQ(LibReadMember(lib.get(), buffer, sizeof buffer), 0);
  ASSERT_EQ(LibSeekMember(lib.get(), 2), 1);
  ASSERT_EQ(LibReadMember(lib.get(), buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "2345");
  EXPECT_EQ(lib->member_remaining(), 4u);
  // A failed find keeps the current member and its position.
  EXPECT_EQ(LibFindMember(lib.get(), "NONE"), 0);
  ASSERT_EQ(LibReadMember(lib.get(), buffer, sizeof buffer), 4);
  EXPECT_EQ(std::string(buffer, 4), "6789");
}

// Fifteen 32-byte entries (480 bytes) still let data start at 512; sixteen fill 512 bytes of
// directory on their own, so the first member moves to 1024.
TEST_F(LibraryReaderTest, LayoutAroundTheSixteenEntryBoundary) {
  for (const size_t count : {15u, 16u}) {
    std::vector<MemberSpec> members;
    for (size_t i = 0; i < count; ++i) members.push_back({"M" + std::to_string(10 + i), "data"});
    LibraryPtr lib(LibOpen(Write(LibraryBytes(members))));
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(lib->directory_size(), 32 * count);
    EXPECT_EQ(lib->entry(0).offset, count == 15 ? 512u : 1024u);
    // 9 + count names the last member (M24 or M25), searched in lower case so the match ignores
    // case.
    ASSERT_EQ(LibFindMember(lib.get(), "m" + std::to_string(9 + count)), 1);
    EXPECT_EQ(ReadAll(lib.get(), 64), "data");
  }
}

struct DamagedCase {
  const char* label;
  Bytes bytes;
  OsCode code;
};

// Overwrites bytes from `at`, growing the buffer with zero bytes if the values run past its end.
Bytes Patched(Bytes bytes, size_t at, std::vector<uint8_t> values) {
  if (bytes.size() < at + values.size()) bytes.resize(at + values.size());
  for (size_t i = 0; i < values.size(); ++i) bytes[at + i] = values[i];
  return bytes;
}

TEST_F(LibraryReaderTest, DamagedLibrariesAreRefusedWithTheirCodeAndLeftAlone) {
  const Bytes good = LibraryBytes({{"A.TXT", "a"}, {"B.TXT", "b"}});
  // The short file with a wrong version still gives kErrNotLibrary, so the size check wins over
  // the version check.
  const std::vector<DamagedCase> cases = {
      {"empty file", {}, kErrNotLibrary},
      {"short header", Bytes(good.begin(), good.begin() + 20), kErrNotLibrary},
      {"other signature", Patched(good, 0, {'Q', 'P', 'D', 'X'}), kErrNotLibrary},
      {"incomplete mark", Patched(good, 0, {'\\'}), kErrNotLibrary},
      {"version 1.3", Patched(good, 4, {1, 3}), kErrBadLibraryVersion},
      {"version 2.2", Patched(good, 4, {2, 2}), kErrBadLibraryVersion},
      {"short header with other version", Patched(Bytes(good.begin(), good.begin() + 8), 4, {1, 3}),
       kErrNotLibrary},
      {"more entries than the file holds", Patched(good, 6, {0xFF, 0xFF}), kErrNotLibrary},
      {"directory cut short", Bytes(good.begin(), good.begin() + 70), kErrNotLibrary},
  };
  for (const DamagedCase& c : cases) {
    const std::string path = Write(c.bytes);
    // Clearing the code first stops a code left by an earlier case from passing the check.
    OsSetLastError(0);
    Library* lib = LibOpen(path);
    EXPECT_EQ(lib, nullptr) << c.label;
    LibClose(lib);
    EXPECT_EQ(OsLastError(), c.code) << c.label;
    // Opening must not change the file: its bytes are compared with what was written.
    EXPECT_EQ(testing::ReadBytes(path), c.bytes) << c.label;
  }
  EXPECT_STREQ(OsErrorText(kErrNotLibrary), "Not a Qorvin PDS");
  EXPECT_STREQ(OsErrorText(kErrBadLibraryVersion), "Invalid Qorvin version number");
}

TEST_F(LibraryReaderTest, MissingFileGivesTheSystemError) {
  EXPECT_EQ(LibOpen((folder_ / "NONE.PDS").string()), nullptr);
  EXPECT_EQ(OsLastError(), kOsErrFileNotFound);
}

TEST_F(LibraryReaderTest, MemberBeyondTheEndOfTheFileReadsWhatIsThere) {
  // An entry whose data lies past the end of a cut file: reads stop early
  // instead of failing or running on.
  Bytes bytes = LibraryBytes({{"A.TXT", std::string(600, 'a')}});
  // Keeps the first 512 bytes and 100 of the member's 600, so reading it yields exactly 100 'a's.
  bytes.resize(512 + 100);
  LibraryPtr lib(LibOpen(Write(bytes)));
  ASSERT_NE(lib, nullptr);
  ASSERT_EQ(LibFindMember(lib.get(), "A.TXT"), 1);
  EXPECT_EQ(ReadAll(lib.get(), 64), std::string(100, 'a'));
}

}  // namespace
}  // namespace qved
