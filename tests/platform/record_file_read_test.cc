// Reading records: every format, delimiter, tab, Ctrl-Z and EBCDIC rule over
// small byte strings, each read with several buffer sizes so that pairs and
// records that straddle a buffer refill are covered too.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/char_tables.hh"
#include "memory/mem_lock.hh"
#include "memory/mem_mgr.hh"
#include "platform/os_files.hh"
#include "platform/record_file.hh"

namespace qved {
namespace {

using namespace std::string_literals;

// Checks the record reader by feeding it small byte strings and comparing the records, flags and
// counts it leaves behind. Each case writes its bytes into a fresh temporary directory and fills a
// RecordFile. It then calls RecOpenRead, repeats RecRead while RecHasRecord stays true (taking
// RecRecordText each time) and ends with RecClose. Most cases repeat this with several buffer
// sizes, so the results must not depend on where a refill falls. Later tests cover length-prefixed
// and header-prefixed formats, refused requests, reading from a given handle or library member,
// and records delivered into a caller's subpool until its storage runs out.
class TempDir {
 public:
  TempDir() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/recfile-XXXXXX";
    // mkdtemp replaces the trailing XXXXXX in place, which is why the writable pattern.data() is
    // passed; the directory it creates becomes path_.
    path_ = mkdtemp(pattern.data());
  }
  // Removing the whole tree also deletes every file Write put there, so nothing outlives the
  // TempDir.
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::string full = path_ + "/" + name;
    // Binary mode keeps CR, LF, Ctrl-Z and high bytes exactly as given; the full path is returned
    // so the caller can put it into a request.
    FILE* out = fopen(full.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), out);
    fclose(out);
    return full;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Everything one Read call gathered. records and cut grow together, one entry per delivered
// record, so cut[i] tells whether records[i] was shortened to the record length.
struct ReadResult {
  uint16_t open_rc = 0;
  uint16_t system_error = 0;
  std::vector<std::string> records;
  std::vector<bool> cut;
  // Set by Read to the caller's RecordFile, which the caller owns and which outlives the call.
  RecordFile* file = nullptr;
};

// Reads every record of `bytes` with the given request settings.
struct Reader {
  // Defaults are LF-delimited, 80-byte records, tab_width 0 (tabs kept as data, as
  // NoTabWidthKeepsTab shows) and an 8192-byte buffer. Tests override single fields with
  // designated initializers.
  uint16_t format = kRecDelimited | kRecLf;
  uint16_t lrecl = 80;
  uint16_t tab_width = 0;
  uint16_t buffer_size = 8192;

