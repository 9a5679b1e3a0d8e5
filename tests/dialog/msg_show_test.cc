// Showing messages: the pending slots of the active area, first message
// wins, substitution when the message is set, the alarm, suppression while
// a macro runs, handing texts over, and the dump message exit.
#include "dialog/msg_show.hh"

#include <gtest/gtest.h>

#include <string>

#include "dialog/msg_table.hh"
#include "dialog/pool.hh"
#include "dialog/var_access.hh"
#include "memory/mem_lock.hh"
#include "memory/mem_mgr.hh"
#include "session/deferred_work.hh"

namespace qved {
namespace {

// Each test starts from a freshly reset memory manager, a profile pool, a small message table
// loaded from text, and an empty active area, so messages left pending by one test never reach the
// next.
class MsgShowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MemReset();
    ASSERT_EQ(MemInit(nullptr), MEM_OK);
    MsgForgetTable();
    profile_ = PoolCreate(PoolKind::kProfile);
    ASSERT_NE(profile_, kNullHandle);
    SetCurrentPool(PoolKind::kProfile, profile_);
    // The table has QSM0005 with the alarm, QSM0101 using ZMSG01 in both texts, the two-digit dump
    // id QSM60, and QSM0200 without the alarm; in "&ZMSG01.." the first period ends the variable
    // name, so "abc" gives "Value is abc.".
    ASSERT_TRUE(
        MsgLoadText("QSM0005 'Five' .ALARM=YES\n"
                    "  'Message five.'\n"
                    "QSM0101 'Short &ZMSG01' \n"
                    "  'Value is &ZMSG01..'\n"
                    "QSM60 'Taking dump'\n"
                    "  'Dump in progress.'\n"
                    "QSM0200 'Quiet'\n"
                    "  'No alarm.'\n"));
    area_ = MsgArea{};
    MsgSetActiveArea(&area_);
    // Clears deferred work left from earlier, so the redraw test sees only the request its own
    // message makes.
    ClearDeferredWork(0xFF);
  }
  void TearDown() override {
    MsgClearPending();
    MsgSetActiveArea(nullptr);
    while (MsgSuppressed()) MsgSuppressEnd();
    PoolDestroy(profile_);
    MsgUnload();
    MemReset();
  }
  static std::string Text(MemHandle h) {
    if (h == kNullHandle) return "<none>";
    MemLocked<Cvs> text(h);
    return std::string(text->view());
  }
  std::string Short() const { return Text(area_.short_text); }
  std::string Long() const { return Text(area_.long_text); }

  TreeHandle profile_ = kNullHandle;
  MsgArea area_;
};

TEST_F(MsgShowTest, NumberedMessageUsesFourDigitId) {
  EXPECT_EQ(MsgShowNumber(5), 1);
  EXPECT_EQ(Short(), "Five");
  EXPECT_EQ(Long(), "Message five.");
  EXPECT_TRUE(area_.alarm);
  // MsgTakeAlarm consumes the flag: true once, then false.
  EXPECT_TRUE(MsgTakeAlarm());
  EXPECT_FALSE(MsgTakeAlarm());
}

TEST_F(MsgShowTest, PendingTextsKeepStorageOfTheirOwnAfterAMemoryReset) {
  // After a reset, subpool numbers are given out from the start again: the
  // number of the earlier pending storage comes to name the new message
  // table's texts, which go when the table is unloaded.
  ASSERT_EQ(MsgShowId("QSM0200"), 1);
  const uint16_t earlier = MemHandToSp(area_.short_text);
  MsgClearPending();
  // Tries 0 to 15 filler subpools after each reset until the newly loaded table's texts land on
  // the subpool number the pending text had before.
  for (int fillers = 0; fillers < 16; ++fillers) {
    MemReset();
    ASSERT_EQ(MemInit(nullptr), MEM_OK);
    for (int i = 0; i < fillers; ++i) ASSERT_NE(MemCreateSp(4096, 4096, 0, 1), 0);
    ASSERT_TRUE(MsgLoadText("QSM0200 'Quiet'\n  'No alarm.'\n"));
    if (TreeDataSubpool(MsgTable()) == earlier) break;
  }
  ASSERT_EQ(TreeDataSubpool(MsgTable()), earlier);
  profile_ = PoolCreate(PoolKind::kProfile);
  ASSERT_NE(profile_, kNullHandle);
  SetCurrentPool(PoolKind::kProfile, profile_);

  ASSERT_EQ(MsgShowId("QSM0200"), 1);
  // The pending texts were copied into storage of their own, so unloading the table below leaves
  // them readable.
  EXPECT_NE(MemHandToSp(area_.short_text), earlier);
  MsgUnload();
  EXPECT_EQ(Short(), "Quiet");
  EXPECT_EQ(Long(), "No alarm.");
}

TEST_F(MsgShowTest, UnknownIdShowsItselfWithTheAlarm) {
  // The id is upper-cased and shown as the short text, with no long text and the alarm on.
  EXPECT_EQ(MsgShowId("qsm9999"), 1);
  EXPECT_EQ(Short(), "QSM9999");
  EXPECT_EQ(Long(), "<none>");
  EXPECT_TRUE(area_.alarm);
}

TEST_F(MsgShowTest, LowerCaseIdFindsTheMessage) {
  EXPECT_EQ(MsgShowId("qsm0200"), 1);
  EXPECT_EQ(Short(), "Quiet");
  EXPECT_FALSE(area_.alarm);
}

