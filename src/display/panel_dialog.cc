#include "display/panel_dialog.hh"

#include "dialog/msg_show.hh"
#include "dialog/pan_api.hh"
#include "dialog/pan_procedure.hh"
#include "dialog/pan_record.hh"
#include "display/app_manager.hh"
#include "display/app_variables.hh"
#include "display/global_commands.hh"
#include "platform/dps.hh"

namespace qved {
namespace {

constexpr uint16_t kMsgPanelNotLoaded = 142;
constexpr uint16_t kMsgProcedureFailed = 146;
constexpr uint16_t kMsgProcedureNotFound = 148;

constexpr const char* kProcedureKinds[] = {"INIT", "REINIT", "PROC"};

// The variables a procedure sees besides the panel's own input fields.
constexpr std::string_view kDialogVariables[] = {"ZCMD",   "ZSEL",    "ZDSN",  "ZTRAIL",
                                                 "ZMSG01", "ZDSNRET", "ZCONF", "ZPRIM"};

PanHandle PanelOf(AppControl& control) {
  return control.State().session;
}

// The command field of the panel, when it has one.
bool FindCommandField(PanHandle panel, PanInputField* field) {
  PanInputField walk;
  for (int ok = PanFirstInput(panel, &walk); ok == 1; ok = PanNextInput(panel, &walk)) {
    if (walk.variable == "ZCMD") {
      *field = walk;
      return true;
    }
  }
  return false;
}

void PlaceCursor(const PanelArea& area, uint16_t row, uint16_t column) {
  if (area.rows != 0 && row >= area.rows) return;
  (void)DpsSetCsrPos(area.part, row, column, 1);
}

}  // namespace

bool PanelDialog::Message(AppMessage message, AppControl& control,
                          const AppInteraction& interaction) {
  PanelArea* area = control.Panels();
  if (area == nullptr) return false;
  const PanHandle panel = PanelOf(control);
  switch (message) {
    case AppMessage::kStart:
      return Start(control);
    case AppMessage::kResume:
      if (panel == kNullHandle) return Start(control);
      (void)RunProcedure(control, 1);
      (void)PanReinit(*area, panel);
      Show(control);
      return true;
    case AppMessage::kInteract:
      Interact(control, interaction);
      return true;
    case AppMessage::kDisconnect:
    case AppMessage::kSuspend:
      (void)PanDisconnect(*area, panel);
      return true;
    case AppMessage::kShow:
      Show(control);
      return true;
    case AppMessage::kTakeInput:
      if (area->connected == panel) {
        (void)PanApply(*area, panel);
        (void)PanCommit(*area, panel);
      }
      return true;
    case AppMessage::kRebuild:
      (void)PanDisconnect(*area, panel);
      Show(control);
      return true;
    case AppMessage::kEnd:
      return true;
    case AppMessage::kTerminate:
      if (panel != kNullHandle) (void)PanDestroy(*area, panel);
      control.State().session = 0;
      return true;
  }
  return true;
}

bool PanelDialog::Start(AppControl& control) {
  PanelArea& area = *control.Panels();
  const std::string id(control.State().program->view());
  PanLoadError error;
  const PanHandle panel = PanCreate(area, id, area.width, &error);
  if (panel == kNullHandle) {
    PutAreaVariable("ZMSG01", id);
    PutAreaVariable("ZMSG02", PanLoadFaultText(error));
    (void)MsgShowNumber(kMsgPanelNotLoaded);
    return false;
  }
  control.State().session = panel;
  (void)RunProcedure(control, 0);
  (void)PanInit(area, panel);
  Show(control);
  return true;
}

void PanelDialog::Show(AppControl& control) {
  PanelArea& area = *control.Panels();
  const PanHandle panel = PanelOf(control);
  if (panel == kNullHandle) return;
  // The variables may have changed since the panel was drawn (the command
  // line cleared, a command retrieved): the fields are filled again.
  if (area.connected != panel) {
    (void)PanConnect(area, panel);
  } else {
    (void)PanReinit(area, panel);
  }
  (void)PanMessage(area, panel);
}

void PanelDialog::Interact(AppControl& control, const AppInteraction& interaction) {
  PanelArea& area = *control.Panels();
  const PanHandle panel = PanelOf(control);
  if (panel == kNullHandle) return;
  if (interaction.input_end == InputEnd::kRollback) {
    (void)PanRollback(area, panel);
    return;
  }
  // The PROC reads the command from ZCMD and the selection it makes from
  // ZSEL.
  const std::string command(interaction.command);
  PutAreaVariable("ZCMD", command);
  PutAreaVariable("ZSEL", {});
  const bool ran = RunProcedure(control, 2);
  const std::string selection = GetVariable("ZSEL");
  const std::string left = GetVariable("ZCMD");
  PutAreaVariable("ZSEL", {});
  PutAreaVariable("ZCMD", {});
  if (!selection.empty()) {
    control.LeaveSelection(selection);
  } else if (ran && !command.empty() && left == command) {
    PutAreaVariable("ZMSG01", command);
    (void)MsgShowNumber(kMsgInvalidCommand);
  }
  (void)PanReinit(area, panel);
}

bool PanelDialog::RunProcedure(AppControl& control, int which) {
  PanelArea& area = *control.Panels();
  const PanHandle panel = PanelOf(control);
  PanProcedureNames names;
  if (PanQueryRexxNames(panel, &names) != 1) return true;
  const std::string& name = which == 0 ? names.init : which == 1 ? names.reinit : names.proc;
  if (name.empty()) return true;

  std::vector<std::string> variables;
  PanInputField field;
  for (int ok = PanFirstInput(panel, &field); ok == 1; ok = PanNextInput(panel, &field)) {
    if (!field.variable.empty()) variables.push_back(field.variable);
  }
  for (std::string_view extra : kDialogVariables) variables.emplace_back(extra);

  PanelProcedureRunner* runner = area.session != nullptr ? area.session->procedures : nullptr;
  PanelProcedureResult result;
  if (runner == nullptr) {
    result.outcome = PanelProcedureResult::Outcome::kNotFound;
  } else {
    result = runner->Run(name, PanId(panel), variables);
  }
  if (!result.output.empty() && output_ != nullptr) output_->ShowOutput(result.output);
  switch (result.outcome) {
    case PanelProcedureResult::Outcome::kRan:
      return true;
    case PanelProcedureResult::Outcome::kNotFound:
      PutAreaVariable("ZMSG01", name);
      PutAreaVariable("ZMSG02", kProcedureKinds[which]);
      (void)MsgShowNumber(kMsgProcedureNotFound);
      return false;
    case PanelProcedureResult::Outcome::kFailed:
    case PanelProcedureResult::Outcome::kTooLarge:
      PutAreaVariable("ZMSG01", name);
      PutAreaVariable("ZMSG02", kProcedureKinds[which]);
      (void)MsgShowNumber(kMsgProcedureFailed);
      return false;
  }
  return false;
}

bool PanelDialog::HasCommandLine(AppControl& control) {
  PanInputField field;
  return FindCommandField(PanelOf(control), &field);
}

bool PanelDialog::CursorOnCommandLine(AppControl& control) {
  PanInputField field;
  if (!FindCommandField(PanelOf(control), &field)) return false;
  DpsCursor cursor{};
  if (DpsGetCsrPos(&cursor) != DPS_OK) return false;
  return cursor.part == control.Panels()->part && cursor.field == static_cast<int16_t>(field.index);
}

void PanelDialog::PutCursorOnCommandLine(AppControl& control) {
  PanInputField field;
  if (!FindCommandField(PanelOf(control), &field)) return;
  PlaceCursor(*control.Panels(), field.row, static_cast<uint16_t>(field.column + 1));
}

void PanelDialog::PutCursorOnData(AppControl& control) {
  const PanHandle panel = PanelOf(control);
  PanInputField field;
  for (int ok = PanFirstInput(panel, &field); ok == 1; ok = PanNextInput(panel, &field)) {
    if (field.variable != "ZCMD") {
      PlaceCursor(*control.Panels(), field.row, static_cast<uint16_t>(field.column + 1));
      return;
    }
  }
}

void PanelDialog::SetCommandLine(AppControl& control, std::string_view text) {
  PanelArea& area = *control.Panels();
  const PanHandle panel = PanelOf(control);
  PutAreaVariable("ZCMD", text);
  (void)PanReinit(area, panel);
  PanInputField field;
  if (!FindCommandField(panel, &field)) return;
  PlaceCursor(area, field.row, static_cast<uint16_t>(field.column + 1 + text.size()));
}

std::string_view PanelDialog::HelpPanel(AppControl& control) {
  help_.clear();
  MemLocked<PanelRecord> record(PanelOf(control));
  if (!record) return {};
  const PanLineList& lines = record->sections[static_cast<int>(PanSection::kHelp)];
  PanForEachLine(lines, [&](std::string_view header) {
    // ")HELP name": the header line names the help panel.
    std::string word;
    std::string_view name;
    SplitCommand(header.substr(1), word, name);
    const size_t end = name.find(' ');
    help_ = std::string(name.substr(0, end));
    return false;
  });
  return help_;
}

}  // namespace qved