  ReadResult Read(const std::string& bytes, RecordFile& file) const {
    TempDir dir;
    const std::string name = dir.Write("in.txt", bytes);
    // The name is passed as a byte count plus text, with no terminator written; length is set to
    // the path's size before the bytes are copied in.
    CvsBuffer<4096> cvs_name;
    cvs_name->length = static_cast<uint16_t>(name.size());
    name.copy(cvs_name->text(), name.size());
    file.file_name = cvs_name;
    file.format = format;
    file.record_length = lrecl;
    file.tab_width = tab_width;
    file.buffer_size = buffer_size;
    ReadResult result;
    result.file = &file;
    // system_error is captured right after the open, so refusal tests can check why an open failed
    // even though no read follows.
    result.open_rc = RecOpenRead(file);
    result.system_error = file.system_error;
    // After a failed open nothing is read or closed, and records stays empty.
    if (result.open_rc != kRecOk) return result;
    // The guard ends the loop after 100000 reads, so a reader that never reaches the end fails the
    // test rather than hanging. Every RecRead, including the one that finds the end, must return
    // kRecOk; the end shows only as RecHasRecord turning false.
    for (int guard = 0; guard < 100000; ++guard) {
      EXPECT_EQ(RecRead(file), kRecOk);
      if (!RecHasRecord(file)) break;
      result.records.emplace_back(RecRecordText(file));
      // record_flags is read right after each record, so each cut flag belongs to the record just
      // taken.
      result.cut.push_back(file.record_flags & kRecordWasCut);
    }
    // The end-of-file state bit must be set, which also catches a loop that stopped on the guard
    // instead of at the end.
    EXPECT_NE(file.state & kRecAtEnd, 0);
    EXPECT_EQ(RecClose(file), kRecOk);
    return result;
  }
};

using Records = std::vector<std::string>;

// One delimiter case. flags is OR'ed with kRecDelimited, and state_bits is the exact set of
// lone-CR, lone-LF and control-seen bits expected afterwards; any of the three not listed must be
// clear.
struct DelimiterCase {
  const char* name;
  uint16_t flags;
  std::string input;
  Records expected;
  uint16_t state_bits;  // of kRecLoneCr / kRecLoneLf / kRecSawControl that must be set
};

class DelimiterTest : public ::testing::TestWithParam<DelimiterCase> {};

TEST_P(DelimiterTest, SplitsLinesAsTheFlagsSay) {
  const DelimiterCase& c = GetParam();
  // Sizes 1, 2 and 3 put refills between the two bytes of a CR LF or LF CR pair and inside short
  // records. Size 7 splits at an odd place, and 8192 reads each input in one go. Every size must
  // give the same records and bits.
  for (uint16_t buffer : {1, 2, 3, 7, 8192}) {
    SCOPED_TRACE(buffer);
    RecordFile file;
    Reader reader{.format = static_cast<uint16_t>(kRecDelimited | c.flags), .buffer_size = buffer};
    ReadResult r = reader.Read(c.input, file);
    ASSERT_EQ(r.open_rc, kRecOk);
    EXPECT_EQ(r.records, c.expected);
    // Only these three bits are compared; the case bits may take any value here.
    const uint16_t mask = kRecLoneCr | kRecLoneLf | kRecSawControl;
    EXPECT_EQ(file.state & mask, c.state_bits);
    // file.records must equal the number of records delivered, so empty lines and a last line
    // without a delimiter are counted too.
    EXPECT_EQ(file.records, c.expected.size());
  }
}

// With CrLf a lone CR stays data and sets kRecLoneCr, even at the very end ("ab\r" gives "ab\r").
// With Lf a CR stays data and counts as control. kRecCr | kRecLf treats each byte as a delimiter,
// so CR LF leaves an empty record between. kRecCrOrLf takes CR LF or LF CR as one delimiter, yet
// "\r\r\n" still yields a blank line. kRecCtrlZ ends the input at the first 0x1A, so "ef" is never
// read; without it 0x1A is data. Each case is named by its name field.
INSTANTIATE_TEST_SUITE_P(
    Flags, DelimiterTest,
    ::testing::Values(
        DelimiterCase{"CrLfNoFinal", kRecCrLf, "ab\r\ncd", {"ab", "cd"}, 0},
        DelimiterCase{"CrLfLoneCr", kRecCrLf, "a\rb\r\nc\r\n", {"a\rb", "c"}, kRecLoneCr},
        DelimiterCase{"CrLfCrAtEnd", kRecCrLf, "ab\r", {"ab\r"}, kRecLoneCr},
        DelimiterCase{"Lf", kRecLf, "ab\ncd\n", {"ab", "cd"}, 0},
        DelimiterCase{"LfEmptyLines", kRecLf, "\nab\n\n", {"", "ab", ""}, 0},
        DelimiterCase{"LfKeepsCr", kRecLf, "ab\r\ncd\r\n", {"ab\r", "cd\r"}, kRecSawControl},
        DelimiterCase{"Cr", kRecCr, "ab\rcd", {"ab", "cd"}, 0},
        DelimiterCase{"CrAndLfSeparately", kRecCr | kRecLf, "a\r\nb", {"a", "", "b"}, 0},
        DelimiterCase{"LfCr", kRecLfCr, "ab\n\rcd\n\r", {"ab", "cd"}, 0},
        DelimiterCase{"LfCrLoneLf", kRecLfCr, "a\nb\n\r", {"a\nb"}, kRecLoneLf},
        DelimiterCase{"AutoMixed", kRecCrOrLf, "a\r\nb\nc\rd\n\re", {"a", "b", "c", "d", "e"}, 0},
        DelimiterCase{"AutoBlankLines", kRecCrOrLf, "a\n\nb\r\r\nc", {"a", "", "b", "", "c"}, 0},
        DelimiterCase{"AutoEmptyLastLine", kRecCrOrLf, "a\r\n\r", {"a", ""}, 0},
        DelimiterCase{"Empty", kRecLf, "", {}, 0},
        DelimiterCase{"CtrlZEnds",
                      kRecLf | kRecCtrlZ,
                      "ab\ncd\x1A"
                      "ef\n",
                      {"ab", "cd"},
                      0},
        DelimiterCase{"CtrlZAfterLast", kRecCrLf | kRecCtrlZ, "ab\r\n\x1A", {"ab"}, 0},
        DelimiterCase{"CtrlZIsDataWithoutFlag",
                      kRecLf,
                      "a\x1A"
                      "b\n",
                      {"a\x1A"
                       "b"},
                      kRecSawControl}),
    [](const auto& info) { return std::string(info.param.name); });

// bytes counts every byte read, delimiters included: four two-byte pieces in "ab\r\ncd\r\n" give
// 8.
TEST(RecordFileRead, CountsTheBytesRead) {
  RecordFile file;
  Reader reader{.format = kRecDelimited | kRecCrLf};
  reader.Read("ab\r\ncd\r\n", file);
  EXPECT_EQ(file.bytes, 8u);
}

// A record-length and tab case, always read with CR LF delimiters; cut holds one expected flag per
// expected record.
struct CutCase {
  const char* name;
  uint16_t lrecl;
  uint16_t tab_width;
  std::string input;
  Records expected;
  std::vector<bool> cut;
};

class CutAndTabTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutAndTabTest, KeepsAtMostTheRecordLength) {
  const CutCase& c = GetParam();
  // Sizes 1 and 3 make a cut, or a tab's blanks, span a refill.
  for (uint16_t buffer : {1, 3, 8192}) {
    SCOPED_TRACE(buffer);
    RecordFile file;
    Reader reader{.format = kRecDelimited | kRecCrLf,
                  .lrecl = c.lrecl,
                  .tab_width = c.tab_width,
                  .buffer_size = buffer};
    ReadResult r = reader.Read(c.input, file);
    EXPECT_EQ(r.records, c.expected);
    EXPECT_EQ(r.cut, c.cut);
    // The kRecSawCut state bit must be set exactly when at least one record was cut.
    const bool any_cut = std::find(c.cut.begin(), c.cut.end(), true) != c.cut.end();
    EXPECT_EQ((file.state & kRecSawCut) != 0, any_cut);
  }
}

