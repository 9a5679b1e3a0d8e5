// COPY and MOVE: a whole file comes in after or before a line. MOVE deletes
// the file only once its lines are in; a file that cannot be deleted then
// stays, and so do the lines.
#include <string>

#include "editor/edit_session.hh"
#include "editor/primary_command.hh"
#include "editor/transfer_commands.hh"
#include "editor/transfer_common.hh"
#include "editor/transfer_host.hh"
#include "editor/transfer_messages.hh"
#include "editor/transfer_names.hh"
#include "editor/transfer_range.hh"
#include "platform/os_files.hh"

namespace qved {
namespace {

using namespace transfer_messages;
using namespace transfer_detail;

// The session's host for the file being read: its messages (a folder, a
// line cut) and its interrupt go to the edit session's own host; nothing is
// drawn.
class ReadHost final : public EditHost {
 public:
  explicit ReadHost(EditHost& outer) : outer_(outer) {}
  void ShowMessage(uint16_t number, std::string_view zmsg01, std::string_view zmsg02) override {
    outer_.ShowMessage(number, zmsg01, zmsg02);
  }
  bool InterruptPending() override { return outer_.InterruptPending(); }

 private:
  EditHost& outer_;
};

bool CopyMove(CommandContext& context, TransferHost& host) {
  const bool move = context.number == kCmdMove;
  DestinationOperands wanted;
  std::string name;
  bool named = false;
  for (const Operand& operand : context.operands.items) {
    uint16_t error = 0;
    if (ParseDestinationOperand(wanted, operand, &error)) {
      if (error != 0) return Fail(error);
      continue;
    }
    if (named || operand.kind == OperandClass::kInvalid) return Fail(kBadOperand);
    name = TransferNameCase(NameOperand(operand));
    if (name.empty()) return Fail(kBadOperand);
    if (!TransferFileNameValid(name)) return FailWith(kBadFileName, name);
    named = true;
  }
  if (const uint16_t error = CheckDestination(context, wanted)) return Fail(error);
  std::string full;
  if (named) {
    full = QualifyTransferName(name);
    if (full.empty()) return FailWith(kBadFileName, name);
    if (HasPattern(full) && context.from_macro) return FailWith(kPatternRefused, full);
  } else if (context.from_macro) {
    return Fail(kMissingOperand);
  }

  Destination destination;
  if (const uint16_t error = ResolveDestination(context, wanted, &destination)) return Fail(error);
  TransferState& state = host.State();
  state.Clear();
  state.pending = move ? PendingTransfer::kMove : PendingTransfer::kCopy;
  state.destination = destination.line;
  state.before = destination.before;
  state.repeat = destination.repeat;
  state.finish = destination.finish;

  if (named && !HasPattern(full)) {
    const bool ok = ReadIntoSession(context, full);
    RestoreZdsn(context);
    return ok;
  }
  const std::string selection =
      named ? std::string(move ? "QFLMOVE " : "QFLCOPY ") + full : (move ? "QMOVE" : "QCOPY");
  return AskThroughDialog(context, selection);
}

}  // namespace

bool CopyMoveCommand(CommandContext& context) {
  TransferHost* host = HostOf(context);
  return host != nullptr && CopyMove(context, *host);
}

bool ReadIntoSession(CommandContext& context, const std::string& name) {
  TransferState& state = context.transfer->State();
  const bool move = state.pending == PendingTransfer::kMove;
  EditSession& session = *context.session;
  PutDialogVariable("ZDSN", name);

  // The file is read as a session of its own would read it (the same
  // profile, so the same record format), then copied in.
  LineBlock block;
  uint16_t status = kLoadInvalid;
  OsCode read_error = kOsOk;
  uint16_t longest = 0;
  {
    ReadHost read_host(session.host());
    EditSession source(&read_host);
    CopyProfile(source.profile(), session.profile());
    source.file_name = name;
    source.mode = SessionMode::kBrowse;
    if (source.Open()) {
      status = source.LoadFile(false);
      read_error = OsLastError();
    }
    if (status == kLoadComplete || status == kLoadInterrupted) {
      const LineList& list = source.store().list();
      if (!block.CopyFrom(source.store(), list.first, list.last, kMaskData)) status = kLoadInvalid;
      longest = source.record_length();
    }
  }
  switch (status) {
    case kLoadComplete:
    case kLoadInterrupted:
      break;
    case kLoadNotFound:
      state.Clear();
      return Fail(kSourceNotFound);
    case kLoadIoError:
      state.Clear();
      ReportOsError(kReadError, read_error);
      return false;
    default:
      state.Clear();
      return Fail(kNoStorage);
  }
  if (longest > session.record_length()) session.RaiseRecordLength(longest);

  Destination destination;
  destination.line = state.destination;
  destination.before = state.before;
  destination.repeat = state.repeat;
  if (!InsertRepeated(context, block, destination)) {
    state.Clear();
    return false;
  }
  block.Free();
  if (state.finish) FinishLineCommands(context, kSourceNone, LineHandle(), LineHandle());
  state.Clear();

  if (status == kLoadInterrupted) {
    // The lines read so far are in; a MOVE keeps its file.
    (void)Fail(kReadInterrupted);
  } else if (!move) {
    (void)Fail(kCopied);
  } else if (const OsCode rc = OsDelete(OsName(name))) {
    // The file list issues the same message for its own deletions, so the
    // name goes where both put it.
    PutDialogVariable("ZMSG03", name);
    ReportOsError(kNotDeleted, rc);
  } else {
    (void)Fail(kMoved);
  }
  return true;
}

}  // namespace qved
