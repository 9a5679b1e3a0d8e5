// Allocation, subpools, handles and locks of the memory manager.
#include <cstring>

#include "memory/mem_lock.hh"
#include "memory/mem_test_support.hh"
#include "memory/reset_bound.hh"

namespace qved::test {
namespace {

using MemAllocTest = MemTest;

// Before MemInit, each entry point fails in its own way: a null handle, subpool 0, nullptr, or
// MEM_NOTINIT. None of these failures counts as damage, so no dump is written.
TEST_F(MemAllocTest, EveryCallBeforeInitFailsWithNotInit) {
  EXPECT_EQ(MemAlloc(1, 10), kNullHandle);
  EXPECT_EQ(MemGetLastError(), MEM_NOTINIT);
  EXPECT_EQ(MemCreateSp(4096, 4096, 0, 0), 0);
  EXPECT_EQ(MemFree(0x00300010, 8), MEM_NOTINIT);
  EXPECT_EQ(MemLock(0x00300010), nullptr);
  EXPECT_EQ(MemUnlock(0x00300010), MEM_NOTINIT);
  EXPECT_EQ(MemDestroySp(1), MEM_NOTINIT);
  EXPECT_EQ(MemTerm(), MEM_NOTINIT);
  EXPECT_EQ(MemRegExit(MEM_EXIT_ERROR, nullptr), nullptr);
  EXPECT_TRUE(DumpCalls().empty());
}

TEST_F(MemAllocTest, SecondInitOnlyNestsAndTermReleasesAtZero) {
  Init();
  const uint16_t sp = Subpool();
  // A subpool number kept outside the manager lives as long as the subpool.
  ResetBound<uint16_t> kept{0};
  // Binding the number to the ResetBound ties it to the manager. A nested MemTerm leaves it alone,
  // but the final MemTerm resets it to 0.
  kept = sp;
  // A second MemInit only raises the nesting count, so the subpool created earlier stays usable.
  EXPECT_EQ(MemInit(nullptr), MEM_OK);
  EXPECT_NE(MemAlloc(sp, 8), kNullHandle) << "second init must not reinitialise";
  // This MemTerm only undoes the nested MemInit.
  EXPECT_EQ(MemTerm(), MEM_OK);
  EXPECT_NE(MemAlloc(sp, 8), kNullHandle);
  EXPECT_EQ(kept.get(), sp);
  // This MemTerm brings the count to zero and releases everything, including the bound number.
  EXPECT_EQ(MemTerm(), MEM_OK);
  EXPECT_EQ(MemAlloc(sp, 8), kNullHandle);
  EXPECT_EQ(MemGetLastError(), MEM_NOTINIT);
  EXPECT_EQ(kept.get(), 0) << "the last MemTerm released what the value named";
}

TEST_F(MemAllocTest, InitFailsCleanlyWhenLimitsLeaveNoRoom) {
  MemOptions o = MemDefaultOptions();
  // With only one segment allowed, MemInit fails with MEM_INSUFMEM and the manager stays
  // uninitialised. The next MemInit with defaults still succeeds, so the failed attempt left
  // nothing half built.
  o.mgr_max_segments = 1;  // the page table alone; the control segment cannot follow
  EXPECT_EQ(MemInit(&o), MEM_INSUFMEM);
  EXPECT_EQ(MemAlloc(1, 8), kNullHandle);
  EXPECT_EQ(MemGetLastError(), MEM_NOTINIT);
  EXPECT_EQ(MemInit(nullptr), MEM_OK);
}

TEST_F(MemAllocTest, DefaultsAndVersion) {
  Init();
  const MmcStruc* m = MemGetPageInfo();
  EXPECT_EQ(m->version, 0x0201);
  EXPECT_EQ(MemGetVersion(), 0x0201);
  EXPECT_EQ(m->options.mgr_max_segments, 4094);
  EXPECT_EQ(m->options.mgr_max_capacity, 65520);
  EXPECT_EQ(m->options.keyboard_length, 512);
  EXPECT_EQ(m->options.media[0].maximum, 16384);
  EXPECT_EQ(m->options.media[1].maximum, 8192);
  // Two segments exist before any subpool is created.
  EXPECT_EQ(m->mgr_cur_segments, 2);  // page table and control segment
  EXPECT_EQ(m->page_ins + m->page_outs, 0u);
  for (const auto& medium : m->media) EXPECT_EQ(medium.capacity_used, 0);
}

// Block sizes by variant: the usable size and whether the request succeeds.
TEST_F(MemAllocTest, AllocationSizeRules) {
  Init();
  const uint16_t small = MemCreateSp(4096, 4096, 0, 0);  // segments of 4080 bytes
  // The Cvs expectations follow one rule: capacity is the length plus 4, rounded up to a multiple
  // of 8, minus 4. For example, 10 → 16 → 12, 61 → 72 → 68, 60 → 64 → 60, and 0 → 8 → 4. The plain
  // limit is 4080 minus the 16-byte segment header, which is 4064. A Pfx block costs 8 bytes more
  // (compare MemGetArbSegLen's 4064 and 4056), so 4057 fails.
  struct Case {
    const char* what;
    int variant;  // 0 plain, 1 Cvs, 2 Pfx
    uint32_t length;
    MemCode expect;
    uint16_t capacity;  // Cvs only
  } cases[] = {
      {"plain 0", 0, 0, MEM_INVLENG, 0},
      {"Pfx 0", 2, 0, MEM_INVLENG, 0},
      {"Cvs 0", 1, 0, MEM_OK, 4},
      {"Cvs 10", 1, 10, MEM_OK, 12},
      {"Cvs 60", 1, 60, MEM_OK, 60},
      {"Cvs 61", 1, 61, MEM_OK, 68},
      {"plain fills segment", 0, 4080 - 16, MEM_OK, 0},
      {"plain one too many", 0, 4080 - 15, MEM_INVLENG, 0},
      {"Cvs fills segment", 1, 4080 - 20, MEM_OK, 4060},
      {"Pfx one too many", 2, 4080 - 23, MEM_INVLENG, 0},
      {"past 16 bits", 0, 70000, MEM_INVLENG, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MemHandle h = c.variant == 1   ? MemAllocCvs(small, c.length)
                        : c.variant == 2 ? MemAllocPfx(small, c.length)
                                         : MemAlloc(small, c.length);
    // A refused request returns the null handle and leaves its reason for MemGetLastError.
    if (c.expect != MEM_OK) {
      EXPECT_EQ(h, kNullHandle);
      EXPECT_EQ(MemGetLastError(), c.expect);
      continue;
    }
    ASSERT_NE(h, kNullHandle);
    // A new Cvs block starts empty, with the rounded capacity.
    if (c.variant == 1) {
      MemLocked<Cvs> s(h);
      EXPECT_EQ(s->capacity, c.capacity);
      EXPECT_EQ(s->length, 0);
    }
  }
  // Subpool 77 was never created.
  EXPECT_EQ(MemAlloc(77, 8), kNullHandle);
  EXPECT_EQ(MemGetLastError(), MEM_SPNOTDEF);
  // Length and subpool errors are plain failures, not damage, so no dump is written.
  EXPECT_TRUE(DumpCalls().empty());
}

TEST_F(MemAllocTest, HandleNamesPageTableEntryAndOffset) {
  Init();
  const uint16_t sp = Subpool();
  const MemHandle h = MemAlloc(sp, 24);
  ASSERT_NE(h, kNullHandle);
  // The entry part of a handle is a multiple of 16, starting at 0x30. The offset counts from the
  // segment start.
  EXPECT_EQ(MemHandleEntry(h) % 16, 0);
  EXPECT_GE(MemHandleEntry(h), 0x30);
  EXPECT_EQ(MemHandleOffset(h), 16) << "first block follows the segment header";
  EXPECT_EQ(MemHandToSp(h), sp);
  void* p = MemLock(h);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(MemPtrToHand(p), h);
  // Pointer arithmetic inside a block maps one to one onto handle arithmetic.
  EXPECT_EQ(MemPtrToHand(static_cast<char*>(p) + 5), h + 5);
  EXPECT_EQ(MemHandToPtr(h), p);
  EXPECT_EQ(MemUnlock(h), MEM_OK);
  int outside = 0;
  // An address outside every segment maps to no handle and sets MEM_INVHANDSEG.
  EXPECT_EQ(MemPtrToHand(&outside), kNullHandle);
  EXPECT_EQ(MemGetLastError(), MEM_INVHANDSEG);
  const MemHandle second = MemAlloc(sp, 24);
  // 24 is already a multiple of 8, so the second block follows the first with no gap: 16 + 24 =
  // 40.
  EXPECT_EQ(MemHandleOffset(second), 16 + 24);
}

// Subpool numbers run from 1 to 4095, and 0 is kept for failure. The 4094 create and destroy
// cycles hand out 2 through 4095 in turn. The next number wraps to 1, which is still held, so 2 is
// handed out.
TEST_F(MemAllocTest, SubpoolNumbersRollOverTwelveBitsSkippingUsedOnes) {
  Init();
  const uint16_t kept = MemCreateSp(4096, 4096, 0, 0);
  EXPECT_EQ(kept, 1);
  uint16_t last = kept;
  for (int i = 0; i < 4094; ++i) {
    last = MemCreateSp(4096, 4096, 0, 0);
    ASSERT_NE(last, 0);
    ASSERT_EQ(MemDestroySp(last), MEM_OK);
  }
  EXPECT_EQ(last, 4095);
  EXPECT_EQ(MemCreateSp(4096, 4096, 0, 0), 2) << "1 is still in use";
  // Subpool 9 was created and destroyed during the loop, so it is no longer defined.
  EXPECT_EQ(MemDestroySp(9), MEM_SPNOTDEF);
}

// Each subpool uses a record in the control segment. Creating subpools without end eventually
// fills it, and creation then fails with MEM_INSUFMEM.
TEST_F(MemAllocTest, ControlSegmentExhaustionFailsWithInsufMem) {
  Init();
  int created = 0;
  while (MemCreateSp(4096, 4096, 0, 0) != 0) ++created;
  EXPECT_GT(created, 500);
  EXPECT_EQ(MemGetLastError(), MEM_INSUFMEM);
}

TEST_F(MemAllocTest, ManagerLimitsGiveInsufMemAndLowMemoryWarning) {
  // The counter is static because the exit must be a lambda without captures, which can convert to
  // a function pointer.
  static int warnings = 0;
  warnings = 0;
  MemOptions o = MemDefaultOptions();
  // Two segments go to the page table and the control segment, leaving 8 for blocks. Two 4000-byte
  // blocks cannot share a segment with 4064 usable bytes, so exactly 8 blocks fit.
  o.mgr_max_segments = 2 + 8;
  Init(&o);
  MemRegExit(MEM_EXIT_LOWMEM, [](const void*) -> uint16_t { return ++warnings, 0; });
  const uint16_t sp = MemCreateSp(4096, 4096, 0, 0);
  int blocks = 0;
  while (MemAlloc(sp, 4000) != kNullHandle) ++blocks;
  EXPECT_EQ(blocks, 8);
  EXPECT_EQ(MemGetLastError(), MEM_INSUFMEM);
  // The low-memory exit fires once, even though allocation keeps being refused.
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(MemAvail(), 0u);
}

TEST_F(MemAllocTest, FreedSpaceIsReusedAndEmptySegmentsGoBack) {
  Init();
  const uint16_t sp = MemCreateSp(4096, 4096, 0, 0);
  std::vector<MemHandle> hs;
  // At 40 bytes each, 101 blocks fit in 4064 bytes, so 300 blocks need 3 segments.
  for (int i = 0; i < 300; ++i) hs.push_back(MemAlloc(sp, 40));  // about 3 segments
  MemSpInfo info{};
  ASSERT_EQ(MemGetSpInfo(sp, &info), MEM_OK);
  EXPECT_EQ(info.segments, 3);
  for (MemHandle h : hs) ASSERT_EQ(MemFree(h, 40), MEM_OK);
  ASSERT_EQ(MemGetSpInfo(sp, &info), MEM_OK);
  // The counters add up over the subpool's life, but segments that become empty are given back.
  EXPECT_EQ(info.segments, 1) << "only the segment in use for allocation stays";
  EXPECT_EQ(info.alloc_count, 300u);
  EXPECT_EQ(info.free_count, 300u);
  EXPECT_EQ(info.total_alloc, 300u * 40);
  EXPECT_EQ(info.total_free, 300u * 40);
  // A hole in the middle is found again by first fit.
  const MemHandle a = MemAlloc(sp, 16), b = MemAlloc(sp, 16), c = MemAlloc(sp, 16);
  ASSERT_EQ(MemFree(b, 16), MEM_OK);
  // With a and c still held, the freed middle block is the first hole that fits, so b's handle
  // comes back.
  EXPECT_EQ(MemAlloc(sp, 16), b);
  (void)a;
  (void)c;
  ASSERT_EQ(MemDestroySp(sp), MEM_OK);
  // Destroying the subpool returns its last segment, leaving only the two base segments.
  EXPECT_EQ(MemGetPageInfo()->mgr_cur_segments, 2);
}

TEST_F(MemAllocTest, ReallocKeepsContentsForEveryVariant) {
  Init();
  const uint16_t sp = MemCreateSp(4096, 8192, 0, 0);
  MemHandle plain = MemAlloc(sp, 8);
  // The blocker sits right after plain, so growing plain cannot extend in place and must move it.
  const MemHandle blocker = MemAlloc(sp, 8);  // forces the growth to move
  std::memcpy(MemLocked<char>(plain).get(), "ABCDEFGH", 8);
  const MemHandle grown = MemRealloc(plain, 8, 100);
  ASSERT_NE(grown, kNullHandle);
  EXPECT_NE(grown, plain);
  EXPECT_EQ(std::memcmp(MemLocked<char>(grown).get(), "ABCDEFGH", 8), 0);
  // Shrinking keeps the handle.
  EXPECT_EQ(MemRealloc(grown, 100, 16), grown) << "shrinking stays in place";
  (void)blocker;

  MemHandle text = MemAllocCvs(sp, 10);
  {
    MemLocked<Cvs> s(text);
    std::memcpy(s->text(), "0123456789", 10);
    s->length = 10;
  }
  text = MemReallocCvs(text, 5000);
  ASSERT_NE(text, kNullHandle);
  {
    MemLocked<Cvs> s(text);
    // 5000 plus 4 is already a multiple of 8, so the capacity is 5004. Growing copies the text and
    // its length.
    EXPECT_EQ(s->capacity, 5004);
    EXPECT_EQ(s->view(), "0123456789");
  }
  // Shrinking to capacity 4 cuts the text to its first four characters.
  text = MemReallocCvs(text, 4);
  EXPECT_EQ(MemLocked<Cvs>(text)->view(), "0123");

  MemHandle pfx = MemAllocPfx(sp, 20);
  // The Pfx variant stores its own length, so MemGetPfxLen and MemFreePfx need no length argument.
  EXPECT_EQ(MemGetPfxLen(pfx), 20);
  std::memcpy(MemLocked<char>(pfx).get(), "prefixed", 8);
  pfx = MemReallocPfx(pfx, 3000);
  EXPECT_EQ(MemGetPfxLen(pfx), 3000);
  EXPECT_EQ(std::memcmp(MemLocked<char>(pfx).get(), "prefixed", 8), 0);
  EXPECT_EQ(MemFreePfx(pfx), MEM_OK);
  EXPECT_EQ(MemFreeCvs(text), MEM_OK);
  // A 9000-byte request is refused with MEM_INVLENG, and grown stays valid.
  EXPECT_EQ(MemRealloc(grown, 16, 9000), kNullHandle);
  EXPECT_EQ(MemGetLastError(), MEM_INVLENG);
  EXPECT_TRUE(DumpCalls().empty());
}

// Locks are counted both in the segment header and in the global page information. Locking a block
// again returns the same address and adds to both counts.
TEST_F(MemAllocTest, LockCountsPerSegmentAndGlobally) {
  Init();
  const uint16_t sp = Subpool();
  const MemHandle a = MemAlloc(sp, 8), b = MemAlloc(sp, 8);
  const auto* seg =
      reinterpret_cast<const MemSegHeader*>(MemSegmentBytes(MemHandleEntry(a)).data());
  {
    MemLocked<> la(a);
    MemLocked<> lb(b);
    void* again = MemLock(a);
    EXPECT_EQ(again, la.get());
    EXPECT_EQ(seg->lock_count, 3);
    EXPECT_EQ(MemGetPageInfo()->total_lock_count, 3);
    EXPECT_EQ(MemUnlock(a), MEM_OK);
    // Marking the guard as modified makes its destructor unlock with MemModUnlock, which sets
    // kSegModified on the segment.
    lb.modified();
  }
  EXPECT_EQ(seg->lock_count, 0);
  EXPECT_EQ(MemGetPageInfo()->total_lock_count, 0);
  EXPECT_NE(seg->flags & kSegModified, 0) << "the guard unlocked with MemModUnlock";
  // Moving a guard moves the lock, not a second unlock.
  MemLocked<> first(a);
  MemLocked<> second(std::move(first));
  // The moved-from guard is empty and will not unlock, so the count stays at 1.
  EXPECT_FALSE(first);
  EXPECT_EQ(seg->lock_count, 1);
  EXPECT_EQ(second.release(), MEM_OK);
  EXPECT_EQ(seg->lock_count, 0);
  MemHandle via_out = 0;
  // MemAllocLock allocates and locks in one call, returning the address and writing the handle
  // through the out argument.
  void* p = MemAllocLock(sp, 32, &via_out);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(MemPtrToHand(p), via_out);
  EXPECT_EQ(MemUnlockFree(via_out, 32), MEM_OK);
}

// A block being filled: kept, it is handed over unlocked and modified;
// abandoned (an early return), it is unlocked and freed; kept locked, the
// lock moves to the caller.
TEST_F(MemAllocTest, NewBlockIsKeptOrFreedAndNeverLeftLocked) {
  Init();
  const uint16_t sp = Subpool();
  MemHandle kept = kNullHandle;
  {
    MemAllocLocked<Cvs> text(sp, 12);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->capacity, 12);
    EXPECT_EQ(text->length, 0);
    CvsCopyView(text.get(), "hello");
    EXPECT_EQ(MemGetPageInfo()->total_lock_count, 1);
    // keep unlocks the block, marks it modified, hands back the handle and empties the guard.
    kept = text.keep();
    EXPECT_FALSE(text);
  }
  const auto* seg =
      reinterpret_cast<const MemSegHeader*>(MemSegmentBytes(MemHandleEntry(kept)).data());
  EXPECT_EQ(MemGetPageInfo()->total_lock_count, 0);
  EXPECT_NE(seg->flags & kSegModified, 0);
  EXPECT_EQ(MemLocked<Cvs>(kept)->view(), "hello");

  for (const bool cvs : {false, true}) {
    MemSpInfo start;
    ASSERT_EQ(MemGetSpInfo(sp, &start), MEM_OK);
    if (cvs) {
      // Leaving scope without keep unlocks and frees the block, for both the Cvs and the raw form.
      MemAllocLocked<Cvs> abandoned(sp, 40);
      ASSERT_TRUE(abandoned);
    } else {
      MemAllocLocked<uint8_t> abandoned(sp, 40);
      ASSERT_TRUE(abandoned);
    }
    MemSpInfo end;
    ASSERT_EQ(MemGetSpInfo(sp, &end), MEM_OK);
    EXPECT_EQ(end.free_count, start.free_count + 1) << "cvs " << cvs;
    // The bytes freed since the start equal the bytes allocated, so the abandoned block was freed
    // whole.
    EXPECT_EQ(end.total_free - start.total_free, end.total_alloc - start.total_alloc);
    EXPECT_EQ(MemGetPageInfo()->total_lock_count, 0);
  }

  MemLocked<uint8_t> work;
  {
    MemAllocLocked<uint8_t> block(sp, 64);
    ASSERT_TRUE(block);
    block.get()[0] = 7;
    // keep_locked moves the lock into a MemLocked, so the block stays locked after this scope
    // ends.
    work = block.keep_locked();
  }
  EXPECT_EQ(MemGetPageInfo()->total_lock_count, 1);
  EXPECT_EQ(work.get()[0], 7);
  const MemHandle work_handle = work.handle();
  EXPECT_EQ(work.release(), MEM_OK);
  EXPECT_EQ(MemGetPageInfo()->total_lock_count, 0);
  // The block was never freed by the guard, so the caller must free it with its length.
  EXPECT_EQ(MemFree(work_handle, 64), MEM_OK);

  // MemNewCvs allocates a Cvs sized for the text and copies the text in.
  const MemHandle copy = MemNewCvs(sp, "counted");
  ASSERT_NE(copy, kNullHandle);
  EXPECT_EQ(MemLocked<Cvs>(copy)->view(), "counted");

  // Refused storage: nothing to keep, nothing freed.
  MemAllocLocked<uint8_t> refused(77, 16);
  // A guard whose allocation failed is empty. keep then returns the null handle, and its
  // destructor frees nothing.
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.keep(), kNullHandle);
  EXPECT_EQ(MemGetLastError(), MEM_SPNOTDEF);
  EXPECT_TRUE(DumpCalls().empty());
}

TEST_F(MemAllocTest, NamedBlocks) {
  Init();
  const uint16_t sp = Subpool();
  CvsBuffer<16> name;
  std::memcpy(name->text(), "KEYSEG", 6);
  name->length = 6;
  // The name comes from a Cvs. It is found again with MemFindName and can free the block by
  // itself.
  const MemHandle h = MemAllocName(sp, 100, name);
  ASSERT_NE(h, kNullHandle);
  EXPECT_EQ(MemFindName(name), h);
  EXPECT_EQ(MemFreeName(name), MEM_OK);
  EXPECT_EQ(MemFindName(name), kNullHandle);
  // After the named block is freed, freeing by the same name again fails with MEM_INVHANDOFF.
  EXPECT_EQ(MemFreeName(name), MEM_INVHANDOFF);
  CvsBuffer<40> long_name;
  long_name->length = 33;
  // A 33-byte name is refused with MEM_INVLENG.
  EXPECT_EQ(MemAllocName(sp, 10, long_name), kNullHandle);
  EXPECT_EQ(MemGetLastError(), MEM_INVLENG);
  // Destroying the subpool drops its names.
  ASSERT_NE(MemAllocName(sp, 10, name), kNullHandle);
  ASSERT_EQ(MemDestroySp(sp), MEM_OK);
  EXPECT_EQ(MemFindName(name), kNullHandle);
}

TEST_F(MemAllocTest, SegmentLengthQueries) {
  Init();
  // MemGetActSegLen steps from 0x0FFF to 0x1FFF once the block passes 4064 bytes. The Cvs header's
  // 4 extra bytes push 4064 over that limit. 65504 is the largest request that fits, and 65505
  // gives 0.
  EXPECT_EQ(MemGetActSegLen(10, 0), 0x0FFF);
  EXPECT_EQ(MemGetActSegLen(4080 - 16, 0), 0x0FFF);
  EXPECT_EQ(MemGetActSegLen(4080 - 15, 0), 0x1FFF);
  EXPECT_EQ(MemGetActSegLen(4080 - 16, MEM_VAR_CVS), 0x1FFF);
  EXPECT_EQ(MemGetActSegLen(65504, 0), 0xFFFF);
  EXPECT_EQ(MemGetActSegLen(65505, 0), 0);
  // MemGetArbSegLen gives the usable bytes in a segment of the given size, after the header and
  // any per-block prefixes of the variant.
  EXPECT_EQ(MemGetArbSegLen(4096, 0), 4064);
  EXPECT_EQ(MemGetArbSegLen(4096, MEM_VAR_PFX), 4056);
  EXPECT_EQ(MemGetArbSegLen(65536, MEM_VAR_CVS | MEM_VAR_XDEBUG), 65480);
}

TEST_F(MemAllocTest, ErrorExitReceivesTheErrorInformation) {
  // The exit is a lambda without captures, so what it sees is kept in a static.
  static MemErrorInfo seen{};
  Init();
  MemRegExit(MEM_EXIT_ERROR, [](const void* info) -> uint16_t {
    seen = *static_cast<const MemErrorInfo*>(info);
    return 0;
  });
  EXPECT_EQ(MemAllocCvs(99, 12), kNullHandle);
  EXPECT_EQ(seen.length, 16);
  EXPECT_EQ(seen.code, MEM_SPNOTDEF);
  // 31 is the function number this test expects for MemAllocCvs. The arguments are the subpool and
  // the length, as passed.
  EXPECT_EQ(seen.function, 31);
  EXPECT_EQ(seen.args[0], 99);
  EXPECT_EQ(seen.args[1], 12);
  EXPECT_EQ(MemGetErrorInfo()->code, MEM_SPNOTDEF);
  EXPECT_EQ(MemGetLastError(), MEM_SPNOTDEF);
  // MemGetLastError clears the code it returns, while MemGetErrorInfo only reads it.
  EXPECT_EQ(MemGetLastError(), MEM_OK) << "reading the last error clears it";
}

TEST_F(MemAllocTest, AbortPendingFlagEndsThroughTheAbortRoutine) {
  // Both are static so the lambda without captures can use them.
  static volatile std::sig_atomic_t flag = 0;
  static int aborts = 0;
  aborts = 0;
  Init();
  MemSetAbortHook(&flag, [] { ++aborts; });
  const uint16_t sp = Subpool();
  const MemHandle h = MemAlloc(sp, 8);
  ASSERT_NE(MemLock(h), nullptr);
  EXPECT_EQ(aborts, 0);
  flag = 1;
  (void)MemLock(h);
  EXPECT_EQ(aborts, 1);
  flag = 0;
  // Clearing the flag and the hook keeps later tests from aborting.
  MemSetAbortHook(nullptr, nullptr);
}

struct LineRecordForTest {
  int number;
};

TEST_F(MemAllocTest, TypedHandleAndFailedGuard) {
  Init();
  const uint16_t sp = Subpool();
  // Handle<T> wraps a raw handle, so MemLocked<T> gives typed access to the block.
  const Handle<LineRecordForTest> line(MemAlloc(sp, sizeof(LineRecordForTest)));
  ASSERT_TRUE(line);
  {
    MemLocked<LineRecordForTest> record(line);
    record->number = 42;
    record.modified();
  }
  EXPECT_EQ(MemLocked<LineRecordForTest>(line)->number, 42);
  EXPECT_EQ(Handle<LineRecordForTest>(line.raw()), line);
  // A guard whose lock failed holds nothing and unlocks nothing.
  MemLocked<> none(kNullHandle);
  EXPECT_FALSE(none);
  EXPECT_EQ(none.release(), MEM_OK);
  EXPECT_TRUE(DumpCalls().empty());
}

TEST_F(MemAllocTest, PagingCallsKeepSegmentsResident) {
  Init();
  const uint16_t sp = Subpool();
  const MemHandle h = MemAlloc(sp, 8);
  void* before = MemHandToPtr(h);
  EXPECT_EQ(MemPageOutSp(sp), MEM_OK);
  EXPECT_EQ(MemPageOut(), MEM_OK);
  EXPECT_EQ(MemPageIn(), MEM_OK);
  EXPECT_EQ(MemPageInSp(sp), MEM_OK);
  EXPECT_EQ(MemPageOutSp(999), MEM_SPNOTDEF);
  // Paging out and in keeps every segment resident, so the block's address is unchanged and
  // page_outs stays 0.
  EXPECT_EQ(MemHandToPtr(h), before);
  // MemRegGblInfo is accepted with MEM_OK.
  EXPECT_EQ(MemRegGblInfo(1, 2, 3), MEM_OK);
  EXPECT_EQ(uint32_t{MemGetPageInfo()->page_outs}, 0u);
}

TEST_F(MemAllocTest, NamesAndTexts) {
  EXPECT_STREQ(MemFunctionName(1), "MemInit");
  EXPECT_STREQ(MemFunctionName(44), "MemLock");
  EXPECT_STREQ(MemFunctionName(57), "MemPageInSp");
  // Function number 58 is out of range and gives an empty name.
  EXPECT_STREQ(MemFunctionName(58), "");
  EXPECT_STREQ(MemErrorText(MEM_DAMAGE), "Memory control block damage");
  EXPECT_STREQ(MemErrorText(0x108), "I/O error during page-in");
}

}  // namespace
}  // namespace qved::test
