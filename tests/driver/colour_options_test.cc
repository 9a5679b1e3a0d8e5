/*
 * Tests that ParseColourOptions accepts exactly 44 hexadecimal digits and yields a table indexed
 * byte by byte. Tests that ApplyProfileColourOptions reads ZCLROPTS from the current profile pool,
 * passes a parsed table to the installer callback, and posts kDeferColoursChanged only when that
 * succeeds. The second test needs the memory manager and a profile pool before any variable is
 * stored. It removes them in reverse order at the end.
 */
#include "driver/colour_options.hh"

#include <gtest/gtest.h>

#include <string>

#include "dialog/pool.hh"
#include "dialog/var_access.hh"
#include "memory/mem_mgr.hh"
#include "session/deferred_work.hh"

namespace qved {
namespace {

const std::string kValid = "0102030405060708090A0B0C0D0E0F101112131415ff";

TEST(ColourOptions, OnlyFortyFourHexadecimalDigitsMakeATable) {
  ASSERT_EQ(kValid.size(), 44u);
  const auto table = ParseColourOptions(kValid);
  ASSERT_TRUE(table.has_value());
  EXPECT_EQ((*table)[0], 0x01);
  EXPECT_EQ((*table)[9], 0x0A);
  EXPECT_EQ((*table)[21], 0xFF);
  // The rejected inputs are 43 digits, 45 digits, an empty string, a non-hex letter, and a blank
  // in place of a digit.
  for (const std::string& bad : {kValid.substr(0, 43), kValid + "0", std::string(),
                                 kValid.substr(0, 42) + "g0", kValid.substr(0, 42) + " 1"}) {
    EXPECT_FALSE(ParseColourOptions(bad).has_value()) << bad;
  }
}

// The installer lambda captures nothing, so it records what it was given in these globals for the
// checks after each call.
ColourTable g_installed;
int g_installs = 0;

TEST(ColourOptions, AValidProfileValueIsInstalledAndRedrawsTheScreen) {
  MemReset();
  ASSERT_EQ(MemInit(nullptr), MEM_OK);
  const TreeHandle profile = PoolCreate(PoolKind::kProfile);
  ASSERT_NE(profile, kNullHandle);
  SetCurrentPool(PoolKind::kProfile, profile);
  // Clears deferred work left by earlier tests, so the flag checks that follow see only what this
  // test posts.
  ClearDeferredWork(0xFF);
  const auto install = [](const ColourTable& table) {
    g_installed = table;
    ++g_installs;
  };

  EXPECT_FALSE(ApplyProfileColourOptions(install));  // no ZCLROPTS
  // A 45-digit value, one digit over the valid length.
  ASSERT_EQ(VarPutTo(PoolKind::kProfile, "ZCLROPTS", kValid.substr(0, 43) + "00"), 1);
  EXPECT_FALSE(ApplyProfileColourOptions(nullptr));  // nowhere to install it
  // No call so far has posted deferred work.
  EXPECT_EQ(DeferredWorkFlags(), 0);
  ASSERT_EQ(VarPutTo(PoolKind::kProfile, "ZCLROPTS", kValid + "0"), 1);
  EXPECT_FALSE(ApplyProfileColourOptions(install));
  EXPECT_EQ(g_installs, 0);

  ASSERT_EQ(VarPutTo(PoolKind::kProfile, "ZCLROPTS", kValid), 1);
  EXPECT_TRUE(ApplyProfileColourOptions(install));
  EXPECT_EQ(g_installs, 1);
  EXPECT_EQ(g_installed[21], 0xFF);
  EXPECT_TRUE(DeferredWorkPending(kDeferColoursChanged));

  // Teardown runs in the reverse order of the setup.
  ClearDeferredWork(0xFF);
  PoolDestroy(profile);
  SetCurrentPool(PoolKind::kProfile, kNullHandle);
  MemReset();
}

}  // namespace
}  // namespace qved
