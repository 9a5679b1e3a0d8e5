// Edit macros as whole programs on a session: line access by number at the
// start, middle and end, inserting and deleting while walking, a macro that
// fails at its twentieth statement, nested macros, Ctrl+C stopping a macro
// that loops, where macro files are found, and the results with their
// messages.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "macro_session_fixture.hh"

namespace qved::test {
namespace {

using MacroRunTest = MacroSessionTest;

std::vector<std::string> Numbered(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

TEST_F(MacroRunTest, LinesByNumberAtTheStartMiddleAndEnd) {
  SetLines(Numbered(1000));
  Lines().clear();
  EXPECT_EQ(Macro("do n = 1 to 1000 by 333; '(L) = LINE' n; say l; end;"
                  "'(L) = LINE 1000'; say l; '(L) = LINE 500'; say l; '(L) = LINE 1'; say l;"
                  "'LINE 1 = ''first'''; 'LINE 500 = ''middle'''; 'LINE 1000 = ''last'''"),
            kRexxRan);
  EXPECT_EQ(Output(), "line 1\nline 334\nline 667\nline 1000\nline 1000\nline 500\nline 1");
  LineStore& store = session_->store();
  EXPECT_EQ(store.Text(store.LineAt(1)).view(), "first");
  EXPECT_EQ(store.Text(store.LineAt(500)).view(), "middle");
  EXPECT_EQ(store.Text(store.LineAt(1000)).view(), "last");
  EXPECT_EQ(store.DataLineCount(), 1000u);
}

// Walking the lines by number while lines come and go: a loop that reads
// the number of lines again after each change sees every line once.
TEST_F(MacroRunTest, InsertAndDeleteWhileWalking) {
  SetLines({"keep 1", "drop 2", "copy 3", "keep 4", "drop 5", "copy 6"});
  EXPECT_EQ(Macro("n = 1; do forever; '(LAST) = LINENUM .ZLAST'; if n > last then leave;"
                  "'(L) = LINE' n;"
                  "select;"
                  "  when word(l, 1) = 'drop' then 'DELETE' n;"
                  "  when word(l, 1) = 'copy' then do;"
                  "    'LINE_AFTER' n '= LINE + '' again''';"
                  "    n = n + 2; end;"
                  "  otherwise n = n + 1;"
                  "end; end; 'END'"),
            kRexxRan);
  EXPECT_EQ(Data(), "keep 1|copy 3|copy 3 again|keep 4|copy 6|copy 6 again");
  EXPECT_TRUE(view_.end_requested);
  // INSERT puts input lines (not data) after the line; LINE_BEFORE takes
  // the line's place in the count.
  SetLines({"a", "b"});
  EXPECT_EQ(Macro("'INSERT 1 2'; 'LINE_BEFORE 1 = ''zero'''; '(L) = LINE 2'; say l"), kRexxRan);
  EXPECT_EQ(Records(), "T d:zero d:a i i d:b B");
}

TEST_F(MacroRunTest, FailureAtTheTwentiethStatementKeepsWhatWasDone) {
  SetLines(Numbered(25));
  std::string body;
  for (int i = 1; i <= 19; ++i) body += "'LINE " + std::to_string(i) + " = ''done'''; ";
  body += "'LINE 26 = ''too far'''; say 'not reached'";
  Lines().clear();
  EXPECT_EQ(Macro(body), kRexxFailed);
  EXPECT_EQ(Output(),
            "ISREDIT LINE 26 = 'too far'\nLine 26 is not in the data.\n"
            "Severe error.  Program halted.");
  std::string expected;
  for (int i = 1; i <= 25; ++i)
    expected += (i > 1 ? "|" : "") + std::string(i <= 19 ? "done" : "line " + std::to_string(i));
  EXPECT_EQ(Data(), expected);
  EXPECT_EQ(ShortMessage(), "Macro error");
  // The session goes on: the next macro runs on the same data.
  Lines().clear();
  EXPECT_EQ(Macro("'(L) = LINE 20'; say l"), kRexxRan);
  EXPECT_EQ(Output(), "line 20");
}

TEST_F(MacroRunTest, NestedMacros) {
  WriteProgram("INNER.VED",
               "'ISREDIT MACRO (WORD)'; '(LEV) = MACRO_LEVEL'; '(L) = LINENUM .MINE';"
               "'LINE' l \"= 'inner' + (WORD)\"; say 'inner' lev word; exit 4\n");
  WriteProgram("BROKEN.VED", "'ISREDIT MACRO'; 'LINE 99 = ''x'''\n");
  Lines().clear();
  EXPECT_EQ(Macro("'LABEL 2 = .MINE'; 'INNER hello'; say 'outer got' rc;"
                  "'(LEV) = MACRO_LEVEL'; say 'outer' lev; 'BROKEN'; say 'not reached'"),
            kRexxFailed);
  EXPECT_EQ(
      Output(),
      "inner 002 hello\nouter got 4\nouter 001\n"
      "ISREDIT LINE 99 = 'x'\nLine 99 is not in the data.\nSevere error.  Program halted.\n"
      "ISREDIT BROKEN\nThe macro BROKEN ended with an error.\nSevere error.  Program halted.");
  EXPECT_EQ(Data(), "alpha|innerhello|delta");
  // The macro's label went with it.
  EXPECT_FALSE(session_->labels().HasTable(1));
}

TEST_F(MacroRunTest, CtrlCStopsALoopingMacroAndTheSessionGoesOn) {
  std::atomic<bool> looping{false};
  const TrexxHooks before = TrexxGetHooks();
  TrexxHooks hooks = before;
  hooks.context = &looping;
  hooks.output = [](std::string_view line, void* context) {
    Lines().emplace_back(line);
    if (line == "looping") static_cast<std::atomic<bool>*>(context)->store(true);
  };
  (void)TrexxSetHooks(hooks);
  std::thread sender([&looping] {
    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGINT);
    pthread_sigmask(SIG_BLOCK, &block, nullptr);
    while (!looping) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(getpid(), SIGINT);
  });
  Lines().clear();
  const int result = Macro(
      "say 'looping'; n = 0; do forever; n = n // 3 + 1;"
      "'(L) = LINE' n; 'LINE' n '= (L)'; end");
  sender.join();
  (void)TrexxSetHooks(before);
  EXPECT_EQ(result, kRexxFailed);
  EXPECT_TRUE(engine_->interrupted());
  EXPECT_EQ(Data(), "alpha|beta gamma|delta");
  EXPECT_FALSE(session_->labels().HasTable(1));
  // The editor is intact: the next macro runs.
  Lines().clear();
  EXPECT_EQ(Macro("'LINE 1 = ''after'''; say 'ran'"), kRexxRan);
  EXPECT_FALSE(engine_->interrupted());
  EXPECT_EQ(Output(), "ran");
  EXPECT_EQ(Data(), "after|beta gamma|delta");
}

// The name as typed first, with and without the extension, then in upper
// case; folders in their order; only regular files.
TEST_F(MacroRunTest, MacroFilesAreFoundByTheNameAsTypedFirst) {
  const std::string first = directory_.string() + "/first";
  const std::string second = directory_.string() + "/second";
  std::filesystem::create_directories(first);
  std::filesystem::create_directories(second);
  auto write = [](const std::string& path, const std::string& word) {
    std::ofstream(path, std::ios::binary) << "'ISREDIT MACRO'; say '" << word << "'\n";
  };
  struct Case {
    std::vector<std::pair<std::string, std::string>> files;  // folder-relative path, word
    const char* typed;
    const char* said;  // "" not found
  };
  const Case cases[] = {
      {{{"first/mymac.ved", "lower.ved"}, {"first/MYMAC.VED", "upper"}}, "mymac", "lower.ved"},
      {{{"first/mymac", "bare"}, {"first/MYMAC.VED", "upper"}}, "mymac", "bare"},
      {{{"first/MYMAC.VED", "upper"}, {"first/MYMAC", "upperbare"}}, "mymac", "upper"},
      {{{"first/MYMAC", "upperbare"}}, "mymac", "upperbare"},
      {{{"first/MYMAC.VED", "upper"}}, "MyMac", "upper"},
      {{{"first/MyMac.ved", "mixed"}, {"first/MYMAC.VED", "upper"}}, "MyMac", "mixed"},
      {{{"second/mymac.ved", "second"}, {"first/MYMAC.VED", "first"}}, "mymac", "first"},
      {{{"second/mymac.ved", "second"}}, "mymac.ved", "second"},
      {{{"first/mymac.ved/x", "folder"}}, "mymac", ""},
      {{{"first/mymac.txt", "text"}}, "mymac", ""},
      {{{"first/other.ved", "other"}}, "../first/other", ""},
      {{}, "a_macro_name_longer_than_eight", ""},
      {{{"second/a_macro_name_longer_than_eight.ved", "long"}},
       "a_macro_name_longer_than_eight",
       "long"},
  };
  MacroPlaces places;
  places.folders = {first + "/", second + "/"};
  EditMacroEngine engine(places);
  for (const Case& c : cases) {
    std::filesystem::remove_all(first);
    std::filesystem::remove_all(second);
    std::filesystem::create_directories(first);
    std::filesystem::create_directories(second);
    for (const auto& [path, word] : c.files) {
      const std::filesystem::path full = directory_ / path;
      std::filesystem::create_directories(full.parent_path());
      write(full.string(), word);
    }
    Lines().clear();
    const int result = engine.Run(*context_, c.typed);
    if (*c.said == '\0') {
      EXPECT_EQ(result, kRexxNotStarted) << c.typed;
      EXPECT_FALSE(engine.Exists(c.typed)) << c.typed;
    } else {
      EXPECT_EQ(result, kRexxRan) << c.typed;
      EXPECT_EQ(Output(), c.said) << c.typed;
      EXPECT_TRUE(engine.Exists(c.typed)) << c.typed;
    }
  }
}

// The current folder comes after the search paths.
TEST_F(MacroRunTest, TheCurrentFolderComesLast) {
  const std::filesystem::path before = std::filesystem::current_path();
  const std::string user = directory_.string() + "/user";
  std::filesystem::create_directories(user);
  std::ofstream(directory_ / "here.ved") << "'ISREDIT MACRO'; say 'current'\n";
  MacroPlaces places;
  places.folders = {user + "/", "./"};
  EditMacroEngine engine(places);
  std::filesystem::current_path(directory_);
  Lines().clear();
  EXPECT_EQ(engine.Run(*context_, "here"), kRexxRan);
  EXPECT_EQ(Output(), "current");
  std::ofstream(user + "/here.ved") << "'ISREDIT MACRO'; say 'user'\n";
  Lines().clear();
  EXPECT_EQ(engine.Run(*context_, "here"), kRexxRan);
  EXPECT_EQ(Output(), "user");
  std::filesystem::current_path(before);
}

TEST_F(MacroRunTest, ResultsAndTheirMessages) {
  struct Case {
    const char* text;  // null: no file
    int expected;
    const char* message;
  };
  const std::string too_large(32001, ' ');
  const std::string largest = "'ISREDIT MACRO'; say 'ran'" + std::string(32000 - 26, ' ');
  const Case cases[] = {
      {nullptr, kRexxNotStarted, "<none>"},
      {"'ISREDIT MACRO'; say 'x' )", kRexxFailed, "Macro error"},
      {too_large.c_str(), kRexxTooLarge, "Macro not read"},
      {largest.c_str(), kRexxRan, "<none>"},
      {"'ISREDIT MACRO'; 'ISPEXEC SETMSG MSG(QSM0777)'; 'FIND nothere'", kRexxRan,
       "From the macro"},
      // An editor command's own message is not shown.
      {"'ISREDIT MACRO'; 'FIND nothere'", kRexxRan, "<none>"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(directory_ / "CASE.VED");
    if (c.text != nullptr) WriteProgram("CASE.VED", c.text);
    MsgClearPending();
    EXPECT_EQ(engine_->Run(*context_, "case"), c.expected) << c.message;
    EXPECT_EQ(ShortMessage(), c.message);
    EXPECT_FALSE(MsgSuppressed());
  }
  WriteProgram("LONG.VED", "'ISREDIT MACRO (A)'; say length(a)\n");
  Lines().clear();
  EXPECT_EQ(engine_->Run(*context_, "long " + std::string(257, 'a')), kRexxNotStarted);
  EXPECT_EQ(engine_->Run(*context_, "long " + std::string(256, 'a')), kRexxRan);
  EXPECT_EQ(Output(), "256");
}

// A statement longer than the session allows (250, or the record length)
// is refused whole, never cut.
TEST_F(MacroRunTest, OverlongStatementsAreRefusedWhole) {
  for (size_t length : {251u, 32768u}) {
    Lines().clear();
    EXPECT_EQ(Macro("'LINE 1 = ''' || copies('x', " + std::to_string(length - 11) +
                    ") || ''''; say 'after'"),
              kRexxFailed);
    ASSERT_EQ(Lines().size(), 3u) << Output();
    EXPECT_EQ(Lines()[1], "A macro statement may be at most 250 characters long in this session.");
    EXPECT_EQ(Data(), "alpha|beta gamma|delta");
  }
  // A longer value goes through a variable, and a longer record length
  // takes longer statements.
  EXPECT_EQ(Macro("v = copies('y', 5000); 'LINE 1 = (V)'; '(L) = LINE 1'; say length(l)"),
            kRexxRan);
  EXPECT_EQ(Lines().back(), "5000");
  EXPECT_EQ(session_->record_length(), 5000);
  EXPECT_EQ(Macro("'LINE 2 = ''' || copies('z', 4000) || ''''"), kRexxRan);
  EXPECT_EQ(session_->store().Text(session_->store().LineAt(2)).length(), 4000);
}

// Statements arriving after END are refused; the session's end is left to
// the caller.
TEST_F(MacroRunTest, NothingRunsAfterEndOrCancel) {
  Lines().clear();
  EXPECT_EQ(Macro("'LINE 1 = ''x'''; 'END'; say rc; 'LINE 2 = ''y'''; say 'not reached'"),
            kRexxFailed);
  EXPECT_EQ(Lines().at(0), "0");
  EXPECT_EQ(Lines().at(2), "END or CANCEL ended the edit session; no further statement runs.");
  EXPECT_EQ(Data(), "x|beta gamma|delta");
  view_ = EditView{};
  view_.top = session_->store().list().first;
  // CANCEL from a macro needs no confirmation.
  EXPECT_EQ(Macro("'CANCEL'"), kRexxRan);
  EXPECT_TRUE(view_.cancel_requested);
}

}  // namespace
}  // namespace qved::test
