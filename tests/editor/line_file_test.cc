// Loading files into a session and saving them back: round trips over a
// table of file forms, the record length rules, backups, and the ways a
// load or a save can go wrong.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "editor/edit_session.hh"
#include "foundation/char_tables.hh"
#include "memory/mem_mgr.hh"
#include "support/temp_folder.hh"

namespace qved::testing {
namespace {

// Keeps every message number in the order shown, but only the two texts of the most recent
// message, since each call overwrites zmsg01 and zmsg02. Tests therefore read the texts only for
// the last message.
struct RecordingHost : EditHost {
  std::vector<uint16_t> messages;
  std::string zmsg01, zmsg02;
  int interrupt_after = -1;  // InterruptPending answers true after this many calls
  int progress_shown = 0;
  void ShowMessage(uint16_t number, std::string_view a, std::string_view b) override {
    messages.push_back(number);
    zmsg01 = a;
    zmsg02 = b;
  }
  // Counts down on each call. With interrupt_after 2, the first two calls see 2 and 1 and answer
  // false. The third sees 0, answers true and leaves -1. Every later call answers false again, so
  // a load is interrupted at most once. The default of -1 never interrupts.
  bool InterruptPending() override { return interrupt_after >= 0 && interrupt_after-- == 0; }
  void ShowProgress(const ProgressRows&) override { ++progress_shown; }
};

// Reads in binary mode so that CR bytes and bytes of any value are compared exactly as written to
// disk.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Converts byte by byte with CharToEbcdic, so the table below can state EBCDIC file contents by
// their readable text.
std::string Ebcdic(std::string_view ascii) {
  std::string out(ascii);
  for (char& c : out) c = CharToEbcdic(c, 0);
  return out;
}

class LineFileTest : public ::testing::Test {
 protected:
  // Each test starts with the memory manager reset and initialised with default options. The
  // low-memory test re-initialises it with its own limits.
  void SetUp() override {
    MemReset();
    ASSERT_EQ(MemInit(nullptr), MEM_OK);
  }
  // The session is destroyed before MemReset, so its store gives its storage back while the
  // manager is still set up.
  void TearDown() override {
    session.reset();
    MemReset();
  }
  // Replaces the host, which clears its messages, counters and interrupt setting, and then
  // replaces the session. The returned reference stays valid only until the next call, because the
  // assignment destroys the previous session.
  EditSession& NewSession(const std::string& path) {
    host = RecordingHost{};
    session = std::make_unique<EditSession>(&host);
    EXPECT_TRUE(session->Open());
    session->file_name = path;
    return *session;
  }
  // Texts of the current session's data lines from top to bottom. The walk starts after the top
  // marker and stops at the bottom marker, so neither marker's text appears.
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    LineStore& s = session->store();
    for (LineHandle h = s.NextLine(s.list().first, kMaskData); h && h != s.list().last;
         h = s.NextLine(h, kMaskData)) {
      out.emplace_back(s.Text(h).view());
    }
    return out;
  }

