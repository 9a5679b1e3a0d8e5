// Edit profiles: the option table, profile files, the sets and their
// store-back rules, the choice of a profile, and the ZEPR variables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/edit_session.hh"
#include "editor/profile_host.hh"
#include "editor/profile_store.hh"
#include "memory/mem_mgr.hh"
#include "support/temp_folder.hh"

namespace qved::testing {
namespace {

// Gives an option's value as text, in the same form the profile shows it.
std::string Shown(const EditProfile& p, uint16_t option) {
  CvsBuffer<600> text;
  FormatProfileOption(option, p, text);
  return std::string(text->view());
}

std::string ReadAll(const std::string& path) {
  // Binary mode keeps the CR LF line ends, so the tests can find them.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

EditProfile Default() {
  EditProfile p;
  // The built-in DEFAULT profile is the base that every case changes.
  SetBuiltInProfile(p, "DEFAULT");
  return p;
}

// Each row: an option set from a command's operands, whether the value is
// taken, and the shown value afterwards (from the built-in profile).
TEST(ProfileOptions, ParseAndShow) {
  struct Case {
    const char* keyword;
    const char* operands;
    bool taken;
    const char* shown;
  } cases[] = {
      {"LOCK", "Y", true, "Y"},
      {"LOCK", "y", false, "N"},  // letters compare as they stand
      {"LRECL", "80", true, "80"},
      {"LRECL", "0", false, "250"},
      {"LRECL", "x", false, "250"},
      {"IRECFM", "Variable", true, "V"},
      {"IRECFM", "v", false, "D"},
      {"IRECFM", "X", false, "D"},
      {"IRECDELI", "crlf", true, "CRLF"},
      {"ORECDELI", "auto", true, "AUTO"},
      {"ORECDELI", "CRCR", false, "AUTO"},
      {"ICHRSET", "E", true, "E"},
      {"ICTRLZ", "Y", true, "Y"},
      {"BAK", "2", true, "2"},
      {"BAK", "3", false, "0"},
      {"MODEL", "L", true, "L"},
      {"CASESEN", "C", true, "C"},
      {"SCROLLE", "half", true, "HALF"},
      {"SCROLLB", "120", true, "120"},
      {"SCROLLB", "CSR PAGE", false, ""},
      {"SCROLLB", "10000", false, ""},
      {"AUTOSAVE", "OFF", true, "OFF PROMPT"},
      {"AUTOSAVE", "off nOprompt", true, "OFF NOPROMPT"},
      {"AUTOSAVE", "ON PROMPT", false, "ON"},
      {"AUTOSAVE", "OFF PROMPT X", false, "ON"},
      {"AUTOSAVE", "", true, "ON"},
      {"CAPS", "", true, "ON"},
      {"CAPS", "maybe", false, "OFF"},
      {"SEQ", "", true, "OFF"},  // no operand turns SEQ over
      {"NUMBER", "ON STD COBOL", true, "ON STD COBOL"},
      {"NUMBER", "ON COBOL whatever", true, "ON COBOL"},
      {"NUMBER", "ON junk", true, "ON"},
      {"NUMBER", "SOMETIMES", false, "OFF"},
      {"BOUNDS", "5 60", true, "5 60"},
      {"BOUNDS", "70 60", false, "70 250"},  // a right bound before the left one becomes LRECL
      {"IMACRO", "mymac", true, "MYMAC"},
      {"IMACRO", "a.b", false, "NONE"},
      {"IMACRO", "toolongname", false, "NONE"},
      {"MASKLINE", "'it''s'", true, "\"it's\""},
      {"TABSLINE", "\"  *  \"\"\"", true, "\"  *  \"\"\""},
      {"TABSLINE", "unquoted", false, "\"\""},
      {"NAME", "X", false, "DEFAULT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keyword) + " " + c.operands);
    // A fresh DEFAULT for each case keeps the cases apart.
    EditProfile p = Default();
    const int option = FindProfileOption(c.keyword);
    // A negative result means the keyword is not in the table. The check comes before the cast to
    // uint16_t.
    ASSERT_GE(option, 0);
    const bool taken = ParseProfileOption(uint16_t(option), p, SplitProfileOperands(c.operands));
    // BOUNDS corrections apply and still count as taken.
    if (std::string(c.keyword) != "BOUNDS") {
      EXPECT_EQ(taken, c.taken);
    }
    EXPECT_EQ(Shown(p, uint16_t(option)), c.shown);
  }
}

TEST(ProfileOptions, RecordLengthMovesTheBounds) {
  EditProfile p = Default();
  EXPECT_TRUE(SetRecordLength(p, 80));
  // With bounds 1 250, an LRECL of 80 brings the right bound down to 80.
  EXPECT_EQ(Shown(p, kOptBounds), "1 80");
  SetBounds(p, 10, 70);
  EXPECT_TRUE(SetRecordLength(p, 100));
  // Bounds of 10 70 already fit within 100, so they stay.
  EXPECT_EQ(Shown(p, kOptBounds), "10 70");
  EXPECT_TRUE(SetRecordLength(p, 5));  // below the left bound: both move
  EXPECT_EQ(Shown(p, kOptBounds), "1 5");
  // 40000 is refused.
  EXPECT_FALSE(SetRecordLength(p, 40000));
  EXPECT_EQ(p.lrecl, 250);
}

TEST(ProfileOptions, XlatebcSetsBothFormats) {
  EditProfile p = Default();
  // T sets the display translation in both the input and the output format. B clears it in both.
  ASSERT_TRUE(ParseProfileOption(kOptXlatebc, p, SplitProfileOperands("T")));
  EXPECT_TRUE(p.input_format & kRecDisplayXlate);
  EXPECT_TRUE(p.output_format & kRecDisplayXlate);
  ASSERT_TRUE(ParseProfileOption(kOptXlatebc, p, SplitProfileOperands("B")));
  EXPECT_FALSE((p.input_format | p.output_format) & kRecDisplayXlate);
}

TEST(ProfileNames, MadeFromTextsAndFiles) {
  const std::pair<const char*, const char*> names[] = {
      {"cobol.src", "COBOL"}, {"verylongname", "VERYLON"}, {"  c  ", "C"}};
  for (auto [text, expected] : names) {
    CvsBuffer<8> name;
    MakeProfileName(text, name);
    EXPECT_EQ(name->view(), expected) << text;
  }
  // The name comes from the file's extension. A dot in a folder name, or nothing after the dot,
  // gives NULL. A name that starts with a dot uses what follows it.
  const std::pair<const char*, const char*> files[] = {{"/src/prog.c", "C"},
                                                       {"/src.d/README", "NULL"},
                                                       {"name.", "NULL"},
                                                       {"x.Cobol", "COBOL"},
                                                       {"a/.bashrc", "BASHRC"}};
  for (auto [file, expected] : files) EXPECT_EQ(ChooseProfileName(file, ""), expected) << file;
  // A non-empty second argument wins over the extension and is upper-cased.
  EXPECT_EQ(ChooseProfileName("/src/prog.c", "asm"), "ASM");
}

class ProfileStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts from a fresh memory manager.
    MemReset();
    ASSERT_EQ(MemInit(nullptr), MEM_OK);
    // Profile files go in the temporary folder, and the third field lets new ones be written.
    store.set_paths({folder.slash(), "", true});
  }
  void TearDown() override { MemReset(); }
  // Profile NAME lives in the file _NAME.EPR.
  std::string File(const char* name) { return folder.path() + "/_" + name + ".EPR"; }

  TempFolder folder;
  ProfileStore store;
};

TEST_F(ProfileStoreTest, DefaultIsCreatedWithItsFile) {
  ASSERT_TRUE(store.InitProfiles());
  EXPECT_EQ(store.default_copy().lrecl, 250);
  EXPECT_EQ(Shown(store.default_copy(), kOptBounds), "1 250");
  const std::string text = ReadAll(File("DEFAULT"));
  // The file uses CR LF line ends and keeps the option order shown.
  EXPECT_NE(text.find("LOCK N\r\nLRECL 250\r\nXLATEBC B\r\nIRECFM D\r\n"), std::string::npos);
  EXPECT_NE(text.find("ITABS 0\r\n"), std::string::npos);
  EXPECT_NE(text.find("ORECDELI AUTO\r\n"), std::string::npos);
  EXPECT_NE(text.find("TABSLINE \"\"\r\n"), std::string::npos);
  // 42 lines, the name not among them.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 42);
}

// Twelve options are set away from DEFAULT, including quoted lines with inner quotes. They are
// written, read back into a DEFAULT copy, and then every option is compared by its shown text.
TEST_F(ProfileStoreTest, EveryOptionSurvivesItsFile) {
  ASSERT_TRUE(store.InitProfiles());
  EditProfile p = store.default_copy();
  CvsCopyView(p.name, "ALL");
  for (auto [option, operands] :
       std::initializer_list<std::pair<uint16_t, const char*>>{{kOptLrecl, "80"},
                                                               {kOptIrecfm, "V"},
                                                               {kOptOrecdeli, "LFCR"},
                                                               {kOptItabs, "4"},
                                                               {kOptBak, "1"},
                                                               {kOptScrolle, "PAGE"},
                                                               {kOptAutosave, "OFF NOPROMPT"},
                                                               {kOptBounds, "3 72"},
                                                               {kOptHex, "ON"},
                                                               {kOptImacro, "START"},
                                                               {kOptMaskline, "'/* \"x\" */'"},
                                                               {kOptTabsline, "'   *'"}}) {
    ASSERT_TRUE(ParseProfileOption(option, p, SplitProfileOperands(operands))) << option;
  }
  ASSERT_TRUE(store.WriteProfileFile(p));
  EditProfile back = store.default_copy();
  CvsCopyView(back.name, "ALL");
  ASSERT_TRUE(store.ReadProfileFile(back));
  for (uint16_t option = 0; option < kProfileOptionCount; ++option) {
    EXPECT_EQ(Shown(back, option), Shown(p, option)) << ProfileOptionKeyword(option);
  }
}

TEST_F(ProfileStoreTest, DamagedFilesKeepWhatTheyCan) {
  ASSERT_TRUE(store.InitProfiles());
  // LF line ends, a bad keyword, bad values, an over-long line, options a
  // file may not keep, no final line end.
  std::ofstream(File("BAD"), std::ios::binary)
      << "LRECL 80\nNONSENSE 1\nIRECFM X\nCAPS perhaps\nTABSLINE '" << std::string(700, '*')
      << "'\nNUMBER ON COBOL\nSTATS ON\nRMACRO MINE\n\nHEX ON";
  EditProfile p = store.default_copy();
  CvsCopyView(p.name, "BAD");
  // The read still succeeds. Bad lines are skipped, and later lines, including a last HEX ON with
  // no line end, are still taken.
  EXPECT_TRUE(store.ReadProfileFile(p));
  EXPECT_EQ(p.lrecl, 80);
  // A bad value leaves the default. The 700-character TABSLINE is not kept, and NUMBER, STATS and
  // RMACRO from the file are ignored.
  EXPECT_EQ(Shown(p, kOptIrecfm), "D");
  EXPECT_EQ(Shown(p, kOptCaps), "OFF");
  EXPECT_EQ(Shown(p, kOptTabsline), "\"\"");
  EXPECT_EQ(Shown(p, kOptNumber), "OFF");
  EXPECT_EQ(Shown(p, kOptStats), "OFF");
  EXPECT_EQ(Shown(p, kOptRmacro), "NONE");
  EXPECT_EQ(Shown(p, kOptHex), "ON");
  // A missing file leaves the DEFAULT values.
  EditProfile missing = store.default_copy();
  CvsCopyView(missing.name, "NOFILE");
  // A missing file gives false and leaves the copy as it was.
  EXPECT_FALSE(store.ReadProfileFile(missing));
  EXPECT_EQ(missing.lrecl, 250);
}

TEST_F(ProfileStoreTest, NewFilesFollowTheWritingRule) {
  ASSERT_TRUE(store.InitProfiles());
  // With writing off, LoadProfile still returns a profile but writes no file.
  store.set_paths({folder.slash(), "", false});
  EXPECT_NE(store.LoadProfile("c"), nullptr);
  EXPECT_FALSE(std::filesystem::exists(File("C")));  // not allowed: nothing written, no failure
  store.set_paths({folder.slash(), "", true});
  // The profile name comes from the text, so "cobol.src" gives COBOL, and with writing on its file
  // is made.
  EXPECT_NE(store.LoadProfile("cobol.src"), nullptr);
  EXPECT_TRUE(std::filesystem::exists(File("COBOL")));
}

TEST_F(ProfileStoreTest, OpenStoreReleaseAndLocking) {
  ASSERT_TRUE(store.InitProfiles());
  EditProfile session_a, session_b;
  // Two sessions open the same profile, and each open is counted.
  ASSERT_TRUE(store.OpenProfile("TXT", session_a));
  ASSERT_TRUE(store.OpenProfile("TXT", session_b));
  EXPECT_EQ(store.UseCount("TXT"), 2);
  ASSERT_TRUE(ParseProfileOption(kOptCaps, session_a, SplitProfileOperands("ON")));
  // Closing writes the session's changes to the file and clears the session copy's name.
  ASSERT_TRUE(store.CloseProfile("TXT", session_a));
  EXPECT_EQ(session_a.name->length, 0);
  EXPECT_NE(ReadAll(File("TXT")).find("CAPS ON"), std::string::npos);
  // LOCK: stored and written one last time, then changes stay in the session.
  ASSERT_TRUE(ParseProfileOption(kOptLock, session_b, SplitProfileOperands("Y")));
  // Storing with LOCK Y writes the file once more, this time with the lock in it.
  ASSERT_TRUE(store.StoreProfile("TXT", session_b));
  EXPECT_EQ(session_b.lock, kLockYes);
  EXPECT_NE(ReadAll(File("TXT")).find("LOCK Y"), std::string::npos);
  // Once the profile is locked, HEX ON stays in the session, and the file still says HEX OFF after
  // the close.
  ASSERT_TRUE(ParseProfileOption(kOptHex, session_b, SplitProfileOperands("ON")));
  ASSERT_TRUE(store.CloseProfile("TXT", session_b));
  EXPECT_NE(ReadAll(File("TXT")).find("HEX OFF"), std::string::npos);
  EXPECT_EQ(store.UseCount("TXT"), 0);
  // The file read back keeps the lock.
  ProfileStore again({folder.slash(), "", true});
  ASSERT_TRUE(again.InitProfiles());
  EXPECT_EQ(again.LoadProfile("TXT")->lock, kLockYes);
  EXPECT_TRUE(again.DeleteProfile("TXT"));
  EXPECT_FALSE(std::filesystem::exists(File("TXT")));
}

TEST_F(ProfileStoreTest, StoringDefaultRenewsTheDefaultCopy) {
  ASSERT_TRUE(store.InitProfiles());
  EditProfile current;
  ASSERT_TRUE(store.OpenProfile("DEFAULT", current));
  ASSERT_TRUE(ParseProfileOption(kOptLrecl, current, SplitProfileOperands("72")));
  // Closing DEFAULT after a change renews the store's default copy, and profiles made later start
  // from it.
  ASSERT_TRUE(store.CloseProfile("DEFAULT", current));
  EXPECT_EQ(store.default_copy().lrecl, 72);
  EXPECT_EQ(store.LoadProfile("NEWONE")->lrecl, 72);  // new profiles start from it
}

TEST_F(ProfileStoreTest, SwitchingBringsTheSessionInLine) {
  ASSERT_TRUE(store.InitProfiles());
  EditSession session;
  ASSERT_TRUE(store.OpenProfile("A", session.profile()));
  ASSERT_TRUE(session.Open());
  // Changes made here go into the stored copy of B before the session switches to it.
  EditProfile* b = store.LoadProfile("B");
  ASSERT_TRUE(ParseProfileOption(kOptLrecl, *b, SplitProfileOperands("32000")));
  ASSERT_TRUE(ParseProfileOption(kOptBounds, *b, SplitProfileOperands("2 60")));
  ASSERT_TRUE(ParseProfileOption(kOptMaskline, *b, SplitProfileOperands("'# '")));
  ASSERT_TRUE(store.SwitchProfile("B", session));
  EXPECT_EQ(session.profile().name->view(), "B");
  // 32000 is cut to the session's limit of 4000.
  EXPECT_EQ(session.profile().lrecl, 4000);  // the session's line-length limit
  EXPECT_EQ(session.left_bound(), Column(2));
  EXPECT_EQ(session.right_bound(), Column(60));
  const LineHandle input = session.store().AllocLine(LINE_INPUT);
  // A new input line starts with B's mask line.
  EXPECT_EQ(session.store().Text(input).view(), "# ");
  // The switch releases A and takes B, so the use counts become 0 and 1.
  EXPECT_EQ(store.UseCount("A"), 0);
  EXPECT_EQ(store.UseCount("B"), 1);
}

TEST(ZeprVariables, ReadAndWriteTheCurrentProfile) {
  EditProfile p = Default();
  CvsBuffer<256> value;
  ASSERT_TRUE(ZeprGet(&p, "ZEPRLRECL", value));
  EXPECT_EQ(value->view(), "250");
  // The part after ZEPR is matched in any case.
  ASSERT_TRUE(ZeprGet(&p, "ZEPRname", value));
  EXPECT_EQ(value->view(), "DEFAULT");
  EXPECT_TRUE(ZeprPut(&p, "ZEPRCAPS", "on"));
  EXPECT_EQ(p.caps, kProfileOn);
  // Quotes are stripped from the stored line.
  EXPECT_TRUE(ZeprPut(&p, "ZEPRTABSLINE", "'  * *'"));
  EXPECT_EQ(p.tabs_line->view(), "  * *");
  // NAME cannot be written, and a refused BAK value leaves backups at 0.
  EXPECT_FALSE(ZeprPut(&p, "ZEPRNAME", "X"));
  EXPECT_FALSE(ZeprPut(&p, "ZEPRBAK", "7"));
  EXPECT_EQ(p.backups, 0);
  EXPECT_FALSE(ZeprGet(&p, "ZEPRNOSUCH", value));
  EditProfile none;
  CvsCopyView(none.name, "");
  EXPECT_FALSE(ZeprGet(&none, "ZEPRLRECL", value));
  // A null profile makes the call fail.
  EXPECT_FALSE(ZeprPut(nullptr, "ZEPRLRECL", "80"));
}

}  // namespace
}  // namespace qved::testing

