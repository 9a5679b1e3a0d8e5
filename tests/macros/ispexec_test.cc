// The "ISPEXEC" services: VGET and VPUT through each pool, SETMSG while
// messages are suppressed, the services that need a subsystem above.
#include "macros/ispexec_environment.hh"
#include "rexx_test_support.hh"

namespace qved::test {
namespace {

using IspexecTest = RexxTest;

// A is set in all three pools and B only in the shared pool, so the cases can show which pool each
// lookup reaches.
TEST_F(IspexecTest, VgetReadsEachPool) {
  ASSERT_EQ(VarPutTo(PoolKind::kFunction, "A", "function"), 1);
  ASSERT_EQ(VarPutTo(PoolKind::kShared, "A", "shared"), 1);
  ASSERT_EQ(VarPutTo(PoolKind::kProfile, "A", "profile"), 1);
  ASSERT_EQ(VarPutTo(PoolKind::kShared, "B", "only shared"), 1);
  struct Case {
    const char* pool;
    const char* expected;
  };
  // With no pool word or ASIS, A comes from the function pool and B falls through to shared.
  // Naming FUNCTION or PROFILE gives rc 8 for the missing B, which stays unset and so reads as its
  // own name.
  const Case cases[] = {
      {"", "rc 0: function/only shared"}, {"ASIS", "rc 0: function/only shared"},
      {"FUNCTION", "rc 8: function/B"},   {"SHARED", "rc 0: shared/only shared"},
      {"profile", "rc 8: profile/B"},
  };
  for (const Case& c : cases) {
    Lines().clear();
    EXPECT_EQ(
        Run(std::string("drop a b; 'VGET (A,b) ") + c.pool + "'; say 'rc' rc':' a || '/' || b"), 0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{c.expected})) << c.pool;
  }
}

TEST_F(IspexecTest, VputWritesEachPool) {
  ASSERT_EQ(VarPutTo(PoolKind::kFunction, "F", "old"), 1);
  // F already exists in the function pool, so VPUT with no pool word updates it there.
  EXPECT_EQ(Run("f = 'asis'; n = 'new'; 'VPUT (F N)'; say rc"), 0);
  EXPECT_EQ(PoolValue(PoolKind::kFunction, "F"), "asis");
  // A new name under ASIS lands in the profile pool.
  EXPECT_EQ(PoolValue(PoolKind::kProfile, "N"), "new");
  for (PoolKind kind : {PoolKind::kFunction, PoolKind::kShared, PoolKind::kProfile}) {
    const char* word = kind == PoolKind::kFunction ? "FUNCTION"
                       : kind == PoolKind::kShared ? "SHARED"
                                                   : "PROFILE";
    Lines().clear();
    EXPECT_EQ(Run(std::string("v = '") + word + " value'; 'VPUT V " + word + "'; say rc"), 0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"0"})) << word;
    EXPECT_EQ(PoolValue(kind, "V"), std::string(word) + " value");
  }
  // Round trip: what VPUT wrote, VGET reads back.
  Lines().clear();
  EXPECT_EQ(Run("drop v; 'VGET V SHARED'; say v"), 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"SHARED value"}));
}

TEST_F(IspexecTest, MissingAndBadRequests) {
  struct Case {
    const char* command;
    const char* expected_rc;
  };
  // A missing variable gives rc 8. Bad syntax, an unknown service, an empty command and services
  // with no provider installed all give 20.
  const Case cases[] = {
      {"VGET NOSUCH", "8"},
      {"VPUT UNSET", "8"},
      {"VGET", "20"},
      {"VGET (A B", "20"},
      {"VGET A NOPOOL", "20"},
      {"VGET (1A)", "20"},
      {"VPUT A PROFILE EXTRA", "20"},
      {"NOSERVICE A", "20"},
      {"", "20"},
      {"SETMSG", "20"},
      {"SETMSG MSG(QSM0777) NOTCOND", "20"},
      {"SETCLRS", "20"},
      {"LPRTGET", "20"},
  };
  for (const Case& c : cases) {
    Lines().clear();
    EXPECT_EQ(
        Run(std::string("trace off; drop unset; address ISPEXEC '") + c.command + "'; say rc"), 0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{c.expected_rc})) << c.command;
  }
}

TEST_F(IspexecTest, SetmsgShowsTheMacrosMessageDespiteSuppression) {
  // The macro's own SETMSG message is shown although messages are suppressed around the run.
  MsgSuppressBegin();
  EXPECT_EQ(Run("'SETMSG MSG(qsm0777) COND'; say rc"), 0);
  MsgSuppressEnd();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"0"}));
  EXPECT_EQ(ShortMessage(), "From the macro");
}

TEST_F(IspexecTest, ServicesOfOtherSubsystems) {
  // Static so the capture-free lambda below can count calls; it is reset because a static outlives
  // the test.
  static int rereads = 0;
  rereads = 0;
  IspexecServices services;
  // Returning true reports that the reread succeeded, which gives SETCLRS rc 0.
  services.reread_colours = [] { return ++rereads > 0; };
  services.printer_values = [](void (*put)(std::string_view, std::string_view, void*),
                               void* context) {
    // Names are given in mixed case and still reach the program as the variables zlpname and
    // zlprrows.
    put("zlpname", "DEFAULT", context);
    put("ZLPRROWS", "60", context);
    return true;
  };
  // The previous services are kept and restored right after the run, so other tests see them
  // unchanged.
  const IspexecServices before = SetIspexecServices(services);
  EXPECT_EQ(Run("'SETCLRS'; say rc; 'LPRTGET'; say rc zlpname zlprrows"), 0);
  (void)SetIspexecServices(before);
  EXPECT_EQ(rereads, 1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"0", "0 DEFAULT 60"}));
}

}  // namespace
}  // namespace qved::test
