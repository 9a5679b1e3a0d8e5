// Variable files: the line format, loading into a pool (attributes kept,
// setters run), and writing the user's files back.
#include "dialog/variable_file.hh"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "dialog/msg_show.hh"
#include "dialog/var_startup.hh"
#include "memory/mem_lock.hh"
#include "session/run_state.hh"
#include "var_test_support.hh"

namespace qved {
namespace {

using test::FileRequest;
using test::VarTest;

// One input line and what VarParseLine should give for it. The name, value and attribute fields
// matter only for accepted lines.
struct LineCase {
  const char* line;
  bool accepted;
  const char* name;
  const char* value;
  VarAttribute attribute;
};

TEST(VariableLine, ParsesOrDropsEachForm) {
  // In these cases getter numbers 1 to 48 and setter numbers 1 to 62 are accepted, and 0 or
  // anything higher is rejected. Text after a getter number is allowed, but nothing may follow a
  // setter number. A 32-character name is accepted and a 33-character one rejected. ZCMD,
  // ZMMAVAIL, ZEPRCAPS and ZFGNAME lines are refused, while ZLPRNAME and ZCMDX load.
  const LineCase cases[] = {
      {"ZABC = 'it''s'", true, "ZABC", "it's", {}},
      {"ZABC=\"a\"\"b\"", true, "ZABC", "a\"b", {}},
      {"ZX = \"it's\"", true, "ZX", "it's", {}},
      {"  lower_Case\t= 'x'", false, "", "", {}},  // a tab is no blank: the name runs on
      {"  lower_Case  =  'x'  ", true, "LOWER_CASE", "x", {}},
      {"ZX = ''", true, "ZX", "", {}},
      {"ZX = @12", true, "ZX", "", {kVarGetter, 12}},
      {"ZX=@1", true, "ZX", "", {kVarGetter, 1}},
      {"ZX = @48 bound to a getter", true, "ZX", "", {kVarGetter, 48}},
      {"ZX = @49", false, "", "", {}},
      {"ZX = @0", false, "", "", {}},
      {"ZX = @12x", false, "", "", {}},
      {"ZX = @", false, "", "", {}},
      {"ZX = @99999999999999", false, "", "", {}},
      {"ZX = 'v' @62", true, "ZX", "v", {kVarSetter, 62}},
      {"ZX = 'v'@7", true, "ZX", "v", {kVarSetter, 7}},
      {"ZX = 'v' @70", false, "", "", {}},
      {"ZX = 'v' @0", false, "", "", {}},
      {"ZX = 'v' junk", false, "", "", {}},
      {"ZX = 'v' @5x", false, "", "", {}},
      {"ZX = abc", false, "", "", {}},
      {"ZX = 'unterminated", false, "", "", {}},
      {"ZX = 'ends on a doubled quote''", false, "", "", {}},
      {"ZX 'v'", false, "", "", {}},
      {"ZX =", false, "", "", {}},
      {"= 'v'", false, "", "", {}},
      {"", false, "", "", {}},
      {"1ZX = 'v'", false, "", "", {}},
      {"Z-X = 'v'", false, "", "", {}},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345 = 'v'", true, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", "v", {}},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456 = 'v'", false, "", "", {}},
      {"ZCMD = 'v'", false, "", "", {}},
      {"zcmd = 'v'", false, "", "", {}},
      {"ZMMAVAIL = 'v'", false, "", "", {}},
      {"ZEPRCAPS = 'v'", false, "", "", {}},
      {"ZFGNAME = 'v'", false, "", "", {}},
      {"ZLPRNAME = 'v'", true, "ZLPRNAME", "v", {}},
      {"ZCMDX = 'v'", true, "ZCMDX", "v", {}},
  };
  // The fields are compared only when both sides agree the line is accepted, so a rejected line's
  // VarFileLine is never read.
  for (const LineCase& c : cases) {
    VarFileLine line;
    const bool accepted = VarParseLine(c.line, &line);
    EXPECT_EQ(accepted, c.accepted) << c.line;
    if (accepted && c.accepted) {
      EXPECT_EQ(line.name->view(), c.name) << c.line;
      EXPECT_EQ(line.value->view(), c.value) << c.line;
      EXPECT_EQ(line.attribute, c.attribute) << c.line;
    }
  }
}

TEST(VariableLine, FormatsNameEqualsDoubleQuotedValue) {
  std::string line;
  // The value is wrapped in double quotes and each inner double quote is doubled; single quotes
  // pass through unchanged.
  EXPECT_TRUE(VarFormatLine("ZA", "say \"hi\" it's", &line));
  EXPECT_EQ(line, "ZA=\"say \"\"hi\"\" it's\"");
  EXPECT_TRUE(VarFormatLine("ZA", "", &line));
  EXPECT_EQ(line, "ZA=\"\"");
  // What is written reads back as it was.
  VarFileLine parsed;
  ASSERT_TRUE(VarFormatLine("ZQ", "a\"\"b'", &line));
  ASSERT_TRUE(VarParseLine(line, &parsed));
  EXPECT_EQ(parsed.value->view(), "a\"\"b'");
  // Lines that could not be read back are not produced.
  EXPECT_FALSE(VarFormatLine("ZA", std::string(246, 'x'), &line));
  // Worked limit: ZA (2) plus "=" (1) plus two quotes (2) plus 245 x's gives 250 characters, the
  // longest line produced. With 246 x's the line would be 251 characters and is refused.
  EXPECT_TRUE(VarFormatLine("ZA", std::string(245, 'x'), &line));
  EXPECT_EQ(line.size(), 250u);
  // A value containing a newline is refused because it could not be read back as one line.
  EXPECT_FALSE(VarFormatLine("ZA", "two\nlines", &line));
}

// Collects every key, value and attribute in traversal order. The callback cannot capture, so the
// vector is passed through the context pointer. The expected lists in the tests are in name order.
std::vector<std::tuple<std::string, std::string, VarAttribute>> Contents(TreeHandle pool) {
  std::vector<std::tuple<std::string, std::string, VarAttribute>> all;
  EXPECT_EQ(TreeTraverse(
                pool,
                [](const Cvs* key, MemHandle value, MemHandle attribute, void* context) {
                  // The value handle stays locked only while its text is copied.
                  MemLocked<Cvs> text(value);
                  static_cast<decltype(all)*>(context)->emplace_back(std::string(key->view()),
                                                                     std::string(text->view()),
                                                                     VarReadAttribute(attribute));
                },
                &all),
            kTreeOk);
  return all;
}

struct FixtureCase {
  const char* fixture;
  std::vector<std::tuple<std::string, std::string, VarAttribute>> contents;
};

TEST_F(VarTest, FixtureFilesLoadExactlyTheAcceptedLines) {
  const FixtureCase cases[] = {
      {"quotes.vp",
       {{"ZABC", "it's", {}},
        {"ZDEF", "a\"b", {}},
        {"ZEMPTY", "", {}},
        {"ZLOW", "mixed 'quotes'", {}},
        {"ZSPACES", "  padded  ", {}}}},
      {"attributes.vp",
       {{"ZG", "", {kVarGetter, 48}},
        {"ZS", "on", {kVarSetter, 62}},
        {"ZT", "x", {kVarSetter, 1}},
        {"ZX", "", {kVarGetter, 12}}}},
      {"malformed.vp", {{"ZLPRNAME", "kept", {}}, {"ZOK", "survives", {}}}},
  };
  for (const FixtureCase& c : cases) {
    // QVED_TEST_DATA_DIR is supplied at build time. An empty read means the fixture was not found,
    // and the assert below stops the case before a misleading comparison.
    std::ifstream in(std::string(QVED_TEST_DATA_DIR) + "/var_fixtures/" + c.fixture,
                     std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_FALSE(text.str().empty()) << c.fixture;
    // Each fixture is copied into the scratch directory under one name, because the installed file
    // access opens files only there.
    WriteFile("LOADED.VP", text.str());
    const TreeHandle pool = PoolCreate(PoolKind::kProfile);
    // A result of 1 means the file was found and read. MissingFileLoadsNothing shows the 0
    // returned for an absent file.
    ASSERT_EQ(PoolLoad(pool, "LOADED.VP", true), 1);
    EXPECT_EQ(Contents(pool), c.contents) << c.fixture;
    PoolDestroy(pool);
  }
}

TEST_F(VarTest, LoadDropsALineLongerThanARecord) {
  // Cut at 250 characters this line would read as "ZX='v' @12".
  std::string long_line = "ZX='v' @12" + std::string(250, ' ') + "X";
  // The final X sits past character 260. The long line must therefore be dropped whole, not read
  // in cut form, while the short line after it still loads.
  WriteFile("LONG.VP", long_line + "\nZY='fits'\n");
  const TreeHandle pool = MakePool(PoolKind::kProfile);
  ASSERT_EQ(PoolLoad(pool, "LONG.VP", false), 1);
  EXPECT_EQ(ValueIn(pool, "ZX"), "<none>");
  EXPECT_EQ(ValueIn(pool, "ZY"), "fits");
}

TEST_F(VarTest, MissingFileLoadsNothing) {
  const TreeHandle pool = MakePool(PoolKind::kProfile);
  EXPECT_EQ(PoolLoad(pool, "ABSENT.VP", true), 0);
  EXPECT_TRUE(Contents(pool).empty());
  // The library_first flag given to PoolLoad reaches the open callback unchanged.
  EXPECT_EQ(requests_, (std::vector<FileRequest>{{"ABSENT.VP", true}}));
}

// Static storage so that the plain function UpperCaseSetter can record into it. Each test clears
// it first.
std::vector<std::string>& SetterCalls() {
  static std::vector<std::string> calls;
  return calls;
}

// A stand-in setter: records the call and stores the value upper-cased.
void UpperCaseSetter(TreeHandle pool, const Cvs* name, const Cvs* value, const Cvs* attribute) {
  // Records the name, the value, the attribute number and the setter nesting level seen while the
  // setter runs.
  SetterCalls().push_back(std::string(name->view()) + "=" + std::string(value->view()) + "@" +
                          std::to_string(VarReadAttribute(attribute).number) + " nesting " +
                          std::to_string(VarSetterNesting()));
  // The value is upper-cased in a local buffer and stored with the same attribute, so the variable
  // stays a setter.
  CvsBuffer<256> upper;
  CvsCopy(upper, value);
  CvsUpper(upper);
  (void)TreeStore(pool, name, upper, attribute);
}

TEST_F(VarTest, LaterFilesKeepTheAttributesOfEarlierOnesAndRunSetters) {
  SetterCalls().clear();
  VarSetSetterRunner(&UpperCaseSetter);
  // Trace: the library file makes ZGET a getter 12, ZSET a setter 5 (the setter runs as initial@5)
  // and ZPLAIN plain. In the user file, ZGET gets a value but keeps its getter attribute. ZSET
  // keeps @5 despite the @7, giving user@5. ZPLAIN gains @9, and ZNEW arrives with @3.
  WriteFile("QVEDIPRF.VP", "ZGET = @12\nZSET = 'initial' @5\nZPLAIN = 'p'\n");
  WriteFile("QUPROF12.VP", "ZGET = 'saved'\nZSET = 'user' @7\nZPLAIN = 'q' @9\nZNEW = 'n' @3\n");
  const TreeHandle pool = MakePool(PoolKind::kProfile);
  ASSERT_EQ(PoolLoad(pool, "QVEDIPRF.VP", true), 1);
  ASSERT_EQ(PoolLoad(pool, "QUPROF12.VP", false), 1);
  EXPECT_EQ(AttributeIn(pool, "ZGET"), (VarAttribute{kVarGetter, 12}));
  EXPECT_EQ(ValueIn(pool, "ZGET"), "saved");
  EXPECT_EQ(AttributeIn(pool, "ZSET"), (VarAttribute{kVarSetter, 5}));
  EXPECT_EQ(ValueIn(pool, "ZSET"), "USER");
  // A plain variable takes the attribute the later line gives.
  EXPECT_EQ(AttributeIn(pool, "ZPLAIN"), (VarAttribute{kVarSetter, 9}));
  EXPECT_EQ(SetterCalls(),
            (std::vector<std::string>{"ZSET=initial@5 nesting 1", "ZSET=user@5 nesting 1",
                                      "ZPLAIN=q@9 nesting 1", "ZNEW=n@3 nesting 1"}));
  // Nesting is back to 0 after loading, so it is raised only around each setter call.
  EXPECT_EQ(VarSetterNesting(), 0);
}

TEST_F(VarTest, ProfileSaveWritesOnlyWhatShouldReturnNextTime) {
  const TreeHandle pool = MakePool(PoolKind::kProfile);
  StoreIn(pool, "ZCMD", "=3.4");
  StoreIn(pool, "ZCLOCK", "12:00", {kVarGetter, 3});
  StoreIn(pool, "ZF1", "PRIMITIVE HELP", {kVarKey, 0x3B00});
  StoreIn(pool, "ZMMAVAIL", "1000");
  StoreIn(pool, "ZEPRCAPS", "ON");
  StoreIn(pool, "ZFGNAME", "X");
  StoreIn(pool, "ZLPRNAME", "Y");
  StoreIn(pool, "ZBLANK", "");
  StoreIn(pool, "ZSWITCH", "", {kVarSetter, 8});
  StoreIn(pool, "ZQUOTE", "say \"hi\"");
  StoreIn(pool, "ZLONG", std::string(300, 'x'));
  StoreIn(pool, "BAD-NAME", "x");
  StoreIn(pool, "ALPHA", "first");
  ASSERT_TRUE(ProfileSave());
  // Only ALPHA, ZQUOTE and ZSWITCH are written, in name order. ZCMD, the reserved names including
  // ZLPRNAME, the getter, the key variable, the empty plain value, the 300-character value and the
  // invalid name are all left out. The empty ZSWITCH is kept because it carries a setter
  // attribute.
  EXPECT_EQ(ReadFile("QUPROF12.VP"), "ALPHA=\"first\"\nZQUOTE=\"say \"\"hi\"\"\"\nZSWITCH=\"\"\n");

  // The file reads back into the same values.
  const TreeHandle again = PoolCreate(PoolKind::kProfile);
  // Read back through the loader, the doubled quotes collapse to the original value.
  ASSERT_EQ(PoolLoad(again, "QUPROF12.VP", false), 1);
  EXPECT_EQ(ValueIn(again, "ZQUOTE"), "say \"hi\"");
  PoolDestroy(again);
}

TEST_F(VarTest, ProfileSaveFailureLeavesThePreviousFile) {
  // The name is taken by a directory that cannot be replaced.
  std::filesystem::create_directories(directory_ / "QUPROF12.VP");
  WriteFile("QUPROF12.VP/keep", "old");
  const TreeHandle pool = MakePool(PoolKind::kProfile);
  StoreIn(pool, "ZA", "1");
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(ProfileSave());
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("QUPROF12.VP could not be read"),
            std::string::npos);
  EXPECT_EQ(ReadFile("QUPROF12.VP/keep"), "old");

  // While the main loop runs, the problem is the active area's message
  // (a "&" of the name stays itself).
  std::filesystem::remove_all(directory_ / "QUPROF12.VP");
  std::filesystem::create_directories(directory_ / "A&B");
  // Static because the capture-free lambda below must return it.
  static std::string folder;
  folder = directory_.string() + "/A&B/";
  VarFileAccess access = VarFileAccessInUse();
  access.save_directory = [] { return folder; };
  // The directory-preparation step is forced to report code 5, which makes ProfileSave fail at
  // that step.
  access.prepare_save_directory = [] { return OsCode{5}; };
  (void)VarSetFileAccess(access);
  MsgArea area;
  MsgSetActiveArea(&area);
  // In the running state the problem goes to the active message area instead of stderr, which the
  // empty capture confirms.
  SetRunState(RunState::kRunning);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(ProfileSave());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ASSERT_NE(area.long_text, kNullHandle);
  {
    MemLocked<Cvs> text(area.long_text);
    EXPECT_NE(text->view().find("/A&B/QUPROF12.VP was"), std::string::npos) << text->view();
  }
  MsgClearPending();
  MsgSetActiveArea(nullptr);
  // No profile pool, or no place to write: nothing is written.
  PoolDestroy(pool);
  EXPECT_FALSE(ProfileSave());
}

// Key-definition lookup for these tests. Two codes have defaults, and every other code reports
// none.
bool KeyDefaults(uint16_t code, Cvs* definition) {
  if (code == 0x3B00) {
    CvsCopyView(definition, "PRIMITIVE HELP");
    return true;
  }
  if (code == 0x3C00) {
    CvsCopyView(definition, "PRIMITIVE SPLIT");
    return true;
  }
  return false;
}

TEST_F(VarTest, KeysSaveWritesKeyVariablesThatDifferFromTheirDefaults) {
  VarSetKeyDefinitionLookup(&KeyDefaults);
  const TreeHandle pool = MakePool(PoolKind::kProfile);
  StoreIn(pool, "ZF1", "PRIMITIVE HELP", {kVarKey, 0x3B00});
  StoreIn(pool, "ZF2", "DATA hello", {kVarKey, 0x3C00});
  StoreIn(pool, "ZF3", "END", {kVarKey, 0x3D00});
  StoreIn(pool, "ZPLAIN", "x");
  ASSERT_TRUE(KeysSave());
  // ZF1 equals its default and is skipped. ZF2 differs from its default. ZF3's code has no
  // default, so it is written. ZPLAIN is not a key variable.
  EXPECT_EQ(ReadFile("QUKEYS12.VP"), "ZF2=\"DATA hello\"\nZF3=\"END\"\n");
}

TEST_F(VarTest, StartupPhasesLoadTheFilesInOrderAndShutdownSaves) {
  SetterCalls().clear();
  VarSetSetterRunner(&UpperCaseSetter);
  WriteFile("QVEDIPRF.VP", "ZTIME = @7\nZMODE = 'a' @2\nZKEEP = 'initial'\n");
  WriteFile("QUPROF12.VP", "ZMODE = 'b'\nZKEEP = 'user'\nZCMD = 'x'\n");
  ASSERT_TRUE(StartVariableServices({}));
  EXPECT_TRUE(VarUserProfilePresent());
  // The recorded order: the user profile is probed first, then the library profile and the key
  // file are opened, then the user profile again.
  EXPECT_EQ(requests_, (std::vector<FileRequest>{{"QUPROF12.VP", false},
                                                 {"QVEDIPRF.VP", true},
                                                 {"QUKEYS12.VP", false},
                                                 {"QUPROF12.VP", false}}));
  // A missing key file schedules its save. EndVariableServices performs that save, leaving an
  // empty key file behind.
  EXPECT_TRUE(DeferredWorkPending(kDeferSaveUserKeys)) << "QUKEYS12.VP is missing";
  const TreeHandle profile = CurrentPool(PoolKind::kProfile);
  // ZMODE keeps setter 2 from the library file, so the user's 'b' passes through UpperCaseSetter.
  // The user file's ZCMD line is not loaded.
  EXPECT_EQ(ValueIn(profile, "ZMODE"), "B");
  EXPECT_EQ(ValueIn(profile, "ZKEEP"), "user");
  EXPECT_EQ(ValueIn(profile, "ZCMD"), "<none>");

  EXPECT_EQ(VarPut("ZCMD", "=2"), 1);
  EndVariableServices();
  EXPECT_EQ(CurrentPool(PoolKind::kProfile), kNullHandle);
  // ZCMD, though written during the session, is still absent from the saved profile.
  EXPECT_EQ(ReadFile("QUPROF12.VP"), "ZKEEP=\"user\"\nZMODE=\"B\"\n");
  EXPECT_EQ(ReadFile("QUKEYS12.VP"), "");
  EXPECT_TRUE(std::filesystem::exists(directory_ / "QUKEYS12.VP"));
  EXPECT_FALSE(DeferredWorkPending(kDeferSaveUserKeys));
}

TEST_F(VarTest, StartupWithoutUserFilesAndWithFailingSteps) {
  // An existing key file, even an empty one, means no key save is scheduled.
  WriteFile("QUKEYS12.VP", "");
  ASSERT_TRUE(StartVariableServices({}));
  EXPECT_FALSE(VarUserProfilePresent());
  EXPECT_FALSE(DeferredWorkPending(kDeferSaveUserKeys));
  EndVariableServices();

  VarStartupSteps failing;
  // Only load_messages is overridden. Its failure makes startup fail and leaves no profile pool
  // installed.
  failing.load_messages = [] { return false; };
  EXPECT_FALSE(StartVariableServices(failing));
  EXPECT_EQ(CurrentPool(PoolKind::kProfile), kNullHandle);
}

}  // namespace
}  // namespace qved