// With length 5, "abcdefgh" keeps "abcde" and is marked cut; the rest up to CR LF is skipped, so
// "xy" follows whole, and exactly 5 bytes is not a cut. A tab fills blanks to the next multiple of
// the width: in "ab\tc" at width 8 the tab gives six blanks and "c" lands in column 8. In
// TabAtStop, a tab met exactly at column 4 still gives four blanks. With length 10 a tab at column
// 8 fills only to 10; that is a cut only if data follows.
INSTANTIATE_TEST_SUITE_P(
    Lines, CutAndTabTest,
    ::testing::Values(
        CutCase{"CutThenNextLine", 5, 0, "abcdefgh\r\nxy\r\n", {"abcde", "xy"}, {true, false}},
        CutCase{"ExactLengthIsNotCut", 5, 0, "abcde\r\nxy", {"abcde", "xy"}, {false, false}},
        CutCase{"LoneCrBeyondLengthIsCut", 2, 0, "ab\rc\r\n", {"ab"}, {true}},
        CutCase{"CutLastLine", 3, 0, "abcdef", {"abc"}, {true}},
        CutCase{"TabInColumnOne", 20, 8, "\tx\r\n", {"        x"}, {false}},
        CutCase{"TabMidLine", 20, 8, "ab\tc\td", {"ab      c       d"}, {false}},
        CutCase{"TabAtStop", 20, 4, "abcd\te", {"abcd    e"}, {false}},
        CutCase{"TabStopsAtRecordLength", 10, 8, "abcdefgh\t\r\n", {"abcdefgh  "}, {false}},
        CutCase{"TabThenTextBeyondLength", 10, 8, "abcdefgh\tz\r\n", {"abcdefgh  "}, {true}},
        CutCase{"NoTabWidthKeepsTab", 20, 0, "a\tb", {"a\tb"}, {false}}),
    [](const auto& info) { return std::string(info.param.name); });