  TempFolder folder;
  RecordingHost host;
  std::unique_ptr<EditSession> session;
};

// A file loaded and saved unchanged comes back as it was, or changed exactly
// as its profile says.
TEST_F(LineFileTest, RoundTrips) {
  // Zero in a format or lrecl field leaves the profile's default in place (see the loop below). An
  // empty `out` means the saved file must equal `in` byte for byte.
  struct Case {
    const char* name;
    std::string in;
    std::string out;  // empty: the same as `in`
    uint16_t input_format = 0;
    uint16_t output_format = 0;
    uint16_t lrecl = 0;
    uint16_t input_tabs = 0;
  } cases[] = {
      {"lf", "alpha\nbeta\n\ngamma\n", ""},
      {"crlf", "alpha\r\nbeta\r\n\r\n", ""},
      {"cr", "alpha\rbeta\r", ""},
      {"lfcr", "alpha\n\rbeta\n\r", ""},
      {"mixed, CR LF first", "a\r\nb\nc\r\n", ""},
      {"mixed, LF first", "a\nb\r\nc\n", ""},
      {"tabs stay data", "\tx\ty\n", ""},
      {"ctrl-z stays data", "a\n\x1a\nb\n", ""},
      {"no final LF", "a\nb", ""},
      {"no final CR LF", "a\r\nb", ""},
      {"empty", "", ""},
      {"binary", std::string("a\0b\n\xff\x01\n", 7), ""},
      {"long line", std::string(20000, 'x') + "\nend\n", ""},
      {"trailing blanks go", "a   \nb \n", "a\nb\n"},
      {"tabs expanded by ITABS", "\tx\n", "        x\n", 0, 0, 0, 8},
      {"ctrl-z ends input",
       "a\n\x1a"
       "b\n",
       "a\n", kRecDelimited | kRecLf | kRecCtrlZ},
      {"CR LF out", "a\nb\n", "a\r\nb\r\n", 0, kRecDelimited | kRecCrLf},
      {"EBCDIC F", Ebcdic("ab  cd  "), "", kRecFixed | kRecEbcdic, kRecFixed | kRecEbcdic, 4},
      {"EBCDIC V",
       std::string("\x00\x04", 2) + Ebcdic("ab") + std::string("\x00\x05", 2) + Ebcdic("cde"), "",
       kRecLengthPrefix | kRecEbcdic, kRecLengthPrefix | kRecEbcdic},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.Write("file.txt", c.in);
    EditSession& s = NewSession(path);
    if (c.input_format) s.profile().input_format = c.input_format;
    if (c.output_format) s.profile().output_format = c.output_format;
    if (c.lrecl) s.profile().lrecl = c.lrecl;
    // Set unconditionally, unlike the fields above, so a case's 0 overrides any tab setting the
    // profile started with.
    s.profile().input_tabs = c.input_tabs;
    ASSERT_EQ(s.LoadFile(false), kLoadComplete);
    ASSERT_TRUE(s.SaveFile());
    EXPECT_EQ(ReadAll(path), c.out.empty() ? c.in : c.out);
    // Message 168 is expected as the last one after each successful save, whatever the file form.
    EXPECT_EQ(host.messages.back(), 168);
  }
}

// A file of many buffers and pages of records: lines of every length up to
// a few hundred bytes (longer than the scanner's step, some across buffer
// refills), bytes of every value but the delimiter, CR LF, no final
// delimiter. It comes back byte for byte and reads the same backward.
TEST_F(LineFileTest, LargeFileRoundTripsAndWalksBothWays) {
  // A fixed seed makes the same file on every run. Line lengths range from 0 to 299, and `i !=
  // 29999` leaves the last line without CR LF.
  std::mt19937 random(5);
  std::vector<std::string> lines;
  std::string content;
  for (int i = 0; i < 30000; ++i) {
    std::string line(random() % 300, ' ');
    for (char& c : line) {
      // Blanks are redrawn along with CR and LF. A trailing blank would be dropped on load (see
      // "trailing blanks go"), and the lines would then no longer match.
      do c = static_cast<char>(random());
      while (c == '\r' || c == '\n' || c == ' ');
    }
    lines.push_back(line);
    content += line;
    if (i != 29999) content += "\r\n";
  }
  const std::string path = folder.Write("large.txt", content);
  EditSession& s = NewSession(path);
  ASSERT_EQ(s.LoadFile(false), kLoadComplete);
  EXPECT_EQ(Lines(), lines);
  LineStore& store = s.store();
  std::vector<std::string> backward;
  // Walks from the bottom marker up to the top marker with PrevLine. Reversing that list must give
  // the same lines as the forward walk, which checks the backward links across all of the records.
  for (LineHandle h = store.PrevLine(store.list().last, kMaskData); h && h != store.list().first;
       h = store.PrevLine(h, kMaskData)) {
    backward.emplace_back(store.Text(h).view());
  }
  std::reverse(backward.begin(), backward.end());
  EXPECT_EQ(backward, lines);
  EXPECT_EQ(store.DataLineCount(), lines.size());
  ASSERT_TRUE(s.SaveFile());
  EXPECT_EQ(ReadAll(path), content);
}

// The first session reads a delimited file and writes it in the prefixed form. The second reads
// that output as prefixed and must write it back unchanged. The size check only requires the
// prefixed output to exceed 128 bytes for two short lines.
TEST_F(LineFileTest, PrefixedFormatRoundTrips) {
  // Write a prefixed file from a session, then read it back and save again.
  const std::string path = folder.Write("h.dat", "one\ntwo\n");
  EditSession& s = NewSession(path);
  s.profile().output_format = kRecPrefixed;
  ASSERT_EQ(s.LoadFile(false), kLoadComplete);
  ASSERT_TRUE(s.SaveFile());
  const std::string prefixed = ReadAll(path);
  ASSERT_GT(prefixed.size(), 128u);
  EditSession& again = NewSession(path);
  again.profile().input_format = kRecPrefixed;
  again.profile().output_format = kRecPrefixed;
  ASSERT_EQ(again.LoadFile(false), kLoadComplete);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"one", "two"}));
  ASSERT_TRUE(again.SaveFile());
  EXPECT_EQ(ReadAll(path), prefixed);
}

