/*
 * Checks ParseCommandLine, which fills StartOptions from the QVEDOPT text and then the argument
 * text, so command-line options override the environment. Also checks ArgumentTextFromArguments,
 * which turns argument words into that argument text, and AsksForVersion. The table-driven cases
 * start from a default StartOptions and change only the fields a case expects the options to
 * touch. Whole structs are compared, and PrintTo makes mismatches readable.
 */
#include "driver/command_line.hh"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace qved {

// Googletest finds this overload by argument-dependent lookup because it sits in StartOptions'
// namespace. Without it, a failed EXPECT_EQ on whole structs would print raw bytes.
void PrintTo(const StartOptions& o, std::ostream* os) {
  *os << "{mode=" << static_cast<int>(o.start_mode) << " name='" << o.start_name
      << "' debug=" << o.debug_on << "/" << o.debug_level << " F=" << o.f_value << "/" << o.f_given
      << " G=" << o.no_timing << " I='" << o.initial_macro << "'/" << o.i_given
      << " L=" << o.position_given << "/" << o.initial_line << "," << o.initial_column << " N='"
      << o.n_name << "'/" << o.n_given << " P='" << o.p_name << "'/" << o.p_given
      << " Q=" << o.q_value << "/" << o.q_given << " R='" << o.r_name << "'/" << o.r_given
      << " S=" << o.show_paths << " T=" << o.trace << " W=" << o.keep_system_error_handling
      << " Y=" << o.module_map << " help=" << o.help << "}";
}

