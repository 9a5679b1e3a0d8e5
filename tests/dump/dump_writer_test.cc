// The dump writer: records, their order and lengths, messages, tones, one
// dump per run, and an incomplete dump when the file cannot be written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dump/dump_format.hh"
#include "dump/dump_writer.hh"
#include "memory/mem_mgr.hh"
#include "memory/mem_state.hh"

namespace qved {
namespace {

namespace fs = std::filesystem;

// Holds the text of every message passed to the MEM_EXIT_MESSAGE exit that Init registers. It is a
// function-local static so the captureless lambda can reach it, and SetUp clears it before each
// test.
std::vector<std::string>& Messages() {
  static std::vector<std::string> m;
  return m;
}
// Holds the frequency of each beep reported through the callback given to DumpRegisterBeep. That
// callback also checks that every tone lasts 100 ms.
std::vector<unsigned>& Tones() {
  static std::vector<unsigned> t;
  return t;
}

// One record found by Records: its offset in the file, the length read from its first two bytes
// (the length includes those bytes), and the type byte that follows them.
struct Record {
  size_t at;
  uint16_t length;
  uint8_t type;
};

class DumpWriterTest : public ::testing::Test {
 protected:
  // Each test runs in its own folder named after the process id, made current so the dump file is
  // written there. A dump left by an earlier run is removed, and the memory manager and both
  // capture lists are reset before the dump writer is installed.
  void SetUp() override {
    old_dir_ = fs::current_path();
    dir_ = fs::temp_directory_path() / ("qved-dump-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    fs::current_path(dir_);
    fs::remove(kDumpFileName);
    MemReset();
    Messages().clear();
    Tones().clear();
    DumpInstall();
    DumpRegisterBeep([](unsigned f, unsigned ms) {
      EXPECT_EQ(ms, 100u);
      Tones().push_back(f);
    });
  }
  // Clears the registered driver state so the next test starts without it, then returns to the old
  // folder and removes the test folder with everything in it.
  void TearDown() override {
    MemReset();
    DumpRegisterDriverState(nullptr, 0);
    fs::current_path(old_dir_);
    fs::remove_all(dir_);
  }
  // A trace length of 0 gives a dump with no trace record, so the data segment follows the control
  // record. A nonzero length adds a trace record of that size.
  void Init(uint16_t trace_length = 0) {
    MemOptions o = MemDefaultOptions();
    o.trace_length = trace_length;
    ASSERT_EQ(MemInit(&o), MEM_OK);
    MemRegExit(MEM_EXIT_MESSAGE, [](const void* text) -> uint16_t {
      Messages().emplace_back(static_cast<const Cvs*>(text)->view());
      return 0;
    });
  }
  // Returns the whole dump file as bytes, or an empty vector when the file does not exist.
  std::vector<unsigned char> File() {
    std::ifstream in(kDumpFileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Walks the length-prefixed records, reading each length low byte first. It stops at a length
  // under 4, which could not hold the prefix, or at a length that runs past the end, so a cut-off
  // file yields only its complete records. For example, a first record of length 96 puts the next
  // record at offset 96.
  static std::vector<Record> Records(const std::vector<unsigned char>& f) {
    std::vector<Record> r;
    for (size_t at = 0; at + 4 <= f.size();) {
      const uint16_t len = static_cast<uint16_t>(f[at] | f[at + 1] << 8);
      if (len < 4 || at + len > f.size()) break;
      r.push_back({at, len, f[at + 2]});
      at += len;
    }
    return r;
  }
  fs::path old_dir_, dir_;
};

TEST_F(DumpWriterTest, UserDumpWritesEveryRecordInOrder) {
  Init();
  const uint16_t sp = MemCreateSp(4096, 8192, 0, 2);
  (void)MemAlloc(sp, 100);
  (void)MemCreateSp(4096, 4096, 0, 4);  // a subpool without segments
  static const char kDriverState[] = "DRIVER-STATE";
  DumpRegisterDriverState(kDriverState, sizeof kDriverState);
  ASSERT_EQ(MemDump(), MEM_OK);

  const auto f = File();
  const auto r = Records(f);
  ASSERT_EQ(r.size(), 1u + 1 + 1 + 1 + 3);  // header, keyboard, MMC, DGROUP, 3 segments
  // Checks that the lengths add up to the file size, so there is no gap and no trailing byte.
  size_t total = 0;
  for (const Record& rec : r) total += rec.length;
  EXPECT_EQ(total, f.size()) << "records cover the file exactly";
  EXPECT_EQ(r[0].length, 96);
  EXPECT_EQ(r[0].type, kRecHeader);
  EXPECT_EQ(r[1].length, 512);
  EXPECT_EQ(r[1].type, kRecKeyboard);
  EXPECT_EQ(r[2].length, 434);
  EXPECT_EQ(r[2].type, kRecControl);
  EXPECT_EQ(r[3].type, kRecDataSegment) << "no trace table: DGROUP follows the MMCstruc";
  // sizeof includes the terminating NUL, so this record is the driver offset plus 13 bytes.
  EXPECT_EQ(r[3].length, kDataSegDriverOffset + sizeof kDriverState);
  EXPECT_EQ(std::memcmp(&f[r[3].at + kDataSegDriverOffset], kDriverState, sizeof kDriverState), 0);
  EXPECT_EQ(std::memcmp(&f[r[3].at + kDataSegMmcOffset], &f[r[2].at], 434), 0)
      << "the data segment carries the control structure";
  EXPECT_EQ(r[4].type, kRecPageTable);
  EXPECT_EQ(r[4].length, 65520);
  EXPECT_EQ(r[5].type, kRecControlSeg);
  EXPECT_EQ(r[6].type, kRecSubpoolSeg);
  EXPECT_EQ(r[6].length, 4096 - 16) << "segments of the minimum class while blocks fit";

  DumpHeader h;
  std::memcpy(&h, f.data(), sizeof h);
  EXPECT_EQ(h.version, 0x0201);
  EXPECT_EQ(h.version2, 2);
  EXPECT_EQ(h.reason, kDumpUserRequest);
  EXPECT_EQ(h.page_table_length, 65520);
  EXPECT_EQ(h.trace_length, 0);
  EXPECT_EQ(h.keyboard_length, 512);
  EXPECT_EQ(h.data_length, r[3].length);
  EXPECT_EQ(h.function2, 2 * 25);
  EXPECT_EQ(h.entry.ax, kDumpUserRequest);
  // The date fields come from the clock, so only plausible ranges are checked.
  EXPECT_GE(h.month, 1);
  EXPECT_LE(h.month, 12);
  EXPECT_GE(h.year, 2000);

  const std::vector<std::string> expected = {"QSM60**I Taking dump.  Please stand by. \r\n",
                                             "QSM61**I QSDUMP12.BIN:  Dump complete.  \r\n"};
  EXPECT_EQ(Messages(), expected);
  EXPECT_EQ(Tones(), (std::vector<unsigned>{587, 659, 740, 831}));
}

TEST_F(DumpWriterTest, TraceSegmentCarriesItsTypeAndState) {
  Init(256);
  MemTraceApiEntry(0x301);
  ASSERT_EQ(MemDump(), MEM_OK);
  const auto f = File();
  const auto r = Records(f);
  ASSERT_GE(r.size(), 5u);
  EXPECT_EQ(r[3].type, kRecTrace);
  EXPECT_EQ(r[3].length, 256);
  MemTraceState state;
  std::memcpy(&state, &f[r[3].at + kTraceStateOffset], sizeof state);
  EXPECT_EQ(state.start, kTraceFirstEntry);
  EXPECT_GT(state.next, state.start);
  EXPECT_EQ(state.end, 256);
  EXPECT_EQ(r[4].type, kRecDataSegment);
}

TEST_F(DumpWriterTest, DamageDumpRecordsReasonAndRegisters) {
  Init();
  // An invalid handle segment makes MemHandToSp write a damage dump by itself, with no MemDump
  // call. The call's argument words are the low half (0x0008) and the high half (0x0045) of the
  // handle.
  EXPECT_EQ(MemHandToSp(0x00450008), MEM_INVHANDSEG);
  const auto f = File();
  DumpHeader h;
  ASSERT_GE(f.size(), sizeof h);
  std::memcpy(&h, f.data(), sizeof h);
  EXPECT_EQ(h.reason, kDumpInvalidHandleSegment);
  EXPECT_EQ(h.entry.dx, 0x45);
  EXPECT_EQ(h.function2, 2 * 11);
  EXPECT_EQ(h.call.bx, 0x0008) << "argument words of the call in progress";
  EXPECT_EQ(h.call.dx, 0x0045);
}

// After one dump, a later MemDump fails with MEM_PAGEINIO and writes no file, and the damage case
// writes none either. The message count stays at the two messages from the first dump.
TEST_F(DumpWriterTest, OneDumpPerRun) {
  Init();
  ASSERT_EQ(MemDump(), MEM_OK);
  fs::remove(kDumpFileName);
  EXPECT_EQ(MemDump(), MEM_PAGEINIO);
  EXPECT_EQ(MemHandToSp(0x00110000), MEM_INVHANDSEG);
  EXPECT_FALSE(fs::exists(kDumpFileName));
  EXPECT_EQ(Messages().size(), 2u);
}

TEST_F(DumpWriterTest, UncreatableFileGivesIncompleteDump) {
  // A directory with the dump file's name makes creating the file fail, yet the "taking dump"
  // message still comes first.
  fs::create_directory(kDumpFileName);  // a directory in the way
  Init();
  EXPECT_EQ(MemDump(), MEM_PAGEINIO);
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_EQ(Messages()[1], "QSM62**E QSDUMP12.BIN:  Dump incomplete.\r\n");
}

TEST_F(DumpWriterTest, CtrlAltDWritesReason30) {
  Init();
  const uint16_t key[4] = {8, 0, 0x2000, 0x0C};
  EXPECT_EQ(MemTraceKey(key), MEM_KEY_DUMPED);
  const auto f = File();
  ASSERT_GE(f.size(), 96u);
  // Byte 20 of the 96-byte header holds the reason, and the keyboard record starts right after the
  // header, at offset 96.
  EXPECT_EQ(f[20], 30);
  // The keystroke itself is in the keyboard record.
  uint16_t code;
  std::memcpy(&code, &f[96 + 16 + 4], 2);
  EXPECT_EQ(code, 0x2000);
}

using DumpWriterDeathTest = DumpWriterTest;
TEST_F(DumpWriterDeathTest, StopAfterDumpOption) {
  // The threadsafe style re-runs the test binary for the child, so the child starts with fresh
  // state. std::exit(0) is reached only if the stop option does not raise SIGTRAP, and that fails
  // the test.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        MemOptions o = MemDefaultOptions();
        o.global_options = MEM_OPT_STOP_AFTER_DUMP;
        if (MemInit(&o) != MEM_OK) std::exit(1);
        MemRegExit(MEM_EXIT_MESSAGE, [](const void*) -> uint16_t { return 0; });
        (void)MemDump();
        std::exit(0);
      },
      ::testing::KilledBySignal(SIGTRAP), "");
}

}  // namespace
}  // namespace qved
