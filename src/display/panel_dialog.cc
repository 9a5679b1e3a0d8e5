/*
 * Runs an application made of one panel. Message turns each lifecycle message from the manager
 * into panel calls: start, connect, redisplay, take input and end. The panel handle is kept in the
 * control state's session. Interact hands the typed command to the panel's PROC through ZCMD and
 * reads the choice back from ZSEL. The cursor methods find the input field bound to ZCMD and move
 * the display cursor there. HelpPanel reads the help panel's name from the panel's help section.
 */
#include "display/panel_dialog.hh"

#include "dialog/msg_show.hh"
#include "dialog/pan_api.hh"
#include "dialog/pan_dialog.hh"
#include "dialog/pan_record.hh"
#include "display/app_manager.hh"
#include "display/app_variables.hh"
#include "display/global_commands.hh"
#include "platform/dps.hh"

namespace qved {
namespace {

PanHandle PanelOf(AppControl& control) {
  return control.State().session;
}

// The command field of the panel, when it has one.
bool FindCommandField(PanHandle panel, PanInputField* field) {
  // Scans input fields in order and takes the first bound to ZCMD. *field is written only when one
  // is found.
  PanInputField walk;
  for (int ok = PanFirstInput(panel, &walk); ok == 1; ok = PanNextInput(panel, &walk)) {
    if (walk.variable == "ZCMD") {
      *field = walk;
      return true;
    }
  }
  return false;
}

bool WidthMatches(PanHandle panel, uint16_t width) {
  MemLocked<PanelRecord> record(panel);
  // A panel whose record cannot be locked counts as matching, so no rebuild follows.
  return !record || record->width == width;
}

void PlaceCursor(const PanelArea& area, uint16_t row, uint16_t column) {
  // A row count of 0 sets no limit. A row past a limited area leaves the cursor where it is.
  if (area.rows != 0 && row >= area.rows) return;
  (void)DpsSetCsrPos(area.part, row, column, 1);
}

}  // namespace

bool PanelDialog::Message(AppMessage message, AppControl& control,
                          const AppInteraction& interaction) {
  PanelArea* area = control.Panels();
  // Without a panel area, every message fails.
  if (area == nullptr) return false;
  const PanHandle panel = PanelOf(control);
  switch (message) {
    case AppMessage::kStart: {
      // The start succeeds only when a panel handle comes back, and that handle becomes the
      // session.
      const PanHandle started = PanelDialogStart(*area, control.State().program->view());
      control.State().session = started;
      return started != kNullHandle;
    }
    case AppMessage::kResume:
      if (panel == kNullHandle) return false;
      PanelDialogRedisplay(*area, panel, true);
      return true;
    case AppMessage::kInteract:
      Interact(control, interaction);
      return true;
    case AppMessage::kDisconnect:
    case AppMessage::kSuspend:
      (void)PanDisconnect(*area, panel);
      return true;
    case AppMessage::kShow:
    case AppMessage::kRebuild:
      // The variables may have changed since the panel was drawn (the
      // command line cleared, a command retrieved): its fields are filled
      // again. Messages drawn before stay until the next interaction.
      if (message == AppMessage::kRebuild) {
        (void)PanDisconnect(*area, panel);
        // On a width change, the old panel ends and a new one starts, replacing the session
        // handle. The refill below is skipped for this message.
        if (!WidthMatches(panel, area->width)) {
          // The screen changed width: the panel is made again for it (its
          // variables keep what the user typed).
          PanelDialogEnd(*area, panel);
          const PanHandle again = PanelDialogStart(*area, control.State().program->view());
          control.State().session = again;
          return again != kNullHandle;
        }
      }
      // The panel is connected only if it is not already, then its REINIT runs and any pending
      // message is shown.
      if (area->connected != panel) (void)PanConnect(*area, panel);
      (void)PanReinit(*area, panel);
      if (MsgPending()) (void)PanMessage(*area, panel);
      return true;
    case AppMessage::kTakeInput:
      // Input is taken only from the connected panel. Otherwise the message does nothing but still
      // succeeds.
      if (area->connected == panel) {
        PanelDialogTakeInput(*area, panel, false);
        // The messages of the last interaction go with the new one.
        if (!MsgPending()) (void)PanMessage(*area, panel);
      }
      return true;
    case AppMessage::kEnd:
      return true;
    case AppMessage::kTerminate:
      if (panel != kNullHandle) PanelDialogEnd(*area, panel);
      // The session is reset to 0 even when there was no panel.
      control.State().session = 0;
      return true;
  }
  return true;
}

void PanelDialog::Interact(AppControl& control, const AppInteraction& interaction) {
  PanelArea& area = *control.Panels();
  const PanHandle panel = PanelOf(control);
  if (panel == kNullHandle) return;
  // A rollback takes the input back with true and skips the PROC entirely.
  if (interaction.input_end == InputEnd::kRollback) {
    PanelDialogTakeInput(area, panel, true);
    return;
  }
  // The PROC reads the command from ZCMD and leaves its choice in ZSEL.
  const std::string command(interaction.command);
  // ZSEL is cleared before the PROC so that an old choice cannot count. Both variables are read
  // back, then cleared, even when the panel does not stand.
  PutAreaVariable("ZCMD", command);
  PutAreaVariable("ZSEL", {});
  const bool stands = PanelDialogProcess(area, panel);
  const std::string selection = GetVariable("ZSEL");
  const std::string left = GetVariable("ZCMD");
  PutAreaVariable("ZSEL", {});
  PutAreaVariable("ZCMD", {});
  if (!stands) return;
  if (!selection.empty()) {
    control.LeaveSelection(selection);
  } else if (!command.empty() && left == command) {
    PutAreaVariable("ZMSG01", command);
    (void)MsgShowNumber(kMsgInvalidCommand);
  }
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
  // The cursor must be in this driver's part and on the command field's index.
  return cursor.part == control.Panels()->part && cursor.field == static_cast<int16_t>(field.index);
}

void PanelDialog::PutCursorOnCommandLine(AppControl& control) {
  PanInputField field;
  if (!FindCommandField(PanelOf(control), &field)) return;
  // The cursor goes one column past the field's column.
  PlaceCursor(*control.Panels(), field.row, static_cast<uint16_t>(field.column + 1));
}

void PanelDialog::PutCursorOnData(AppControl& control) {
  const PanHandle panel = PanelOf(control);
  PanInputField field;
  for (int ok = PanFirstInput(panel, &field); ok == 1; ok = PanNextInput(panel, &field)) {
    // The cursor goes to the first input field not bound to ZCMD. When every field is ZCMD, or
    // there are none, it is not moved.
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
  // The cursor lands just past the new text, so typing continues after it.
  PlaceCursor(area, field.row, static_cast<uint16_t>(field.column + 1 + text.size()));
}

std::string_view PanelDialog::HelpPanel(AppControl& control) {
  // help_ is cleared on every call. The returned view points into it and is valid until the next
  // call.
  help_.clear();
  MemLocked<PanelRecord> record(PanelOf(control));
  if (!record) return {};
  const PanLineList& lines = record->sections[static_cast<int>(PanSection::kHelp)];
  PanForEachLine(lines, [&](std::string_view header) {
    // ")HELP name": the header line names the help panel.
    std::string word;
    std::string_view name;
    // The first character of the header is dropped before splitting, and the name stops at its
    // first space. ")HELP QHLP01 X" gives "QHLP01". The callback returns false after the first
    // header.
    SplitCommand(header.substr(1), word, name);
    const size_t end = name.find(' ');
    help_ = std::string(name.substr(0, end));
    return false;
  });
  return help_;
}

}  // namespace qved
