#pragma once
// The "ISREDIT" host command environment: every statement goes to the
// statement handler the editor installs. Until one is installed, a
// statement gets return code 20 (outcome error) without action.
#include "macros/trexx.hh"

namespace qved {

using IsreditStatementHandler = HostReply (*)(Cvs* statement);

// The handler with the object that serves it (an edit macro engine sets
// itself for the duration of the macros it runs).
struct IsreditStatementTarget {
  HostReply (*handler)(Cvs* statement, void* context) = nullptr;
  void* context = nullptr;
};

// Installs the editor's handler (null removes it); returns the previous one.
IsreditStatementHandler SetIsreditStatementHandler(IsreditStatementHandler handler);
// Installs a handler with its context; it comes before a plain handler.
// Returns the previous target.
IsreditStatementTarget SetIsreditStatementTarget(const IsreditStatementTarget& target);

HostReply IsreditEnvironment(Cvs* statement, void* user_data);

}  // namespace qved
