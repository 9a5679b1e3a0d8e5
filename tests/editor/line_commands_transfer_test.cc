// The line commands' copy and move entries as the transfer commands use
// them: the session's real line-command engine, an interaction's pass,
// then the primary command.
#include "editor/line_commands.hh"
#include "editor/transfer_test_support.hh"

namespace qved::testing {
namespace {

class LineCommandTransferTest : public TransferTest {
 protected:
  // The pass of one interaction over what was typed, then `command`.
  std::string Interact(LineCommands& commands, std::vector<std::pair<int, const char*>> typed,
                       std::string_view command) {
    for (const auto& [line, text] : typed) (void)commands.ParsePrefix(lines[line - 1], text);
    if (commands.RunLineCommands()) commands.ReportUnfinished();
    return Run(command);
  }
};

TEST_F(LineCommandTransferTest, CutTakesTheMarkedBlockAndPasteGoesAfterA) {
  LineCommands commands(session, view);
  context.line_commands = &commands;
  // MM: the lines go to the clipboard and from the file.
  EXPECT_EQ(Interact(commands, {{2, "MM"}, {4, "MM"}}, "cut"), "QSM1103");
  EXPECT_EQ(Texts(), "1 5 6 7 8 9 10");
  EXPECT_EQ(commands.pending().size(), 0u);
  // (Only lines 1 and 5 to 10 of the first ten are left to type on.)
  // A2: pasted twice after its line; the A is finished.
  EXPECT_EQ(Interact(commands, {{1, "A2"}}, "paste"), "QSM1105");
  EXPECT_EQ(Texts(), "1 2 3 4 2 3 4 5 6 7 8 9 10");
  EXPECT_EQ(commands.pending().size(), 0u);
  // C3 copies without deleting; a destination typed with it is no source.
  EXPECT_EQ(Interact(commands, {{5, "C3"}}, "cut"), "QSM1103");
  EXPECT_EQ(Texts(), "1 2 3 4 2 3 4 5 6 7 8 9 10");
  EXPECT_FALSE(store().Kind(lines[4]) & MARK_PENDING);
  EXPECT_EQ(Interact(commands, {{1, "C"}, {5, "A"}}, "cut"), "QSM0402");
  EXPECT_EQ(Texts(), "1 2 3 4 2 3 4 5 1 6 7 8 9 10");
  context.line_commands = &engine;
}

}  // namespace
}  // namespace qved::testing