// A 300-byte line lifts the session's record length from the profile's 250 to 300. The session's
// right bound follows it, while the profile's own lrecl and bound stay at 250.
TEST_F(LineFileTest, RecordLengthRisesToTheLongestLine) {
  const std::string path = folder.Write("f", std::string(300, 'x') + "\n");
  EditSession& s = NewSession(path);
  ASSERT_EQ(s.LoadFile(false), kLoadComplete);
  EXPECT_EQ(s.record_length(), 300);
  EXPECT_EQ(s.right_bound(), Column(300));  // the bounds covered the whole record
  EXPECT_EQ(s.profile().lrecl, 250);        // the profile keeps its own
  EXPECT_EQ(s.profile().bounds[1], 250);
}

// The 33000-byte line is cut to 32000 bytes, marked MARK_ERROR and reported once with 802. The
// lines after it load normally. Saving is refused with 803, and the file on disk keeps its full
// content.
TEST_F(LineFileTest, OverlongLinesAreCutMarkedAndProtectTheFile) {
  const std::string content = "short\n" + std::string(33000, 'y') + "\nend\n";
  const std::string path = folder.Write("long", content);
  EditSession& s = NewSession(path);
  ASSERT_EQ(s.LoadFile(false), kLoadComplete);
  EXPECT_EQ(s.lines_cut(), 1u);
  EXPECT_EQ(host.messages, std::vector<uint16_t>{802});
  EXPECT_EQ(Lines()[1].size(), 32000u);
  const LineHandle cut = s.store().LineAt(2);
  EXPECT_TRUE(s.store().Kind(cut) & MARK_ERROR);
  EXPECT_EQ(Lines()[2], "end");
  EXPECT_FALSE(s.SaveFile());
  EXPECT_EQ(host.messages.back(), 803);
  EXPECT_EQ(ReadAll(path), content);
}

// The missing file gives kLoadNotFound with no message. A directory and a FIFO both give
// kLoadIoError with 801. No case leaves any data line in the store.
TEST_F(LineFileTest, LoadStatusesAndBadNames) {
  const std::string fifo = folder.path() + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string name;
    uint16_t status;
    std::vector<uint16_t> messages;
  } cases[] = {
      {folder.path() + "/missing", kLoadNotFound, {}},
      {folder.MakeDirectory("sub"), kLoadIoError, {801}},
      {fifo, kLoadIoError, {801}},  // refused, never read (a read would wait)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditSession& s = NewSession(c.name);
    EXPECT_EQ(s.LoadFile(false), c.status);
    EXPECT_EQ(host.messages, c.messages);
    EXPECT_EQ(s.store().DataLineCount(), 0u);
  }
}

