// Foreground definitions: the file read and written, the ZFG variables,
// and the command a run prepares, with every value quoted for the shell.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "filelist/foreground_definitions.hh"
#include "filelist/foreground_run.hh"
#include "support/temp_folder.hh"

namespace qved {
namespace {

using testing::ReadWholeFile;
using testing::TempFolder;

// Builds one definition as the file holds it: six lines, each ended by CR LF, in the order name,
// description, program, arguments, folder, setting. The defaults are short valid values, so a case
// spells out only the fields it tests.
std::string Definition(const std::string& name, const std::string& desc = "d",
                       const std::string& program = "p", const std::string& args = "",
                       const std::string& folder = "", const std::string& setting = "") {
  return name + "\r\n" + desc + "\r\n" + program + "\r\n" + args + "\r\n" + folder + "\r\n" +
         setting + "\r\n";
}

// Joins the names that All() yields with single spaces, so an empty set gives "" and a case can
// compare a whole order as one string; "ABC ZED" from "ZED" then "abc" shows the names come back
// upper-cased and sorted.
std::string Names(const ForegroundDefinitions& set) {
  std::string names;
  for (const ForegroundDefinition* d : set.All()) names += (names.empty() ? "" : " ") + d->name;
  return names;
}

TEST(ForegroundFileTest, ReadsWhatCanBeReadAndSaysWhenSomethingWasDropped) {
  // The text parsed, the names that must come out of it, and whether damaged() must be set.
  struct Case {
    const char* what;
    std::string text;
    const char* names;
    bool damaged;
  };
  // A bad name is skipped and reading goes on, but a definition cut short stops the reading.
  // Damage covers bad names, a short last definition and a repeated name. LF-only line ends,
  // trailing blank lines, a closing Ctrl-Z and an empty file are not damage.
  const Case cases[] = {
      {"two definitions, sorted by name", Definition("ZED") + Definition("abc"), "ABC ZED", false},
      {"a name of nine characters is skipped, the next one read",
       Definition("NINECHARS") + Definition("NEXT"), "NEXT", true},
      {"a name that is not a member name", Definition("A*B") + Definition("OK"), "OK", true},
      {"a definition short of lines ends the reading", Definition("ONE") + "TWO\r\ndesc\r\n", "ONE",
       true},
      {"lines ended by LF alone", "LF\nd\np\n\n\n\n", "LF", false},
      {"blank lines after the last definition are no loss", Definition("ONE") + "\r\n\r\n", "ONE",
       false},
      {"a Ctrl-Z ends the data", Definition("ONE") + "\x1a", "ONE", false},
      {"the same name twice keeps the later one",
       Definition("TWICE", "1") + Definition("TWICE", "2"), "TWICE", true},
      {"an empty file", "", "", false},
  };
  for (const Case& c : cases) {
    // A fresh set for each case, so neither names nor the damaged flag carry over.
    ForegroundDefinitions set;
    (void)set.Parse(c.text);
    EXPECT_EQ(Names(set), c.names) << c.what;
    EXPECT_EQ(set.damaged(), c.damaged) << c.what;
  }
  // The repeated-name case again, to show which copy is kept: Find matches regardless of case and
  // returns the later description, "2".
  ForegroundDefinitions set;
  (void)set.Parse(Definition("TWICE", "1") + Definition("TWICE", "2"));
  EXPECT_EQ(set.Find("twice")->description, "2");
}

TEST(ForegroundFileTest, WritesSixLinesEachAndReadsThemBack) {
  ForegroundDefinitions set;
  ASSERT_TRUE(set.Store({"cc", "Compile", "cc", "-c &ZEDFQNM", "/tmp", "x"}));
  ASSERT_TRUE(set.Store({"AWK", "", "awk", "", "", ""}));
  // Store refuses the eleven-character name and upper-cases the others. Text writes them sorted,
  // so AWK comes before CC although it was stored second, and empty fields still take their own
  // line.
  EXPECT_FALSE(set.Store({"TOOLONGNAME", "", "", "", "", ""}));
  EXPECT_EQ(set.Text(), Definition("AWK", "", "awk") +
                            Definition("CC", "Compile", "cc", "-c &ZEDFQNM", "/tmp", "x"));
  ForegroundDefinitions again;
  // Parse returns how many definitions it read, and writing them again gives the same bytes, so a
  // save and a load round-trip.
  EXPECT_EQ(again.Parse(set.Text()), 2u);
  EXPECT_EQ(again.Text(), set.Text());
  EXPECT_TRUE(set.changed());
}

TEST(ForegroundFileTest, SaveReplacesWholeAndKeepsADamagedFileAsBackup) {
  TempFolder folder;
  // The file holds a good definition, one whose name has a slash in it, and a lone line at the end
  // that starts a definition but never finishes it.
  const std::string damaged = Definition("GOOD") + Definition("BAD/NAME") + "half\r\n";
  folder.Write("QUFGND12.TXT", damaged);
  ForegroundDefinitions set;
  (void)set.Parse(damaged);
  ASSERT_TRUE(set.damaged());
  ASSERT_TRUE(set.Store({"NEW", "", "true", "", "", ""}));
  // Save writes the whole set anew, GOOD from the parse plus NEW, and because the set was damaged,
  // the old text goes unchanged to QUFGND12.BAK.
  ASSERT_EQ(set.Save(folder.slash()), kOsOk);
  EXPECT_EQ(ReadWholeFile(folder.slash() + "QUFGND12.TXT"),
            Definition("GOOD") + Definition("NEW", "", "true"));
  EXPECT_EQ(ReadWholeFile(folder.slash() + "QUFGND12.BAK"), damaged);
  // The backup is taken once: a later save leaves it alone.
  ASSERT_TRUE(set.Remove("GOOD"));
  ASSERT_EQ(set.Save(folder.slash()), kOsOk);
  EXPECT_EQ(ReadWholeFile(folder.slash() + "QUFGND12.BAK"), damaged);
}

TEST(ForegroundFileTest, AFolderThatCannotBeWrittenKeepsTheOldFile) {
  TempFolder folder;
  folder.Write("QUFGND12.TXT", Definition("OLD"));
  ForegroundDefinitions set;
  ASSERT_TRUE(set.Store({"NEW", "", "", "", "", ""}));
  // The target folder does not exist, so Save returns a code other than kOsOk, and the file
  // already in the parent folder must be left as it was.
  EXPECT_NE(set.Save(folder.slash() + "missing/"), kOsOk);
  EXPECT_EQ(ReadWholeFile(folder.slash() + "QUFGND12.TXT"), Definition("OLD"));
}

TEST(ForegroundVariablesTest, ReadAndWriteTheBoundDefinition) {
  ForegroundDefinitions set;
  ASSERT_TRUE(set.Store({"CC", "Compile", "cc", "", "", ""}));
  // Clearing the flag first means the changed() check below shows that Put alone set it.
  set.clear_changed();
  CvsBuffer<256> value;
  EXPECT_TRUE(set.Get("CC", "ZFGDESC", value.get()));
  EXPECT_EQ(value->view(), "Compile");
  // Both the definition name and the variable tag match regardless of case here.
  EXPECT_TRUE(set.Put("cc", "zfgargs", "-O2 &ZEDFQNM"));
  EXPECT_EQ(set.Find("CC")->arguments, "-O2 &ZEDFQNM");
  EXPECT_TRUE(set.changed());
  // The name is not renamed through its variable; unknown definitions and
  // tags read and write nothing.
  EXPECT_FALSE(set.Put("CC", "ZFGNAME", "OTHER"));
  EXPECT_NE(set.Find("CC"), nullptr);
  EXPECT_FALSE(set.Get("", "ZFGDESC", value.get()));
  EXPECT_FALSE(set.Get("NONE", "ZFGDESC", value.get()));
  EXPECT_FALSE(set.Put("CC", "ZFGXYZ", "v"));
  // An over-long value is still accepted, but it is cut to kForegroundTextMax characters.
  EXPECT_TRUE(set.Put("CC", "ZFGDESC", std::string(400, 'd')));
  EXPECT_EQ(set.Find("CC")->description.size(), kForegroundTextMax);
}

TEST(ShellQuoteTest, EveryValueIsOneWord) {
  // Each value with the quoting expected. A word with no shell-special characters passes
  // unchanged, even with a leading dash. Anything else goes in single quotes, and a quote inside
  // becomes '\'' (close, escaped quote, reopen). Empty stays empty.
  const std::pair<std::string, std::string> cases[] = {
      {"/src/a.c", "/src/a.c"},
      {"a b; rm -rf x", "'a b; rm -rf x'"},
      {"it's", "'it'\\''s'"},
      {"$HOME", "'$HOME'"},
      {"`id`", "'`id`'"},
      {"-n", "-n"},
      {"", ""},
  };
  for (const auto& [value, quoted] : cases) EXPECT_EQ(ShellQuote(value), quoted) << value;
  // And the shell agrees: each comes back as exactly the value.
  for (const auto& [value, quoted] : cases) {
    // The empty value quotes to nothing, so it gives the shell no word to check and is left out of
    // this part.
    if (value.empty()) continue;
    // A new folder for each value, so each out file holds only what that one command wrote.
    TempFolder folder;
    const std::string command = "printf %s " + quoted + " > " + folder.slash() + "out";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(ReadWholeFile(folder.slash() + "out"), value);
  }
}

TEST(ForegroundCommandTest, SubstitutesQuotedValuesAndChecksEveryPart) {
  ForegroundDefinitions set;
  TempFolder folder;
  ASSERT_TRUE(set.Store({"CL", "", "CL", "/c &ZEDFQNM", "", ""}));
  ASSERT_TRUE(set.Store({"SPACED", "", "wc", "-l &ZEDFQNM.&&&ZEDBASE.x", folder.path(), ""}));
  ASSERT_TRUE(set.Store({"MISSING", "", "cat", "&NOSUCH", "", ""}));
  ASSERT_TRUE(set.Store({"NOWHERE", "", "ls", "", "/no/such/folder", ""}));
  ASSERT_TRUE(set.Store({"EMPTY", "", "", "x", "", ""}));
  std::map<std::string, std::string> variables = {{"ZEDFQNM", "/src/A.C"}, {"ZEDBASE", "A"}};
  // Answers a variable name from the map. nullopt means the variable has no value, which is the
  // case &NOSUCH meets.
  const ForegroundLookup lookup = [&](std::string_view name) -> std::optional<std::string> {
    const auto it = variables.find(std::string(name));
    if (it == variables.end()) return std::nullopt;
    return it->second;
  };

  // The definition is found regardless of case. The program and arguments are joined by one space,
  // and &ZEDFQNM becomes its value, which needs no quoting here.
  ForegroundCommand c = PrepareForegroundCommand(set, "cl", lookup);
  EXPECT_EQ(c.message, 0);
  EXPECT_EQ(c.command, "CL /c /src/A.C");

  variables["ZEDFQNM"] = "/tmp/a b; rm -rf x";
  // Trace of "-l &ZEDFQNM.&&&ZEDBASE.x": the first variable gives the quoted path, "&&" gives "&",
  // the second variable gives A, and the trailing x stays, so the result is '/tmp/a b; rm -rf
  // x'&Ax.
  c = PrepareForegroundCommand(set, "SPACED", lookup);
  // "." ends a name and goes; "&&" is one "&".
  EXPECT_EQ(c.command, "wc -l '/tmp/a b; rm -rf x'&Ax");
  // The definition's folder comes back as the directory to run in.
  EXPECT_EQ(c.directory, folder.path());

  // Each name refused, with its message: a variable with no value, a folder that does not exist,
  // an empty program, a name with no definition, and two names that break the name rules. Every
  // refusal must leave the command empty.
  const std::pair<const char*, uint16_t> refused[] = {
      {"MISSING", kMsgForegroundNoValue}, {"NOWHERE", kMsgForegroundNoFolder},
      {"EMPTY", kMsgForegroundNoProgram}, {"GONE", kMsgForegroundFailed},
      {"A*B", kMsgForegroundBadName},     {"NINECHARS", kMsgForegroundBadName},
  };
  for (const auto& [name, message] : refused) {
    c = PrepareForegroundCommand(set, name, lookup);
    EXPECT_EQ(c.message, message) << name;
    EXPECT_TRUE(c.command.empty()) << name;
  }
  // insert names the variable that had no value, without its leading "&".
  EXPECT_EQ(PrepareForegroundCommand(set, "MISSING", lookup).insert, "NOSUCH");
}

}  // namespace
}  // namespace qved
