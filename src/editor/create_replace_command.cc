// CREATE and REPLACE: lines go out to a file. CREATE never writes over a
// file; REPLACE puts the new file in place in one step, as SAVE does. The
// lines come from pending C, CC, M or MM line commands (M and MM lines are
// deleted once the file is written) or from a range.
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "editor/block_writer.hh"
#include "editor/edit_session.hh"
#include "editor/primary_command.hh"
#include "editor/transfer_commands.hh"
#include "editor/transfer_common.hh"
#include "editor/transfer_host.hh"
#include "editor/transfer_messages.hh"
#include "editor/transfer_names.hh"
#include "editor/transfer_range.hh"

namespace qved {
namespace {

using namespace transfer_messages;
using namespace transfer_detail;

// Writes the lines of a CREATE or REPLACE to `name` with `write(create_only)`
// after the checks of the target, and finishes the pending line commands;
// the transfer state is cleared in every case.
template <typename Write>
bool WriteTarget(CommandContext& context, const std::string& name, Write&& write) {
  TransferHost& host = *context.transfer;
  TransferState& state = host.State();
  const bool create_only = state.pending == PendingTransfer::kCreate;
  bool create = create_only;  // the messages of a CREATE
  PutDialogVariable("ZDSN", name);
  auto finish = [&state](bool ok) {
    state.Clear();
    return ok;
  };

  if (host.FileBeingEdited(name))
    return finish(Fail(create ? kCreateTargetEdited : kReplaceTargetEdited));
  struct stat info {};
  if (stat(name.c_str(), &info) == 0) {
    if (create_only) return finish(Fail(kFileExists));
    if (!S_ISREG(info.st_mode)) {
      // A folder, a device or a pipe is not a file the lines can replace.
      ReportOsError(kReplaceFailed, kOsErrAccessDenied);
      return finish(false);
    }
  } else {
    const OsCode code = OsFailWithErrno(errno);
    if (code != kOsErrFileNotFound && code != 110) {
      ReportOsError(create ? kCreateFailed : kReplaceFailed, code);
      return finish(false);
    }
    // From here on a REPLACE of a missing file is a CREATE.
    create = true;
  }

  const BlockWriteResult written = write(create_only);
  switch (written.status) {
    case BlockWriteResult::kWritten:
      break;
    case BlockWriteResult::kNoStorage:
      return finish(Fail(kNoStorage));
    case BlockWriteResult::kInterrupted:
      return finish(Fail(kWriteInterrupted));
    case BlockWriteResult::kExists:
      return finish(Fail(kFileExists));
    default:
      ReportOsError(create ? kCreateFailed : kReplaceFailed, written.error);
      return finish(false);
  }
  if (state.source_slot != kSourceNone)
    FinishLineCommands(context, state.source_slot, state.source_first, state.source_last);
  (void)Fail(create ? kCreated : kReplaced);
  return finish(true);
}

bool CreateReplace(CommandContext& context, TransferHost& host) {
  const bool create = context.number == kCmdCreate;
  RangeOperands range;
  std::string name;
  bool named = false;
  for (const Operand& operand : context.operands.items) {
    if (operand.text.empty() || operand.kind == OperandClass::kInvalid) return Fail(kBadOperand);
    uint16_t error = 0;
    if (operand.kind == OperandClass::kWord && ParseRangeOperand(range, operand.text, &error)) {
      if (error != 0) return Fail(error);
      continue;
    }
    if (named) return Fail(kBadOperand);
    name = TransferNameCase(NameOperand(operand));
    if (name.empty()) return Fail(kBadOperand);
    if (!TransferFileNameValid(name)) return FailWith(kBadFileName, name);
    named = true;
  }
  std::string full;
  if (named) {
    full = QualifyTransferName(name);
    if (full.empty()) return FailWith(kBadFileName, name);
    if (HasPattern(full) && (create || context.from_macro)) return FailWith(kPatternRefused, full);
  } else if (context.from_macro) {
    return Fail(kMissingOperand);
  }

  TransferLines lines;
  if (const uint16_t error = FindTransferLines(context, range, &lines)) return Fail(error);
  if (TransferLinesEmpty(context.store, lines)) return Fail(kNothingSelected);
  const bool named_file = named && !HasPattern(full);
  // A dialog asks for the name first: the lines wait for it in a block.
  LineBlock block;
  if (!named_file) {
    if (!block.CopyFrom(context.store, lines.first, lines.last, lines.mask))
      return Fail(kNoStorage);
    block.explicit_range = lines.explicit_range;
  }

  TransferState& state = host.State();
  state.Clear();
  state.pending = create ? PendingTransfer::kCreate : PendingTransfer::kReplace;
  state.saved = std::move(block);
  state.source_slot = lines.source.slot;
  state.source_first = lines.source_first;
  state.source_last = lines.source_last;

  if (named_file) {
    // The lines go out straight from the session.
    const bool ok = WriteTarget(context, full, [&](bool create_only) {
      return WriteStoreLinesToFile(*context.session, context.store, lines.first, lines.last,
                                   lines.mask, full, create_only);
    });
    RestoreZdsn(context);
    return ok;
  }
  const std::string selection = named ? "QFLREPL " + full : (create ? "QCREA" : "QREPL");
  return AskThroughDialog(context, selection);
}

}  // namespace

bool CreateReplaceCommand(CommandContext& context) {
  TransferHost* host = HostOf(context);
  return host != nullptr && CreateReplace(context, *host);
}

bool WriteFromBlock(CommandContext& context, const std::string& name) {
  return WriteTarget(context, name, [&](bool create_only) {
    return WriteBlockToFile(*context.session, context.transfer->State().saved, name, create_only);
  });
}

}  // namespace qved
