// SAVE, PROFILE, the profile settings, labels and saving, over the edit
// session record.
#include "dialog/msg_show.hh"
#include "dialog/var_access.hh"
#include "editor/primary_command.hh"
#include "editor/session_commands.hh"
#include "editor/session_labels.hh"

namespace qved {

bool FindLabelLine(CommandContext& context, std::string_view name, LineHandle* line) {
  (void)context;
  (void)line;
  (void)VarPut("ZMSG01", name);
  (void)MsgShowNumber(kMsgLabelNotFound);
  return false;
}

bool SaveSessionFile(CommandContext& context) {
  return CmdNotBuiltYet(context), false;
}

void SetBrowseLabel(CommandContext& context, std::string_view) {
  (void)CmdNotBuiltYet(context);
}

bool CmdSave(CommandContext& context) {
  return CmdNotBuiltYet(context);
}
bool CmdProfile(CommandContext& context) {
  return CmdNotBuiltYet(context);
}
bool CmdSetting(CommandContext& context) {
  return CmdNotBuiltYet(context);
}
bool CmdSettingNoEffect(CommandContext& context) {
  return CmdNotBuiltYet(context);
}
bool CmdBounds(CommandContext& context) {
  return CmdNotBuiltYet(context);
}
bool CmdLrecl(CommandContext& context) {
  return CmdNotBuiltYet(context);
}
bool CmdNonumber(CommandContext& context) {
  return CmdNotBuiltYet(context);
}
bool CmdSeq(CommandContext& context) {
  return CmdNotBuiltYet(context);
}

}  // namespace qved
