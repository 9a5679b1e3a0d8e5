// COPY, MOVE, CREATE and REPLACE over a small session: destinations from
// labels, line numbers and pending A or B, sources from pending C, CC, M
// and MM or from ranges, the selection handed over without a name and its
// answer, and the targets that must be refused without losing anything.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <filesystem>

#include "editor/transfer_range.hh"
#include "editor/transfer_test_support.hh"

namespace qved::testing {
namespace {

TEST(TransferOperands, RangeOperands) {
  struct Case {
    std::vector<std::string> words;
    uint16_t error;  // of the last word
    int labels, numbers;
  };
  const std::vector<Case> cases = {
      {{".a", ".b"}, 0, 2, 0}, {{".a", ".b", ".c"}, 205, 2, 0},
      {{"3", "7"}, 0, 0, 2},   {{"3", "7", "9"}, 205, 0, 2},
      {{"0"}, 211, 0, 0},      {{"99999999999"}, 211, 0, 0},
  };
  for (const Case& c : cases) {
    RangeOperands range;
    uint16_t error = 0;
    for (const std::string& word : c.words) {
      error = 0;
      EXPECT_TRUE(ParseRangeOperand(range, word, &error)) << word;
    }
    EXPECT_EQ(error, c.error) << c.words.back();
    EXPECT_EQ(range.label_count, c.labels);
    EXPECT_EQ(range.number_count, c.numbers);
  }
  RangeOperands range;
  uint16_t error = 0;
  for (const char* other : {"new.txt", "append", "3a", "-2", ""})
    EXPECT_FALSE(ParseRangeOperand(range, other, &error)) << other;
}

class TransferFileTest : public TransferTest {
 protected:
  void SetUp() override {
    TransferTest::SetUp();
    folder.Write("a.txt", "a\nb\n");
    Label(".X", 2);
  }
  std::string F(std::string_view name) { return folder.path() + "/" + std::string(name); }
  std::string File(std::string_view name) { return ReadWholeFile(F(name)); }
};

TEST_F(TransferFileTest, CopyDestinations) {
  struct Case {
    std::string command;
    bool macro;
    uint16_t destination;  // pending A or B (0: none)
    int line;
    uint32_t count;
    bool c_pending;
    std::string message;
    std::string texts;
  };
  const std::string all = "1 2 3 4 5 6 7 8 9 10";
  const std::vector<Case> cases = {
      {"copy A", false, kDestinationA, 5, 1, false, "QSM0162", "1 2 3 4 5 a b 6 7 8 9 10"},
      {"copy A", false, kDestinationA, 5, 3, false, "QSM0162", "1 2 3 4 5 a b a b a b 6 7 8 9 10"},
      {"copy A", false, kDestinationB, 1, 1, false, "QSM0162", "a b 1 2 3 4 5 6 7 8 9 10"},
      {"copy A", false, 0, 0, 0, false, "QSM0401", all},
      {"copy A", false, kDestinationA, 5, 1, true, "QSM0401", all},
      {"copy A after .x", false, 0, 0, 0, false, "QSM0162", "1 2 a b 3 4 5 6 7 8 9 10"},
      {"copy bef .X A", false, 0, 0, 0, false, "QSM0162", "1 a b 2 3 4 5 6 7 8 9 10"},
      {"copy A after .x", true, 0, 0, 0, false, "QSM0162", "1 2 a b 3 4 5 6 7 8 9 10"},
      {"copy A after 10", false, 0, 0, 0, false, "QSM0211", all},
      {"copy A after 10", true, 0, 0, 0, false, "QSM0162", all + " a b"},
      {"copy A after 11", true, 0, 0, 0, false, "QSM0211", all},
      {"copy A .x", false, 0, 0, 0, false, "QSM0204", all},
      {"copy A after", false, kDestinationA, 5, 1, false, "QSM0204", all},
      {"copy A after .x 3", true, 0, 0, 0, false, "QSM0205", all},
      {"copy A after .x before", false, 0, 0, 0, false, "QSM0205", all},
      {"copy A after .nope", false, 0, 0, 0, false, "QSM0212", all},
      {"copy A A", false, kDestinationA, 5, 1, false, "QSM0211", all},
      {"copy A", true, kDestinationA, 5, 1, false, "QSM0204", all},
      {"copy after .x", true, 0, 0, 0, false, "QSM0204", all},
      {"copy nothere.txt", false, kDestinationA, 5, 1, false, "QSM0154", all},
      {"copy A after 0", true, 0, 0, 0, false, "QSM0211", all},
  };
  for (const Case& c : cases) {
    // A fresh session for each case.
    TearDown();
    SetUp();
    if (c.destination != 0) Destination(c.destination, c.line, c.count);
    if (c.c_pending) Source(kSourceC, 1, 1);
    std::string command = c.command;
    const size_t at = command.find(" A");
    if (at != std::string::npos) command.replace(at + 1, 1, F("a.txt"));
    EXPECT_EQ(Run(command, c.macro), c.message) << c.command;
    EXPECT_EQ(Texts(), c.texts) << c.command;
    const bool copied = c.message == "QSM0162";
    EXPECT_EQ(store().data_changed(), copied) << c.command;
    EXPECT_EQ(engine.finished, copied && c.destination != 0 ? 1 : 0) << c.command;
    EXPECT_EQ(host.state.pending, PendingTransfer::kNone) << c.command;
    EXPECT_EQ(Variable("ZDSN"), session.file_name) << c.command;
    if (c.message == "QSM0212") {
      EXPECT_EQ(Variable("ZMSG01"), ".NOPE");
    }
  }
}

TEST_F(TransferFileTest, CopyIntoAnEmptyFileAndBesideExcludedLines) {
  // No data lines and no A or B: the lines go after the top marker.
  {
    EditSession empty;
    ASSERT_TRUE(empty.Open());
    empty.file_name = F("empty.txt");
    CommandContext other(empty.store(), view, table);
    other.session = &empty;
    other.transfer = &host;
    other.line_commands = &engine;
    ParsedPrimaryCommand parsed = ParseCommandLine(other, "copy " + F("a.txt"));
    ASSERT_EQ(parsed.status, CommandStatus::kReady);
    other.operands = std::move(parsed.operands);
    MsgClearPending();
    EXPECT_TRUE(DispatchCommand(other, parsed.number));
    EXPECT_EQ(Message(), "QSM0162");
    EXPECT_EQ(empty.store().DataLineCount(), 2u);
    empty.store().Close();
  }

  // After an excluded line the copies join its group; a label on the
  // group's last member puts them inside it.
  ASSERT_TRUE(store().ExcludeLine(lines[3]));
  ASSERT_TRUE(store().ExcludeLine(lines[4]));
  Label(".E", 5);
  EXPECT_EQ(Run("copy " + F("a.txt") + " after .e"), "QSM0162");
  EXPECT_EQ(Texts(), "1 2 3 4 5 a b 6 7 8 9 10");
  const LineHandle copy = store().LineAt(6);
  EXPECT_TRUE(store().Kind(copy) & LINE_DATA_X);
}

TEST_F(TransferFileTest, MoveDeletesTheFileOnlyOnceTheLinesAreIn) {
  Destination(kDestinationA, 10);
  EXPECT_EQ(Run("move " + F("a.txt")), "QSM0165");
  EXPECT_EQ(Texts(), "1 2 3 4 5 6 7 8 9 10 a b");
  EXPECT_FALSE(std::filesystem::exists(F("a.txt")));

  // A file that cannot be deleted stays, and so do the lines.
  const std::string locked = folder.MakeDirectory("locked");
  folder.Write("locked/m.txt", "m\n");
  chmod(folder.path().c_str(), 0755);
  chmod(locked.c_str(), 0555);
  const std::string answer = InChild(
      [&] {
        Destination(kDestinationA, 1);
        std::string out = Run("move " + locked + "/m.txt");
        out += "|" + Texts();
        out += "|" + Variable("ZMSG02");
        return out;
      },
      65534);
  EXPECT_EQ(answer, "QSM0145|1 m 2 3 4 5 6 7 8 9 10 a b|ACCESS DENIED");
  EXPECT_TRUE(std::filesystem::exists(locked + "/m.txt"));
}

TEST_F(TransferFileTest, CreateAndReplace) {
  struct Case {
    std::string command;
    bool macro;
    uint16_t slot;  // pending source (0: none)
    int first, second;
    std::string message;
    std::string file;   // the file new.txt afterwards
    std::string texts;  // the session afterwards
  };
  const std::string all = "1 2 3 4 5 6 7 8 9 10";
  const std::vector<Case> cases = {
      {"create N", false, kSourceCc, 2, 4, "QSM1401", "2\n3\n4\n", all},
      {"create N", false, kSourceMm, 2, 4, "QSM1401", "2\n3\n4\n", "1 5 6 7 8 9 10"},
      {"create N", false, kSourceC, 9, 5, "QSM1401", "9\n10\n", all},
      {"create N", false, kSourceM, 3, 1, "QSM1401", "3\n", "1 2 4 5 6 7 8 9 10"},
      {"create N", false, 0, 0, 0, "QSM0402", "<none>", all},
      {"create N", false, kSourceFirstCc, 2, 2, "QSM0402", "<none>", all},
      {"create N .x .y", false, 0, 0, 0, "QSM1401", "2\n3\n4\n5\n6\n7\n", all},
      {"create N .y .x", false, kSourceMm, 1, 3, "QSM1401", "2\n3\n4\n5\n6\n7\n", all},
      {"create N .x", false, 0, 0, 0, "QSM0318", "<none>", all},
      {"create N .x 3", true, 0, 0, 0, "QSM0205", "<none>", all},
      {"create N 3 5", true, 0, 0, 0, "QSM1401", "3\n4\n5\n", all},
      {"create N 5 3", true, 0, 0, 0, "QSM1401", "3\n4\n5\n", all},
      {"create N 5", true, 0, 0, 0, "QSM0204", "<none>", all},
      {"create N", true, kSourceCc, 2, 4, "QSM0204", "<none>", all},
      {"create N 3 12", true, 0, 0, 0, "QSM0211", "<none>", all},
      {"create N 0 3", true, 0, 0, 0, "QSM0211", "<none>", all},
      {"create N .x .y .z", false, 0, 0, 0, "QSM0205", "<none>", all},
      {"create N .x .nope", false, 0, 0, 0, "QSM0212", "<none>", all},
      {"create N N", false, kSourceCc, 2, 4, "QSM0211", "<none>", all},
      {"replace N", false, kSourceMm, 2, 4, "QSM1401", "2\n3\n4\n", "1 5 6 7 8 9 10"},
      {"create '' .x .y", false, 0, 0, 0, "QSM0211", "<none>", all},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    Label(".Y", 7);
    if (c.slot != 0) Source(c.slot, c.first, c.second);
    std::string command = c.command;
    for (size_t at; (at = command.find(" N")) != std::string::npos;)
      command.replace(at + 1, 1, F("new.txt"));
    EXPECT_EQ(Run(command, c.macro), c.message) << c.command;
    EXPECT_EQ(std::filesystem::exists(F("new.txt")) ? File("new.txt") : "<none>", c.file)
        << c.command;
    EXPECT_EQ(Texts(), c.texts) << c.command;
    const bool from_commands = c.slot != 0 && c.command.find('.') == std::string::npos;
    EXPECT_EQ(engine.finished, c.message == "QSM1401" && from_commands ? 1 : 0) << c.command;
    EXPECT_EQ(host.state.pending, PendingTransfer::kNone) << c.command;
    std::filesystem::remove(F("new.txt"));
  }
}

// With a name the lines go out straight from the session; without one they
// wait in a block while the panel asks. Both must write the same file: the
// data lines, excluded ones too, and no special lines (line numbers count
// data lines only).
TEST_F(TransferFileTest, CreateWritesExcludedLinesAndLeavesSpecialLinesOut) {
  struct Case {
    std::string range;  // a range from a macro, or a pending source
    uint16_t slot;
    int first, second;
    std::string file;
  };
  const std::vector<Case> cases = {
      {"2 9", 0, 0, 0, "2\n3\n5\n6\n7\n8\n9\n10\n"},
      {"", kSourceCc, 3, 8, "3\n5\n6\n7\n8\n"},
      {"", kSourceC, 5, 2, "5\n6\n7\n"},
      {"", kSourceC, 4, 1, ""},  // the note alone: an empty file
  };
  for (const Case& c : cases) {
    for (const bool named : {true, false}) {
      TearDown();
      SetUp();
      // Line 4 becomes a note; lines 6 and 7 an excluded group.
      ASSERT_TRUE(
          store().ChangeKind(lines[3], LINE_SPECIAL, static_cast<uint16_t>(SpecialLine::kNote)));
      ASSERT_TRUE(store().ExcludeLine(lines[5]));
      ASSERT_TRUE(store().ExcludeLine(lines[6]));
      if (c.slot != 0) Source(c.slot, c.first, c.second);
      const bool macro = !c.range.empty();
      std::string message;
      if (named) {
        message = Run("create " + F("new.txt") + " " + c.range, macro);
      } else {
        // A pattern in a macro is refused, so the panel is asked from the
        // screen, which takes the pending source only.
        if (macro) continue;
        EXPECT_EQ(Run("create"), "");
        message = Resume("Y", F("new.txt"));
      }
      const std::string which = c.range + "/" + std::to_string(c.first) + (named ? " named" : "");
      EXPECT_EQ(message, "QSM1401") << which;
      EXPECT_EQ(std::filesystem::exists(F("new.txt")) ? File("new.txt") : "<none>", c.file)
          << which;
      std::filesystem::remove(F("new.txt"));
    }
  }
}

TEST_F(TransferFileTest, ExistingTargets) {
  folder.Write("old.txt", "old\n");
  chmod(F("old.txt").c_str(), 0640);
  Source(kSourceMm, 2, 3);
  // CREATE never writes over a file: nothing changes, the lines stay marked.
  EXPECT_EQ(Run("create " + F("old.txt")), "QSM0186");
  EXPECT_EQ(File("old.txt"), "old\n");
  EXPECT_EQ(Texts(), "1 2 3 4 5 6 7 8 9 10");
  EXPECT_EQ(engine.finished, 0);
  // REPLACE puts the new text in place and keeps the file's permissions.
  EXPECT_EQ(Run("replace " + F("old.txt")), "QSM1411");
  EXPECT_EQ(File("old.txt"), "2\n3\n");
  EXPECT_EQ(Texts(), "1 4 5 6 7 8 9 10");
  struct stat info {};
  ASSERT_EQ(stat(F("old.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);

  // A file an edit session holds is refused by both.
  host.edited.insert(F("old.txt"));
  Source(kSourceCc, 1, 4);
  EXPECT_EQ(Run("replace " + F("old.txt")), "QSM1415");
  EXPECT_EQ(Run("create " + F("old.txt")), "QSM1405");
  EXPECT_EQ(File("old.txt"), "2\n3\n");

  // A folder is no file to write.
  folder.MakeDirectory("sub");
  EXPECT_EQ(Run("create " + F("sub")), "QSM0186");
  EXPECT_EQ(Run("replace " + F("sub")), "QSM1412");
  EXPECT_EQ(Variable("ZMSG01"), "5");
  EXPECT_TRUE(std::filesystem::is_directory(F("sub")));
  // A folder that does not exist cannot take a file.
  EXPECT_EQ(Run("create " + F("nowhere/x.txt")), "QSM0126");
  EXPECT_EQ(Variable("ZMSG01"), F("nowhere/x.txt"));
  EXPECT_EQ(Texts(), "1 4 5 6 7 8 9 10");
}

TEST_F(TransferFileTest, UnwritableTargetsAndAFullDisk) {
  const std::string shut = folder.MakeDirectory("shut");
  folder.Write("shut/kept.txt", "kept\n");
  folder.Write("ro.txt", "read only\n");
  chmod(folder.path().c_str(), 0777);
  chmod(shut.c_str(), 0555);
  chmod(F("ro.txt").c_str(), 0444);
  Source(kSourceMm, 2, 3);
  const std::string answer = InChild(
      [&] {
        std::string out;
        for (const std::string& command :
             {"create " + shut + "/new.txt", "replace " + shut + "/kept.txt",
              "replace " + F("ro.txt")}) {
          out += Run(command);
          out += " " + Variable("ZMSG02") + "|";
        }
        return out + Texts();
      },
      65534);
  EXPECT_EQ(answer,
            "QSM1402 ACCESS DENIED|QSM1412 ACCESS DENIED|QSM1412 ACCESS DENIED|"
            "1 2 3 4 5 6 7 8 9 10");
  EXPECT_EQ(File("shut/kept.txt"), "kept\n");
  EXPECT_EQ(File("ro.txt"), "read only\n");
  EXPECT_EQ(std::filesystem::directory_iterator(shut)->path().filename(), "kept.txt");

  // A disk that fills up while the file is written: the message tells, the
  // target folder holds nothing new, the lines stay.
  const std::string small = folder.MakeDirectory("small");
  const std::string full = InChild(
      [&] {
        for (int i = 0; i < 200; ++i) store().AppendLoadedLine(std::string(2000, 'x'));
        Source(kSourceCc, 1, 10);
        std::string out = Run("create " + small + "/big.txt 1 210", true);
        out += " " + Variable("ZMSG01");
        const auto left = std::distance(std::filesystem::directory_iterator(small),
                                        std::filesystem::directory_iterator());
        out += " " + std::to_string(left) + " " + std::to_string(store().DataLineCount());
        return out;
      },
      0,
      [&] {
        return unshare(CLONE_NEWNS) == 0 &&
               mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               mount("none", small.c_str(), "tmpfs", 0, "size=64k") == 0;
      });
  if (full == "<skip>") GTEST_SKIP() << "no tmpfs could be mounted here";
  EXPECT_EQ(full, "QSM1402 112 0 210");
}

TEST_F(TransferFileTest, SelectionsAndTheirAnswers) {
  Destination(kDestinationA, 3);
  // No name: the panel asks for it; the session's file is handed over.
  EXPECT_EQ(Run("copy"), "");
  ASSERT_EQ(host.selections.size(), 1u);
  EXPECT_EQ(host.selections.back(), "QCOPY");
  EXPECT_EQ(host.handed, session.file_name);
  EXPECT_EQ(Variable("ZCONF"), "N");
  EXPECT_EQ(host.state.pending, PendingTransfer::kCopy);
  EXPECT_EQ(Resume("Y", F("a.txt")), "QSM0162");
  EXPECT_EQ(Texts(), "1 2 3 a b 4 5 6 7 8 9 10");
  EXPECT_EQ(Variable("ZCONF"), "N");
  EXPECT_EQ(host.state.pending, PendingTransfer::kNone);

  // Cancelled with END: nothing happens.
  Destination(kDestinationA, 1);
  EXPECT_EQ(Run("move"), "");
  EXPECT_EQ(host.selections.back(), "QMOVE");
  EXPECT_EQ(Resume("N", F("a.txt")), "QSM0167");
  EXPECT_TRUE(std::filesystem::exists(F("a.txt")));

  // A pattern offers the matching files.
  Destination(kDestinationA, 1);
  EXPECT_EQ(Run("copy " + F("*.txt")), "");
  EXPECT_EQ(host.selections.back(), "QFLCOPY " + F("*.txt"));
  EXPECT_EQ(Resume("yes", F("a.txt")), "QSM0162");
  EXPECT_EQ(Texts(), "1 a b 2 3 a b 4 5 6 7 8 9 10");
  EXPECT_EQ(Run("copy " + F("*.txt") + " after .x", true), "QSM0161");
  EXPECT_EQ(Variable("ZMSG01"), F("*.txt"));

  // CREATE and REPLACE hold their lines while the dialog asks.
  Source(kSourceCc, 1, 2);
  EXPECT_EQ(Run("create"), "");
  EXPECT_EQ(host.selections.back(), "QCREA");
  EXPECT_EQ(host.state.saved.count(), 4u);  // 1 a b 2
  EXPECT_EQ(Resume("Y", F("made.txt")), "QSM1401");
  EXPECT_EQ(File("made.txt"), "1\na\nb\n2\n");
  EXPECT_EQ(engine.finished, 3);
  Source(kSourceCc, 1, 2);
  EXPECT_EQ(Run("replace"), "");
  EXPECT_EQ(host.selections.back(), "QREPL");
  EXPECT_EQ(Resume("N", F("made.txt")), "QSM1414");
  EXPECT_EQ(host.state.saved.count(), 0u);
  // A pattern typed into the panel offers the matching files; the lines
  // wait for the pick.
  Source(kSourceCc, 1, 2);
  EXPECT_EQ(Run("replace"), "");
  EXPECT_EQ(Resume("Y", F("m*.txt")), "");
  EXPECT_EQ(host.selections.back(), "QFLREPL " + F("m*.txt"));
  EXPECT_EQ(host.state.pending, PendingTransfer::kReplace);
  EXPECT_EQ(Resume("Y", F("made.txt")), "QSM1411");
  EXPECT_EQ(File("made.txt"), "1\na\nb\n2\n");
  Source(kSourceCc, 1, 2);
  EXPECT_EQ(Run("create"), "");
  EXPECT_EQ(Resume("Y", F("m*.txt")), "QSM0161");
  Source(kSourceCc, 1, 2);
  EXPECT_EQ(Run("replace " + F("m*.txt")), "");
  EXPECT_EQ(host.selections.back(), "QFLREPL " + F("m*.txt"));
  EXPECT_EQ(Resume("Y", ""), "QSM0126");
  EXPECT_EQ(Run("create " + F("*.txt")), "QSM0161");
  EXPECT_EQ(Run("replace " + F("*.txt") + " 1 2", true), "QSM0161");
  EXPECT_EQ(Run("create", true), "QSM0204");
  EXPECT_EQ(File("made.txt"), "1\na\nb\n2\n");
}

}  // namespace
}  // namespace qved::testing
