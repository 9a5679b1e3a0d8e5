// Variables of the running program: symbolic and direct names, missing
// variables, cut values, and the answers outside a run.
#include "macros/rexx_variables.hh"

#include "rexx_test_support.hh"

namespace qved::test {
namespace {

using RexxVariablesTest = RexxTest;

std::vector<std::string>& Results() {
  static std::vector<std::string> results;
  return results;
}

HostReply VariableStatement(Cvs* statement) {
  const std::string_view text = statement->view();
  auto note = [](const std::string& what) { Results().push_back(what); };
  if (text == "STORE") {
    // The symbolic name S.I takes its tail from I, which the script sets to 3, so this call stores
    // S.3. The direct name stores under the literal name S.I. In the script, s.3 and s.i both
    // resolve to S.3, which is why the expected line is "by symbol / by symbol".
    note("sym " + std::to_string(TrexxStoreVar(RexxName::kSymbolic, "S.I", "by symbol")));
    note("dir " + std::to_string(TrexxStoreVar(RexxName::kDirect, "S.I", "by name")));
  } else if (text == "FETCH") {
    std::string value;
    uint16_t rc = TrexxFetchVar(RexxName::kSymbolic, "S.I", &value);
    note("sym " + std::to_string(rc) + " " + value);
    // NEVER is never assigned. The expected result is rc 1, with the variable's own name written
    // into value.
    rc = TrexxFetchVar(RexxName::kDirect, "NEVER", &value);
    note("unset " + std::to_string(rc) + " " + value);
    // The buffer holds four characters, while LONG holds the eight-character 'abcdefgh'. The
    // expected result is rc 4 with the text cut to abcd.
    CvsBuffer<4> small;
    rc = TrexxFetchVar(RexxName::kDirect, "LONG", small);
    note("cut " + std::to_string(rc) + " " + std::string(small->view()));
    // A name that begins with a digit is refused; the expected code is 256.
    rc = TrexxFetchVar(RexxName::kSymbolic, "1BAD", &value);
    note("bad " + std::to_string(rc));
  } else if (text == "DROP") {
    // Dropping S.3 through the symbolic name makes the script's later say s.3 print the name S.3.
    note("drop " + std::to_string(TrexxDropVar(RexxName::kSymbolic, "S.I")));
  }
  return {};
}

TEST_F(RexxVariablesTest, SymbolicAndDirectNames) {
  // Results is a function static that outlives each test, so it is emptied before the run.
  Results().clear();
  (void)SetIsreditStatementHandler(&VariableStatement);
  EXPECT_EQ(Run("i = 3; long = 'abcdefgh'\n"
                "'ISREDIT STORE'; say s.3 '/' s.i\n"
                "'ISREDIT FETCH'\n"
                "'ISREDIT DROP'; say s.3\n"),
            0);
  // Only the two say statements produce output lines; the host statements add to Results instead.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"by symbol / by symbol", "S.3"}));
  EXPECT_EQ(Results(),
            (std::vector<std::string>{"sym 0", "dir 0", "sym 0 by symbol", "unset 1 NEVER",
                                      "cut 4 abcd", "bad 256", "drop 0"}));
}

// Outside Run there is no variable pool, so each call reports kRexxVarNoPool. An empty name still
// gives kRexxVarBadName, so the name is checked before the pool.
TEST_F(RexxVariablesTest, NoPoolOutsideARun) {
  std::string value;
  EXPECT_EQ(TrexxFetchVar(RexxName::kDirect, "X", &value), kRexxVarNoPool);
  EXPECT_EQ(TrexxStoreVar(RexxName::kDirect, "X", "1"), kRexxVarNoPool);
  EXPECT_EQ(TrexxDropVar(RexxName::kSymbolic, "X"), kRexxVarNoPool);
  EXPECT_EQ(TrexxFetchVar(RexxName::kDirect, "", &value), kRexxVarBadName);
}

}  // namespace
}  // namespace qved::test