// Two interrupt checks answer false before the third answers true, so exactly two lines are loaded
// and 238 reports the stop.
TEST_F(LineFileTest, InterruptedLoadKeepsTheLinesRead) {
  const std::string path = folder.Write("f", "1\n2\n3\n4\n");
  EditSession& s = NewSession(path);
  host.interrupt_after = 2;
  EXPECT_EQ(s.LoadFile(false), kLoadInterrupted);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(host.messages.back(), 238);
  // The file holds more than the store: no save over it, but elsewhere.
  EXPECT_FALSE(s.SaveFile());
  EXPECT_EQ(host.messages.back(), 808);
  EXPECT_EQ(ReadAll(path), "1\n2\n3\n4\n");
  const std::string link = folder.path() + "/link";
  ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
  s.file_name = link;  // the same file by another name
  // The symlink names the same file, so this save is refused just like the direct one. Only a save
  // to a different file succeeds, and it writes just the two lines read.
  EXPECT_FALSE(s.SaveFile());
  s.file_name = folder.path() + "/other";
  EXPECT_TRUE(s.SaveFile());
  EXPECT_EQ(ReadAll(s.file_name), "1\n2\n");
}

// Memory is capped so the 60000 lines cannot all fit. The load must stop with kLoadPartial, keep
// only whole lines, report 806 and still leave room for further editing.
TEST_F(LineFileTest, LowMemoryLoadStopsWithWholeLinesAndGivesStorageBack) {
  MemReset();
  MemOptions options = MemDefaultOptions();
  options.mgr_max_capacity = 512;  // 2 MB
  ASSERT_EQ(MemInit(&options), MEM_OK);
  std::string content;
  for (int i = 0; i < 60000; ++i)
    content += "line " + std::to_string(i) + " of a file too big for its memory\n";
  const std::string path = folder.Write("big", content);
  EditSession& s = NewSession(path);
  EXPECT_EQ(s.LoadFile(false), kLoadPartial);
  const std::vector<std::string> lines = Lines();
  ASSERT_GT(lines.size(), 100u);
  ASSERT_LT(lines.size(), 60000u);
  // Samples every 997th line, plus the last line kept, to show that each stored line is complete
  // and in file order.
  for (size_t i = 0; i < lines.size(); i += 997) {
    EXPECT_EQ(lines[i], "line " + std::to_string(i) + " of a file too big for its memory");
  }
  EXPECT_EQ(lines.back(),
            "line " + std::to_string(lines.size() - 1) + " of a file too big for its memory");
  // The low-memory signal was never raised and at least 65536 bytes stay available. The load gave
  // storage back rather than running the manager dry.
  EXPECT_EQ(MemGetPageInfo()->lowmem_signalled, 0);
  EXPECT_GE(MemAvail(), 65536u);
  EXPECT_EQ(host.messages.back(), 806);
  EXPECT_TRUE(s.load_incomplete());
  // Editing can go on.
  EXPECT_TRUE(s.store().AllocLine(LINE_DATA));
}

TEST_F(LineFileTest, BackupNames) {
  // Only the final extension of the last path component is replaced by BAK, as in x.tar.gz
  // becoming x.tar.BAK. A name with no period after its first character gets .BAK appended, as
  // does a name whose only period is in a directory.
  const std::pair<const char*, const char*> cases[] = {
      {"prog.c", "prog.BAK"},
      {"/src/prog.c", "/src/prog.BAK"},
      {"/src.d/README", "/src.d/README.BAK"},
      {"x.tar.gz", "x.tar.BAK"},
      {".profile", ".profile.BAK"},
      {"dir/.bashrc", "dir/.bashrc.BAK"},
  };
  for (auto [name, backup] : cases) EXPECT_EQ(BackupFileName(name), backup) << name;
}