TEST_F(MsgShowTest, FirstMessageOfAnInteractionWins) {
  EXPECT_EQ(MsgShowNumber(200), 1);
  EXPECT_EQ(MsgShowNumber(5), 1);
  // Returns 1 although nothing is replaced, because a message is already pending.
  EXPECT_EQ(MsgSetText("other", "other long", true), 1);
  EXPECT_EQ(Short(), "Quiet");
  EXPECT_FALSE(area_.alarm);
  EXPECT_TRUE(MsgPending());

  // The display takes the messages; the next interaction may set one again.
  MemHandle s = kNullHandle, l = kNullHandle;
  // The caller now owns both handles and frees them; the slots are left empty.
  MsgTakePending(&s, &l);
  EXPECT_EQ(Text(s), "Quiet");
  EXPECT_EQ(Text(l), "No alarm.");
  (void)MemFreeCvs(s);
  (void)MemFreeCvs(l);
  EXPECT_FALSE(MsgPending());
  EXPECT_EQ(MsgShowNumber(5), 1);
  EXPECT_EQ(Short(), "Five");
}

TEST_F(MsgShowTest, VariablesAreSubstitutedWhenTheMessageIsSet) {
  ASSERT_EQ(VarPut("ZMSG01", "abc"), 1);
  EXPECT_EQ(MsgShowNumber(101), 1);
  // Changing the variable after the message is set does not change the pending text.
  ASSERT_EQ(VarPut("ZMSG01", "changed"), 1);
  EXPECT_EQ(Short(), "Short abc");
  EXPECT_EQ(Long(), "Value is abc.");
}

TEST_F(MsgShowTest, TextsAreCutAtTheScreenWidth) {
  const std::string wide(200, 'x');
  EXPECT_EQ(MsgSetText(wide, wide, false), 1);
  // A 200-character text is cut to MsgScreenWidth() in both slots.
  EXPECT_EQ(Short().size(), MsgScreenWidth());
  EXPECT_EQ(Long().size(), MsgScreenWidth());
}

TEST_F(MsgShowTest, WithoutAnActiveAreaNothingHappens) {
  MsgSetActiveArea(nullptr);
  // Returns 0 and stores nothing when no area is active.
  EXPECT_EQ(MsgShowNumber(5), 0);
  EXPECT_FALSE(MsgPending());
  MsgSetActiveArea(&area_);
  EXPECT_EQ(Short(), "<none>");
}

TEST_F(MsgShowTest, MacroSuppressionKeepsAllButTheMacrosOwnMessage) {
  MsgSuppressBegin();
  // While suppression is on, MsgPending reports true even with empty slots, and MsgShowNumber
  // returns 1 but stores nothing.
  EXPECT_TRUE(MsgPending());
  EXPECT_EQ(MsgShowNumber(5), 1);
  EXPECT_EQ(Short(), "<none>");
  // A macro's own message gets past suppression.
  EXPECT_EQ(MsgShowIdFromMacro("QSM0200"), 1);
  EXPECT_EQ(Short(), "Quiet");
  // A message already pending still wins over the macro's.
  EXPECT_EQ(MsgShowIdFromMacro("QSM0005"), 1);
  EXPECT_EQ(Short(), "Quiet");
  MsgSuppressEnd();
  EXPECT_FALSE(MsgSuppressed());
}

TEST_F(MsgShowTest, SetHandlesKeepsAnEqualHandleAndFreesAReplacedOne) {
  ASSERT_EQ(MsgShowNumber(200), 1);
  const MemHandle pending_short = area_.short_text;
  const MemHandle pending_long = area_.long_text;
  MemHandle fresh = kNullHandle;
  // Allocated in the table's data subpool, then handed over to the area.
  Cvs* text = MemAllocLockCvs(TreeDataSubpool(MsgTable()), 10, &fresh);
  ASSERT_NE(text, nullptr);
  CvsCopyView(text, "new long");
  (void)MemModUnlock(fresh);

  // The short handle equals the pending one and is kept; the pending long text is replaced by
  // fresh and the alarm set.
  MsgSetHandles(pending_short, fresh, true);
  EXPECT_EQ(area_.short_text, pending_short);
  EXPECT_EQ(Short(), "Quiet");
  EXPECT_EQ(Long(), "new long");
  EXPECT_TRUE(area_.alarm);
  EXPECT_NE(pending_long, area_.long_text);
  // Null handles empty both slots.
  MsgSetHandles(kNullHandle, kNullHandle, false);
  EXPECT_FALSE(MsgPending());
}

TEST_F(MsgShowTest, MessageOnAreaMarkedForRedrawRequestsFullRedisplay) {
  // The area's full_redraw mark is cleared and turned into deferred colours-changed work.
  area_.full_redraw = true;
  EXPECT_EQ(MsgShowNumber(200), 1);
  EXPECT_FALSE(area_.full_redraw);
  EXPECT_TRUE(DeferredWorkPending(kDeferColoursChanged));
}

TEST_F(MsgShowTest, DumpMessagesReplaceWhatIsPending) {
  ASSERT_EQ(MsgShowNumber(200), 1);
  // The id is the text before "**"; unlike other messages, a dump message replaces the pending
  // QSM0200.
  CvsBuffer<64> taking("QSM60**I Taking dump.  Please stand by. \r\n");
  EXPECT_EQ(MsgDumpMessageExit(taking.get()), 0);
  EXPECT_EQ(Short(), "Taking dump");
  EXPECT_EQ(Long(), "Dump in progress.");
  // An id the table does not have: the text itself becomes the long message.
  CvsBuffer<64> done("QSM61**I QSDUMP12.BIN:  Dump complete.  \r\n");
  EXPECT_EQ(MsgDumpMessageExit(done.get()), 0);
  EXPECT_EQ(Short(), "<none>");
  EXPECT_EQ(Long(), "QSM61**I QSDUMP12.BIN:  Dump complete.");
}

}  // namespace
}  // namespace qved