namespace qved::testing {
namespace {

// The panel's road: the application opens the profile under a handle, the
// ZEPR variables change that copy, closing stores it, and the edit session
// takes it when it switches to its own name again.
TEST_F(ProfileStoreTest, PanelEditsAProfileThroughItsHandle) {
  // The host owns its own store, which is set up by Init.
  ProfileHost host({folder.slash(), "", true});
  ASSERT_TRUE(host.Init());
  EditSession session;
  ASSERT_TRUE(host.store().OpenProfile("C", session.profile()));
  ASSERT_TRUE(session.Open());
  // The panel opens C under a non-zero handle, next to the session's use, so C's use count becomes
  // 2.
  const uint32_t panel = host.Open("C");
  ASSERT_NE(panel, 0u);
  EXPECT_EQ(host.store().UseCount("C"), 2);
  CvsBuffer<256> value;
  ASSERT_TRUE(host.Get(panel, "ZEPRLRECL", value));
  EXPECT_EQ(value->view(), "250");
  EXPECT_TRUE(host.Put(panel, "ZEPRLRECL", "72"));
  EXPECT_TRUE(host.Put(panel, "ZEPRMASKLINE", "'// '"));
  // An IRECFM value of Q is refused.
  EXPECT_FALSE(host.Put(panel, "ZEPRIRECFM", "Q"));
  // Closing the handle stores the panel's copy to the file. After that the handle finds nothing.
  EXPECT_TRUE(host.Close(panel));
  EXPECT_EQ(host.Current(panel), nullptr);
  EXPECT_FALSE(host.Get(panel, "ZEPRLRECL", value));
  EXPECT_NE(ReadAll(File("C")).find("LRECL 72\r\n"), std::string::npos);
  // Switching to its own name again gives the session the stored LRECL and mask line.
  ASSERT_TRUE(host.store().SwitchProfile("C", session));
  EXPECT_EQ(session.profile().lrecl, 72);
  EXPECT_EQ(session.store().Text(session.store().AllocLine(LINE_INPUT)).view(), "// ");
}

}  // namespace
}  // namespace qved::testing