namespace {

// One row of the parameterised table: the two input texts and a mutation of the defaults.
struct OptionCase {
  const char* qvedopt;  // null: QVEDOPT not set
  const char* arguments;
  std::function<void(StartOptions&)> expect;  // applied to the defaults
};

class OptionParsing : public ::testing::TestWithParam<OptionCase> {};

TEST_P(OptionParsing, GivesTheExpectedOptions) {
  const OptionCase& c = GetParam();
  StartOptions parsed;
  // The parse target is default-built, so fields the options never touch keep their defaults.
  ParseCommandLine(c.qvedopt, c.arguments, parsed);
  StartOptions expected;
  // An empty lambda leaves expected at its defaults, which asserts that the inputs changed
  // nothing.
  c.expect(expected);
  EXPECT_EQ(parsed, expected) << "QVEDOPT=" << (c.qvedopt ? c.qvedopt : "(unset)")
                              << " arguments=" << c.arguments;
}

// Each case names what it shows; the expectation changes only the fields the
// options touch.
const OptionCase kCases[] = {
    // Nothing at all: every default.
    {nullptr, "", [](StartOptions&) {}},
    {nullptr, "   \t  ", [](StartOptions&) {}},
    // Bare names and help.
    {nullptr, "file.txt",
     [](StartOptions& o) {
       // A word with no leading slash is a bare name.
       o.start_mode = StartMode::kEditBare;
       o.start_name = "file.txt";
     }},
    {nullptr, "?", [](StartOptions& o) { o.help = true; }},
    {nullptr, "/?", [](StartOptions& o) { o.help = true; }},
    {nullptr, "??",
     [](StartOptions& o) {
       o.start_mode = StartMode::kEditBare;
       o.start_name = "??";
     }},
    // Start modes: the value must follow the letter; a later one replaces.
    {nullptr, "/Bfile.txt",
     [](StartOptions& o) {
       o.start_mode = StartMode::kBrowse;
       o.start_name = "file.txt";
     }},
    {nullptr, "/B file.txt",
     [](StartOptions& o) {
       // A blank after /B leaves /B without a value, so it is dropped, and "file.txt" becomes a
       // bare name.
       o.start_mode = StartMode::kEditBare;
       o.start_name = "file.txt";
     }},
    {nullptr, "/efile.txt",
     [](StartOptions& o) {
       o.start_mode = StartMode::kEdit;
       o.start_name = "file.txt";
     }},
    {nullptr, "/Vone /Btwo",
     [](StartOptions& o) {
       // The second start option replaces the first. In the next row, a valueless /B clears the
       // start mode back to its default.
       o.start_mode = StartMode::kBrowse;
       o.start_name = "two";
     }},
    {nullptr, "/Vone /B", [](StartOptions&) {}},
    // Options run together are separate tokens.
    {nullptr, "/B/T", [](StartOptions& o) { o.trace = true; }},
    {nullptr, "/Bname/T",
     [](StartOptions& o) {
       // The value of /B stops at the next slash, so "/T" still parses as its own option.
       o.start_mode = StartMode::kBrowse;
       o.start_name = "name";
       o.trace = true;
     }},
    // Flags: alone on, 0 off, any other number on, a non-number on.
    {nullptr, "/S/T/W/Y/G",
     [](StartOptions& o) {
       // Each flag letter alone turns its flag on. The following row shows lowercase letters, 0
       // turning a flag off, and non-numbers turning it on.
       o.show_paths = o.trace = o.keep_system_error_handling = o.module_map = true;
       o.no_timing = true;
     }},
    {nullptr, "/t5 /s0 /yx", [](StartOptions& o) { o.trace = o.module_map = true; }},
    // QVEDOPT comes first; the command line wins.
    {"/T", "/T0", [](StartOptions&) {}},
    {"/T /Bfrom-env", "",
     [](StartOptions& o) {
       // With empty argument text, everything comes from QVEDOPT.
       o.trace = true;
       o.start_mode = StartMode::kBrowse;
       o.start_name = "from-env";
     }},
    {"/Bfrom-env", "name",
     [](StartOptions& o) {
       // The bare name on the command line replaces both the mode and the name that QVEDOPT set.
       o.start_mode = StartMode::kEditBare;
       o.start_name = "name";
     }},
    // Debug levels.
    {nullptr, "/D", [](StartOptions& o) { o.debug_on = true, o.debug_level = 2; }},
    {nullptr, "/D1", [](StartOptions& o) { o.debug_on = true, o.debug_level = 2; }},
    {nullptr, "/D2", [](StartOptions& o) { o.debug_on = true, o.debug_level = 4; }},
    {nullptr, "/D3", [](StartOptions& o) { o.debug_on = true, o.debug_level = 0; }},
    {nullptr, "/D2 /D0", [](StartOptions&) {}},
    // Counts: a number sets the value and the flag, anything else the default.
    {nullptr, "/F", [](StartOptions&) {}},
    {nullptr, "/F20", [](StartOptions& o) { o.f_value = 20, o.f_given = true; }},
    {nullptr, "/F20 /Fx", [](StartOptions&) {}},
    {nullptr, "/F99999", [](StartOptions& o) { o.f_value = 65535, o.f_given = true; }},
    {nullptr, "/Q7", [](StartOptions& o) { o.q_value = 7, o.q_given = true; }},
    {nullptr, "/Q7 /Q", [](StartOptions&) {}},
    // Owned texts with their flags.
    {nullptr, "/Imymac /Nn1 /Pp1 /Rr1",
     [](StartOptions& o) {
       // Each text option sets its string together with its given flag. The next row shows a
       // repeated option with no value resetting both.
       o.initial_macro = "mymac", o.i_given = true;
       o.n_name = "n1", o.n_given = true;
       o.p_name = "p1", o.p_given = true;
       o.r_name = "r1", o.r_given = true;
     }},
    {nullptr, "/Imymac /I", [](StartOptions&) {}},
    // Positions.
    {nullptr, "/L", [](StartOptions&) {}},
    {nullptr, "/L40", [](StartOptions& o) { o.position_given = true, o.initial_line = 40; }},
    {nullptr, "/Lx", [](StartOptions& o) { o.position_given = true; }},
    {nullptr, "/L(12,5)",
     [](StartOptions& o) { o.position_given = true, o.initial_line = 12, o.initial_column = 5; }},
    {nullptr, "/L(12", [](StartOptions& o) { o.position_given = true, o.initial_line = 12; }},
    {nullptr, "/L(,7)", [](StartOptions& o) { o.position_given = true, o.initial_column = 7; }},
    {nullptr, "/L4294967296",
     [](StartOptions& o) { o.position_given = true, o.initial_line = 4294967295u; }},
    // Quoting: blanks and slashes kept, doubled quotes, quotes mid-token.
    {nullptr, "/N\"a b\"", [](StartOptions& o) { o.n_name = "a b", o.n_given = true; }},
    {nullptr, "/N\"say \"\"hi\"\"\"",
     [](StartOptions& o) { o.n_name = "say \"hi\"", o.n_given = true; }},
    {nullptr, "/B'dir/my file'",
     [](StartOptions& o) {
       // Single quotes work like double quotes, and a slash inside quotes stays part of the value
       // instead of starting an option.
       o.start_mode = StartMode::kBrowse;
       o.start_name = "dir/my file";
     }},
    {nullptr, "ab'c d'ef\"g\"",
     [](StartOptions& o) {
       // Quoted pieces join their unquoted neighbours into one token: ab + "c d" + ef + g gives
       // "abc defg".
       o.start_mode = StartMode::kEditBare;
       o.start_name = "abc defg";
     }},
    {nullptr, "'it''s'",
     [](StartOptions& o) {
       // A doubled quote inside quotes of the same kind gives one literal quote.
       o.start_mode = StartMode::kEditBare;
       o.start_name = "it's";
     }},
    {nullptr, "\"\"", [](StartOptions&) {}},
    // An unclosed quote drops its token and ends the parsing.
    {nullptr, "/T /N\"open /Y", [](StartOptions& o) { o.trace = true; }},
    {"/T 'x", "/Y", [](StartOptions& o) { o.trace = true; }},
    // Unknown letters and a lone slash are ignored.
    {nullptr, "/Z5 / /K /T", [](StartOptions& o) { o.trace = true; }},
    // The argument text ends at a carriage return; tabs are blanks.
    {nullptr, "/T\r/Y", [](StartOptions& o) { o.trace = true; }},
    {nullptr, "/T\tname",
     [](StartOptions& o) {
       // A tab separates tokens just as a blank does.
       o.trace = true;
       o.start_mode = StartMode::kEditBare;
       o.start_name = "name";
     }},
};

// Each kCases row becomes its own test instance, so a failing row is reported by its index.
INSTANTIATE_TEST_SUITE_P(Table, OptionParsing, ::testing::ValuesIn(kCases));

// Issue 10: a file name as long as Linux allows is one token, whole.
TEST(OptionText, LongNamesAreNeverCut) {
  // QVEDOPT holds a 252-character token. The command-line options after it must still be read.
  const std::string qvedopt = "/B" + std::string(250, 'a');
  StartOptions parsed;
  ParseCommandLine(qvedopt.c_str(), "/T/Y", parsed);
  EXPECT_EQ(parsed.start_name, std::string(250, 'a'));
  EXPECT_TRUE(parsed.trace);
  EXPECT_TRUE(parsed.module_map);

  // This 4006-character name starts with a slash, and the directory lambda answers true for every
  // path. The word therefore becomes a quoted /E option, which gives kEdit with the name intact.
  const std::string name = "/" + std::string(4000, 'n') + "/x.txt";
  const char* const arguments[] = {name.c_str()};
  StartOptions edit;
  ParseCommandLine(
      nullptr, ArgumentTextFromArguments(arguments, [](const std::string&) { return true; }), edit);
  EXPECT_EQ(edit.start_name, name);
  EXPECT_EQ(edit.start_mode, StartMode::kEdit);
}

TEST(OptionText, ArgumentTextStopsAtNul) {
  StartOptions parsed;
  // The view spans five characters with a NUL in the middle. Parsing stops at the NUL, so /Y is
  // never seen.
  ParseCommandLine(nullptr, std::string_view("/T\0/Y", 5), parsed);
  EXPECT_TRUE(parsed.trace);
  EXPECT_FALSE(parsed.module_map);
}

// Argument words paired with the exact argument text expected from them.
struct ArgumentsCase {
  std::vector<const char*> arguments;
  const char* text;
};

TEST(ArgumentText, KeepsFileNamesWholeAndPassesOptions) {
  const std::set<std::string> directories = {"/home", "/tmp"};
  // Only "/home" and "/tmp" count as directories here, which decides whether a slash-led word is a
  // path or options.
  const auto is_directory = [&](const std::string& path) { return directories.count(path) > 0; };
  // Plain words are wrapped in double quotes with inner quotes doubled. Slash-led words under a
  // listed directory get /E. Other slash-led words pass through as options. Empty words disappear.
  const ArgumentsCase cases[] = {
      {{}, ""},
      {{"file.txt"}, "\"file.txt\""},
      {{"/B/T", "name"}, "/B/T \"name\""},
      {{"dir/file.txt"}, "\"dir/file.txt\""},
      {{"my file"}, "\"my file\""},
      {{"say\"hi\".txt"}, "\"say\"\"hi\"\".txt\""},
      {{"/home/user/notes.txt"}, "/E\"/home/user/notes.txt\""},
      {{"/tmp/new"}, "/E\"/tmp/new\""},
      {{"/etc/hosts"}, "/etc/hosts"},  // "/etc" is not a directory here
      {{"/T", "", "?"}, "/T \"?\""},
      {{"/N\"a b\""}, "/N\"a b\""},
  };
  for (const ArgumentsCase& c : cases) {
    EXPECT_EQ(ArgumentTextFromArguments(c.arguments, is_directory), c.text);
  }
}

TEST(ArgumentText, FileNamesSurviveTheParser) {
  const auto is_directory = [](const std::string& path) { return path == "/home"; };
  // The names carry blanks, both quote kinds and slashes, and quoting must bring each back
  // unchanged through the parser.
  for (const char* name : {"dir/my file.txt", "/home/a b/c'd\".txt", "x/\"/y"}) {
    const std::vector<const char*> arguments = {"/T", name};
    StartOptions parsed;
    ParseCommandLine(nullptr, ArgumentTextFromArguments(arguments, is_directory), parsed);
    EXPECT_EQ(parsed.start_name, name);
    // Of these names, only the "/home" one starts with a slash, and it gets the /E form.
    EXPECT_EQ(parsed.start_mode, name[0] == '/' ? StartMode::kEdit : StartMode::kEditBare);
    EXPECT_TRUE(parsed.trace);
  }
}

}  // namespace
}  // namespace qved

