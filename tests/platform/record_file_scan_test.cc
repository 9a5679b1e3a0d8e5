// The reader's byte scanner against a plain lookup of the class table, and
// whole files read through it against a plain split: every start and end
// alignment around the scanner's 32-byte steps, every byte value, stop
// bytes on both sides of 0x80, and lines on both sides of buffer refills.
#include "platform/record_file_scan.hh"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "memory/mem_lock.hh"
#include "platform/record_file.hh"
#include "platform/record_file_work.hh"

namespace qved {
namespace {

const uint8_t* PlainSkip(const uint8_t* table, const uint8_t* scan, const uint8_t* stop) {
  while (scan < stop && table[*scan] == kRecClassData) ++scan;
  return scan;
}

TEST(RecordFileScan, FindsTheSameByteAsTheClassTable) {
  std::mt19937 random(7);
  uint8_t table[256];
  RecordFileWork work;
  work.byte_class = table;
  work.vector_scan = RecVectorScanAvailable();
  std::vector<uint8_t> data(300);
  // Class tables: one stop byte of each value in turn, then random sets.
  for (int round = 0; round < 256 + 64; ++round) {
    std::memset(table, kRecClassData, sizeof table);
    if (round < 256) {
      table[round] = kRecClassEol;
    } else {
      for (int i = 0; i < 1 + round % 9; ++i) table[random() & 255] = kRecClassTab;
    }
    RecBuildScanTables(work);
    for (int fill = 0; fill < 8; ++fill) {
      // Data bytes, with a few stop bytes at random places.
      for (uint8_t& byte : data) {
        do byte = static_cast<uint8_t>(random());
        while (table[byte] != kRecClassData && round < 256 + 32);
      }
      for (int i = 0; i < fill; ++i) data[random() % data.size()] = static_cast<uint8_t>(round);
      for (size_t begin = 0; begin < 40; ++begin) {
        for (size_t end : {begin, begin + 1, begin + 31, begin + 32, begin + 33, begin + 64,
                           begin + 95, data.size()}) {
          const uint8_t* first = data.data() + begin;
          const uint8_t* last = data.data() + std::min(end, data.size());
          ASSERT_EQ(RecSkipData(work, first, last) - first, PlainSkip(table, first, last) - first)
              << "round " << round << " begin " << begin << " end " << end;
        }
      }
    }
  }
}

// The lines of `bytes` split at LF, the last one kept when it is not empty.
std::vector<std::string> SplitAtLf(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at; (at = bytes.find('\n', start)) != std::string::npos; start = at + 1) {
    lines.push_back(bytes.substr(start, at - start));
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

TEST(RecordFileScan, LongLinesReadWholeAcrossRefills) {
  (void)MemInit(nullptr);
  std::mt19937 random(11);
  // Lines of 0 to 200 bytes of every value but LF (CR, tab and bytes over
  // 0x7F are data here).
  std::string bytes;
  for (int line = 0; line < 400; ++line) {
    const int length = static_cast<int>(random() % 201);
    for (int i = 0; i < length; ++i) {
      char c;
      do c = static_cast<char>(random());
      while (c == '\n');
      bytes += c;
    }
    bytes += '\n';
  }
  bytes += "no final delimiter";
  const std::vector<std::string> expected = SplitAtLf(bytes);
  const std::string path = std::filesystem::temp_directory_path().string() + "/record_scan_" +
                           std::to_string(getpid()) + ".txt";
  std::ofstream(path, std::ios::binary) << bytes;
  for (uint16_t buffer : {1, 31, 32, 33, 100, 4096, 32768}) {
    SCOPED_TRACE(buffer);
    CvsBuffer<4096> name(path);
    RecordFile file;
    file.file_name = name;
    file.format = kRecDelimited | kRecLf;
    file.record_length = 32000;
    file.buffer_size = buffer;
    ASSERT_EQ(RecOpenRead(file), kRecOk);
    std::vector<std::string> lines;
    while (RecRead(file) == kRecOk && RecHasRecord(file)) lines.emplace_back(RecRecordText(file));
    EXPECT_EQ(RecClose(file), kRecOk);
    EXPECT_EQ(lines, expected);
  }
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace qved
