/*
 * Runs a panel as a dialog on top of the traced panel functions, ignoring their results so the
 * dialog continues. Procedures are chosen by index (0 INIT, 1 REINIT, anything else PROC) and run
 * through the session's runner with the panel's variable names. Every failure becomes a numbered
 * message through Report, which sets ZMSG01 and ZMSG02 first. PanelDialogProcess decides whether
 * input stands by whether a message is pending after PROC.
 */
#include "dialog/pan_dialog.hh"

#include <algorithm>
#include <string>
#include <vector>

#include "dialog/msg_show.hh"
#include "dialog/pan_api.hh"
#include "dialog/pan_procedure.hh"
#include "dialog/pan_record.hh"
#include "dialog/pan_variables.hh"

namespace qved {
namespace {

// Both variables are set before the message is shown.
void Report(uint16_t number, std::string_view panel, std::string_view detail) {
  PanPutVariableNearest("ZMSG01", panel);
  PanPutVariableNearest("ZMSG02", detail);
  (void)MsgShowNumber(number);
}

// The variables a procedure sees: the fields' variables, ZCMD, ZSEL and
// ZVARS, each once.
std::vector<std::string> ProcedureVariables(PanHandle panel) {
  std::vector<std::string> names;
  {
    MemLocked<PanelRecord> record(panel);
    if (!record) return names;
    MemLocked<PanField> fields(record->fields);
    for (uint16_t i = 0; i < record->field_count; ++i) {
      const PanField& field = fields.get()[i];
      // Text fields and unbound fields give no variable; a bound field's text is its variable
      // name.
      if (field.attr.type == kPanText || !(field.flags & kPanFieldBound)) continue;
      names.push_back(PanTextOf(field.text));
    }
  }
  for (const char* name : {"ZCMD", "ZSEL", "ZVARS"}) names.emplace_back(name);
  // Keeps the first occurrence of each name in order: fields bound to ZCMD and A give [ZCMD, A,
  // ZCMD, ZSEL, ZVARS], reduced to [ZCMD, A, ZSEL, ZVARS].
  std::vector<std::string> unique;
  for (std::string& name : names) {
    if (std::find(unique.begin(), unique.end(), name) == unique.end())
      unique.push_back(std::move(name));
  }
  return unique;
}

// The line that says what went wrong: the interpreter's error line when
// there is one, else the last line of output.
std::string ErrorLine(const std::vector<std::string>& output) {
  for (const std::string& line : output) {
    // rfind at position 0 tests for the prefix "Error "; the first such line wins, and empty
    // output gives an empty string.
    if (line.rfind("Error ", 0) == 0) return line;
  }
  return output.empty() ? std::string() : output.back();
}

}  // namespace

bool PanelRunProcedure(PanelArea& area, PanHandle panel, int which) {
  PanProcedureNames names;
  if (PanQueryRexxNames(panel, &names) != 1) return false;
  // A bad handle returned false above; here a panel naming no procedure of this kind succeeds
  // without running anything.
  const std::string& name = which == 0 ? names.init : which == 1 ? names.reinit : names.proc;
  if (name.empty()) return true;
  const std::string id = PanId(panel);
  // With no session or no runner the procedure is reported as not found.
  PanelProcedureRunner* runner = area.session != nullptr ? area.session->procedures : nullptr;
  if (runner == nullptr) {
    Report(kMsgProcedureNotFound, id, name);
    return false;
  }
  const PanelProcedureResult result = runner->Run(name, id, ProcedureVariables(panel));
  switch (result.outcome) {
    case PanelProcedureResult::Outcome::kRan:
      return true;
    case PanelProcedureResult::Outcome::kNotFound:
      Report(kMsgProcedureNotFound, id, name);
      return false;
    case PanelProcedureResult::Outcome::kTooLarge:
      Report(kMsgProcedureTooLarge, id, name);
      return false;
    case PanelProcedureResult::Outcome::kFailed: {
      const std::string line = ErrorLine(result.output);
      // The detail is the procedure name, followed by ": " and the error line when there is one.
      Report(kMsgProcedureFailed, id, line.empty() ? name : name + ": " + line);
      return false;
    }
  }
  // Reached only for an outcome outside the four listed.
  return false;
}

PanHandle PanelDialogStart(PanelArea& area, std::string_view id) {
  PanLoadError error;
  const PanHandle panel = PanCreate(area, id, area.width, &error);
  if (panel == kNullHandle) {
    std::string name(id);
    // The id is upper-cased in ASCII here because a panel that did not load has no record for
    // PanId to read.
    for (char& ch : name) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
    // Not found and bad id give message 1501; every other fault gives 1502, with PanLoadFaultText
    // as the detail.
    const bool missing =
        error.fault == PanLoadFault::kNotFound || error.fault == PanLoadFault::kBadId;
    Report(missing ? kMsgPanelNotFound : kMsgPanelInvalid, name, PanLoadFaultText(error));
    return kNullHandle;
  }
  (void)PanelRunProcedure(area, panel, 0);
  (void)PanInit(area, panel);
  (void)PanConnect(area, panel);
  (void)PanMessage(area, panel);
  // The handle is returned even when INIT, fill, connect or messages failed.
  return panel;
}

void PanelDialogTakeInput(PanelArea& area, PanHandle panel, bool rollback) {
  // Rollback skips PanApply, so no variable changes.
  if (rollback) {
    (void)PanRollback(area, panel);
    return;
  }
  (void)PanApply(area, panel);
  (void)PanCommit(area, panel);
}

bool PanelDialogProcess(PanelArea& area, PanHandle panel) {
  (void)PanelRunProcedure(area, panel, 2);
  // The input stands only when PROC left no message pending; otherwise REINIT runs and the panel
  // is shown again.
  if (!MsgPending()) return true;
  PanelDialogRedisplay(area, panel, true);
  return false;
}

void PanelDialogRedisplay(PanelArea& area, PanHandle panel, bool reinit) {
  if (reinit) (void)PanelRunProcedure(area, panel, 1);
  (void)PanReinit(area, panel);
  // A panel already connected is not connected again, so PanelShow's cursor placement is not
  // repeated.
  if (area.connected != panel) (void)PanConnect(area, panel);
  (void)PanMessage(area, panel);
}

// Hides and releases the panel; the handle must not be used afterwards.
void PanelDialogEnd(PanelArea& area, PanHandle panel) {
  (void)PanDestroy(area, panel);
}

}  // namespace qved