// A 1 MiB line with length 10 keeps 10 bytes; the rest is skipped across roughly 256 refills of
// 4096 bytes, and "next" still arrives whole. bytes counts everything: huge.size() plus "\n" plus
// "next\n" is huge.size() + 6.
TEST(RecordFileRead, LineFarBeyondTheRecordLength) {
  const std::string huge(1 << 20, 'x');
  RecordFile file;
  Reader reader{.format = kRecDelimited | kRecLf, .lrecl = 10, .buffer_size = 4096};
  ReadResult r = reader.Read(huge + "\nnext\n", file);
  EXPECT_EQ(r.records, (Records{"xxxxxxxxxx", "next"}));
  EXPECT_EQ(r.cut, (std::vector<bool>{true, false}));
  EXPECT_EQ(file.bytes, huge.size() + 6);
}

// Because 7 is odd, value * 7 + round runs through all 256 byte values once per round. The input
// therefore holds CR, LF, tab, Ctrl-Z and every high byte. Records must stay within 16 bytes even
// after tab expansion, and control bytes must be noticed.
TEST(RecordFileRead, BinaryDataIsReadWithoutHarm) {
  std::string bytes;
  for (int round = 0; round < 64; ++round) {
    for (int value = 0; value < 256; ++value) bytes.push_back(static_cast<char>(value * 7 + round));
  }
  RecordFile file;
  Reader reader{.format = kRecDelimited | kRecCrOrLf | kRecCtrlZ, .lrecl = 16, .tab_width = 8};
  ReadResult r = reader.Read(bytes, file);
  ASSERT_EQ(r.open_rc, kRecOk);
  EXPECT_GT(r.records.size(), 0u);
  for (const std::string& record : r.records) EXPECT_LE(record.size(), 16u);
  EXPECT_NE(file.state & kRecSawControl, 0);
}

// Lowercase letters set kRecSawLower and uppercase letters set kRecSawUpper. Digits, blanks and
// '+' set neither, and the LF delimiter does not count as control.
TEST(RecordFileRead, StatisticsOfCharactersAndLengths) {
  struct Case {
    std::string input;
    uint16_t case_bits;
  };
  const Case cases[] = {
      {"abc\n", kRecSawLower},
      {"ABC\n", kRecSawUpper},
      {"123 +\n", 0},
      {"aB\n", kRecSawLower | kRecSawUpper},
  };
  for (const Case& c : cases) {
    RecordFile file;
    Reader reader;
    reader.Read(c.input, file);
    EXPECT_EQ(file.state & (kRecSawLower | kRecSawUpper | kRecSawControl), c.case_bits) << c.input;
  }

  // The records "abc", "", "abcdefg" and "ab" give shortest 0 (the empty line) and longest 7.
  // RecCharacterSeen reports bytes found in record data only.
  RecordFile file;
  Reader reader{.lrecl = 10};
  reader.Read("abc\n\nabcdefg\nab\n", file);
  EXPECT_EQ(file.records, 4u);
  EXPECT_EQ(file.shortest, 0);
  EXPECT_EQ(file.longest, 7);
  EXPECT_TRUE(RecCharacterSeen(file, 'g'));
  EXPECT_FALSE(RecCharacterSeen(file, 'h'));
  EXPECT_FALSE(RecCharacterSeen(file, '\n'));  // delimiters are not data
}

// With no records at all, shortest keeps its starting value, the record length, and longest stays
// 0; shortest starts high and falls as records arrive.
TEST(RecordFileRead, ShortestStartsAtTheRecordLength) {
  RecordFile file;
  Reader reader{.lrecl = 33};
  reader.Read("", file);
  EXPECT_EQ(file.shortest, 33);
  EXPECT_EQ(file.longest, 0);
}

