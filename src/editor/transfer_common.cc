/*
 * Helpers the transfer commands share: failures that set one message and answer false, so a
 * handler can return them directly, access to dialog variables in the function pool, and the start
 * of the dialog that asks for a file name. AskThroughDialog uses the host and session without
 * checking them, which HostOf does.
 */
#include "editor/transfer_common.hh"

#include "dialog/msg_show.hh"
#include "dialog/var_access.hh"
#include "editor/edit_session.hh"
#include "editor/transfer_host.hh"
#include "editor/transfer_messages.hh"

namespace qved::transfer_detail {

bool Fail(uint16_t number) {
  (void)MsgShowNumber(number);
  return false;
}

bool FailWith(uint16_t number, std::string_view insert) {
  (void)VarPut("ZMSG01", insert);
  return Fail(number);
}

void ReportOsError(uint16_t number, OsCode code) {
  (void)MsgShowOsError(number, code);
}

TransferHost* HostOf(CommandContext& context) {
  if (context.transfer == nullptr || context.session == nullptr) {
    (void)Fail(transfer_messages::kTransferUnavailable);
    return nullptr;
  }
  return context.transfer;
}

std::string NameOperand(const Operand& operand) {
  return operand.kind == OperandClass::kQuoted ? operand.value : operand.text;
}

void PutDialogVariable(std::string_view name, std::string_view value) {
  if (VarPutTo(PoolKind::kFunction, name, value) != 1) (void)VarPut(name, value);
}

std::string GetDialogVariable(std::string_view name) {
  CvsBuffer<4096> value;
  // A variable that cannot be read gives an empty string.
  if (!VarGetText(name, value.get())) return {};
  return std::string(value->view());
}

void RestoreZdsn(CommandContext& context) {
  if (context.session != nullptr) PutDialogVariable("ZDSN", context.session->file_name);
}

bool AskThroughDialog(CommandContext& context, const std::string& selection) {
  TransferHost& host = *context.transfer;
  // ZCONF is set to "N" first, so a dialog that ends without confirming reads as a cancel when
  // ResumeTransfer looks at it.
  PutDialogVariable("ZCONF", "N");
  if (!host.StartSelection(selection, context.session->file_name)) {
    host.State().Clear();
    return Fail(transfer_messages::kTransferUnavailable);
  }
  context.view.cursor_line = LineHandle();
  RestoreZdsn(context);
  return true;
}

}  // namespace qved::transfer_detail
