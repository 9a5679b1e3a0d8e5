#pragma once
// The data transfer commands: COPY and MOVE bring a whole file in, CREATE
// and REPLACE write lines out to a file, CUT and PASTE move lines through
// the run's named clipboards, PRINT hands lines to the printing facility.
//
// Lines come from a range operand (two labels, or in a macro two line
// numbers) or from pending C, CC, M and MM line commands; they go after or
// before a label or line number, or to a pending A or B. COPY, MOVE,
// CREATE and REPLACE without a file name, or with a pattern, hand a
// selection to the application manager (a panel asks for the name, or a
// file list offers a pick) and finish in `ResumeTransfer` once the edit
// application gets control back.
//
// Each handler answers true when it did its work or handed a selection
// over; every refusal sets one message and leaves the lines as they were.
#include <string>

#include "editor/command_context.hh"
#include "editor/primary_command.hh"

namespace qved {

bool CopyMoveCommand(CommandContext& context);
bool CreateReplaceCommand(CommandContext& context);
bool CutCommand(CommandContext& context);
bool PasteCommand(CommandContext& context);
bool PrintCommand(CommandContext& context);

// Whether primary command `number` can take pending copy and move line
// commands (C, CC, M, MM, A, B) as its source or destination.
constexpr bool TakesPendingLineCommands(uint16_t number) {
  switch (number) {
    case kCmdCopy:
    case kCmdMove:
    case kCmdCreate:
    case kCmdReplace:
    case kCmdCut:
    case kCmdPaste:
    case kCmdPrint:
      return true;
    default:
      return false;
  }
}

// Whether a transfer waits for the answer of a dialog.
bool TransferPending(CommandContext& context);
// The edit application was resumed after the dialog of a waiting
// transfer: ZCONF "Y" confirms with the name in ZDSNRET; anything else
// cancels.
void ResumeTransfer(CommandContext& context);

// The second halves of COPY/MOVE and CREATE/REPLACE, with a full name.
bool ReadIntoSession(CommandContext& context, const std::string& name);
bool WriteFromBlock(CommandContext& context, const std::string& name);

}  // namespace qved
