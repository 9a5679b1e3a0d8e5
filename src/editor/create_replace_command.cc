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

  LineBlock block;
  PendingSource source;
  LineHandle source_first, source_last;
  if (const uint16_t error =
          CollectTransferLines(context, range, block, &source, &source_first, &source_last))
    return Fail(error);
  if (block.count() == 0) return Fail(kNothingSelected);

  TransferState& state = host.State();
  state.Clear();
  state.pending = create ? PendingTransfer::kCreate : PendingTransfer::kReplace;
  state.saved = std::move(block);
  state.source_slot = source.slot;
  state.source_first = source_first;
  state.source_last = source_last;

  if (named && !HasPattern(full)) {
    const bool ok = WriteFromBlock(context, full);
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

  const BlockWriteResult written =
      WriteBlockToFile(*context.session, state.saved, name, create_only);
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

}  // namespace qved
