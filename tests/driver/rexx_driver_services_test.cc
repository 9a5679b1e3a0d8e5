// Programs found through the driver's data-file lookup: a member of the
// panel library along the search paths wins over a plain file, and a plain
// file along path #2 is found too.
#include "driver/rexx_driver_services.hh"

#include "macros/rexx_test_support.hh"
#include "support/library_builder.hh"
#include "support/temp_folder.hh"

namespace qved::test {
namespace {

class RexxDriverServicesTest : public RexxTest {
 protected:
  void TearDown() override {
    SetDataFileSources({});
    ClosePanelLibraries(libraries_);
    RexxTest::TearDown();
  }

  qved::testing::TempFolder folder_;
  SearchPaths paths_;
  PanelLibraries libraries_;
};

TEST_F(RexxDriverServicesTest, MemberFirstThenPlainFiles) {
  const std::string one = folder_.MakeDirectory("one") + "/";
  const std::string two = folder_.MakeDirectory("two") + "/";
  folder_.Write("one/QPANEL12.PDS",
                qved::testing::LibraryBytes(
                    {{"LIBMAC.VED", "say 'member'"}, {"BOTH.VED", "say 'member wins'"}}));
  folder_.Write("one/BOTH.VED", "say 'plain loses'");
  folder_.Write("two/PLAIN.VED", "say 'plain on path two'");
  SetSearchPaths(paths_, nullptr, (one + ";" + two).c_str());
  std::string tried;
  OsCode failure = 0;
  ASSERT_TRUE(OpenPanelLibraries(paths_, libraries_, tried, failure)) << tried;
  SetDataFileSources({&paths_, &libraries_});
  MacroUseDriverServices();

  for (const char* name : {"libmac", "both", "plain"}) {
    EXPECT_EQ(RunRexx(kRexxExtMacro, name, "ISREDIT", "", nullptr), kRexxRan) << name;
  }
  EXPECT_EQ(RunRexx(kRexxExtMacro, "nothere", "ISREDIT", "", nullptr), kRexxNotStarted);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"member", "member wins", "plain on path two"}));
}

}  // namespace
}  // namespace qved::test
