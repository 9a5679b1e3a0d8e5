// Dialog variables: names, the pools' search order for reading and writing,
// attributes through the installed hooks, the reserved name groups, and
// substitution of variable references.
#include <gtest/gtest.h>

#include "dialog/var_substitute.hh"
#include "var_test_support.hh"

namespace qved {
namespace {

using test::VarTest;

TEST_F(VarTest, NamesAreCheckedAndUpperCased) {
  const TreeHandle profile = MakePool(PoolKind::kProfile);
  EXPECT_EQ(VarPut("zAbc_1", "v"), 1);
  EXPECT_EQ(ValueIn(profile, "ZABC_1"), "v");
  EXPECT_EQ(Get("ZaBc_1"), "v");
  // Rejected here: an empty name, a leading digit, a hyphen, a blank, and 33 characters. Each
  // stores nothing and reads as absent.
  for (const char* bad : {"", "1ABC", "A-B", "A B", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456"}) {
    EXPECT_EQ(VarPut(bad, "x"), 0) << bad;
    EXPECT_EQ(Get(bad), "<none>") << bad;
  }
  // A name held in a Cvs goes through the same check, and a null name is refused as well.
  CvsBuffer<8> bad("A.B");
  CvsBuffer<8> value("x");
  EXPECT_EQ(VarGet(bad), kNullHandle);
  EXPECT_EQ(VarPut(bad, value), 0);
  EXPECT_EQ(VarPut(nullptr, value), 0);
  EXPECT_EQ(ValueIn(profile, "ZABC_1"), "v");
  TreeShape shape;
  ASSERT_EQ(TreeInspect(profile, &shape), kTreeOk);
  // A single node proves that none of the rejected writes left anything in the tree.
  EXPECT_EQ(shape.nodes, 1u) << "nothing else was stored";
}

TEST_F(VarTest, ReadingSearchesFunctionThenSharedThenProfile) {
  const TreeHandle profile = MakePool(PoolKind::kProfile);
  StoreIn(profile, "V", "profile");
  EXPECT_EQ(Get("V"), "profile") << "missing pools are skipped";
  const TreeHandle shared = MakePool(PoolKind::kShared);
  StoreIn(shared, "V", "shared");
  EXPECT_EQ(Get("V"), "shared");
  const TreeHandle function = MakePool(PoolKind::kFunction);
  // An existing but empty function pool falls through to the shared pool.
  EXPECT_EQ(Get("V"), "shared");
  StoreIn(function, "V", "function");
  EXPECT_EQ(Get("V"), "function");

  CvsBuffer<64> value;
  // VarGetTextFrom reads only the named pool, without the search, and still upper-cases the name.
  EXPECT_TRUE(VarGetTextFrom(PoolKind::kProfile, "v", value));
  EXPECT_EQ(value->view(), "profile");
  EXPECT_TRUE(VarGetTextFrom(PoolKind::kShared, "V", value));
  EXPECT_EQ(value->view(), "shared");

  PoolDestroy(function);
  // Destroying a pool also empties its current slot.
  EXPECT_EQ(CurrentPool(PoolKind::kFunction), kNullHandle);
  EXPECT_EQ(Get("V"), "shared");
  EXPECT_EQ(Get("NOWHERE"), "<none>");
}

TEST_F(VarTest, WritingGoesWhereTheNameIsElseToTheProfile) {
  const TreeHandle profile = MakePool(PoolKind::kProfile);
  const TreeHandle shared = MakePool(PoolKind::kShared);
  const TreeHandle function = MakePool(PoolKind::kFunction);
  StoreIn(function, "F", "old");
  StoreIn(shared, "S", "old");
  StoreIn(shared, "F", "shared copy");

  // F is in both the function and the shared pool. The write goes to the first one in search order
  // that holds it, leaving the shared copy alone.
  EXPECT_EQ(VarPut("F", "new"), 1);
  EXPECT_EQ(ValueIn(function, "F"), "new");
  EXPECT_EQ(ValueIn(shared, "F"), "shared copy");
  EXPECT_EQ(VarPut("S", "new"), 1);
  EXPECT_EQ(ValueIn(shared, "S"), "new");
  EXPECT_EQ(ValueIn(function, "S"), "<none>");
  // A new name lands in the profile pool even while a function pool exists.
  EXPECT_EQ(VarPut("FRESH", "made"), 1);
  EXPECT_EQ(ValueIn(profile, "FRESH"), "made");
  EXPECT_EQ(ValueIn(function, "FRESH"), "<none>");
  EXPECT_EQ(ValueIn(shared, "FRESH"), "<none>");

  // A named pool is written directly.
  EXPECT_EQ(VarPutTo(PoolKind::kFunction, "fresh", "local"), 1);
  EXPECT_EQ(ValueIn(function, "FRESH"), "local");
  EXPECT_EQ(Get("FRESH"), "local");

  // Without a profile pool a new name has nowhere to go.
  PoolDestroy(profile);
  // With no profile pool, a new name fails with 0 even though function and shared pools exist.
  EXPECT_EQ(VarPut("OTHER", "x"), 0);
  EXPECT_EQ(VarPutTo(PoolKind::kProfile, "OTHER", "x"), 0);
}

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// Stores a fixed time under the same attribute and returns the stored handle, so the value read
// matches the value kept.
MemHandle ClockGetter(TreeHandle pool, const Cvs* name, const Cvs* attribute) {
  Calls().push_back("get " + std::string(name->view()) + " " +
                    std::to_string(VarReadAttribute(attribute).number));
  CvsBuffer<16> value("12:34");
  if (TreeStore(pool, name, value, attribute) != kTreeOk) return kNullHandle;
  // After storing, the handle of the stored value is looked up again so it can be returned.
  MemHandle stored = kNullHandle;
  (void)TreeLocate(pool, name, {.handle = &stored});
  return stored;
}

void ClampSetter(TreeHandle pool, const Cvs* name, const Cvs* value, const Cvs* attribute) {
  Calls().push_back("set " + std::string(name->view()) + "=" + std::string(value->view()) +
                    " nesting " + std::to_string(VarSetterNesting()));
  // Keeps at most the first three characters, so "abcdef" is stored as "abc".
  CvsBuffer<4> clamped(value->view().substr(0, 3));
  (void)TreeStore(pool, name, clamped, attribute);
}

TEST_F(VarTest, ComputedVariablesRunTheirGetterAndIgnoreWrites) {
  Calls().clear();
  const TreeHandle profile = MakePool(PoolKind::kProfile);
  StoreIn(profile, "ZTIME", "stale", {kVarGetter, 9});
  // With no getter runner installed, the stored text is returned unchanged.
  EXPECT_EQ(Get("ZTIME"), "stale") << "no getter runner installed";
  VarSetGetterRunner(&ClockGetter);
  EXPECT_EQ(Get("ZTIME"), "12:34");
  EXPECT_EQ(Calls(), std::vector<std::string>{"get ZTIME 9"});
  EXPECT_EQ(ValueIn(profile, "ZTIME"), "12:34") << "the result is stored back";
  EXPECT_EQ(AttributeIn(profile, "ZTIME"), (VarAttribute{kVarGetter, 9}));

  EXPECT_EQ(VarPut("ZTIME", "typed"), 1) << "ignored, still reported as stored";
  EXPECT_EQ(ValueIn(profile, "ZTIME"), "12:34");
}

TEST_F(VarTest, CheckedVariablesStoreWhatTheSetterLeaves) {
  Calls().clear();
  const TreeHandle profile = MakePool(PoolKind::kProfile);
  StoreIn(profile, "ZRATE", "old", {kVarSetter, 35});
  EXPECT_EQ(VarPut("ZRATE", "unchecked"), 1);
  EXPECT_EQ(ValueIn(profile, "ZRATE"), "unchecked") << "no setter runner installed";
  EXPECT_EQ(AttributeIn(profile, "ZRATE"), (VarAttribute{kVarSetter, 35}));

  VarSetSetterRunner(&ClampSetter);
  EXPECT_EQ(VarPut("ZRATE", "abcdef"), 1);
  EXPECT_EQ(ValueIn(profile, "ZRATE"), "abc");
  EXPECT_EQ(AttributeIn(profile, "ZRATE"), (VarAttribute{kVarSetter, 35}));
  // The setter runs once at nesting 1, and the count is back to 0 afterwards.
  EXPECT_EQ(Calls(), std::vector<std::string>{"set ZRATE=abcdef nesting 1"});
  EXPECT_EQ(VarSetterNesting(), 0);

  // A plain variable keeps no attribute and stores as given.
  EXPECT_EQ(VarPut("ZPLAIN", "abcdef"), 1);
  EXPECT_EQ(ValueIn(profile, "ZPLAIN"), "abcdef");
  EXPECT_EQ(AttributeIn(profile, "ZPLAIN"), VarAttribute{});
}

// Only one code has a definition in this table.
bool KeyTable(uint16_t code, Cvs* definition) {
  if (code != 0x3B00) return false;
  CvsCopyView(definition, "PRIMITIVE HELP");
  return true;
}

// A setter that writes a key variable, as the lone-key setters do.
void KeyWritingSetter(TreeHandle pool, const Cvs* name, const Cvs* value, const Cvs* attribute) {
  (void)VarPut("ZF1", "PRIMITIVE ENTER");
  (void)TreeStore(pool, name, value, attribute);
}

TEST_F(VarTest, KeyVariablesTakeTheDefaultForEmptyAndScheduleTheKeyFile) {
  const TreeHandle profile = MakePool(PoolKind::kProfile);
  StoreIn(profile, "ZF1", "PRIMITIVE HELP", {kVarKey, 0x3B00});
  VarSetKeyDefinitionLookup(&KeyTable);

  // Key writes schedule the key-file save in the running state. The flag is cleared between writes
  // so each write shows it schedules the save again.
  SetRunState(RunState::kRunning);
  EXPECT_EQ(VarPut("ZF1", "DATA x"), 1);
  EXPECT_EQ(ValueIn(profile, "ZF1"), "DATA x");
  EXPECT_EQ(AttributeIn(profile, "ZF1"), (VarAttribute{kVarKey, 0x3B00}));
  EXPECT_TRUE(DeferredWorkPending(kDeferSaveUserKeys));
  ClearDeferredWork(kDeferSaveUserKeys);

  // Writing an empty value to a key variable stores the lookup's default instead.
  EXPECT_EQ(VarPut("ZF1", ""), 1);
  EXPECT_EQ(ValueIn(profile, "ZF1"), "PRIMITIVE HELP");
  EXPECT_TRUE(DeferredWorkPending(kDeferSaveUserKeys));
}

TEST_F(VarTest, KeyVariableWrittenBySetterDuringStartupDoesNotScheduleSaving) {
  const TreeHandle profile = MakePool(PoolKind::kProfile);
  StoreIn(profile, "ZF1", "PRIMITIVE HELP", {kVarKey, 0x3B00});
  StoreIn(profile, "ZLONE", "0", {kVarSetter, 31});
  VarSetSetterRunner(&KeyWritingSetter);

  // The fixture's reset leaves the run state at kStarting.
  ASSERT_EQ(CurrentRunState(), RunState::kStarting);
  // Trace: VarPut on ZLONE runs KeyWritingSetter, which writes ZF1 from inside a setter. That
  // write is stored but schedules nothing.
  EXPECT_EQ(VarPut("ZLONE", "1"), 1);
  EXPECT_EQ(ValueIn(profile, "ZF1"), "PRIMITIVE ENTER");
  EXPECT_FALSE(DeferredWorkPending(kDeferSaveUserKeys));
  // A direct write during start-up still schedules it.
  EXPECT_EQ(VarPut("ZF1", "DATA y"), 1);
  EXPECT_TRUE(DeferredWorkPending(kDeferSaveUserKeys));
}

TEST_F(VarTest, KeyAttributeOutsideTheProfilePoolIsKeptButNotSpecial) {
  MakePool(PoolKind::kProfile);
  const TreeHandle shared = MakePool(PoolKind::kShared);
  StoreIn(shared, "ZF1", "PRIMITIVE HELP", {kVarKey, 0x3B00});
  VarSetKeyDefinitionLookup(&KeyTable);
  // In the shared pool the key attribute has no effect: the empty value is stored as given and no
  // save is scheduled.
  EXPECT_EQ(VarPut("ZF1", ""), 1);
  EXPECT_EQ(ValueIn(shared, "ZF1"), "");
  EXPECT_EQ(AttributeIn(shared, "ZF1"), (VarAttribute{kVarKey, 0x3B00}));
  EXPECT_FALSE(DeferredWorkPending(kDeferSaveUserKeys));
}

// Global so the capture-free storage-check lambda can count its calls.
int g_storage_checks = 0;

TEST_F(VarTest, DebuggingModeChecksStorageAfterZcmdInTheProfile) {
  const TreeHandle profile = MakePool(PoolKind::kProfile);
  const TreeHandle function = MakePool(PoolKind::kFunction);
  g_storage_checks = 0;
  VarSetStorageCheck([] { ++g_storage_checks; });
  EXPECT_EQ(VarPut("ZCMD", "a"), 1);
  EXPECT_EQ(g_storage_checks, 0) << "debugging mode is off";
  VarSetDebugMode(true);
  // A check runs only when debug mode is on, the name is ZCMD, and the write lands in the profile
  // pool. OTHER does not count. Once the function pool holds ZCMD, the write goes there and no
  // check runs.
  EXPECT_EQ(VarPut("ZCMD", "b"), 1);
  EXPECT_EQ(VarPut("OTHER", "b"), 1);
  EXPECT_EQ(g_storage_checks, 1);
  StoreIn(function, "ZCMD", "");
  EXPECT_EQ(VarPut("ZCMD", "c"), 1);
  EXPECT_EQ(g_storage_checks, 1) << "only writes into the profile pool";
  EXPECT_EQ(ValueIn(profile, "ZCMD"), "b");
}

// Global so the capture-free owner lambdas can share one value.
std::string g_edit_profile_value;

TEST_F(VarTest, ReservedGroupsGoToTheirOwners) {
  const TreeHandle profile = MakePool(PoolKind::kProfile);
  MakePool(PoolKind::kFunction);
  // The memory manager answers ZMM from the start; the value lands in the
  // profile pool as well.
  const std::string segments = Get("ZMMSEGS");
  ASSERT_NE(segments, "<none>");
  // The figure parses as a positive number.
  EXPECT_GT(std::stoul(segments), 0u);
  EXPECT_EQ(ValueIn(profile, "ZMMSEGS"), segments);
  EXPECT_NE(Get("ZMMAVAIL"), "<none>");
  EXPECT_EQ(Get("ZMMNOSUCH"), "<none>");
  EXPECT_EQ(VarPut("ZMMSEGS", "5"), 0) << "figures are read-only";

  // Without an owner a group neither reads nor stores.
  EXPECT_EQ(VarPut("ZEPRCAPS", "ON"), 0);
  EXPECT_EQ(Get("ZEPRCAPS"), "<none>");
  EXPECT_EQ(ValueIn(profile, "ZEPRCAPS"), "<none>");

  ReservedOwner owner;
  owner.get = [](const Cvs*, Cvs* value) {
    CvsCopyView(value, g_edit_profile_value);
    return true;
  };
  owner.put = [](const Cvs*, const Cvs* value) {
    g_edit_profile_value = value->view();
    return true;
  };
  // The fixture does not reset group owners, so the previous owner is put back before the test
  // ends.
  const ReservedOwner previous = ReservedSetOwner(ReservedGroup::kEditProfile, owner);
  EXPECT_EQ(VarPut("zeprcaps", "OFF"), 1);
  EXPECT_EQ(g_edit_profile_value, "OFF");
  EXPECT_EQ(ValueIn(profile, "ZEPRCAPS"), "<none>") << "a write is not stored";
  g_edit_profile_value = "ON";
  EXPECT_EQ(Get("ZEPRCAPS"), "ON");
  // A read through the owner also copies the value into the profile pool.
  EXPECT_EQ(ValueIn(profile, "ZEPRCAPS"), "ON");
  ReservedSetOwner(ReservedGroup::kEditProfile, previous);

  // As these cases show, ZLPRNAME and ZFGX fall in their groups, while the shorter ZM and ZLP
  // match no group.
  EXPECT_EQ(ReservedGroupOf("ZLPRNAME"), ReservedGroup::kPrinter);
  EXPECT_EQ(ReservedGroupOf("ZFGX"), ReservedGroup::kForeground);
  EXPECT_EQ(ReservedGroupOf("ZM"), ReservedGroup::kNone);
  EXPECT_EQ(ReservedGroupOf("ZLP"), ReservedGroup::kNone);
}

TEST_F(VarTest, SubstitutionReplacesReferences) {
  const TreeHandle profile = MakePool(PoolKind::kProfile);
  StoreIn(profile, "NAME", "world");
  StoreIn(profile, "_U", "u");
  StoreIn(profile, "EMPTY", "");
  // Rules these cases show: "&&" gives one "&", and a period right after a name ends it and is
  // dropped. An unknown name is left as written, period included. A leading digit, a 33-character
  // name, a lone "&" and the missing name NAME1 are all left unsubstituted.
  struct Case {
    const char* text;
    const char* result;
  } cases[] = {
      {"hello &NAME", "hello world"},
      {"&name!", "world!"},
      {"&NAME.s end", "worlds end"},
      {"&NAME..", "world."},
      {"a && b", "a & b"},
      {"&&NAME", "&NAME"},
      {"&&&NAME", "&world"},
      {"&MISSING. stays", "&MISSING. stays"},
      {"&_U&NAME", "uworld"},
      {"[&EMPTY]", "[]"},
      {"tail &", "tail &"},
      {"& x", "& x"},
      {"&1abc", "&1abc"},
      {"&NAME1", "&NAME1"},
      {"&ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456", "&ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456"},
      {"", ""},
  };
  for (const Case& c : cases) {
    CvsBuffer<128> source(c.text);
    CvsBuffer<128> result;
    VarSubstitute(result, source);
    EXPECT_EQ(result->view(), c.result) << c.text;
  }
  CvsBuffer<8> small;
  CvsBuffer<32> source("&NAME &NAME");
  VarSubstitute(small, source);
  // Trace: "world" (5) plus a blank (1) plus "wo" (2) fill the 8-character destination.
  EXPECT_EQ(small->view(), "world wo") << "cut at the destination's capacity";
}

TEST_F(VarTest, SubstitutionLookupReplacesVarGetWhileInstalled) {
  const TreeHandle profile = MakePool(PoolKind::kProfile);
  StoreIn(profile, "A", "pool");
  CvsBuffer<32> source("&A/&B");
  CvsBuffer<32> result;
  {
    int context = 7;
    // While installed, the lookup alone resolves names. A, which it declines, stays unsubstituted
    // even though the pool holds it.
    ScopedSubstitutionLookup scope(
        [](const Cvs* name, Cvs* value, void* c) {
          if (name->view() != "B") return false;
          CvsCopyView(value, std::to_string(*static_cast<int*>(c)));
          return true;
        },
        &context);
    VarSubstitute(result, source);
    EXPECT_EQ(result->view(), "&A/7");
  }
  VarSubstitute(result, source);
  // Leaving the scope restores the pool lookup: A resolves again, and B, absent from every pool,
  // stays as written.
  EXPECT_EQ(result->view(), "pool/&B");
}

}  // namespace
}  // namespace qved
