// SHIFT, TENTER, TFLOW, TJOIN and TSPLIT: the single-line text commands of
// the line commands applied to one line. They need the line commands'
// engine, which is not part of this build yet: until it is, they say so.
#include "macros/statement_run.hh"

namespace qved {

int RunTextStatement(StatementRun& run, OwnStatement which, const StatementParts& parts) {
  (void)which;
  return run.Fail(kMsgStatementNotYet, parts.keyword);
}

}  // namespace qved
