#include "macros/isredit_environment.hh"

namespace qved {
namespace {

IsreditStatementHandler g_handler = nullptr;

}  // namespace

IsreditStatementHandler SetIsreditStatementHandler(IsreditStatementHandler handler) {
  const IsreditStatementHandler previous = g_handler;
  g_handler = handler;
  return previous;
}

HostReply IsreditEnvironment(Cvs* statement, void*) {
  if (g_handler == nullptr) return {20, HostOutcome::kError};
  return g_handler(statement);
}

}  // namespace qved