// With backups 1, each save first copies the file as it stood on disk to a.BAK. After two saves
// the backup holds the first save's text. The saved file keeps its 0640 permissions, and the store
// is no longer marked changed.
TEST_F(LineFileTest, BackupsFollowTheSetting) {
  const std::string path = folder.Write("a.txt", "old\n");
  const std::string backup = folder.path() + "/a.BAK";
  chmod(path.c_str(), 0640);
  {
    EditSession& s = NewSession(path);
    s.profile().backups = 1;
    ASSERT_EQ(s.LoadFile(false), kLoadComplete);
    ASSERT_TRUE(s.store().ReplaceText(s.store().LineAt(1), "first"));
    ASSERT_TRUE(s.SaveFile());
    EXPECT_EQ(ReadAll(backup), "old\n");
    ASSERT_TRUE(s.store().ReplaceText(s.store().LineAt(1), "second"));
    ASSERT_TRUE(s.SaveFile());  // the second save keeps the first save's file
    EXPECT_EQ(ReadAll(backup), "first\n");
    EXPECT_EQ(ReadAll(path), "second\n");
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_FALSE(s.store().data_changed());
  }
  {
    EditSession& s = NewSession(path);
    s.profile().backups = 2;
    ASSERT_EQ(s.LoadFile(false), kLoadComplete);
    ASSERT_TRUE(s.SaveFile());
    // With backups set to 2, no a.BAK exists after the save.
    EXPECT_FALSE(std::filesystem::exists(backup));
  }
  {
    // A new file makes no backup.
    const std::string fresh = folder.path() + "/new.txt";
    EditSession& s = NewSession(fresh);
    s.profile().backups = 1;
    // Loading a file that does not exist yields kLoadNotFound and an empty store. The line is
    // built and linked after the top marker by hand before saving.
    ASSERT_EQ(s.LoadFile(false), kLoadNotFound);
    const LineHandle line = s.store().AllocLine(LINE_DATA);
    ASSERT_TRUE(s.store().ReplaceText(line, "hello"));
    ASSERT_TRUE(s.store().InsertAfter(line, s.store().list().first));
    ASSERT_TRUE(s.SaveFile());
    EXPECT_EQ(ReadAll(fresh), "hello\n");
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "/new.BAK"));
  }
  // No scratch files are left beside the file.
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    // Checks that no entry in the folder has a name beginning with a period, which would mean a
    // scratch file was left behind.
    EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
  }
}

TEST_F(LineFileTest, AFailedSaveLeavesFileAndBackupAsTheyWere) {
  const std::string path = folder.Write("a.txt", "old\n");
  folder.Write("a.BAK", "older\n");
  EditSession& s = NewSession(path);
  s.profile().backups = 1;
  ASSERT_EQ(s.LoadFile(false), kLoadComplete);
  ASSERT_TRUE(s.store().ReplaceText(s.store().LineAt(1), "new"));
  // The file is replaced by a folder under us.
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  EXPECT_FALSE(s.SaveFile());
  EXPECT_EQ(host.messages.back(), 804);  // changed on disk: said first
  EXPECT_FALSE(s.SaveFile());
  EXPECT_EQ(host.messages.back(), 169);
  EXPECT_EQ(host.zmsg01, "5");
  EXPECT_TRUE(std::filesystem::is_directory(path));
  EXPECT_EQ(ReadAll(folder.path() + "/a.BAK"), "older\n");
  EXPECT_TRUE(s.store().data_changed());
}

