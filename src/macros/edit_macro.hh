#pragma once
// Edit macros on an edit session: the engine that runs a macro for a
// command that is not an editor command (and for the initial macro), and
// serves the "ISREDIT" statements the macro sends back.
//
// A run: the macro file is found (macro_files.hh) and runs in the
// "ISREDIT" environment with the rest of the command line (at most 256
// characters) as its argument. While the outermost macro runs, the session
// has a level-1 label table, messages set by editor commands are
// suppressed, and this engine serves the environment. A macro that names
// another macro in a statement runs it nested, on the same session, with
// flags of its own (its MACRO statement, its PROCESS) and the scope of the
// outermost run (SCAN, the saved user states, the macro labels). After the
// outermost macro the line commands pending on the screen run, unless the
// macro did so (MACRO or PROCESS), was not found, or ended the session.
//
// Results as `RunRexx`: 0 ran, 4 not found, 5 ended with an error or was
// halted (message 1231), 6 too large to read (message 1232).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/command_context.hh"
#include "macros/isredit_environment.hh"
#include "macros/macro_files.hh"
#include "macros/trexx.hh"

namespace qved {

inline constexpr uint16_t kMacroArgumentsMax = 256;
inline constexpr uint16_t kMsgMacroError = 1231;    // result 5
inline constexpr uint16_t kMsgMacroNotRead = 1232;  // result 6

// One macro that runs (a nested macro has its own).
struct MacroFrame {
  CommandContext* context = nullptr;
  std::string_view arguments;
  bool macro_seen = false;  // its MACRO statement was carried out
  bool processed = false;   // the pending line commands ran (MACRO or PROCESS)
};

// What lives from the start of the outermost macro to its end.
struct MacroRunScope {
  bool scan = true;          // SCAN: variable references in statements are replaced
  uint32_t user_states = 0;  // USER_STATE queries so far (ZUS00001 ...)
  bool severe_shown = false;
  IsreditStatementTarget previous_target;
};

class EditMacroEngine final : public MacroRunner {
 public:
  explicit EditMacroEngine(MacroPlaces places);
  ~EditMacroEngine() override;
  EditMacroEngine(const EditMacroEngine&) = delete;
  EditMacroEngine& operator=(const EditMacroEngine&) = delete;

  bool Exists(std::string_view name) override;
  int Run(CommandContext& context, std::string_view command_line) override;
  // The same, with the macro's EXIT value (its result string) in
  // `*exit_value` when given.
  int RunMacro(CommandContext& context, std::string_view command_line, std::string* exit_value);

  // Whether Ctrl+C stopped the last outermost macro.
  bool interrupted() const { return interrupted_; }

  // For the statements of the running macros.
  MacroFrame& current() { return *frames_.back(); }
  MacroRunScope& scope() { return scope_; }
  uint8_t depth() const { return static_cast<uint8_t>(frames_.size()); }
  // Working room reused by every statement (no allocation per statement
  // once warm).
  std::string& scratch(int i) { return scratch_[i]; }

  // Runs the pending line commands of the current macro's session once.
  void ProcessLineCommands(MacroFrame& frame);

 private:
  static HostReply Serve(Cvs* statement, void* engine);
  HostReply Statement(std::string_view text);
  void Begin(CommandContext& context);
  void End(CommandContext& context);

  MacroPlaces places_;
  std::vector<MacroFrame*> frames_;
  MacroRunScope scope_;
  bool interrupted_ = false;
  std::string scratch_[4];
};

}  // namespace qved
