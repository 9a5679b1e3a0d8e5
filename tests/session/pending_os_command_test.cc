// The pending operating-system command keeps its texts in memory-manager
// blocks; a reset of the manager must leave nothing pending that would be
// read or freed through a handle of the earlier run.
#include "session/pending_os_command.hh"

#include <gtest/gtest.h>

#include "memory/mem_mgr.hh"

namespace qved {
namespace {

TEST(PendingOsCommandTest, TextsAreTakenOnceAndDoNotOutliveAReset) {
  MemReset();
  ASSERT_EQ(MemInit(nullptr), MEM_OK);
  const uint16_t subpool = MemCreateSp(4000, 4000, 0, 0);
  ASSERT_NE(subpool, 0);
  SetPendingOsCommandSubpool(subpool);
  SetPendingOsCommand("ls -l");
  SetPendingOsDirectory("/tmp");
  EXPECT_TRUE(OsCommandPending());
  EXPECT_EQ(TakePendingOsCommand(), "ls -l");
  EXPECT_EQ(TakePendingOsDirectory(), "/tmp");
  EXPECT_FALSE(OsCommandPending());
  EXPECT_EQ(TakePendingOsCommand(), "");

  // Left pending over a reset: the next run of the manager starts clean
  // (the old handle would name a block of the new run, or none).
  SetPendingOsCommand("make");
  MemReset();
  ASSERT_EQ(MemInit(nullptr), MEM_OK);
  EXPECT_FALSE(OsCommandPending());
  EXPECT_EQ(TakePendingOsCommand(), "");
  SetPendingOsCommand("kept nowhere");  // no subpool in this run: nothing is kept
  EXPECT_FALSE(OsCommandPending());
  MemReset();
}

}  // namespace
}  // namespace qved
