// The internal trace table: entry types in call order, RC entries, API
// entries of other components, Time entries, wrapping and the breakpoint.
#include <csignal>
#include <cstring>
#include <vector>

#include "memory/mem_lock.hh"
#include "memory/mem_test_support.hh"

namespace qved::test {
namespace {

class MemTraceTest : public MemTest {
 protected:
  // Time entries are left out by default, so each test sees only the entries its own calls make;
  // only the breakpoint test passes a nonzero trigger.
  void InitTrace(uint16_t length, uint16_t global = MEM_OPT_NO_TIME_ENTRIES, uint32_t trigger = 0) {
    MemOptions o = MemDefaultOptions();
    o.trace_length = length;
    o.global_options = global;
    o.trace_trigger = trigger;
    Init(&o);
  }
  // The entries from the oldest to the newest.
  std::vector<MemTraceEntry> Entries() {
    const MemStateView v = MemGetStateView();
    const MmcStruc& m = *v.mmc;
    std::vector<MemTraceEntry> out;
    auto read = [&](uint16_t off) {
      MemTraceEntry e;
      std::memcpy(&e, v.trace.data() + off, sizeof e);
      if (e.type != kTraceEmpty) out.push_back(e);
    };
    // Entries are 8 bytes apart. After a wrap, the slots from trace_next to trace_end still hold
    // the previous pass, which is older than the slots from trace_start to trace_next, so they are
    // read first. Slots of type kTraceEmpty are skipped.
    if (m.trace_wrap != 0) {
      for (uint16_t o = m.trace_next; o < m.trace_end; o += 8) read(o);
    }
    for (uint16_t o = m.trace_start; o < m.trace_next; o += 8) read(o);
    return out;
  }
  std::vector<int> Types() {
    std::vector<int> t;
    for (const auto& e : Entries()) t.push_back(e.type);
    return t;
  }
};

TEST_F(MemTraceTest, RecordsEachOperationWithItsFunction) {
  InitTrace(1024);
  const uint16_t sp = MemCreateSp(4096, 8192, 0x10, 2);
  const MemHandle h = MemAlloc(sp, 8);
  { MemLocked<> lock(h); }
  EXPECT_EQ(MemFree(h, 8), MEM_OK);
  EXPECT_EQ(MemAlloc(sp, 0), kNullHandle);
  // The first MemAlloc in a new subpool records a segment allocation before its own Alloc entry.
  // The zero-length MemAlloc fails and leaves an RC entry that holds MEM_INVLENG.
  const std::vector<int> expected = {kTraceCreate, kTraceSegAlloc, kTraceAlloc, kTraceLock,
                                     kTraceUnlock, kTraceFree,     kTraceRc};
  EXPECT_EQ(Types(), expected);
  const auto e = Entries();
  EXPECT_EQ(e[0].function, 2 * 19);
  EXPECT_EQ(e[0].data[0], sp);
  EXPECT_EQ(e[0].data[1], 1 | (2 << 8)) << "minimum and maximum length classes";
  EXPECT_EQ(e[0].data[2], 0x10);
  EXPECT_EQ(e[2].function, 2 * 26);
  EXPECT_EQ(e[2].data[0], MemHandleEntry(h));
  EXPECT_EQ(e[2].data[1], MemHandleOffset(h));
  EXPECT_EQ(e[3].function, 2 * 44) << "with tracing on, MemLock takes the full path";
  EXPECT_EQ(e[6].data[0], MEM_INVLENG);
}

TEST_F(MemTraceTest, ApiEntriesUserTagsAndKeys) {
  InitTrace(1024);
  { ApiTrace api(ApiId(kComponentDps, 23)); }
  {
    ApiTrace api(ApiId(kComponentKeybd, 5));
    EXPECT_EQ(api.exit(0x301), 0x301);
  }
  CvsBuffer<10> tag;
  std::memcpy(tag->text(), "PANEL1XYZ", 9);
  tag->length = 9;
  EXPECT_EQ(MemTrace(tag), MEM_OK);
  const uint16_t key[4] = {8, 0, 0x1C0D, 0};
  EXPECT_EQ(MemTraceKey(key), MEM_OK);
  // Each ApiTrace scope writes an entry and an exit, so the two scopes give four API entries
  // before the User and Keystroke ones. 0x217 holds function 23 (0x17) in its low byte.
  const auto e = Entries();
  ASSERT_EQ(e.size(), 6u);
  EXPECT_EQ(e[0].type, kTraceApi);
  EXPECT_EQ(e[0].data[0], 0x217);
  EXPECT_EQ(e[0].data[2], 0) << "entry";
  EXPECT_EQ(e[1].data[2], 1) << "exit";
  EXPECT_EQ(e[3].data[1], 0x301);
  EXPECT_EQ(e[4].type, kTraceUser);
  EXPECT_EQ(std::memcmp(e[4].data, "PANEL1", 6), 0);
  EXPECT_EQ(e[5].type, kTraceKeystroke);
  EXPECT_EQ(e[5].data[0], 0x1C0D);
}

TEST_F(MemTraceTest, WrapsAroundKeepingTheNewestEntries) {
  // This leaves room for four 8-byte entries beyond the first 32 bytes. Ten entries wrap the table
  // twice, after the 4th and the 8th, which leaves 0x306 to 0x309, while trace_count still counts
  // all ten.
  InitTrace(32 + 4 * 8);
  for (int i = 0; i < 10; ++i) MemTraceApiEntry(static_cast<uint16_t>(0x300 + i));
  const auto e = Entries();
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e.front().data[0], 0x306);
  EXPECT_EQ(e.back().data[0], 0x309);
  EXPECT_EQ(MemGetPageInfo()->trace_wrap, 2);
  EXPECT_EQ(uint32_t{MemGetPageInfo()->trace_count}, 10u);
}

TEST_F(MemTraceTest, TimeEntryPrecedesTheFirstEntryOfASecond) {
  InitTrace(1024, 0);
  MemTraceApiEntry(0x301);
  MemTraceApiEntry(0x302);
  const auto t = Types();
  // With Time entries allowed, two calls in one second give three entries, or four if the second
  // changes between them.
  ASSERT_GE(t.size(), 3u);
  EXPECT_EQ(t[0], kTraceTime);
  EXPECT_EQ(t[1], kTraceApi);
  const MemTraceEntry time = Entries()[0];
  EXPECT_LT(time.data[0] >> 8, 24);
  EXPECT_LT(time.data[0] & 0xFF, 60);
  EXPECT_LT(time.data[1] >> 8, 60);
}

TEST_F(MemTraceTest, NoTraceTableMeansNoEntriesAndTheFastLockPath) {
  Init();
  EXPECT_TRUE(MemGetStateView().trace.empty());
  const uint16_t sp = Subpool();
  const MemHandle h = MemAlloc(sp, 8);
  MemTraceApiEntry(0x301);
  ASSERT_NE(MemLock(h), nullptr);
  // MemAlloc set the current function to 2 * 26, the code of an Alloc entry, and MemLock leaves it
  // unchanged.
  EXPECT_EQ(MemGetStateView().mmc->current_function, 2 * 26) << "the fast path makes no API entry";
  EXPECT_EQ(MemUnlock(h), MEM_OK);
}

TEST_F(MemTraceTest, KeyboardSegmentKeepsTheLastKeystrokes) {
  MemOptions o = MemDefaultOptions();
  // A 16-byte header and three 8-byte key slots. Keys 1 to 5 fill slots 0, 1 and 2, then overwrite
  // 0 and 1, so count stops at 3, next is slot 2, and slot 2 still holds key 3.
  o.keyboard_length = 16 + 3 * 8;
  Init(&o);
  for (uint16_t k = 1; k <= 5; ++k) {
    const uint16_t key[4] = {8, 0, k, 0};
    EXPECT_EQ(MemTraceKey(key), MEM_OK);
  }
  const auto kb = MemGetStateView().keyboard;
  MemKeyboardHeader h;
  std::memcpy(&h, kb.data(), sizeof h);
  EXPECT_EQ(h.type, kRecKeyboard);
  EXPECT_EQ(h.count, 3);
  EXPECT_EQ(h.next, 2);
  uint16_t code;
  std::memcpy(&code, kb.data() + 16 + 8 * 2 + 4, 2);
  EXPECT_EQ(code, 3) << "oldest kept key";
}

using MemTraceDeathTest = MemTraceTest;
TEST_F(MemTraceDeathTest, BreakpointTriggerStopsAtThatEntry) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // SIGTRAP must end the child before std::exit(0), and the child's stderr must contain the line
  // written just before the third entry.
  EXPECT_EXIT(
      {
        InitTrace(1024, MEM_OPT_NO_TIME_ENTRIES, 3);
        MemTraceApiEntry(1);
        MemTraceApiEntry(2);
        std::fprintf(stderr, "before third\n");
        MemTraceApiEntry(3);
        std::fprintf(stderr, "after third\n");
        std::exit(0);
      },
      ::testing::KilledBySignal(SIGTRAP), "before third");
}

}  // namespace
}  // namespace qved::test
