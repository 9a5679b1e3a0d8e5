// CUT and PASTE: lines go into a named clipboard of the run and come back
// from it. A clipboard that is not in the run's table is looked for as a
// clipboard file "NAME.CPQ" (a member of the panel library or a plain file
// along the search paths), which is only ever read.
#include <string>

#include "dialog/var_access.hh"
#include "editor/clipboard_table.hh"
#include "editor/edit_session.hh"
#include "editor/transfer_commands.hh"
#include "editor/transfer_common.hh"
#include "editor/transfer_host.hh"
#include "editor/transfer_messages.hh"
#include "editor/transfer_range.hh"
#include "platform/record_file.hh"
#include "session/data_file.hh"

namespace qved {
namespace {

using namespace transfer_messages;
using namespace transfer_detail;

constexpr uint16_t kClipboardBuffer = 7168;

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return upper;
}

// A clipboard name operand; false (211) for one that cannot name a
// clipboard.
bool TakeClipboardName(const Operand& operand, std::string* name, bool* named) {
  if (*named) return Fail(kBadOperand);
  *name = Upper(NameOperand(operand));
  if (!ClipboardNameValid(*name)) return Fail(kBadOperand);
  *named = true;
  return true;
}

// The clipboard name to use (the default when none was given), stored in
// ZCPQNAME so that it is the default next time; false (1101, the name in
// ZMSG01) for a reserved name, which does not become the default.
bool UseClipboardName(std::string* name, bool named) {
  if (!named) {
    CvsBuffer<64> value;
    *name = VarGetText("ZCPQNAME", value.get()) ? Upper(value->view()) : std::string();
    while (!name->empty() && name->back() == ' ') name->pop_back();
    if (!ClipboardNameValid(*name)) *name = "DEFAULT";
  }
  if (ClipboardNameReserved(*name)) return FailWith(kReservedClipboard, *name);
  (void)VarPut("ZCPQNAME", *name);
  return true;
}

// Reads the clipboard file NAME.CPQ into `block`: text lines ended by
// CR LF, LF or CR, Ctrl-Z ending the file, no tab handling. 0, or the
// message when the file exists but cannot be read whole; a missing file
// leaves the block empty.
uint16_t ReadClipboardFile(std::string_view name, LineBlock& block) {
  DataFileRef ref;
  if (!OpenDataFile(std::string(name) + ".CPQ", true, ref)) return 0;
  uint16_t message = 0;
  {
    RecordFile input;
    input.buffer_size = kClipboardBuffer;
    input.record_length = kMaxRecordLength;
    input.format = kRecDelimited | kRecCrOrLf | kRecCtrlZ;
    if (ref.library != nullptr) {
      input.library_member =
          RecordSource{ref.library->file_handle(), ref.library->member_offset(), ref.size};
    } else {
      input.file_handle = ref.file;
    }
    uint16_t rc = RecOpenRead(input);
    while (rc == kRecOk) {
      rc = RecRead(input);
      if (rc != kRecOk || !RecHasRecord(input)) break;
      if (!block.AppendLine(RecRecordText(input))) rc = kRecNoStorage;
    }
    if (rc == kRecIoError) {
      PutDialogVariable("ZDSN", ref.display_name->view());
      ReportOsError(kReadError, input.system_error);
      message = kReadError;
    } else if (rc != kRecOk) {
      message = kNoStorage;
    }
    (void)RecClose(input);
  }
  CloseDataFile(ref);
  if (message != 0) block.Free();
  return message;
}

bool Cut(CommandContext& context, TransferHost& host) {
  RangeOperands range;
  bool append = false;
  std::string name;
  bool named = false;
  for (const Operand& operand : context.operands.items) {
    if (operand.text.empty() || operand.kind == OperandClass::kInvalid) return Fail(kBadOperand);
    uint16_t error = 0;
    if (operand.kind == OperandClass::kWord && ParseRangeOperand(range, operand.text, &error)) {
      if (error != 0) return Fail(error);
      continue;
    }
    if (operand.kind == OperandClass::kWord && operand.IsKeyword("APPEND")) {
      if (append) return Fail(kConflict);
      append = true;
      continue;
    }
    if (!TakeClipboardName(operand, &name, &named)) return false;
  }
  if (!UseClipboardName(&name, named)) return false;

  LineBlock block;
  PendingSource source;
  LineHandle source_first, source_last;
  if (const uint16_t error =
          CollectTransferLines(context, range, block, &source, &source_first, &source_last))
    return Fail(error);
  if (block.count() == 0) return Fail(kNothingSelected);

  ClipboardTable& boards = host.Clipboards();
  LineBlock* board = boards.Find(name);
  uint16_t message = kCut;
  if (append && board != nullptr && board->count() > 0) {
    if (!board->AppendBlock(block)) return Fail(kNoStorage);
    block.Free();
    message = kCutAppended;
  } else {
    boards.Store(name, std::move(block));
  }
  if (source.slot != kSourceNone)
    FinishLineCommands(context, source.slot, source_first, source_last);
  (void)Fail(message);
  return true;
}

bool Paste(CommandContext& context, TransferHost& host) {
  DestinationOperands wanted;
  bool erase = false;
  std::string name;
  bool named = false;
  for (const Operand& operand : context.operands.items) {
    if (operand.text.empty() || operand.kind == OperandClass::kInvalid) return Fail(kBadOperand);
    uint16_t error = 0;
    if (ParseDestinationOperand(wanted, operand, &error)) {
      if (error != 0) return Fail(error);
      continue;
    }
    if (operand.kind == OperandClass::kWord && operand.IsKeyword("ERASE")) {
      if (erase) return Fail(kConflict);
      erase = true;
      continue;
    }
    if (!TakeClipboardName(operand, &name, &named)) return false;
  }
  if (const uint16_t error = CheckDestination(context, wanted)) return Fail(error);
  if (!UseClipboardName(&name, named)) return false;

  ClipboardTable& boards = host.Clipboards();
  LineBlock* board = boards.Find(name);
  if (board == nullptr || board->count() == 0) {
    LineBlock read;
    if (const uint16_t error = ReadClipboardFile(name, read)) {
      RestoreZdsn(context);
      return Fail(error);
    }
    if (read.count() > 0) {
      boards.Store(name, std::move(read));
      board = boards.Find(name);
    }
  }
  if (board == nullptr || board->count() == 0) return Fail(kNoClipboard);

  Destination destination;
  if (const uint16_t error = ResolveDestination(context, wanted, &destination)) return Fail(error);
  if (!InsertRepeated(context, *board, destination)) return false;
  if (destination.finish) FinishLineCommands(context, kSourceNone, LineHandle(), LineHandle());
  if (erase) boards.Erase(name);
  (void)Fail(erase ? kPastedErased : kPasted);
  return true;
}

}  // namespace

bool CutCommand(CommandContext& context) {
  TransferHost* host = HostOf(context);
  return host != nullptr && Cut(context, *host);
}

bool PasteCommand(CommandContext& context) {
  TransferHost* host = HostOf(context);
  return host != nullptr && Paste(context, *host);
}

}  // namespace qved