namespace qved {
namespace {

// Issue 10: the option text has no length limit that could cut a name.
TEST(ArgumentText, ALongNameIsKeptWhole) {
  // 300 characters with no leading slash, so the directory lambda is never relevant.
  const std::string name(300, 'n');
  const std::vector<const char*> arguments = {"/T", name.c_str()};
  StartOptions parsed;
  ParseCommandLine(nullptr,
                   ArgumentTextFromArguments(arguments, [](const std::string&) { return false; }),
                   parsed);
  EXPECT_TRUE(parsed.trace);
  EXPECT_EQ(parsed.start_mode, StartMode::kEditBare);
  EXPECT_EQ(parsed.start_name, name);
}

// Issue 10: the Linux conventions. "--help" and "-h" ask for the option
// help, "--version" is answered before the start-up, and after "--" every
// word is a file to edit, whatever it looks like.
TEST(ArgumentText, LinuxConventions) {
  const auto is_directory = [](const std::string& path) { return path == "/home"; };
  struct Case {
    std::vector<const char*> arguments;
    bool help;
    StartMode mode;
    std::string name;
    bool trace;
  };
  // The help words set help without stopping later options. "--version" sets nothing here. After
  // "--", each word is an edit target with kEdit, even words that look like options, and the last
  // such word is the one kept.
  const Case cases[] = {
      {{"--help"}, true, StartMode::kNone, "", false},
      {{"-h", "/T"}, true, StartMode::kNone, "", true},
      {{"--version", "x"}, false, StartMode::kEditBare, "x", false},
      {{"--", "--help"}, false, StartMode::kEdit, "--help", false},
      {{"--", "?"}, false, StartMode::kEdit, "?", false},
      {{"--", "/T"}, false, StartMode::kEdit, "/T", false},
      {{"/T", "--", "=3"}, false, StartMode::kEdit, "=3", true},
      {{"--", "--", "-h"}, false, StartMode::kEdit, "-h", false},
  };
  for (const Case& c : cases) {
    std::string label;
    // The label lists the words so a failing row can be identified.
    for (const char* a : c.arguments) label += std::string(a) + " ";
    StartOptions parsed;
    ParseCommandLine(nullptr, ArgumentTextFromArguments(c.arguments, is_directory), parsed);
    EXPECT_EQ(parsed.help, c.help) << label;
    EXPECT_EQ(parsed.start_mode, c.mode) << label;
    EXPECT_EQ(parsed.start_name, c.name) << label;
    EXPECT_EQ(parsed.trace, c.trace) << label;
  }
  const std::vector<const char*> version = {"/T", "--version"};
  const std::vector<const char*> named = {"--", "--version"};
  // A "--version" after another option still counts, but after "--" it is a file name.
  EXPECT_TRUE(AsksForVersion(version));
  EXPECT_FALSE(AsksForVersion(named));
}

}  // namespace
}  // namespace qved
