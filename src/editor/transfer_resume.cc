// The end of a transfer that handed a selection to the application manager:
// the dialog (a panel asking for the name, or a file list to pick from)
// ends with ZCONF "Y" and the chosen name in ZDSNRET to confirm; END leaves
// ZCONF "N" and cancels.
#include <string>

#include "editor/edit_session.hh"
#include "editor/transfer_commands.hh"
#include "editor/transfer_common.hh"
#include "editor/transfer_host.hh"
#include "editor/transfer_messages.hh"
#include "editor/transfer_names.hh"

namespace qved {

using namespace transfer_messages;
using namespace transfer_detail;

bool TransferPending(CommandContext& context) {
  return context.transfer != nullptr && context.transfer->State().pending != PendingTransfer::kNone;
}

void ResumeTransfer(CommandContext& context) {
  if (!TransferPending(context) || context.session == nullptr) return;
  TransferState& state = context.transfer->State();
  const PendingTransfer pending = state.pending;
  const std::string answer = GetDialogVariable("ZCONF");
  const bool confirmed = !answer.empty() && (answer[0] == 'Y' || answer[0] == 'y');
  PutDialogVariable("ZCONF", "N");
  if (!confirmed) {
    switch (pending) {
      case PendingTransfer::kCopy:
        (void)Fail(kCopyCancelled);
        break;
      case PendingTransfer::kMove:
        (void)Fail(kMoveCancelled);
        break;
      case PendingTransfer::kCreate:
        (void)Fail(kCreateCancelled);
        break;
      default:
        (void)Fail(kReplaceCancelled);
        break;
    }
    state.Clear();
    RestoreZdsn(context);
    return;
  }
  std::string name = GetDialogVariable("ZDSNRET");
  while (!name.empty() && name.back() == ' ') name.pop_back();
  while (!name.empty() && name.front() == ' ') name.erase(name.begin());
  const std::string full = TransferFileNameValid(name) ? QualifyTransferName(name) : std::string();
  if (full.empty()) {
    (void)FailWith(kBadFileName, name);
  } else if (HasPattern(full) && pending == PendingTransfer::kCreate) {
    (void)FailWith(kPatternRefused, full);
  } else if (HasPattern(full)) {
    // A pattern typed into the dialog: the matching files are offered, and
    // the transfer waits for the pick.
    const std::string selection = (pending == PendingTransfer::kCopy   ? "QFLCOPY "
                                   : pending == PendingTransfer::kMove ? "QFLMOVE "
                                                                       : "QFLREPL ") +
                                  full;
    if (context.transfer->StartSelection(selection, context.session->file_name)) {
      RestoreZdsn(context);
      return;
    }
    (void)Fail(kTransferUnavailable);
  } else if (pending == PendingTransfer::kCopy || pending == PendingTransfer::kMove) {
    (void)ReadIntoSession(context, full);
  } else {
    (void)WriteFromBlock(context, full);
  }
  state.Clear();
  RestoreZdsn(context);
}

}  // namespace qved
