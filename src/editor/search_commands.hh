#pragma once
// The primary commands FIND, CHANGE, EXCLUDE, SEEK, RFIND and RCHANGE, and
// DELETE and SORT: each takes its operands from the command line, the
// session's settings (bounds, record length, CASESEN, CAPS, CHGSHIFT) and
// labels, runs over the session's lines, moves the cursor to what it found
// and sets its message with the dialog variables the message texts use
// (ZSTR1, ZSTR2, ZTIMES, ZLINES, ZCOL1, ZCOL2; ZMSG01 for DELETE and a
// missing label).
//
// RFIND and RCHANGE repeat the remembered search from the cursor (an ALL or
// FIRST search is repeated as NEXT, a LAST one as PREV); RCHANGE also
// repeats the change. Followed by operands, their first operand names the
// search command to run with the rest (RFIND CHANGE a b is CHANGE a b).
#include "editor/command_context.hh"

namespace qved {

bool CmdFind(CommandContext& context);
bool CmdChange(CommandContext& context);
bool CmdExclude(CommandContext& context);
bool CmdSeek(CommandContext& context);
bool CmdRfind(CommandContext& context);
bool CmdRchange(CommandContext& context);
bool CmdDelete(CommandContext& context);
bool CmdSort(CommandContext& context);

}  // namespace qved
