/*
 * Runs a CMD host command through OsRunCommand under WithTerminal; the CmdCall record carries the
 * command in, and the start code and exit code back out.
 */
#include "macros/cmd_environment.hh"

#include "macros/rexx_output_capture.hh"
#include "platform/os_programs.hh"

namespace qved {
namespace {

struct CmdCall {
  std::string_view command;
  OsCode code = 0;
  int exit_code = 0;
};

void RunIt(void* context) {
  auto* call = static_cast<CmdCall*>(context);
  call->code = OsRunCommand(call->command, &call->exit_code);
}

}  // namespace

HostReply CmdEnvironment(Cvs* command, void*) {
  HostReply reply;
  const std::string_view text = command->view();
  if (text.size() > kCmdCommandMax) return {-3, HostOutcome::kFailure};
  CmdCall call;
  call.command = text;
  WithTerminal(&RunIt, &call);
  // A nonzero start code gets the same reply as an over-long command, and no exit code is used.
  if (call.code != 0) return {-3, HostOutcome::kFailure};
  reply.rc = call.exit_code;
  reply.outcome = call.exit_code == 0 ? HostOutcome::kNormal : HostOutcome::kError;
  return reply;
}

}  // namespace qved