TEST(RecordFileRead, EbcdicIsTranslatedExactOrForDisplay) {
  // 0xC1 "A", 0x81 "a", 0x40 blank, 0xF1 "1", 0x4A (exact 0xBD, display 0x9B).
  const std::string line = "\xC1\x81\x40\xF1\x4A";
  {
    // Exact translation must produce "A", "a", blank, "1" and 0xBD from these bytes, and the
    // letters set both case bits. RecCharacterSeen must answer true for the EBCDIC byte 0xC1
    // itself, although the delivered text holds no 0xC1.
    RecordFile file;
    Reader reader{.format = kRecDelimited | kRecLf | kRecEbcdic};
    ReadResult r = reader.Read(line + "\n", file);
    EXPECT_EQ(r.records, (Records{"Aa 1\xBD"}));
    EXPECT_EQ(file.state & (kRecSawLower | kRecSawUpper), kRecSawLower | kRecSawUpper);
    EXPECT_TRUE(RecCharacterSeen(file, 0xC1));
  }
  {
    RecordFile file;
    // kRecDisplayXlate changes only how 0x4A is translated; the other four bytes come out as in
    // the exact case.
    Reader reader{.format = kRecDelimited | kRecLf | kRecEbcdic | kRecDisplayXlate};
    ReadResult r = reader.Read(line + "\n", file);
    EXPECT_EQ(r.records, (Records{"Aa 1\x9B"}));
  }
  {
    // The EBCDIC tab (0x05) expands with EBCDIC blanks, which read as blanks.
    RecordFile file;
    Reader reader{.format = kRecDelimited | kRecLf | kRecEbcdic, .tab_width = 4};
    // Under EBCDIC only 0x05 is a tab: at width 4 it becomes four blanks. The byte 0x09 is
    // ordinary data, translated to 0xB2 like any other byte.
    ReadResult r = reader.Read("\x05\xC1\x09\n", file);
    EXPECT_EQ(r.records, (Records{"    A\xB2"}));
  }
}

// The input is 11 bytes, so length 4 gives two full records and a 3-byte last one, delivered
// unpadded and not marked cut. LF, tab and Ctrl-Z are plain data here, and the tab is not expanded
// despite tab_width 8. A 3-byte buffer makes every record span a refill.
TEST(RecordFileRead, FixedLengthRecords) {
  RecordFile file;
  Reader reader{.format = kRecFixed, .lrecl = 4, .tab_width = 8, .buffer_size = 3};
  ReadResult r = reader.Read("ab\ncd\tefg\x1Ah", file);
  EXPECT_EQ(r.records, (Records{"ab\nc", "d\tef", "g\x1Ah"}));
  EXPECT_EQ(r.cut, (std::vector<bool>{false, false, false}));
}

// Each record starts with a two-byte big-endian length that counts the prefix itself: "\x00\x04"
// is followed by a 2-byte record, and "\x00\x02" is an empty one. In Excess, prefix 6 with length
// 2 keeps "ab", marks it cut and skips "cd". A prefix cut off at the end yields no record. Data
// cut off at the end yields what is there, unmarked. A prefix of 1 yields an empty record and
// reading goes on.
TEST(RecordFileRead, LengthPrefixedRecords) {
  struct Case {
    const char* name;
    uint16_t lrecl;
    std::string input;
    Records expected;
    std::vector<bool> cut;
  };
  // The s suffix makes each input a std::string that keeps its embedded zero bytes; a plain
  // literal would end at the first zero.
  const Case cases[] = {
      {"Plain",
       80,
       "\x00\x04"
       "ab"
       "\x00\x02"
       "\x00\x05"
       "xyz"s,
       {"ab", "", "xyz"},
       {0, 0, 0}},
      {"Excess",
       2,
       "\x00\x06"
       "abcd"
       "\x00\x03"
       "z"s,
       {"ab", "z"},
       {1, 0}},
      {"PrefixCutShort",
       80,
       "\x00\x04"
       "ab"
       "\x00"s,
       {"ab"},
       {0}},
      {"DataCutShort",
       80,
       "\x00\x0A"
       "a"s,
       {"a"},
       {0}},
      {"BadPrefixBelowTwo",
       80,
       "\x00\x01"
       "\x00\x03"
       "q"s,
       {"", "q"},
       {0, 0}},
  };
  for (const Case& c : cases) {
    // A 1-byte buffer splits every prefix across a refill.
    for (uint16_t buffer : {1, 8192}) {
      RecordFile file;
      Reader reader{.format = kRecLengthPrefix, .lrecl = c.lrecl, .buffer_size = buffer};
      ReadResult r = reader.Read(c.input, file);
      EXPECT_EQ(r.records, c.expected) << c.name;
      EXPECT_EQ(r.cut, c.cut) << c.name;
    }
  }
}

// Builds a 128-byte header for kRecPrefixed files. The first four bytes come from first4, single
// set bytes sit at 0x25, 0x27 and 0x30, the record length is big-endian at 0x38–0x39 and shortest
// at 0x3C–0x3D, and every other byte is zero. The refusal test alters single bytes of it.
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

