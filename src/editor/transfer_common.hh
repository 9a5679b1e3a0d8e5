#pragma once
// Helpers the transfer command files share (not for other callers).
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/command_context.hh"
#include "platform/os_error_text.hh"

namespace qved {

class TransferHost;

namespace transfer_detail {

// Sets message `number` and answers false.
bool Fail(uint16_t number);
// ZMSG01 = `insert`, then message `number`; false.
bool FailWith(uint16_t number, std::string_view insert);
// ZMSG01 = the code in decimal, ZMSG02 = its text in upper case, then
// message `number`.
void ReportOsError(uint16_t number, OsCode code);
// The host, or null after telling the user the transfer commands cannot
// run here.
TransferHost* HostOf(CommandContext& context);
// A file name operand as given: a quoted one without its quotes.
std::string NameOperand(const Operand& operand);
// Dialog variables the transfer hands to and reads from the dialogs, in
// the screen area's function pool.
void PutDialogVariable(std::string_view name, std::string_view value);
std::string GetDialogVariable(std::string_view name);
// ZDSN back to the session's own file.
void RestoreZdsn(CommandContext& context);
// Starts the dialog `selection` that asks for the name (or offers the pick
// list); the transfer goes on when it ends. False, with the pending
// transfer cleared and its message set, when it cannot be started.
bool AskThroughDialog(CommandContext& context, const std::string& selection);

}  // namespace transfer_detail
}  // namespace qved
