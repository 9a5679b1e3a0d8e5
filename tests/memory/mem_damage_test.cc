// Damage checks: each reason a caller or a stray write can provoke takes one
// dump with its reason and register stand-ins, and leaves the manager
// failing every further call.
#include <cstring>
#include <functional>

#include "memory/mem_lock.hh"
#include "memory/mem_test_support.hh"

namespace qved::test {
namespace {

using MemDamageTest = MemTest;

// Gives the raw bytes of the segment holding h, found through its page-table entry, so a case can
// overwrite headers directly.
std::byte* SegmentOf(MemHandle h) {
  return MemSegmentBytes(MemHandleEntry(h)).data();
}

// One damage scenario. The subpool is created with options, provoke makes the bad call, and reason
// and code are what the single dump and the failing call must show.
struct DamageCase {
  const char* name;
  uint16_t options;  // subpool options
  // Provokes the damage; returns the code of the failing call.
  std::function<MemCode(uint16_t sp)> provoke;
  uint16_t reason;
  MemCode code;
};

class MemDamageCases : public MemTest, public ::testing::WithParamInterface<DamageCase> {};

// Each case runs on a 65536-byte subpool with the case's options. Exactly one dump must follow,
// with its reason also in the frame's AX.
TEST_P(MemDamageCases, TakesOneDumpWithItsReasonAndStaysFailed) {
  Init();
  const DamageCase& c = GetParam();
  const uint16_t sp = Subpool(65536, c.options);
  EXPECT_EQ(c.provoke(sp), c.code);
  ASSERT_EQ(DumpCalls().size(), 1u);
  EXPECT_EQ(DumpCalls()[0].reason, c.reason);
  EXPECT_EQ(DumpCalls()[0].frame.ax, c.reason);
  // Sticky: everything fails with the code now, and no second dump follows.
  EXPECT_EQ(MemAlloc(sp, 8), kNullHandle);
  EXPECT_EQ(MemGetLastError(), c.code);
  // Once damage is recorded, even MemHandToSp returns the recorded code instead of a subpool.
  EXPECT_EQ(MemHandToSp(0x00250000), c.code);
  EXPECT_EQ(DumpCalls().size(), 1u);
}

// Reads the recorded code without clearing it, unlike MemGetLastError. The cases that lock use it,
// because MemLock returns only a pointer.
MemCode LastCode() {
  return MemGetErrorInfo()->code;
}

const DamageCase kCases[] = {
    {"HandleSegmentNotMultipleOf16", 0, [](uint16_t) { return MemHandToSp(0x00350010); },
     kDumpInvalidHandleSegment, MEM_INVHANDSEG},
    {"HandleSegmentBelow0x30", 0, [](uint16_t) { return MemHandToSp(0x00200010); },
     kDumpInvalidHandleSegment, MEM_INVHANDSEG},
    {"HandleSegmentUnused", 0, [](uint16_t) { return MemLock(0x0FF00010) ? MEM_OK : LastCode(); },
     kDumpInvalidHandleSegment, MEM_INVHANDSEG},
    {"HandleOffsetMisaligned", 0,
     [](uint16_t sp) { return MemLock(MemAlloc(sp, 8) + 4) ? MEM_OK : LastCode(); },
     kDumpInvalidHandleOffset, MEM_INVHANDOFF},
    {"HandleOffsetPastSegment", 0,
     [](uint16_t sp) { return MemFree((MemAlloc(sp, 8) & 0xFFFF0000) | 0xFFF8, 8); },
     kDumpInvalidHandleOffset, MEM_INVHANDOFF},
    {"DoubleFree", 0,
     [](uint16_t sp) {
       const MemHandle h = MemAlloc(sp, 8);
       (void)MemAlloc(sp, 8);
       EXPECT_EQ(MemFree(h, 8), MEM_OK);
       return MemFree(h, 8);
     },
     kDumpInvalidHandleOffset, MEM_INVHANDOFF},
    {"SubpoolQueueRecordOverwritten", 0,
     [](uint16_t sp) {
       std::byte* control = MemSegmentBytes(kControlSegEntry).data();
       control[kControlSlot] = std::byte{0x77};  // the first MSCstruc's kind
       return MemAlloc(sp, 8) ? MEM_OK : LastCode();
     },
     kDumpQueueDamage, MEM_DAMAGE},
    {"SuballocQueueOverwritten", 0,
     [](uint16_t sp) {
       const MemHandle h = MemAlloc(sp, 8);
       // 13 is not a multiple of 8, so the next allocation that walks the free queue finds it
       // invalid.
       reinterpret_cast<MemSegHeader*>(SegmentOf(h))->free_head = 13;
       return MemAlloc(sp, 8) ? MEM_OK : LastCode();
     },
     kDumpSuballocDamage, MEM_DAMAGE},
    {"SegmentLockCountOverflow", 0,
     [](uint16_t sp) {
       const MemHandle h = MemAlloc(sp, 8);
       // 32767 locks on one segment succeed, and the next one overflows the count.
       for (int i = 0; i < 32767; ++i) EXPECT_NE(MemLock(h), nullptr);
       return MemLock(h) ? MEM_OK : LastCode();
     },
     kDumpLockOverflow, MEM_DAMAGE},
    {"LockCountUnderflow", 0, [](uint16_t sp) { return MemUnlock(MemAlloc(sp, 8)); },
     kDumpLockUnderflow, MEM_DAMAGE},
    {"XdPrefixOverwritten", MEM_SP_XDEBUG,
     [](uint16_t sp) {
       const MemHandle h = MemAlloc(sp, 8);
       // On an XDEBUG subpool each block has a 16-byte prefix; this write clears its first byte.
       SegmentOf(h)[MemHandleOffset(h) - 16] = std::byte{0};
       return MemLock(h) ? MEM_OK : LastCode();
     },
     kDumpXdMemoryDamage, MEM_DAMAGE},
    {"XdBlockUnlockedTooOften", MEM_SP_XDEBUG,
     [](uint16_t sp) {
       const MemHandle locked = MemAlloc(sp, 8), other = MemAlloc(sp, 8);
       EXPECT_NE(MemLock(locked), nullptr);  // keeps the segment's count above 0
       return MemUnlock(other);
     },
     kDumpXdLockUnderflow, MEM_DAMAGE},
    {"XdModifiedWithoutNotification", MEM_SP_XDEBUG,
     [](uint16_t sp) {
       const MemHandle h = MemAlloc(sp, 8);
       EXPECT_NE(MemLock(h), nullptr);
       EXPECT_EQ(MemUnlock(h), MEM_OK);  // a new block counts as modified once
       auto* p = static_cast<char*>(MemLock(h));
       p[0] = 'x';
       // The block was locked and written without MemMarkMod, so the unlock finds the change
       // unannounced.
       return MemUnlock(h);
     },
     kDumpXdModifiedWithoutNotify, MEM_DAMAGE},
    {"XdModifiedWhileUnlocked", MEM_SP_XDEBUG,
     [](uint16_t sp) {
       const MemHandle h = MemAlloc(sp, 8);
       // Writing through the address without a lock changes the block behind the manager's back,
       // and the next lock notices.
       static_cast<char*>(MemHandToPtr(h))[3] = 'x';
       return MemLock(h) ? MEM_OK : LastCode();
     },
     kDumpXdModifiedWhileUnlocked, MEM_DAMAGE},
    {"XdFreeLockedBlock", MEM_SP_XDEBUG,
     [](uint16_t sp) {
       const MemHandle h = MemAllocCvs(sp, 8);
       EXPECT_NE(MemLock(h), nullptr);
       // Freeing a Cvs that is still locked is damage on an XDEBUG subpool.
       return MemFreeCvs(h);
     },
     kDumpXdFreeLocked, MEM_DAMAGE},
    {"XdMarkModifiedWhileUnlocked", MEM_SP_XDEBUG,
     [](uint16_t sp) { return MemMarkMod(MemAllocPfx(sp, 8)); }, kDumpXdMarkModUnlocked,
     MEM_DAMAGE},
};

INSTANTIATE_TEST_SUITE_P(Reasons, MemDamageCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The dump frame names the faulty object. DX holds the handle's segment; ES and SI hold the
// segment's selector and the bad offset.
TEST_F(MemDamageTest, RegisterStandInsNameTheFaultyObject) {
  Init();
  EXPECT_EQ(MemHandToSp(0x00250010), MEM_INVHANDSEG);
  ASSERT_EQ(DumpCalls().size(), 1u);
  EXPECT_EQ(DumpCalls()[0].frame.dx, 0x25) << "DX holds the handle segment";

  // MemReset and re-registering the writer give the second half a fresh manager and an empty dump
  // record.
  MemReset();
  DumpCalls().clear();
  MemSetDumpWriter(&RecordDump);
  Init();
  const uint16_t sp = Subpool();
  const MemHandle h = MemAlloc(sp, 8);
  EXPECT_NE(MemLock(h + 8 * 400), nullptr);  // aligned, inside the segment: accepted
  EXPECT_EQ(MemUnlock(h + 8 * 400), MEM_OK);
  // An offset 2 bytes past an aligned one is misaligned, so this lock takes the single dump.
  EXPECT_EQ(MemLock(h + 2), nullptr);
  ASSERT_EQ(DumpCalls().size(), 1u);
  EXPECT_EQ(DumpCalls()[0].frame.es, MemSelectorOf(MemHandleEntry(h)));
  EXPECT_EQ(DumpCalls()[0].frame.si, MemHandleOffset(h) + 2);
}

TEST_F(MemDamageTest, XdebugBlocksFollowTheRulesQuietly) {
  Init();
  const uint16_t sp = Subpool(65536, MEM_SP_XDEBUG);
  const MemHandle h = MemAllocCvs(sp, 10);
  // The 16-byte header plus the 16-byte debugging prefix put the first block at 32.
  EXPECT_EQ(MemHandleOffset(h), 32) << "16-byte debugging prefix before the caller's block";
  {
    MemLocked<Cvs> s(h);
    EXPECT_EQ(s->capacity, 12);
    s->text()[0] = 'a';
    s->length = 1;
    s.modified();
  }
  {
    MemLocked<Cvs> s(h);
    // MemMarkMod while locked announces the change made on the next line, so unlocking finds
    // nothing wrong.
    EXPECT_EQ(MemMarkMod(h), MEM_OK);
    s->text()[1] = 'b';
  }
  const MemHandle p = MemAllocPfx(sp, 30);
  EXPECT_EQ(MemGetPfxLen(p), 30);
  EXPECT_NE(MemReallocPfx(p, 3000), kNullHandle);
  EXPECT_EQ(MemFreeCvs(h), MEM_OK);
  EXPECT_TRUE(DumpCalls().empty());
}

// A requested dump, whether by MemDump or by the Ctrl-Alt-D key, does not make the manager fail
// later calls.
TEST_F(MemDamageTest, UserDumpAndCtrlAltDDoNotStopTheManager) {
  Init();
  const uint16_t sp = Subpool();
  EXPECT_EQ(MemDump(), MEM_OK);
  ASSERT_EQ(DumpCalls().size(), 1u);
  EXPECT_EQ(DumpCalls()[0].reason, kDumpUserRequest);
  EXPECT_NE(MemAlloc(sp, 8), kNullHandle);
  // Only one dump is written per run. A second request returns MEM_PAGEINIO and writes nothing.
  EXPECT_EQ(MemDump(), MEM_PAGEINIO) << "one dump per run";
  EXPECT_EQ(DumpCalls().size(), 1u);

  MemReset();
  DumpCalls().clear();
  MemSetDumpWriter(&RecordDump);
  Init();
  const uint16_t ctrl_alt_d[4] = {8, 0, 0x2000, 0x000C};
  const uint16_t plain_d[4] = {8, 0, 0x2064, 0};
  EXPECT_EQ(MemTraceKey(plain_d), MEM_OK);
  // Only the Ctrl-Alt-D key record dumps; the plain key is passed through with MEM_OK.
  EXPECT_EQ(MemTraceKey(ctrl_alt_d), MEM_KEY_DUMPED);
  ASSERT_EQ(DumpCalls().size(), 1u);
  EXPECT_EQ(DumpCalls()[0].reason, kDumpCtrlAltD);
  EXPECT_EQ(MemCreateSp(4096, 4096, 0, 0) != 0, true);
}

TEST_F(MemDamageTest, DamageWithoutWriterStillStopsTheManager) {
  // Even with no dump writer, damage still makes the manager fail every later call.
  MemSetDumpWriter(nullptr);
  Init();
  EXPECT_EQ(MemHandToSp(0x00110000), MEM_INVHANDSEG);
  EXPECT_EQ(MemCreateSp(4096, 4096, 0, 0), 0);
  EXPECT_EQ(MemGetLastError(), MEM_INVHANDSEG);
}

}  // namespace
}  // namespace qved::test
