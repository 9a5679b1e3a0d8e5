#include "macros/edit_macro.hh"

#include "dialog/msg_show.hh"
#include "macros/rexx_run.hh"
#include "macros/rexx_source.hh"
#include "macros/trexx.hh"

namespace qved {
namespace {

EditMacroHooks g_hooks;
int g_macro_depth = 0;

}  // namespace

EditMacroHooks SetEditMacroHooks(const EditMacroHooks& hooks) {
  const EditMacroHooks previous = g_hooks;
  g_hooks = hooks;
  return previous;
}

int RunEditMacro(std::string_view command_line) {
  size_t start = command_line.find_first_not_of(" \t");
  if (start == std::string_view::npos) return kRexxNotStarted;
  size_t end = command_line.find_first_of(" \t", start);
  if (end == std::string_view::npos) end = command_line.size();
  const std::string_view name = command_line.substr(start, end - start);
  std::string_view arguments;
  const size_t rest = command_line.find_first_not_of(" \t", end);
  if (rest != std::string_view::npos) arguments = command_line.substr(rest);
  if (arguments.size() > kMacroArgumentsMax) return kRexxNotStarted;

  const bool outermost = g_macro_depth == 0;
  if (outermost && g_hooks.begin != nullptr) g_hooks.begin();
  ++g_macro_depth;
  MsgSuppressBegin();
  const int result = RunRexx(kRexxExtMacro, name, "ISREDIT", arguments, nullptr);
  MsgSuppressEnd();
  --g_macro_depth;
  if (outermost) {
    if (g_hooks.end != nullptr) g_hooks.end();
    const bool ending = g_hooks.end_requested != nullptr && g_hooks.end_requested();
    if (result != kRexxNotStarted && !ending && g_hooks.process_screen_input != nullptr) {
      g_hooks.process_screen_input();
    }
  }
  if (result == kRexxFailed) (void)MsgShowNumber(kMsgMacroError);
  if (result == kRexxTooLarge) (void)MsgShowNumber(kMsgMacroNotRead);
  return result;
}

}  // namespace qved