// In two, "\x40\x03" introduces the 3-byte "abc": prefix plus data is 5 bytes, so 3 zero bytes pad
// it to 8. "\x40\x00" is an empty record padded by 2 zeros to 4. "\x40\x01" then "z" ends the file
// without padding.
TEST(RecordFileRead, PrefixedRecordsWithTwoAndFourBytePrefixes) {
  // Records start on 4-byte boundaries; the gaps are zero bytes.
  const std::string two = Header("0~\0\0"s, 80, 0) +
                          "\x40\x03"
                          "abc"
                          "\0\0\0"s +
                          "\x40\x00"
                          "\0\0"s +
                          "\x40\x01"
                          "z"s;
  // A '|' as the second header byte also gives two-byte prefixes.
  const std::string bar = Header("0|\0\0"s, 80, 0) +
                          "\x40\x02"
                          "ab"s;
  // Header "0\0\0|" selects four-byte prefixes: "\x40\x00\x00\x05" carries "hello", and 4 + 5 = 9
  // bytes are padded by 3 zeros to 12 before "x".
  const std::string four = Header("0\0\0|"s, 5000, 1) +
                           "\x40\x00\x00\x05"
                           "hello"
                           "\0\0\0"s +
                           "\x40\x00\x00\x01"
                           "x"s;
  // Only the low 12 bits of a two-byte prefix are the length: 0x4FFF masked gives 0xFFF = 4095.
  // The whole 4095-byte body is therefore one record.
  const std::string masked = Header("0~\0\0"s, 80, 0) + "\x4F\xFF"s + std::string(4095, 'q');
  struct Case {
    const char* name;
    std::string input;
    uint16_t lrecl;
    Records expected;
  };
  // In FourByteCut, length 3 keeps "hel"; the skipped "lo" and the padding do not disturb the next
  // record "x".
  const Case cases[] = {
      {"TwoByte", two, 80, {"abc", "", "z"}},
      {"TwoByteBar", bar, 80, {"ab"}},
      {"FourByte", four, 80, {"hello", "x"}},
      {"FourByteCut", four, 3, {"hel", "x"}},
      {"TwoByteMasksTwelveBits", masked, 4095, {std::string(4095, 'q')}},
  };
  for (const Case& c : cases) {
    // A 5-byte buffer puts refills at varying points inside the header, the prefixes, the data and
    // the padding.
    for (uint16_t buffer : {1, 5, 8192}) {
      RecordFile file;
      Reader reader{.format = kRecPrefixed, .lrecl = c.lrecl, .buffer_size = buffer};
      ReadResult r = reader.Read(c.input, file);
      ASSERT_EQ(r.open_rc, kRecOk) << c.name;
      EXPECT_EQ(r.records, c.expected) << c.name;
    }
  }
}

// Each input differs from a good header in one respect: a changed byte, record length 4096 with
// the '~' marker, a different first or last marker byte, a 127-byte header, or an empty file.
// Every one must fail the open with kRecIoError and kRecErrorBadHeader and leave no work storage.
TEST(RecordFileRead, PrefixedFileWithABadHeaderIsRefused) {
  std::string zero_27 = Header("0~\0\0"s, 80, 0);
  zero_27[0x27] = 0;
  std::string no_3e = Header("0~\0\0"s, 80, 0);
  no_3e[0x25] = 0x3D;
  std::string zero_30 = Header("0~\0\0"s, 80, 0);
  zero_30[0x30] = 2;
  const std::string cases[] = {
      zero_27,
      no_3e,
      zero_30,
      Header("0~\0\0"s, 4096, 0),  // a long record length needs 4-byte prefixes
      Header("1~\0\0"s, 80, 0),
      Header("0\0\0\0"s, 80, 0),
      Header("0~\0\0"s, 80, 0).substr(0, 127),  // short
      "",
  };
  for (const std::string& input : cases) {
    RecordFile file;
    Reader reader{.format = kRecPrefixed};
    ReadResult r = reader.Read(input, file);
    EXPECT_EQ(r.open_rc, kRecIoError);
    EXPECT_EQ(r.system_error, kRecErrorBadHeader);
    EXPECT_EQ(file.work, nullptr);
  }
}

