#pragma once
// The line commands of one edit session: the pending table filled from the
// prefix area, and the pass that runs it when the user presses Enter (or a
// macro asks for it).
//
// A pass runs the unfinished entries one at a time, always the one whose
// command has the lowest priority value, the earlier line first among
// equals. Before anything runs, every entry is checked: an unknown name
// (192), a command on a kind of line it does not take (160), a bad label
// (158) or two blocks of different commands that cross each other (205)
// stop the pass with the line made the error line, and nothing changes.
//
// Block commands pair up in line order: the first of a name opens a block,
// the second closes and runs it, an odd one stays waiting. Copy and move
// sources (C, CC, M, MM) and destinations (A, B, O, OO) fill two slots; a
// second request for a taken slot is a conflict (205). When both are
// complete after all entries ran, the transfer is made; otherwise its
// entries stay waiting. Waiting entries are listed in message 183 and run
// again in the next pass. An entry whose line is deleted or excluded is
// cancelled.
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/command_context.hh"
#include "editor/edit_view.hh"
#include "editor/line_command_table.hh"
#include "editor/pending_line_commands.hh"

namespace qved {

class EditSession;

// Messages of the line commands.
inline constexpr uint16_t kMsgLcNoStorage = 101;
inline constexpr uint16_t kMsgLcBadLabel = 158;
inline constexpr uint16_t kMsgLcWrongLine = 160;
inline constexpr uint16_t kMsgLcPending = 183;
inline constexpr uint16_t kMsgLcCopiedNotMoved = 191;
inline constexpr uint16_t kMsgLcUnknown = 192;
inline constexpr uint16_t kMsgLcShiftIncomplete = 193;
inline constexpr uint16_t kMsgLcConflict = 205;
inline constexpr uint16_t kMsgTextFlowError = 316;
inline constexpr uint16_t kMsgTextEntryHex = 331;
inline constexpr uint16_t kMsgWordTooLong = 333;

class LineCommands final : public LineCommandEngine, private LineObserver {
 public:
  // Hears of deleted and excluded lines through the session.
  LineCommands(EditSession& session, EditView& view);
  ~LineCommands() override;
  LineCommands(const LineCommands&) = delete;
  LineCommands& operator=(const LineCommands&) = delete;

  // A prefix field typed on: `typed` is the field's text, `shown` what it
  // showed before (see prefix_command.hh). An empty command cancels the
  // line's pending one; false then.
  bool ParsePrefixField(LineHandle line, std::string_view typed, std::string_view shown);

  // LineCommandEngine.
  bool ParsePrefix(LineHandle line, std::string_view text) override;
  bool RunLineCommands() override;
  void ReportUnfinished() override;
  bool PendingText(LineHandle line, std::string* text) const override;
  void CancelAll() override;
  PendingSource TransferSource() const override;
  PendingDestination TransferDestination() const override;
  void FinishTransfer() override;

  const PendingLineCommands& pending() const { return pending_; }

  // Text entry (TE): whether entry lines are open, the last one (for the
  // screen's marker), and turning what was typed into data lines; false
  // when storage ran out (the entry stays open).
  bool text_entry_open() const { return static_cast<bool>(entry_first_); }
  LineHandle text_entry_first() const { return entry_first_; }
  LineHandle text_entry_last() const { return entry_last_; }
  bool EndTextEntry();
  // Adds `count` entry lines after the last one (Enter on its marker).
  bool ExtendTextEntry(uint16_t count);

  // The single-line operations that edit macros call as well; each sets
  // its own message on failure.
  bool TextFlow(LineHandle line, uint32_t column) override;
  bool OpenTextEntry(LineHandle line, uint32_t count) override;
  bool TextSplit(LineHandle line, uint32_t count, Column cursor_column) override;
  bool TextJoin(LineHandle line) override;
  // "(", ")", "<" or ">" on one data line by `count` columns.
  bool ShiftLine(LineHandle line, char symbol, uint32_t count) override;

  // The lines read and written by the last text flow.
  uint32_t flow_lines_read() const override { return flow_read_; }
  uint32_t flow_lines_written() const override { return flow_written_; }

 private:
  // Transfer slots.
  enum Source : uint8_t {
    kSrcNone = 0,
    kSrcConflict = 1,
    kSrcFirstCC = 2,
    kSrcFirstMM = 3,
    kSrcC = 4,
    kSrcCC = 5,
    kSrcM = 6,
    kSrcMM = 7,
  };
  enum Destination : uint8_t {
    kDstNone = 0,
    kDstConflict = 1,
    kDstFirstOO = 2,
    kDstO = 3,
    kDstOO = 4,
    kDstA = 5,
    kDstB = 6,
  };

  // LineObserver.
  void LineDeleted(LineHandle line) override;
  void LineExcluded(LineHandle line) override;
  void LabelsReset(LineHandle) override {}

  LineStore& store();
  void Message(uint16_t number, std::string_view zmsg01 = {});
  void ErrorLine(LineHandle line);
  void MarkError(LineHandle line);
  bool ValidOn(uint16_t index, LineHandle line) const;
  bool CheckBeforeRun();
  bool RunEntry(size_t i);
  void Finish(size_t i);

  // Lines: a count of main-chain records from a line, or a block.
  LineHandle LastOfCount(LineHandle line, uint32_t count) const;

  // The groups of commands (line_command_lines.cc, line_command_text.cc,
  // line_command_transfer.cc).
  bool RunBlock(size_t i);
  bool RunRange(uint16_t index, LineHandle first, LineHandle last, uint32_t count);
  bool DeleteLines(LineHandle first, LineHandle last);
  bool ExcludeLines(LineHandle first, LineHandle last);
  bool ShowMembers(LineHandle group, uint16_t index, uint32_t count);
  bool InsertInputLines(LineHandle line, uint32_t count);
  bool RepeatLines(LineHandle first, LineHandle last, uint32_t count);
  bool InsertSpecialLine(LineHandle line, uint16_t index);
  bool SetLabel(LineHandle line, std::string_view name);
  bool MakeData(LineHandle first, LineHandle last);
  bool EditText(LineHandle line, uint32_t count, char how);
  bool RecordTransfer(size_t i);
  bool MakeTransfer();

  EditSession& session_;
  EditView& view_;
  PendingLineCommands pending_;

  // The current pass.
  int open_block_ = -1;  // the entry that opened a block
  uint8_t source_ = kSrcNone;
  uint8_t destination_ = kDstNone;
  int source_entries_[2] = {-1, -1};
  int destination_entries_[2] = {-1, -1};
  bool shift_incomplete_ = false;

  // Text entry.
  LineHandle entry_first_;
  LineHandle entry_last_;
  uint32_t flow_read_ = 0;
  uint32_t flow_written_ = 0;
};

}  // namespace qved
