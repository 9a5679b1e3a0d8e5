#pragma once
// Carrying out one edit macro statement on the session of the running
// macro: the common steps (the length limit, SCAN substitution, the split
// into command, query or assignment, the MACRO-first and ended-session
// rules, DEFINE's aliases and NOPs), and what statements, queries and
// assignments share (line pointers, REXX variables, failures).
//
// Return codes: 0 done; 4, 8 and 12 warnings a handler chooses; 20 and
// above stop the macro; -1 the statement could not be prepared. A failure
// sets the message that says why (messages are not shown while a macro
// runs; the engine writes this one with the severe-error text).
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/command_context.hh"
#include "editor/edit_session.hh"
#include "editor/session_commands.hh"
#include "macros/edit_macro.hh"
#include "macros/macro_statement_table.hh"
#include "macros/message_capture.hh"
#include "macros/statement_parser.hh"

namespace qved {

inline constexpr int kStatementSevere = 20;
inline constexpr int kStatementNotPrepared = -1;

// Messages of the statements.
inline constexpr uint16_t kMsgStatementTooLong = 901;
inline constexpr uint16_t kMsgUnknownStatement = 902;
inline constexpr uint16_t kMsgMacroFirst = 903;
inline constexpr uint16_t kMsgSessionEnded = 904;
inline constexpr uint16_t kMsgNoSuchLine = 905;
inline constexpr uint16_t kMsgInvalidValue = 906;
inline constexpr uint16_t kMsgVariableNotSet = 907;
inline constexpr uint16_t kMsgBadVariableName = 908;
inline constexpr uint16_t kMsgProcessTwice = 909;
inline constexpr uint16_t kMsgStatementUnbalanced = 910;
inline constexpr uint16_t kMsgNotInThisSession = 911;
inline constexpr uint16_t kMsgNoAnswer = 912;
inline constexpr uint16_t kMsgStatementRefused = 913;
inline constexpr uint16_t kMsgVariableNotStored = 914;
inline constexpr uint16_t kMsgLineTooLong = 915;
inline constexpr uint16_t kMsgNoLineCommands = 916;
inline constexpr uint16_t kMsgNestedFailed = 917;
inline constexpr uint16_t kMsgStatementStorage = 101;

struct StatementRun {
  StatementRun(EditMacroEngine& engine, MacroFrame& frame)
      : engine(engine), frame(frame), context(*frame.context) {}

  EditMacroEngine& engine;
  MacroFrame& frame;
  CommandContext& context;
  MessageCapture* capture = nullptr;  // where the statement's messages go

  // The session (every statement needs one).
  EditSession& session() { return *context.session; }
  LineStore& store() { return context.store; }

  // Sets message `number` (with ZMSG01 when given) and returns 20.
  int Fail(uint16_t number, std::string_view zmsg01 = {});

  // A line pointer: a data line number (1 the first; 0 the top of the data
  // where `allow_top`) or a label. False, with the message set, when there
  // is no such line or the operand is not a line pointer.
  bool ResolveLine(std::string_view operand, bool allow_top, LineHandle* line);
  // The REXX variable `name` of the macro into `*value`; false when it is
  // not set (message set).
  bool FetchVariable(std::string_view name, std::string* value);
  // Sets REXX variable `name`; false (message set) when it cannot be.
  bool StoreVariable(std::string_view name, std::string_view value);
  // Takes the line commands pending on the screen (MACRO, PROCESS).
  void ProcessLineCommands() { engine.ProcessLineCommands(frame); }
};

// Carries out `text` (the statement as the macro sent it).
int ExecuteStatement(StatementRun& run, std::string_view text);

// The three forms (statement_commands.cc, statement_queries.cc,
// statement_assignments.cc). `name` is the upper-case name after DEFINE's
// aliases.
int RunCommandStatement(StatementRun& run, std::string_view name, const StatementParts& parts);
int RunQuery(StatementRun& run, MacroQuery query, const StatementParts& parts);
int RunAssignment(StatementRun& run, MacroAssignment assignment, const StatementParts& parts);
// SHIFT, TENTER, TFLOW, TJOIN and TSPLIT on one line (statement_text.cc).
int RunTextStatement(StatementRun& run, OwnStatement which, const StatementParts& parts);

// Decimal text of `value` with leading zeros to `width` digits.
std::string Digits(uint64_t value, int width);

}  // namespace qved