TEST(RecordFileRead, InvalidRequestsAreRefused) {
  CvsBuffer<16> name;
  name->length = 3;
  std::string("abc").copy(name->text(), 3);
  struct Case {
    const char* name;
    void (*change)(RecordFile&);
  };
  const Case cases[] = {
      {"BlockSize", [](RecordFile& f) { f.block_size = 249; }},
      {"NoBuffer", [](RecordFile& f) { f.buffer_size = 0; }},
      {"NoRecordLength", [](RecordFile& f) { f.record_length = 0; }},
      {"StorageOver16Bits",
       [](RecordFile& f) {
         // With a 65000-byte buffer, record length 276 makes the work storage exceed 16 bits,
         // while 275 is accepted further down; the limit falls between them.
         f.buffer_size = 65000;
         f.record_length = 276;
       }},
      {"NoDelimiter", [](RecordFile& f) { f.format = kRecDelimited | kRecEbcdic; }},
      {"NoDelimiterOddFormat", [](RecordFile& f) { f.format = 0x0003; }},
      {"NoSource", [](RecordFile& f) { f.file_name = nullptr; }},
  };
  // Each case starts from a request that is valid apart from one change, and a refused request
  // must allocate no work storage.
  for (const Case& c : cases) {
    RecordFile file;
    file.file_name = name;
    file.buffer_size = 100;
    file.record_length = 80;
    file.format = kRecDelimited | kRecLf;
    c.change(file);
    EXPECT_EQ(RecOpenRead(file), kRecInvalid) << c.name;
    EXPECT_EQ(file.work, nullptr) << c.name;
  }
  // The largest work storage that fits is accepted (the open then fails on
  // the missing file).
  RecordFile file;
  file.file_name = name;
  file.buffer_size = 65000;
  file.record_length = 275;
  file.format = kRecFixed;
  EXPECT_EQ(RecOpenRead(file), kRecIoError);
  // Reading without an open is refused.
  EXPECT_EQ(RecRead(file), kRecInvalid);
  EXPECT_EQ(RecClose(file), kRecInvalid);
}

// A file that does not exist fails the open with kRecIoError. The OS error kOsErrFileNotFound
// lands in system_error, and nothing is allocated.
TEST(RecordFileRead, MissingFileIsAnInputOutputError) {
  TempDir dir;
  const std::string missing = dir.path() + "/nothing.txt";
  CvsBuffer<4096> name;
  name->length = static_cast<uint16_t>(missing.size());
  missing.copy(name->text(), missing.size());
  RecordFile file;
  file.file_name = name;
  file.buffer_size = 512;
  file.record_length = 80;
  file.format = kRecDelimited | kRecLf;
  EXPECT_EQ(RecOpenRead(file), kRecIoError);
  EXPECT_EQ(file.system_error, kOsErrFileNotFound);
  EXPECT_EQ(file.work, nullptr);
}

// The file holds "XXXXab\ncd\nYYYY\nzz\n", which the library-member reads and the handle read
// below take different spans of.
TEST(RecordFileRead, FromAnOpenHandleAndFromALibraryMember) {
  TempDir dir;
  const std::string name = dir.Write("lib.bin", "XXXXab\ncd\nYYYY\nzz\n");
  OsFile handle(OsOpenRead(name));
  ASSERT_TRUE(handle);

  for (uint16_t buffer : {1, 4, 8192}) {
    RecordFile file;
    // With 4 and 6, the reader sees exactly the six bytes "ab\ncd\n" after the leading "XXXX": two
    // records, bytes equal to 6, and nothing from "YYYY". Buffer sizes 1 and 4 make that span
    // cross refills.
    file.library_member = RecordSource{handle.get(), 4, 6};
    file.buffer_size = buffer;
    file.record_length = 80;
    file.format = kRecDelimited | kRecLf;
    ASSERT_EQ(RecOpenRead(file), kRecOk);
    Records got;
    while (RecRead(file) == kRecOk && RecHasRecord(file)) got.emplace_back(RecRecordText(file));
    EXPECT_EQ(got, (Records{"ab", "cd"}));
    EXPECT_EQ(file.bytes, 6u);
    EXPECT_EQ(RecClose(file), kRecOk);
  }

  // A given handle is read from its position and stays open.
  ASSERT_EQ(OsSeek(handle.get(), 10), kOsOk);
  RecordFile file;
  file.file_handle = handle.get();
  file.buffer_size = 64;
  file.record_length = 80;
  file.format = kRecDelimited | kRecLf;
  ASSERT_EQ(RecOpenRead(file), kRecOk);
  Records got;
  while (RecRead(file) == kRecOk && RecHasRecord(file)) got.emplace_back(RecRecordText(file));
  EXPECT_EQ(got, (Records{"YYYY", "zz"}));
  EXPECT_EQ(RecClose(file), kRecOk);
  // The seek after RecClose must still succeed, showing the handle was left open.
  EXPECT_EQ(OsSeek(handle.get(), 0), kOsOk);
}

