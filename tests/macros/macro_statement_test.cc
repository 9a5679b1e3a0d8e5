// Edit macro statements on a small session: every query read back, every
// assignment read back through its query, and the return codes of the
// statements, with the data after each.
#include "macro_session_fixture.hh"

namespace qved::test {
namespace {

using MacroStatementTest = MacroSessionTest;

TEST_F(MacroStatementTest, QueriesReturnTheSessionsState) {
  struct Case {
    const char* query;
    const char* expected;
  };
  // DATASET is left out of the table because the file name holds the scratch folder, which is only
  // known at run time; it is checked on its own after the loop.
  const std::string dataset = session_->file_name;
  // Each expected value is "rc|A|B", where "-" marks a variable the query left untouched; LINENUM
  // .NOPE still sets A to zeros with rc 8, and LABEL 2 on an unlabelled line gives rc 4 yet
  // empties both variables.
  const Case cases[] = {
      {"(A) = LINE 1", "0|alpha|-"},
      {"(A) = LINE 2", "0|beta gamma|-"},
      {"(A) = LINE .ZLAST", "0|delta|-"},
      {"(A,B) = BOUNDS", "0|1|250"},
      {"(A,B) = CURSOR", "0|00000000|00000"},
      {"(A) = DATA_CHANGED", "0|NO|-"},
      {"(A) = DATA_WIDTH", "0|00250|-"},
      {"(A) = LRECL", "0|00250|-"},
      {"(A) = BLKSIZE", "0|032000|-"},
      {"(A) = DATAID", "0||-"},
      {"(A) = MEMBER", "0|        |-"},
      {"(A) = LEVEL", "0|00|-"},
      {"(A) = VERSION", "0|00|-"},
      {"(A) = MACRO_LEVEL", "0|001|-"},
      {"(A) = SCAN", "0|ON|-"},
      {"(A) = LINENUM .ZLAST", "0|00000003|-"},
      {"(A) = LINENUM .ZFIRST", "0|00000001|-"},
      {"(A) = LINENUM .NOPE", "8|00000000|-"},
      {"(A) = XSTATUS 2", "0|NX|-"},
      {"(A,B) = LABEL 2", "4||"},
      {"(A,B) = FIND_COUNTS", "0|00000000|00000000"},
      {"(A,B) = CHANGE_COUNTS", "0|00000000|00000000"},
      {"(A,B) = EXCLUDE_COUNTS", "0|00000000|00000000"},
      {"(A,B) = SEEK_COUNTS", "0|00000000|00000000"},
      {"(A,B) = FLOW_COUNTS", "0|00000000|00000000"},
      {"(A) = MASKLINE", "0||-"},
      {"(A) = TABSLINE", "0||-"},
      {"(A,B) = DISPLAY_COLS", "0|00001|00250"},
      {"(A,B) = DISPLAY_LINES", "0|00000000|00000000"},
      {"(A) = AUTOLIST", "0|OFF|-"},
      {"(A) = AUTONUM", "0|OFF|-"},
      {"(A) = CAPS", "0|OFF|-"},
      {"(A) = HEX", "0|OFF|-"},
      {"(A) = IMACRO", "0|NONE|-"},
      {"(A) = NOTES", "0|ON|-"},
      {"(A) = NULLS", "0|OFF|-"},
      {"(A) = PACK", "0|OFF|-"},
      {"(A) = RECOVERY", "0|OFF|-"},
      {"(A) = RMACRO", "0|NONE|-"},
      {"(A) = SEQ", "0|ON|-"},
      {"(A) = STATS", "0|OFF|-"},
      {"(A) = TABS", "0|OFF|-"},
      {"(A) = XMACRO", "0|NONE|-"},
      // Only the variables listed are set; a third one is left alone.
      {"(A) = CURSOR", "0|00000000|-"},
      {"(A,B,C) = BOUNDS", "0|1|250"},
  };
  // No case changes the session, so every query reads the three lines and the default profile that
  // SetUp left.
  for (const Case& c : cases) {
    EXPECT_EQ(QueryOutput("", c.query), c.expected) << c.query;
  }
  EXPECT_EQ(QueryOutput("", "(A) = DATASET"), "0|" + dataset + "|-");
  // A query of a stem tail resolves the tail.
  Lines().clear();
  EXPECT_EQ(Macro("i = 2; '(L.I) = LINE' i; say l.2"), kRexxRan);
  EXPECT_EQ(Output(), "beta gamma");
  // Queries only read: the data and the data-changed flag are the same as after SetUp.
  EXPECT_EQ(Data(), "alpha|beta gamma|delta");
  EXPECT_FALSE(session_->store().data_changed());
}

TEST_F(MacroStatementTest, QueriesWithoutAnAnswerStopTheMacro) {
  // These names reach the statement layer but have no value to hand back, so each query is severe:
  // the macro stops and 'after' is never said.
  for (const char* name : {"AUTOSAVE", "CTL_LIBRARY", "NUMBER", "PROFILE", "RANGE_CMD", "RECFM"}) {
    Lines().clear();
    EXPECT_EQ(Macro(std::string("'(A) = ") + name + "'; say 'after'"), kRexxFailed) << name;
    // The error output is three lines: the statement echoed with "ISREDIT " in front, the reason,
    // then the halt line.
    EXPECT_EQ(Output(), std::string("ISREDIT (A) = ") + name + "\n" + name +
                            " has no value that a macro can query or assign.\n"
                            "Severe error.  Program halted.")
        << name;
  }
}

// Each assignment, then the query that reads it back.
TEST_F(MacroStatementTest, AssignmentsReadBack) {
  struct Case {
    const char* assignment;
    const char* query;
    const char* expected;  // "rc|a|b" of the query
  };
  const Case cases[] = {
      {"CAPS = ON", "(A) = CAPS", "0|ON|-"},
      {"HEX = ON", "(A) = HEX", "0|ON|-"},
      {"TABS = ON", "(A) = TABS", "0|ON|-"},
      {"NOTES = OFF", "(A) = NOTES", "0|OFF|-"},
      {"AUTOLIST = ON", "(A) = AUTOLIST", "0|ON|-"},
      {"AUTONUM = ON", "(A) = AUTONUM", "0|ON|-"},
      {"PACK = ON", "(A) = PACK", "0|ON|-"},
      {"RECOVERY = ON", "(A) = RECOVERY", "0|ON|-"},
      {"STATS = ON", "(A) = STATS", "0|ON|-"},
      {"SEQ = OFF", "(A) = SEQ", "0|OFF|-"},
      {"IMACRO = myinit", "(A) = IMACRO", "0|MYINIT|-"},
      {"RMACRO = RECMAC", "(A) = RMACRO", "0|RECMAC|-"},
      {"XMACRO = EXMAC", "(A) = XMACRO", "0|EXMAC|-"},
      // NULLS is a setting this version does not offer: it stays OFF.
      {"NULLS = ON", "(A) = NULLS", "0|OFF|-"},
      {"BOUNDS = 5 60", "(A,B) = BOUNDS", "0|5|60"},
      {"BOUNDS = * 72", "(A,B) = BOUNDS", "0|1|72"},
      {"LRECL = 80", "(A,B) = BOUNDS", "0|1|80"},
      {"LRECL = 80", "(A) = LRECL", "0|00080|-"},
      {"CURSOR = 2 3", "(A,B) = CURSOR", "0|00000002|00003"},
      {"CURSOR = .ZLAST", "(A,B) = CURSOR", "0|00000003|00000"},
      {"LABEL 2 = .HERE", "(A,B) = LABEL 2", "0|.HERE|1"},
      {"LABEL 2 = .HERE 0", "(A,B) = LABEL 2", "0|.HERE|0"},
      {"LABEL 2 = .LONGNAME", "(A) = LINENUM .LONGNAME", "0|00000002|-"},
      {"LEVEL = 7", "(A) = LEVEL", "0|07|-"},
      {"VERSION = 42", "(A) = VERSION", "0|42|-"},
      {"LINE 2 = 'new text'", "(A) = LINE 2", "0|new text|-"},
      {"LINE 2 = LINE + ' more'", "(A) = LINE 2", "0|beta gamma more|-"},
      {"LINE 1 = <3,'x' 6,'yz'>", "(A) = LINE 1", "0|  x  yz|-"},
      {"MASKLINE = '  *'", "(A) = MASKLINE", "0|  *|-"},
      {"TABSLINE = <5,'*'>", "(A) = TABSLINE", "0|    *|-"},
      {"SCAN = OFF", "(A) = SCAN", "0|OFF|-"},
      {"XSTATUS 2 = X", "(A) = XSTATUS 2", "0|X|-"},
      {"XSTATUS 2 = NX", "(A) = XSTATUS 2", "0|NX|-"},
  };
  // Assignments change the profile, the record length and the data, so each case starts from the
  // same lines, a fresh DEFAULT profile and length 250; otherwise, for example, LRECL = 80 would
  // leave later BOUNDS reads at 1 80.
  for (const Case& c : cases) {
    SetLines({"alpha", "beta gamma", "delta"});
    session_->profile() = EditProfile{};
    SetBuiltInProfile(session_->profile(), "DEFAULT");
    session_->SetSessionRecordLength(250);
    // The assignment is wrapped in double quotes so that single-quoted operands such as 'new text'
    // reach the editor intact.
    const std::string setup = std::string("\"") + c.assignment + "\"; if rc <> 0 then say 'rc' rc;";
    EXPECT_EQ(QueryOutput(setup, c.query), c.expected) << c.assignment;
  }
}

// MSGLINE, INFOLINE and NOTELINE insert special records, shown as "s:" by Records(), which are not
// data and so do not set the data-changed flag.
TEST_F(MacroStatementTest, LineAssignmentsChangeTheDataOnly) {
  // LINE sets the data-changed flag; a message line after line 3 does not.
  EXPECT_EQ(Macro("'LINE_AFTER 3 = MSGLINE ''note this'''"), kRexxRan);
  EXPECT_EQ(Records(), "T d:alpha d:beta gamma d:delta s:note this B");
  EXPECT_FALSE(session_->store().data_changed());
  EXPECT_EQ(Macro("'LINE_BEFORE 1 = INFOLINE ''i''';'LINE_AFTER 1 = NOTELINE ''n'''"), kRexxRan);
  EXPECT_EQ(Records(), "T s:i d:alpha s:n d:beta gamma d:delta s:note this B");
  EXPECT_FALSE(session_->store().data_changed());
  // LINE_AFTER 0 puts the new line before the first data line.
  EXPECT_EQ(Macro("'LINE_AFTER 0 = ''first'''; 'LINE_AFTER .ZLAST = DATALINE (X)'", ""),
            kRexxFailed);
  // The first statement ran; the second named a variable that is not set.
  EXPECT_EQ(Data(), "first|alpha|beta gamma|delta");
  // The failing second statement does not undo the first, so the flag set by the inserted "first"
  // line stays set.
  EXPECT_TRUE(session_->store().data_changed());
  // With X set, DATALINE (X) takes the variable's value as the new line's text.
  EXPECT_EQ(Macro("x = 'last'; 'LINE_AFTER .ZLAST = DATALINE (X)'"), kRexxRan);
  EXPECT_EQ(Data(), "first|alpha|beta gamma|delta|last");
}

TEST_F(MacroStatementTest, UserStateComesBack) {
  Lines().clear();
  // USER_STATE saves bounds, caps and cursor under the key said as "00001"; after the three
  // changes, restoring it gives rc 0 and the original values 1 250 OFF and a zero cursor.
  EXPECT_EQ(Macro("'(S) = USER_STATE'; say s; 'BOUNDS = 3 40'; 'CAPS = ON'; 'CURSOR = 3 2';"
                  "'USER_STATE = (S)'; say rc; '(L,R) = BOUNDS'; '(C) = CAPS';"
                  "'(X,Y) = CURSOR'; say l r c x y"),
            kRexxRan);
  EXPECT_EQ(Output(), "00001\n0\n1 250 OFF 00000000 00000");
  // The saved state lives as long as the macro.
  CvsBuffer<64> value;
  // After the run no dialog variable ZUS00001 is left, and a later macro that restores key 1 is
  // stopped.
  EXPECT_FALSE(VarGetText("ZUS00001", value));
  EXPECT_EQ(Macro("s = 1; 'USER_STATE = (S)'"), kRexxFailed);
}

// Every statement's return code on the three lines, and the data after.
TEST_F(MacroStatementTest, StatementReturnCodes) {
  // The data column holds "=" when the run must leave the three lines as SetUp wrote them.
  struct Case {
    const char* statements;  // run in order; the last one's rc is said
    int rc;
    const char* data;  // the data after ("=" unchanged)
  };
  // Worked cases: after FIND delta on the last line, RFIND has nothing further and gives 4; CHANGE
  // gamma delta leaves one change made, and RCHANGE finds no other gamma, giving 4; INSERT adds
  // input records, not data, so the data reads unchanged.
  const Case cases[] = {
      {"FIND gamma", 0, "="},
      {"FIND nothere", 4, "="},
      {"SEEK delta", 0, "="},
      {"SEEK nothere", 4, "="},
      {"CHANGE alpha omega", 0, "omega|beta gamma|delta"},
      {"CHANGE a A ALL", 0, "AlphA|betA gAmmA|deltA"},
      {"CHANGE zzz y", 4, "="},
      {"EXCLUDE beta", 0, "="},
      {"EXCLUDE zzz", 4, "="},
      {"FIND delta\nRFIND", 4, "="},
      {"FIND a FIRST\nRFIND", 0, "="},
      {"CHANGE gamma delta\nRCHANGE", 4, "alpha|beta delta|delta"},
      {"LOCATE 2", 0, "="},
      {"LOCATE CHANGE", 4, "="},
      {"DELETE 2", 0, "alpha|delta"},
      {"DELETE 1 2", 0, "delta"},
      {"DELETE ALL X", 4, "="},
      {"INSERT 1 2", 0, "="},
      {"INSERT 0", 0, "="},
      {"SORT", 0, "alpha|beta gamma|delta"},
      {"SORT D", 0, "delta|beta gamma|alpha"},
      {"RESET", 0, "="},
      {"TOP", 0, "="},
      {"BOTTOM", 0, "="},
      {"DOWN 1", 0, "="},
      {"UP 1", 0, "="},
      {"LEFT 1", 0, "="},
      {"RIGHT 1", 0, "="},
      {"FLIP", 0, "="},
      {"MEND", 0, "="},
      {"SCAN OFF", 0, "="},
      {"SCAN", 0, "="},
      {"CAPS ON", 0, "="},
      {"HEX OFF", 0, "="},
      {"BOUNDS 1 60", 0, "="},
      {"LRECL 100", 0, "="},
      {"LEVEL", 0, "="},
      {"VERSION", 0, "="},
      {"MODEL", 0, "="},
      {"DEFINE ZAP ALIAS CHANGE\nZAP alpha zeta", 0, "zeta|beta gamma|delta"},
      {"BUILTIN FIND gamma", 0, "="},
      {"BUILTIN SEEK gamma", 0, "="},
      {"PROFILE", 0, "="},
  };
  // Each case resets the lines, the profile and the record length because statements such as CAPS
  // ON, BOUNDS or LRECL would otherwise carry into later cases.
  for (const Case& c : cases) {
    SetLines({"alpha", "beta gamma", "delta"});
    SetBuiltInProfile(session_->profile(), "DEFAULT");
    session_->SetSessionRecordLength(250);
    std::string body;
    std::string statements = c.statements;
    size_t start = 0;
    // The "<=" also takes the piece after the last newline, or the whole string when there is
    // none; "FIND delta\nRFIND" becomes "FIND delta";"RFIND"; and "say rc" reports the last
    // statement only.
    while (start <= statements.size()) {
      size_t end = statements.find('\n', start);
      if (end == std::string::npos) end = statements.size();
      body += "\"" + statements.substr(start, end - start) + "\";";
      start = end + 1;
    }
    Lines().clear();
    // On failure the statement list and the collected output are printed with the test message.
    EXPECT_EQ(Macro(body + "say rc"), kRexxRan) << c.statements << "\n" << Output();
    EXPECT_EQ(Output(), std::to_string(c.rc)) << c.statements;
    EXPECT_EQ(Data(), std::string(c.data) == "=" ? "alpha|beta gamma|delta" : c.data)
        << c.statements;
  }
}

// Statements that stop the macro: return code 20, the statement and the
// reason on the error output, nothing after it carried out.
TEST_F(MacroStatementTest, SevereStatementsStopTheMacro) {
  // An empty reason means only the echoed statement and the halt line are checked, and the number
  // of lines between them is left open.
  struct Case {
    const char* statement;
    const char* reason;
  };
  const Case cases[] = {
      {"EDIT", "EDIT cannot be used in this kind of session."},
      {"MACRO", "MACRO is not a macro statement, query, assignment or macro."},
      {"PROCESS", "This macro has processed the line commands already (MACRO or PROCESS)."},
      {"NOSUCH 1 2", "NOSUCH is not a macro statement, query, assignment or macro."},
      {"MEND x", "x is not valid here."},
      {"INSERT 1 0", "0 is not valid here."},
      {"INSERT 9", "Line 9 is not in the data."},
      {"LINE 0 = 'x'", "Line 0 is not in the data."},
      {"LINE 4 = 'x'", "Line 4 is not in the data."},
      {"LINE .NOPE = 'x'", "The label .NOPE does not exist."},
      {"(A) = LINE", "A required operand is missing."},
      {"(A) = LINE 1 2", "2 is not valid here."},
      {"LEVEL = 100", "100 is not valid here."},
      {"LABEL 1 = .ZED", ".ZED is not valid here."},
      {"LABEL 1 = NAME", "NAME is not valid here."},
      {"LABEL 1 = .A 2", "2 is not valid here."},
      {"LABEL 1 = .TOOLONGNAME", ".TOOLONGNAME is not valid here."},
      {"XSTATUS 1 = MAYBE", "MAYBE is not valid here."},
      {"SCAN = MAYBE", "MAYBE is not valid here."},
      {"CURSOR = 1 99999", "99999 is not valid here."},
      {"AUTOSAVE = ON", "AUTOSAVE has no value that a macro can query or assign."},
      {"NUMBER = ON", "NUMBER has no value that a macro can query or assign."},
      {"X = 5", "X is not a macro statement, query, assignment or macro."},
      {"(1A) = LINE 1", "1A is not a valid REXX variable name or list of names."},
      {"(A = LINE 1", "(A = LINE 1 is not a valid REXX variable name or list of names."},
      {"LINE 1 = (NOTSET)", "The REXX variable NOTSET has no value."},
      {"LINE 1 = 'open", "A quoted string is not closed: 'open"},
      {"LINE 1 = 'a' 'b'", "'b' is not valid here."},
      {"LINE 1 = <0,'a'>", "<0,'a'> is not valid here."},
      {"MASKLINE = '", ""},
      {"DELETE", "A required operand is missing."},
      {"BUILTIN", "A required operand is missing."},
      {"BUILTIN BUILTIN", "BUILTIN cannot run BUILTIN itself."},
      {"BOUNDS 5 300", ""},
      {"SHIFT", "A required operand is missing."},
      {"SHIFT x 1", "x is not valid here."},
      {"SHIFT ( 0", "Line 0 is not in the data."},
      {"SHIFT ( 1 0", "0 is not valid here."},
      {"TJOIN 1 2", "2 is not valid here."},
      {"TSPLIT 9 1", "Line 9 is not in the data."},
      {"TFLOW 1 99999", "99999 is not valid here."},
  };
  // Each case starts from fresh lines so that a statement that had changed the data would show in
  // the checks below.
  for (const Case& c : cases) {
    SetLines({"alpha", "beta gamma", "delta"});
    Lines().clear();
    EXPECT_EQ(Macro(std::string("\"") + c.statement + "\"; say 'after'"), kRexxFailed)
        << c.statement;
    // At least the echo and the halt line must be there before front() and back() are read.
    ASSERT_GE(Lines().size(), 2u) << c.statement << "\n" << Output();
    EXPECT_EQ(Lines().front(), std::string("ISREDIT ") + c.statement);
    EXPECT_EQ(Lines().back(), "Severe error.  Program halted.") << c.statement;
    if (*c.reason != '\0') {
      ASSERT_EQ(Lines().size(), 3u) << c.statement << "\n" << Output();
      EXPECT_EQ(Lines()[1], c.reason) << c.statement;
    }
    EXPECT_EQ(Data(), "alpha|beta gamma|delta") << c.statement;
    EXPECT_FALSE(session_->store().data_changed()) << c.statement;
    // A severe error also leaves the short message pending; clearing it keeps the next case's
    // check meaningful.
    EXPECT_EQ(ShortMessage(), "Macro error") << c.statement;
    MsgClearPending();
  }
}

// The MACRO statement hands the macro's words to its variables.
TEST_F(MacroStatementTest, MacroStatementTakesTheArguments) {
  struct Case {
    const char* macro;
    const char* arguments;
    const char* expected;
  };
  // The "!" prefix in Macro() drops the automatic MACRO statement, so these are the first
  // statements; the last variable takes the rest of the words ("b c"), blanks around words are
  // dropped ("  one  " gives A = one, B empty), and too few words give rc 8 with both variables
  // emptied.
  const Case cases[] = {
      {"MACRO (A, B)", "a b c", "0|a|b c"}, {"MACRO (A B)", "  one  ", "0|one|"},
      {"MACRO (A,B)", "", "8||"},           {"MACRO", "ignored", "0|-|-"},
      {"MACRO NOPROCESS", "", "0|-|-"},     {"macro (a) process", "x", "0|x|-"},
  };
  for (const Case& c : cases) {
    Lines().clear();
    EXPECT_EQ(
        Macro(std::string("!a = '-'; b = '-'; '") + c.macro + "'; say rc'|'a'|'||b", c.arguments),
        kRexxRan)
        << c.macro;
    EXPECT_EQ(Output(), c.expected) << c.macro;
  }
  // The first statement must be MACRO.
  Lines().clear();
  EXPECT_EQ(Macro("!'(A) = LINE 1'; say 'after'"), kRexxFailed);
  EXPECT_EQ(Lines().at(1), "The first statement of an edit macro must be MACRO.");
}

// DEFINE works on statement, query and assignment names alike; BUILTIN
// reaches the built-in statement.
TEST_F(MacroStatementTest, DefineAndBuiltin) {
  Lines().clear();
  // DISABLED makes even the built-in FIND refuse to run, and the definition stays in table_ after
  // the macro ends.
  EXPECT_EQ(Macro("'DEFINE FIND DISABLED'; 'FIND gamma'; say 'x'"), kRexxFailed);
  EXPECT_EQ(Output(),
            "ISREDIT FIND gamma\nFIND is defined NOP or DISABLED.\n"
            "Severe error.  Program halted.");
  Lines().clear();
  EXPECT_EQ(Macro("'BUILTIN FIND gamma'; say 'x'"), kRexxFailed);
  EXPECT_EQ(Lines().at(1), "That built-in command has been disabled with DEFINE.");
  // table_ is shared by every run in this test, so FIND is reset before the later steps, which do
  // not expect it to be disabled.
  table_.ResetName("FIND");
  // Aliases reach queries and assignments too.
  Lines().clear();
  EXPECT_EQ(Macro("'DEFINE TX ALIAS LINE'; '(A) = TX 1'; \"TX 2 = 'b'\"; say a"), kRexxRan);
  EXPECT_EQ(Output(), "alpha");
  EXPECT_EQ(Data(), "alpha|b|delta");
  // A NOP name is refused as a statement and does nothing through BUILTIN.
  Lines().clear();
  // Through BUILTIN the NOP name gives rc 0 and changes nothing; the plain CHANGE that follows is
  // refused, which stops the macro.
  EXPECT_EQ(Macro("'DEFINE CHANGE NOP'; 'BUILTIN CHANGE alpha x'; say rc; 'CHANGE alpha x'"),
            kRexxFailed);
  EXPECT_EQ(Lines().at(0), "0");
  EXPECT_EQ(Data(), "alpha|b|delta");
}

// SHIFT, TFLOW, TSPLIT, TJOIN and TENTER do to the line they name what the
// line command of the same name does.
TEST_F(MacroStatementTest, TextStatementsEditTheNamedLine) {
  struct Case {
    std::vector<std::string> lines;
    const char* statements;  // run in order
    const char* records;     // after
  };
  const Case cases[] = {
      {{"1", "2", "3", "4", "     five"}, "SHIFT ( 5 3", "T d:1 d:2 d:3 d:4 d:  five B"},
      {{"alpha", "beta"}, "SHIFT ) 1", "T d:  alpha d:beta B"},
      {{"alpha", "beta"}, "LABEL 2 = .B\nSHIFT ) .B 1", "T d:alpha d: beta B"},
      {{"   a b", "c"}, "SHIFT < 1 3", "T d:a b d:c B"},
      {{"a    b", "c"}, "SHIFT > 1 2", "T d:  a    b d:c B"},
      {{"alpha", "beta gamma", "delta"}, "TSPLIT 2 6", "T d:alpha d:beta d:gamma d:delta B"},
      {{"alpha", "  beta gamma", "  delta"},
       "TSPLIT 2 8",
       "T d:alpha d:  beta d:  gamma d:  delta B"},
      {{"alpha", "beta", "delta"}, "TJOIN 1", "T d:alpha beta d:delta B"},
      {{"aa bb", "cc dd", "ee", "", "ff"}, "TFLOW 1 10", "T d:aa bb cc d:dd ee d: d:ff B"},
      {{"alpha", "beta"}, "TENTER 1 2", "T d:alpha e e d:beta B"},
  };
  for (const Case& c : cases) {
    SetLines(c.lines);
    std::string body;
    std::string statements = c.statements;
    // The statements are split on newlines the same way as in StatementReturnCodes, so a label set
    // first can be used by the SHIFT that follows.
    for (size_t start = 0; start <= statements.size();) {
      size_t end = statements.find('\n', start);
      if (end == std::string::npos) end = statements.size();
      body += "\"" + statements.substr(start, end - start) + "\";";
      start = end + 1;
    }
    Lines().clear();
    EXPECT_EQ(Macro(body + "say rc"), kRexxRan) << c.statements << "\n" << Output();
    EXPECT_EQ(Output(), "0") << c.statements;
    EXPECT_EQ(Records(), c.records) << c.statements;
  }
  // The last flow's counts: three lines read, two written.
  SetLines({"aa bb", "cc dd", "ee", "", "ff"});
  Lines().clear();
  // The flow reads "aa bb", "cc dd" and "ee" and writes "aa bb cc" and "dd ee", so the counts are
  // 3 and 2.
  EXPECT_EQ(Macro("'TFLOW 1 10'; '(R,W) = FLOW_COUNTS'; say r w"), kRexxRan);
  EXPECT_EQ(Output(), "00000003 00000002");
}

// The macro's pending line commands run at its MACRO statement, at its
// PROCESS statement after NOPROCESS, or when a macro that took neither ends.
TEST_F(MacroStatementTest, LineCommandsRunWhereTheMacroSays) {
  struct Case {
    const char* macro;
    const char* output;  // the line counts the macro saw
  };
  const Case cases[] = {
      {"'MACRO'; '(N) = LINENUM .ZLAST'; say n", "00000002"},
      {"'MACRO NOPROCESS'; '(N) = LINENUM .ZLAST'; 'PROCESS'; '(M) = LINENUM .ZLAST'; say n m",
       "00000003 00000002"},
      {"'MACRO NOPROCESS'; '(N) = LINENUM .ZLAST'; say n", "00000003"},
  };
  for (const Case& c : cases) {
    SetLines({"alpha", "beta gamma", "delta"});
    ASSERT_TRUE(line_commands_->ParsePrefix(session_->store().LineAt(2), "D"));
    Lines().clear();
    // The "!" prefix leaves out the automatic MACRO statement, so each case's own MACRO statement
    // decides when the line commands run.
    EXPECT_EQ(Macro(std::string("!") + c.macro), kRexxRan) << c.macro << "\n" << Output();
    EXPECT_EQ(Output(), c.output) << c.macro;
    EXPECT_EQ(Data(), "alpha|delta") << c.macro;
  }
}

// SCAN ON replaces &NAME by the macro's variable (else a dialog variable).
TEST_F(MacroStatementTest, ScanSubstitutesVariables) {
  (void)VarPut("ZWORD", "delta");
  Lines().clear();
  EXPECT_EQ(Macro("w = 'beta'; 'FIND &W'; say rc; '(A,B) = CURSOR'; say a;"
                  "'FIND &ZWORD.'; '(A,B) = CURSOR'; say a;"
                  "'SCAN OFF'; 'FIND &W'; say rc; 'LINE 1 = ''&&W'''"),
            kRexxRan);
  EXPECT_EQ(Output(), "0\n00000002\n00000003\n4");
  EXPECT_EQ(Data(), "&&W|beta gamma|delta");
}

}  // namespace
}  // namespace qved::test
