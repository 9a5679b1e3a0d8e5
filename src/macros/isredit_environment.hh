#pragma once
// The "ISREDIT" host command environment: every statement goes to the
// statement handler the editor installs. Until one is installed, a
// statement gets return code 20 (outcome error) without action.
#include "macros/trexx.hh"

namespace qved {

using IsreditStatementHandler = HostReply (*)(Cvs* statement);

// Installs the editor's handler (null removes it); returns the previous one.
IsreditStatementHandler SetIsreditStatementHandler(IsreditStatementHandler handler);

HostReply IsreditEnvironment(Cvs* statement, void* user_data);

}  // namespace qved