TEST(RecordFileRead, ReadingAfterTheEndStaysAtTheEnd) {
  RecordFile file;
  TempDir dir;
  const std::string name = dir.Write("x", "a\n");
  CvsBuffer<4096> cvs;
  cvs->length = static_cast<uint16_t>(name.size());
  name.copy(cvs->text(), name.size());
  file.file_name = cvs;
  file.buffer_size = 16;
  file.record_length = 8;
  file.format = kRecDelimited | kRecLf;
  ASSERT_EQ(RecOpenRead(file), kRecOk);
  // The first read delivers "a". Each later read still returns kRecOk, but with no record and a
  // zero record handle, and the record count stays 1.
  ASSERT_EQ(RecRead(file), kRecOk);
  EXPECT_TRUE(RecHasRecord(file));
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(RecRead(file), kRecOk);
    EXPECT_FALSE(RecHasRecord(file));
    EXPECT_EQ(file.record, 0u);
  }
  EXPECT_EQ(file.records, 1u);
}

TEST(RecordFileRead, RecordsArriveInTheCallersSubpool) {
  MemReset();
  MemOptions options = MemDefaultOptions();
  // The page table, the control segment, the reader's work segment and one
  // segment for the records.
  options.mgr_max_segments = 4;
  ASSERT_EQ(MemInit(&options), MEM_OK);
  const uint16_t subpool = MemCreateSp(4096, 4096, 0, 0);
  ASSERT_NE(subpool, 0);

  TempDir dir;
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "line " + std::to_string(i) + "\n";
  const std::string name = dir.Write("in.txt", text);
  CvsBuffer<4096> cvs;
  cvs->length = static_cast<uint16_t>(name.size());
  name.copy(cvs->text(), name.size());
  RecordFile file;
  file.file_name = cvs;
  file.buffer_size = 512;
  file.record_length = 80;
  // With a subpool set, each record is delivered as a MemHandle in file.record, allocated in that
  // subpool; the handles below stay readable after later reads.
  file.subpool = subpool;
  file.format = kRecDelimited | kRecLf;
  ASSERT_EQ(RecOpenRead(file), kRecOk);
  std::vector<MemHandle> handles;
  uint16_t rc = kRecOk;
  while ((rc = RecRead(file)) == kRecOk && file.record != 0) handles.push_back(file.record);
  // One 4 KB segment holds only so many lines: the reader
  // reports the shortage and the lines already delivered stay valid.
  EXPECT_EQ(rc, kRecNoStorage);
  // The bounds are loose: more than 10 lines must fit in the one record segment, but not all 2000.
  ASSERT_GT(handles.size(), 10u);
  EXPECT_LT(handles.size(), 2000u);
  for (size_t i = 0; i < handles.size(); ++i) {
    // Locking each saved handle must show "line i" in order, so no later record overwrote an
    // earlier one.
    MemLocked<Cvs> record(handles[i]);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->view(), "line " + std::to_string(i));
  }
  // No segment is left for a second reader's work storage.
  RecordFile second;
  second.file_name = cvs;
  second.buffer_size = 512;
  second.record_length = 80;
  second.format = kRecDelimited | kRecLf;
  // All four segments are in use, so the second reader's work storage cannot be had. The open
  // fails with kRecNoStorage and allocates nothing.
  EXPECT_EQ(RecOpenRead(second), kRecNoStorage);
  EXPECT_EQ(second.work, nullptr);
  // Closing gives the work segment back.
  EXPECT_EQ(RecClose(file), kRecOk);
  // Closing the first reader freed its work segment, so the same request now opens.
  EXPECT_EQ(RecOpenRead(second), kRecOk);
  EXPECT_EQ(RecClose(second), kRecOk);
  MemReset();
}

}  // namespace
}  // namespace qved
