/*
 * Routes every ISREDIT statement to the installed handler: a target with its context comes first,
 * then the plain handler, and with neither installed the statement gets 20 with outcome error.
 * Both setters return what they replaced, so a caller can restore it after its run.
 */
#include "macros/isredit_environment.hh"

namespace qved {
namespace {

IsreditStatementHandler g_handler = nullptr;
IsreditStatementTarget g_target;

}  // namespace

IsreditStatementHandler SetIsreditStatementHandler(IsreditStatementHandler handler) {
  const IsreditStatementHandler previous = g_handler;
  g_handler = handler;
  return previous;
}

IsreditStatementTarget SetIsreditStatementTarget(const IsreditStatementTarget& target) {
  const IsreditStatementTarget previous = g_target;
  g_target = target;
  return previous;
}

HostReply IsreditEnvironment(Cvs* statement, void*) {
  if (g_target.handler != nullptr) return g_target.handler(statement, g_target.context);
  if (g_handler == nullptr) return {20, HostOutcome::kError};
  return g_handler(statement);
}

}  // namespace qved