TEST_F(LineFileTest, ChangesOnDiskAreNoticedOnSave) {
  const std::string path = folder.Write("a.txt", "mine\n");
  EditSession& s = NewSession(path);
  ASSERT_EQ(s.LoadFile(false), kLoadComplete);
  folder.Write("a.txt", "theirs, longer\n");
  // A change on disk is reported once with 804, and the file is left alone. The next save
  // overwrites it. A file removed since the load is recreated on save and reported with 805.
  EXPECT_FALSE(s.SaveFile());
  EXPECT_EQ(host.messages.back(), 804);
  EXPECT_EQ(ReadAll(path), "theirs, longer\n");
  EXPECT_TRUE(s.SaveFile());  // said once; the second SAVE writes
  EXPECT_EQ(ReadAll(path), "mine\n");
  std::filesystem::remove(path);
  EXPECT_TRUE(s.SaveFile());
  EXPECT_EQ(host.messages.back(), 805);
  EXPECT_EQ(ReadAll(path), "mine\n");
}

TEST_F(LineFileTest, ReadOnlyAndBrowseSessions) {
  const std::string path = folder.Write("a.txt", "x\n");
  EditSession& s = NewSession(path);
  ASSERT_EQ(s.LoadFile(false), kLoadComplete);
  s.mode = SessionMode::kBrowse;
  // In browse mode a save writes nothing, reports nothing and still returns true.
  EXPECT_TRUE(s.SaveFile());  // nothing written, success
  EXPECT_TRUE(host.messages.empty());
  s.mode = SessionMode::kEdit;
  s.read_only = true;
  // With both read_only flags set, 241 is reported rather than 242.
  EXPECT_FALSE(s.SaveFile());
  EXPECT_EQ(host.messages.back(), 242);
  s.read_only_on_disk = true;
  EXPECT_FALSE(s.SaveFile());
  EXPECT_EQ(host.messages.back(), 241);
}

TEST_F(LineFileTest, ProgressWindowOnlyWhenAskedAndSet) {
  const std::string path = folder.Write("a.txt", "x\n");
  EditSession& s = NewSession(path);
  // LoadFile(true) shows progress under the default profile. Setting popupd to 0 suppresses it
  // even when asked. NewSession reset the counter, so the second check sees only the quiet
  // session's calls.
  ASSERT_EQ(s.LoadFile(true), kLoadComplete);
  EXPECT_GT(host.progress_shown, 0);
  EditSession& quiet = NewSession(path);
  quiet.profile().popupd = 0;
  ASSERT_EQ(quiet.LoadFile(true), kLoadComplete);
  EXPECT_EQ(host.progress_shown, 0);
}

}  // namespace
}  // namespace qved::testing

#include "platform/headless.hh"

namespace qved::testing {
namespace {

// The default host draws the window in the middle of the screen and waits
// for a key when the profile asks for the pause.
TEST_F(LineFileTest, ProgressWindowOnTheScreen) {
  // The headless terminal serves as both screen and keyboard. Enter is typed beforehand so that
  // the pause set by popupp 1 has a key to read. Peek then finds no key left, showing the pause
  // consumed it.
  HeadlessTerminal terminal(24, 80);
  SetActiveScreen(&terminal);
  SetActiveKeyInput(&terminal);
  ASSERT_TRUE(terminal.Type("<Enter>"));
  const std::string path = folder.Write("a.txt", "x\ny\n");
  // Built without a host argument, so the session uses its default host, which draws on the active
  // screen rather than recording into `host`.
  EditSession s;  // the default host
  ASSERT_TRUE(s.Open());
  s.file_name = path;
  s.profile().popupp = 1;
  ASSERT_EQ(s.LoadFile(true), kLoadComplete);
  const std::string text = terminal.Text();
  EXPECT_NE(text.find("Loading..."), std::string::npos) << text;
  EXPECT_NE(text.find("PRESS ANY KEY TO CONTINUE"), std::string::npos);
  EXPECT_NE(text.find("CURRENT"), std::string::npos);
  PcKey key;
  EXPECT_EQ(terminal.Peek(key), KeyRead::kNone);  // the Enter was read
  // Clears the active screen and key input so that nothing later reaches the terminal, which is
  // destroyed when the test body ends.
  SetActiveScreen(nullptr);
  SetActiveKeyInput(nullptr);
}

}  // namespace
}  // namespace qved::testing
