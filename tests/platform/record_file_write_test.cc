// Writing records: the exact bytes of every format, delimiter, tab
// compression, Ctrl-Z, EBCDIC and the prefixed header; round trips through
// the reader; and that a named file is only ever replaced whole.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/os_files.hh"
#include "platform/record_file.hh"

namespace qved {
namespace {

using namespace std::string_literals;
using Records = std::vector<std::string>;

// Checks the record writer by writing records with RecOpenWrite, one RecWrite each and
// RecCloseWrite, then comparing the target's exact bytes or reading them back through the reader.
// The fixture gives every test a fresh temporary directory and an out.txt target whose name sits
// in name_. Fill sets a request's fields, Write performs a whole write and returns the file's
// bytes, and ReadBack reads with a 7-byte buffer. Further tests require that the target is
// replaced only at a successful close, keeping its mode, that failures leave no extra file behind,
// and that writing to a given handle starts at its position.
class RecordFileWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/recwrite-XXXXXX";
    dir_ = mkdtemp(pattern.data());
    target_ = dir_ + "/out.txt";
    // name_ holds the target path as a byte count plus text; Fill points every request at it.
    name_->length = static_cast<uint16_t>(target_.size());
    target_.copy(name_->text(), target_.size());
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Contents(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  void Put(const std::string& path, const std::string& bytes) const {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  size_t FilesInDir() const {
    size_t count = 0;
    // Tests expect exactly one entry, the target, so any temporary file the writer left behind
    // would show up here.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_)) ++count;
    return count;
  }

  void Fill(RecordFile& file, uint16_t format, uint16_t lrecl, uint16_t tab_width = 0,
            uint16_t buffer = 8192) {
    file.file_name = name_;
    file.format = format;
    file.record_length = lrecl;
    file.tab_width = tab_width;
    file.buffer_size = buffer;
  }

  // Writes the records to the target and returns the file's bytes.
  std::string Write(uint16_t format, uint16_t lrecl, const Records& records, uint16_t tab_width = 0,
                    uint16_t buffer = 8192) {
    // Each step must return kRecOk, and records must equal the number written; the bytes are read
    // only after the close.
    RecordFile file;
    Fill(file, format, lrecl, tab_width, buffer);
    EXPECT_EQ(RecOpenWrite(file), kRecOk);
    for (const std::string& record : records) EXPECT_EQ(RecWrite(file, record), kRecOk);
    EXPECT_EQ(RecCloseWrite(file), kRecOk);
    EXPECT_EQ(file.records, records.size());
    return Contents(target_);
  }

  // A 7-byte buffer makes records cross refills on the way back in.
  Records ReadBack(uint16_t format, uint16_t lrecl, uint16_t tab_width = 0) {
    RecordFile file;
    Fill(file, format, lrecl, tab_width, 7);
    EXPECT_EQ(RecOpenRead(file), kRecOk);
    Records got;
    while (RecRead(file) == kRecOk && RecHasRecord(file)) got.emplace_back(RecRecordText(file));
    EXPECT_EQ(RecClose(file), kRecOk);
    return got;
  }

  std::string dir_;
  std::string target_;
  CvsBuffer<4096> name_;
};

TEST_F(RecordFileWrite, DelimitersBlanksTabsAndCtrlZ) {
  struct Case {
    const char* name;
    uint16_t format;
    uint16_t tab_width;
    Records records;
    std::string bytes;
  };
  // "ab", ten blanks, then "c": blanks fill columns 2 through 11.
  const std::string spaced = "ab" + std::string(10, ' ') + "c";
  // When several delimiter bits are set, the combined one wins: CrOrLf with Lf writes CR LF, LfCr
  // with Cr writes LF CR, and Cr with Lf writes CR. Trailing blanks are dropped, so "   " becomes
  // an empty line, and 30 x's are cut to the length of 20. At width 8, spaced compresses to "ab",
  // a tab to column 8, then four blanks that fall short of the next stop at 16. In "abcdefg h" a
  // single blank reaching a stop stays a blank. At width 4, eight blanks become two tabs.
  const Case cases[] = {
      {"CrLf", kRecDelimited | kRecCrLf, 0, {"ab", ""}, "ab\r\n\r\n"},
      {"Auto", kRecDelimited | kRecCrOrLf | kRecLf, 0, {"ab"}, "ab\r\n"},
      {"LfCr", kRecDelimited | kRecLfCr | kRecCr, 0, {"ab"}, "ab\n\r"},
      {"Cr", kRecDelimited | kRecCr | kRecLf, 0, {"ab"}, "ab\r"},
      {"Lf", kRecDelimited | kRecLf, 0, {"ab"}, "ab\n"},
      {"TrailingBlanks", kRecDelimited | kRecLf, 0, {"ab   ", "   "}, "ab\n\n"},
      {"TooLongIsCut",
       kRecDelimited | kRecLf,
       0,
       {std::string(30, 'x')},
       std::string(20, 'x') + "\n"},
      {"TabCompress", kRecDelimited | kRecLf, 8, {spaced}, "ab\t    c\n"},
      {"NoTabCompress", kRecDelimited | kRecLf | kRecNoTabCompress, 8, {spaced}, spaced + "\n"},
      {"OneTrailingBlankKept", kRecDelimited | kRecLf, 8, {"abcdefg h"}, "abcdefg h\n"},
      {"BlankChunks", kRecDelimited | kRecLf, 4, {"        x   y"}, "\t\tx\ty\n"},
      {"CtrlZ", kRecDelimited | kRecLf | kRecCtrlZ, 0, {"ab"}, "ab\n\x1A"},
      {"CtrlZNoRecords", kRecDelimited | kRecCrLf | kRecCtrlZ, 0, {}, "\x1A"},
      {"Fixed",
       kRecFixed | kRecCtrlZ,
       0,
       {"ab", "", "abcdefghijklmnopqrstuvwxyz"},
       "ab" + std::string(18, ' ') + std::string(20, ' ') + "abcdefghijklmnopqrst"},
      {"LengthPrefix",
       kRecLengthPrefix,
       8,
       {"ab        c", ""},
       "\x00\x0D"
       "ab        c"
       "\x00\x02"s},
      {"EbcdicExact",
       kRecDelimited | kRecLf | kRecEbcdic,
       0,
       {"Aa 1\xBD"},
       "\xC1\x81\x40\xF1\x4A\n"},
      {"EbcdicDisplay", kRecDelimited | kRecLf | kRecEbcdic | kRecDisplayXlate, 0, {"|"}, "\x6A\n"},
      {"EbcdicTab", kRecDelimited | kRecLf | kRecEbcdic, 4, {"A   B"}, "\xC1\x05\xC2\n"},
  };
  // Every case is written with length 20 and a 5-byte buffer. Ctrl-Z is added after the last
  // record, alone if none. Fixed pads each record to 20 blanks-filled bytes and cuts the long one:
  // 2 + 18 + 20 + 20 bytes, with neither delimiter nor Ctrl-Z. LengthPrefix ignores the tab width;
  // the prefix 0x0D is 2 + 11. Under EBCDIC, blanks reaching a stop become 0x05.
  for (const Case& c : cases) {
    EXPECT_EQ(Write(c.format, 20, c.records, c.tab_width, 5), c.bytes) << c.name;
  }
}

// Builds the expected 128-byte header: the first four bytes, fixed single bytes at 0x25, 0x27 and
// 0x30, the record length big-endian at 0x38 and the shortest at 0x3C.
std::string Header(const std::string& first4, uint16_t length, uint16_t shortest) {
  std::string header(128, '\0');
  header.replace(0, 4, first4);
  header[0x25] = 0x3E;
  header[0x27] = 1;
  header[0x30] = 1;
  header[0x38] = static_cast<char>(length >> 8);
  header[0x39] = static_cast<char>(length);
  header[0x3C] = static_cast<char>(shortest >> 8);
  header[0x3D] = static_cast<char>(shortest);
  return header;
}

// The "z  " record is written as "z" because trailing blanks are dropped. Each prefix is 0x40
// followed by the length, zero-padded to a 4-byte boundary: 2 + 3 = 5 bytes gets 3 zeros. The
// header's shortest is 0 here, from the empty record.
TEST_F(RecordFileWrite, PrefixedFileBytes) {
  EXPECT_EQ(Write(kRecPrefixed, 80, {"abc", "", "z  "}, 0, 3), Header("0~\0\0"s, 80, 0) +
                                                                   "\x40\x03"
                                                                   "abc"
                                                                   "\0\0\0"s +
                                                                   "\x40\x00"
                                                                   "\0\0"s +
                                                                   "\x40\x01"
                                                                   "z"s);
  // With kRecHeaderLongest the header's length field holds the longest record written, 4, instead
  // of 80; the shortest is 2.
  EXPECT_EQ(Write(kRecPrefixed | kRecHeaderLongest, 80, {"abcd", "ab"}), Header("0~\0\0"s, 4, 2) +
                                                                             "\x40\x04"
                                                                             "abcd"
                                                                             "\0\0"s +
                                                                             "\x40\x02"
                                                                             "ab"s);
  const std::string long_record(300, 'L');
  // Record length 4096 selects the "0\0\0|" header and four-byte prefixes. 300 is 0x012C, and 4 +
  // 300 bytes needs no padding.
  EXPECT_EQ(Write(kRecPrefixed, 4096, {long_record, "x"}), Header("0\0\0|"s, 4096, 1) +
                                                               "\x40\x00\x01\x2C"s + long_record +
                                                               "\x40\x00\x00\x01"
                                                               "x"s);
  // No records: the header keeps the record length as the shortest.
  EXPECT_EQ(Write(kRecPrefixed, 80, {}), Header("0~\0\0"s, 80, 80));
}

// None of these records ends in blanks, so every format must return them unchanged, including the
// leading blanks of "  indented" and the runs compressed to tabs and expanded again. Each is
// written with an 11-byte buffer.
TEST_F(RecordFileWrite, WhatIsWrittenReadsBackTheSame) {
  const Records records = {
      "first line",    "", "  indented", "spaced    out      words  !", "x", std::string(79, 'w'),
      "Mixed Case 123"};
  struct Case {
    const char* name;
    uint16_t format;
    uint16_t tab_width;
  };
  const Case cases[] = {
      {"CrLf", kRecDelimited | kRecCrLf, 0},
      {"LfWithTabs", kRecDelimited | kRecLf, 8},
      {"Auto", kRecDelimited | kRecCrOrLf | kRecCtrlZ, 4},
      {"LengthPrefix", kRecLengthPrefix, 0},
      {"Prefixed", kRecPrefixed, 0},
      {"EbcdicLf", kRecDelimited | kRecLf | kRecEbcdic, 8},
  };
  for (const Case& c : cases) {
    Write(c.format, 80, records, c.tab_width, 11);
    EXPECT_EQ(ReadBack(c.format, 80, c.tab_width), records) << c.name;
  }
  // Fixed records come back padded.
  Write(kRecFixed, 80, records);
  Records fixed = ReadBack(kRecFixed, 80);
  ASSERT_EQ(fixed.size(), records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(fixed[i], records[i] + std::string(80 - records[i].size(), ' '));
  }
}

// shortest starts at the record length 50 at open. "abcdefg  " counts as 7 because trailing blanks
// are dropped before counting, and "a" brings shortest down to 1. RecWrite also accepts a Cvs.
TEST_F(RecordFileWrite, StatisticsOfWrittenRecords) {
  RecordFile file;
  Fill(file, kRecDelimited | kRecLf, 50);
  ASSERT_EQ(RecOpenWrite(file), kRecOk);
  EXPECT_EQ(file.shortest, 50);
  for (const char* text : {"abc", "abcdefg  ", "a"}) ASSERT_EQ(RecWrite(file, text), kRecOk);
  EXPECT_EQ(file.records, 3u);
  EXPECT_EQ(file.shortest, 1);
  EXPECT_EQ(file.longest, 7);
  CvsBuffer<8> cvs;
  cvs->length = 2;
  cvs->text()[0] = 'h';
  cvs->text()[1] = 'i';
  ASSERT_EQ(RecWrite(file, *cvs.get()), kRecOk);
  ASSERT_EQ(RecCloseWrite(file), kRecOk);
  EXPECT_EQ(Contents(target_), "abc\nabcdefg\na\nhi\n");
}

// After 100 writes through a 4-byte buffer the target must still hold the old text, so new data
// goes elsewhere until the close. The replacement must keep mode 0640 and leave only one file in
// the directory.
TEST_F(RecordFileWrite, OldFileStaysUntilTheNewOneIsComplete) {
  Put(target_, "old contents\n");
  chmod(target_.c_str(), 0640);
  {
    RecordFile file;
    Fill(file, kRecDelimited | kRecLf, 80, 0, 4);
    ASSERT_EQ(RecOpenWrite(file), kRecOk);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(RecWrite(file, "new line"), kRecOk);
    EXPECT_EQ(Contents(target_), "old contents\n");
    ASSERT_EQ(RecCloseWrite(file), kRecOk);
  }
  std::string expected;
  for (int i = 0; i < 100; ++i) expected += "new line\n";
  EXPECT_EQ(Contents(target_), expected);
  struct stat info;
  ASSERT_EQ(stat(target_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(FilesInDir(), 1u);

  // Abandoned, or dropped without a close: the old file stays, nothing is left.
  {
    RecordFile file;
    Fill(file, kRecDelimited | kRecLf, 80);
    ASSERT_EQ(RecOpenWrite(file), kRecOk);
    ASSERT_EQ(RecWrite(file, "partial"), kRecOk);
    // RecAbandonWrite must free the work storage and leave the old target untouched.
    RecAbandonWrite(file);
    EXPECT_EQ(file.work, nullptr);
  }
  {
    RecordFile file;
    Fill(file, kRecDelimited | kRecLf, 80, 0, 4);
    ASSERT_EQ(RecOpenWrite(file), kRecOk);
    ASSERT_EQ(RecWrite(file, "partial"), kRecOk);
  }
  // Both the abandoned write and the one dropped without a close must leave the earlier contents
  // and no extra file.
  EXPECT_EQ(Contents(target_), expected);
  EXPECT_EQ(FilesInDir(), 1u);
}

TEST_F(RecordFileWrite, FailuresAreReportedAndLeaveNothingBehind) {
  // A directory that cannot be written.
  if (geteuid() != 0) {
    Put(target_, "keep\n");
    chmod(dir_.c_str(), 0555);
    RecordFile file;
    Fill(file, kRecDelimited | kRecLf, 80);
    EXPECT_EQ(RecOpenWrite(file), kRecIoError);
    EXPECT_EQ(file.system_error, kOsErrAccessDenied);
    // Closing after a failed open is refused as well, and the kept file stays as it was.
    EXPECT_EQ(RecCloseWrite(file), kRecIoError);
    chmod(dir_.c_str(), 0755);
    EXPECT_EQ(Contents(target_), "keep\n");
  }
  // A device that takes nothing: the write fails with "Disk full".
  OsFile full(OsOpen("/dev/full", kOsAccessWrite | kOsDenyNone));
  // /dev/full opens but refuses every write. With a 16-byte buffer, 11-byte lines fill it, so a
  // RecWrite or else the closing flush fails with kRecIoError, sets system_error and frees the
  // work storage.
  if (full) {
    RecordFile file;
    Fill(file, kRecDelimited | kRecLf, 80, 0, 16);
    file.file_name = nullptr;
    file.file_handle = full.get();
    ASSERT_EQ(RecOpenWrite(file), kRecOk);
    uint16_t rc = kRecOk;
    for (int i = 0; i < 10 && rc == kRecOk; ++i) rc = RecWrite(file, "0123456789");
    if (rc == kRecOk) rc = RecCloseWrite(file);
    EXPECT_EQ(rc, kRecIoError);
    EXPECT_NE(file.system_error, 0);
    EXPECT_EQ(file.work, nullptr);
  }
  // Writing into a missing directory.
  const std::string nowhere = dir_ + "/no/such/file";
  CvsBuffer<4096> name;
  name->length = static_cast<uint16_t>(nowhere.size());
  nowhere.copy(name->text(), nowhere.size());
  RecordFile file;
  Fill(file, kRecDelimited | kRecLf, 80);
  file.file_name = name;
  // A path through missing directories fails at open with a nonzero system error.
  EXPECT_EQ(RecOpenWrite(file), kRecIoError);
  EXPECT_NE(file.system_error, 0);
  // And requests that make no sense.
  RecordFile bad;
  // Delimited with no delimiter bit is refused, and RecWrite on a request that never opened is
  // refused too.
  Fill(bad, kRecDelimited, 80);
  EXPECT_EQ(RecOpenWrite(bad), kRecInvalid);
  EXPECT_EQ(RecWrite(bad, "x"), kRecInvalid);
  RecordFile member_only;
  Fill(member_only, kRecDelimited | kRecLf, 80);
  member_only.file_name = nullptr;
  // A library member alone, with no name or handle, cannot be written to.
  member_only.library_member = RecordSource{3, 0, 10};
  EXPECT_EQ(RecOpenWrite(member_only), kRecInvalid);
}

// The writer starts at the handle's position, after "LEAD", and the header records shortest 2 from
// the single 2-byte record.
TEST_F(RecordFileWrite, ToAGivenHandleWithAPrefixedHeader) {
  Put(target_, "");
  OsFile handle(OsOpen(target_, kOsAccessReadWrite | kOsDenyNone));
  ASSERT_TRUE(handle);
  ASSERT_EQ(OsWrite(handle.get(), "LEAD", 4), kOsOk);
  RecordFile file;
  Fill(file, kRecPrefixed, 80);
  file.file_name = nullptr;
  file.file_handle = handle.get();
  ASSERT_EQ(RecOpenWrite(file), kRecOk);
  ASSERT_EQ(RecWrite(file, "ab"), kRecOk);
  ASSERT_EQ(RecCloseWrite(file), kRecOk);
  ASSERT_EQ(OsWrite(handle.get(), "T", 1), kOsOk);  // the handle is left at the end
  EXPECT_EQ(Contents(target_), "LEAD" + Header("0~\0\0"s, 80, 2) +
                                   "\x40\x02"
                                   "ab"
                                   "T"s);
}

}  // namespace
}  // namespace qved
