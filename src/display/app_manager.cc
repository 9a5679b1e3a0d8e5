/*
 * The application manager of one screen area runs each dialog step: RunDialogStep turns a reason
 * into a start, an interaction or a single driver message, then CarryOutLeftovers acts on any
 * selection or end a driver left through AppControl. Interact splits the command line on the
 * command delimiter and sends each piece through ProcessCommand to a global handler or to the
 * running driver. StartSelection maps a parsed selection to a kind and program, and
 * StartApplication suspends the caller, pushes the new state on AppChain and sends kStart or
 * kResume. RemoveRunning and ResumeCaller pop the chain and resume what is below. current_ is the
 * chain's top, written back after every message so a driver's changes to its state persist.
 */
#include "display/app_manager.hh"

#include <cstdio>

#include "dialog/msg_show.hh"
#include "dialog/sysvar_settings.hh"
#include "display/app_selection.hh"
#include "display/app_variables.hh"
#include "display/global_commands.hh"
#include "platform/os_files.hh"

namespace qved {
namespace {

// Commands typed on the command line that RETRIEVE brings back.
constexpr size_t kRetrieveLimit = 25;
// A driver that keeps leaving selections or ends from its resume is cut
// off after this many in one step.
constexpr int kLeftoverLimit = 2 * kAppChainLimit;

// Only blanks are stripped, not tabs; an empty or all-blank text gives an empty string, e.g. "  A
// B " gives "A B".
std::string Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

// Folds only ASCII letters; other bytes are left as they are.
std::string Upper(std::string text) {
  for (char& ch : text) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return text;
}

// Depth 3 gives "ZDSN0003"; the modulo keeps four digits, so the buffer always fits.
std::string HandedVariable(uint16_t depth) {
  char name[16];
  std::snprintf(name, sizeof name, "ZDSN%04u", static_cast<unsigned>(depth % 10000));
  return name;
}

}  // namespace

uint16_t AppChainDepth() {
  return AppChain::Depth();
}

AppManager::AppManager(const AppDriverTable& drivers, AppSettings& settings, AppHost& host,
                       PanelArea* panels)
    : drivers_(drivers), settings_(settings), host_(host), panels_(panels) {}

uint16_t AppManager::Depth() const {
  return AppChain::Depth();
}

// Null both when the chain is empty and when the running kind has no driver in this build.
AppDriver* AppManager::RunningDriver() const {
  return current_.empty() ? nullptr : drivers_.Find(current_.kind);
}

// Kept until CarryOutLeftovers runs after the message, not acted on while the driver is still
// handling it.
void AppManager::LeaveSelection(std::string_view selection) {
  left_selection_ = std::string(selection);
}

void AppManager::LeaveEnd() {
  left_end_ = true;
}

// Setting screen_requested_ also stops Interact from running the commands that follow on the same
// line.
void AppManager::RequestScreen(AppScreenRequest request, uint16_t split_row) {
  screen_requested_ = true;
  host_.RequestScreenAction(request, split_row);
}

// Writes current_ back into the chain after every message, so names or a session a driver set
// through State() survive the next read from the chain.
bool AppManager::Send(AppMessage message, const AppInteraction& interaction) {
  AppDriver* driver = RunningDriver();
  if (driver == nullptr) return false;
  const bool ok = driver->Message(message, *this, interaction);
  if (!current_.empty()) AppChain::ReplaceFirst(current_);
  return ok;
}

void AppManager::RunDialogStep(AppReason reason, const AppStart& start, const AppInput& input) {
  // Reset on every step so a screen action of an earlier step cannot cut short this step's
  // commands.
  screen_requested_ = false;
  switch (reason) {
    case AppReason::kStart:
      CreateAreaVariables();
      StartFirst(start);
      break;
    case AppReason::kUserInput:
      Interact(input);
      break;
    case AppReason::kSuspend:
      (void)Send(AppMessage::kDisconnect);
      break;
    case AppReason::kShow:
      (void)Send(AppMessage::kShow);
      break;
    case AppReason::kLeave:
      (void)Send(AppMessage::kTakeInput);
      break;
    case AppReason::kReactivate:
      (void)Send(AppMessage::kRebuild);
      break;
  }
  // Leftovers are carried out after every reason, so help_mode below reflects whatever runs once
  // they are done.
  CarryOutLeftovers();
  settings_.help_mode = (current_.flags[0] & kAppFlagHelp) != 0;
}

void AppManager::StartFirst(const AppStart& start) {
  // The chain starts empty, so the first selection always lands at depth 1.
  AppChain::Clear();
  current_ = AppState();
  const std::string name = Trim(start.name);
  if (start.mode == AppStart::Mode::kNone || name.empty()) {
    SelectFromManager(settings_.primary_panel);
    return;
  }
  // A jump starts with '=', '#' or a digit: "=3.4" and "3.4" both become option "3.4", typed into
  // the primary panel's ZCMD and run as an Enter.
  const bool jump = name[0] == '=' || name[0] == '#' || (name[0] >= '0' && name[0] <= '9');
  if (start.mode == AppStart::Mode::kBareName && jump) {
    SelectFromManager(settings_.primary_panel);
    CarryOutLeftovers();
    if (current_.empty()) return;
    const std::string option = name[0] == '=' || name[0] == '#' ? name.substr(1) : name;
    PutAreaVariable("ZCMD", option);
    Interact(AppInput{});
    return;
  }
  // A bare name that is no jump opens as EDIT, e.g. "notes.txt" selects "EDIT notes.txt".
  const char* program = start.mode == AppStart::Mode::kBrowse ? "BROWSE "
                        : start.mode == AppStart::Mode::kView ? "VIEW "
                                                              : "EDIT ";
  SelectFromManager(program + name);
  CarryOutLeftovers();
  // What the name asked for could not start: the user gets the primary
  // panel with the message that says why.
  if (current_.empty()) SelectFromManager(settings_.primary_panel);
}

void AppManager::SelectFromManager(std::string_view selection) {
  // Emptied before the start so that a previous selection's profile, definitions or message do not
  // bind to this one.
  for (std::string_view name : {"ZTRAIL", "ZEPNAME", "ZFNAME", "ZMSG", "ZLPNAME"}) {
    PutAreaVariable(name, {});
  }
  PutAreaVariable("ZSEL", selection);
  (void)StartSelection(selection);
}

void AppManager::Interact(const AppInput& input) {
  if (current_.empty()) return;
  // Rollback reaches the driver without the command line being read or cleared.
  if (input.end == InputEnd::kRollback) {
    (void)Send(AppMessage::kInteract, AppInteraction{{}, InputEnd::kRollback});
    CarryOutLeftovers();
    return;
  }
  if (input.end == InputEnd::kWheel) {
    Wheel(input);
    return;
  }
  (void)Send(AppMessage::kTakeInput);
  std::string line = Trim(GetVariable("ZCMD"));
  // A leading '&' keeps the command: "&FIND x" runs "FIND x" and the line shows "&FIND x" again
  // afterwards.
  const bool keep = !line.empty() && line[0] == '&';
  if (keep) line = Trim(std::string_view(line).substr(1));
  PutAreaVariable("ZCMD", {});

  std::string command = line;
  // A key's command comes first with the typed line as its operand: key "FIND" with line "abc"
  // runs "FIND abc"; key commands are not remembered for RETRIEVE.
  if (input.end == InputEnd::kCommand) {
    command = Trim(input.key_command);
    if (!line.empty()) command += " " + line;
  } else {
    Remember(line);
  }

  // Several commands typed together, separated by the command delimiter,
  // run one after the other until one of them asks for a screen action. A
  // command for the shell (DOS) takes the rest of the line whole: the
  // delimiter is the shell's own there.
  std::string first_word;
  std::string_view first_operand;
  SplitCommand(command, first_word, first_operand);
  // Only the first word of the whole line decides; '\0' means the line is never split.
  const char delimiter = first_word == "DOS" ? '\0' : Sysvars().command_delimiter;
  std::string_view rest = command;
  bool first = true;
  // Snapshot of the running application, used below to tell whether another application shows now.
  const AppState before = current_;
  const uint16_t depth_before = Depth();
  cursor_placed_ = false;
  do {
    const size_t cut = delimiter == '\0' ? std::string_view::npos : rest.find(delimiter);
    const std::string one(rest.substr(0, cut));
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    // Empty pieces after the first are skipped ("A;;B" runs A then B); an empty first piece still
    // goes on, so a plain Enter reaches the driver.
    if (!first && Trim(one).empty()) continue;
    first = false;
    ProcessCommand(one, input);
    CarryOutLeftovers();
    // The chain emptied: nothing is left to receive the rest or a cursor.
    if (current_.empty()) return;
  } while (!rest.empty() && !screen_requested_);

  if (keep) {
    PutAreaVariable("ZCMD", "&" + line);
  } else if (!rest.empty()) {
    PutAreaVariable("ZCMD", rest);
  }
  // After a command typed on the command line the cursor goes back to its
  // start, unless the command placed it or another application shows now.
  AppDriver* driver = RunningDriver();
  // Only for a typed line, when the same application at the same depth is still running.
  if (!line.empty() && !cursor_placed_ && driver != nullptr && Depth() == depth_before &&
      current_.session == before.session && current_.kind == before.kind) {
    driver->PutCursorOnCommandLine(*this);
  }
}

// The wheel scrolls an application that has scroll commands, as UP and
// DOWN would; the command line keeps what was typed on it. Elsewhere it
// does nothing.
void AppManager::Wheel(const AppInput& input) {
  // Runs only when the wheel's command is a global command the running kind accepts; kTakeInput
  // goes first so data typed before scrolling is not lost.
  std::string word;
  std::string_view operand;
  SplitCommand(input.key_command, word, operand);
  const GlobalCommand* entry = FindGlobalCommand(word);
  if (entry == nullptr || !KindAcceptsCommand(current_.kind, entry->flags)) return;
  (void)Send(AppMessage::kTakeInput);
  (void)Send(AppMessage::kInteract, AppInteraction{word, InputEnd::kWheel});
  CarryOutLeftovers();
}

void AppManager::ProcessCommand(std::string_view command_text, const AppInput& input) {
  const std::string command = Trim(command_text);
  // An empty command still reaches the driver with how the input ended.
  if (command.empty()) {
    (void)Send(AppMessage::kInteract, AppInteraction{{}, input.end});
    return;
  }
  if (command[0] == '=' || command[0] == '#') {
    const std::string option = Trim(std::string_view(command).substr(1));
    ReturnToFirst();
    // Stops when an application above the first refused to end, or when a bare "=" only asked to
    // go back.
    if (Depth() > 1 || option.empty()) return;
    if (current_.kind != AppKind::kPanel || current_.program->view() != settings_.primary_panel) {
      // The first application is not the primary panel (a file named when
      // the program started): the jump ends it as END would and goes on
      // from the primary panel. An end that is refused (a save that
      // failed) keeps the application.
      if (RunningDriver() != nullptr && !Send(AppMessage::kEnd)) return;
      RemoveRunning(true);
      SelectFromManager(settings_.primary_panel);
      CarryOutLeftovers();
      if (current_.empty()) return;
    }
    (void)Send(AppMessage::kInteract, AppInteraction{option, input.end});
    return;
  }
  std::string word;
  std::string_view operand;
  SplitCommand(command, word, operand);
  const GlobalCommand* entry = FindGlobalCommand(word);
  // A word the table does not know is the application's own command and goes whole, operand
  // included.
  if (entry == nullptr) {
    (void)Send(AppMessage::kInteract, AppInteraction{command, input.end});
    return;
  }
  // Entries without a handler are application commands valid only for some kinds.
  if (entry->handler == nullptr) {
    if (KindAcceptsCommand(current_.kind, entry->flags)) {
      (void)Send(AppMessage::kInteract, AppInteraction{command, input.end});
    } else {
      (void)MsgShowNumber(kMsgNotForThisApplication);
    }
    return;
  }
  // ZCMDNAME carries the table's keyword, not what was typed, to the handler.
  PutAreaVariable("ZCMDNAME", entry->keyword);
  entry->handler(*this, operand, input);
}

void AppManager::PassToApplication(std::string_view command, const AppInput& input) {
  (void)Send(AppMessage::kInteract, AppInteraction{command, input.end});
}

// An end comes before a pending selection and drops it. Each round may make a resumed driver leave
// more, so after kLeftoverLimit rounds whatever is still pending is thrown away.
void AppManager::CarryOutLeftovers() {
  for (int round = 0; round < kLeftoverLimit; ++round) {
    if (left_end_) {
      left_end_ = false;
      left_selection_.reset();
      RemoveRunning(true);
      ResumeCaller();
      continue;
    }
    if (left_selection_) {
      const std::string selection = std::move(*left_selection_);
      left_selection_.reset();
      (void)StartSelection(selection);
      continue;
    }
    return;
  }
  left_end_ = false;
  left_selection_.reset();
}

bool AppManager::StartSelection(std::string_view text, uint8_t extra_flags) {
  const Selection selection = ParseSelection(text);
  AppState state;
  state.kind = AppKind::kPanel;
  state.flags[0] = extra_flags;
  // Unless a case below changes it, the selection is a panel named by the first eight characters
  // of its name.
  CvsCopyView(state.program, std::string_view(selection.name).substr(0, 8));

  // The name of a file application: the operand, else ZDSN.
  const std::string file =
      selection.operand.empty() ? Trim(GetVariable("ZDSN")) : selection.operand;
  // No file shows the given panel; a folder opens the list kind; a name with a wildcard opens the
  // list kind; any other name opens the single kind.
  auto file_application = [&](AppKind list, AppKind single, std::string_view panel) {
    if (file.empty()) {
      state.kind = AppKind::kPanel;
      CvsCopyView(state.program, panel);
      return StartApplication(state, selection.transfer, {}, false);
    }
    // A folder lists its files.
    uint16_t attributes = 0;
    if (!HasWildcard(file) && OsQueryFileMode(file, &attributes) == kOsOk &&
        (attributes & kOsAttrDirectory)) {
      state.kind = list;
      CvsCopyView(state.program, AppKindProgram(state.kind));
      const std::string pattern = file.back() == '/' ? file + "*" : file + "/*";
      return StartApplication(state, selection.transfer, pattern, true);
    }
    state.kind = HasWildcard(file) ? list : single;
    CvsCopyView(state.program, AppKindProgram(state.kind));
    return StartApplication(state, selection.transfer, file, true);
  };
  auto list_application = [&](AppKind kind, std::string_view dsn, bool set_dsn) {
    state.kind = kind;
    CvsCopyView(state.program, AppKindProgram(kind));
    return StartApplication(state, selection.transfer, dsn, set_dsn);
  };

  switch (selection.action) {
    case SelectionAction::kEnd:
      // Asks the running driver first; a refusal leaves it running.
      return EndRunning(true);
    case SelectionAction::kFileUtility:
      if (file.empty()) {
        CvsCopyView(state.program, "QVED34");
        return StartApplication(state, selection.transfer, {}, false);
      }
      return list_application(AppKind::kFileUtility, file, true);
    case SelectionAction::kBrowse:
      return file_application(AppKind::kFileBrowse, AppKind::kBrowse, "QVED1");
    case SelectionAction::kEdit:
      return file_application(AppKind::kFileEdit, AppKind::kEdit, "QVED2");
    case SelectionAction::kView:
      return file_application(AppKind::kFileView, AppKind::kView, "QVEDV");
    case SelectionAction::kProfiles:
      // Lists the profiles found under ZPATH1 matching the "_*.EPR" pattern.
      return list_application(AppKind::kProfiles, GetVariable("ZPATH1") + "_*.EPR", true);
    case SelectionAction::kForeground:
      return list_application(AppKind::kForeground, {}, false);
    case SelectionAction::kPrinters:
      return list_application(AppKind::kPrinters, {}, false);
    case SelectionAction::kCreateCheck:
      return PickFile(AppKind::kNone, true, file);
    case SelectionAction::kPickReplace:
      return PickFile(AppKind::kPickReplace, false, file);
    case SelectionAction::kPickCopy:
      return PickFile(AppKind::kPickCopy, false, file);
    case SelectionAction::kPickMove:
      return PickFile(AppKind::kPickMove, false, file);
    case SelectionAction::kPanel:
      if (!selection.operand.empty()) PutAreaVariable("ZTRAIL", selection.operand);
      return StartApplication(state, selection.transfer, {}, false);
  }
  return false;
}

bool AppManager::StartApplication(AppState state, bool transfer, std::string_view dsn,
                                  bool set_dsn) {
  AppDriver* driver = drivers_.Find(state.kind);
  // The caller, which left this selection, gets kResume so it carries on showing the message.
  if (driver == nullptr) {
    PutAreaVariable("ZMSG02", AppKindDescription(state.kind));
    (void)MsgShowNumber(kMsgNotInThisBuild);
    if (!current_.empty()) (void)Send(AppMessage::kResume);
    return false;
  }
  // A transfer takes the running application's place, so the depth does not grow and the chain
  // limit does not apply.
  const bool replaces = transfer && !current_.empty();
  if (!replaces && Depth() >= kAppChainLimit) {
    (void)MsgShowNumber(kMsgCannotStart);
    return false;
  }
  // The caller is suspended even when a transfer is about to terminate it.
  if (!current_.empty()) (void)Send(AppMessage::kSuspend);
  if (replaces) {
    state.flags[0] |= kAppFlagTransfer;
    RemoveRunning(true);
  }

  // What the caller hands over: the name of the new application's data.
  // A caller may have left it in ZDSNnnnn for the new depth; otherwise it
  // is the caller's ZDSN, given back when the new application ends.
  const uint16_t depth = static_cast<uint16_t>(Depth() + 1);
  const std::string slot = HandedVariable(depth);
  std::string handed = GetVariable(slot);
  if (handed.empty()) handed = GetVariable("ZDSN");
  PutAreaVariable(slot, {});
  // handed_ grows on demand; index 0 is never used.
  if (handed_.size() <= depth) handed_.resize(depth + 1);
  handed_[depth] = handed;
  if (set_dsn) PutAreaVariable("ZDSN", dsn);

  // Binding of the profile and the definitions the caller chose.
  const std::string profile = Upper(Trim(GetVariable("ZEPNAME")));
  if (!profile.empty()) {
    state.profile_handle = host_.OpenProfile(profile);
    // The profile name is recorded only when a handle was had; 0 means no profile.
    if (state.profile_handle != 0) CvsCopyView(state.profile, profile);
  }
  const std::string foreground = Upper(Trim(GetVariable("ZFNAME")));
  if (!foreground.empty() && host_.ForegroundExists(foreground)) {
    CvsCopyView(state.foreground, foreground);
  }
  const std::string printer = Upper(Trim(GetVariable("ZLPNAME")));
  if (!printer.empty() && host_.PrinterExists(printer)) CvsCopyView(state.printer, printer);

  // The profile is closed here because RemoveRunning will never see this state.
  if (!AppChain::Push(state)) {
    if (state.profile_handle != 0) host_.CloseProfile(state.profile_handle);
    (void)MsgShowNumber(kMsgCannotStart);
    ResumeCaller();
    return false;
  }
  current_ = state;
  // A state that already carries a session is resumed instead of started; a refusal removes it and
  // resumes the caller.
  if (!Send(current_.session != 0 ? AppMessage::kResume : AppMessage::kStart)) {
    (void)MsgShowNumber(kMsgCannotStart);
    RemoveRunning(true);
    ResumeCaller();
    return false;
  }
  return true;
}

// ZCONF "Y" marks a name already confirmed: the caller only resumes and nothing starts.
bool AppManager::PickFile(AppKind list_kind, bool create, std::string_view name) {
  PutAreaVariable("ZDSN", name);
  if (Upper(Trim(GetVariable("ZCONF"))) == "Y") {
    (void)Send(AppMessage::kResume);
    return false;
  }
  PutAreaVariable("ZCONF", "N");
  // A wildcard opens a pick list of the given kind, except for a create check, which refuses it.
  if (HasWildcard(name)) {
    if (create) {
      PutAreaVariable("ZMSG01", name);
      (void)MsgShowNumber(kMsgNoWildcardHere);
      (void)Send(AppMessage::kResume);
      return false;
    }
    AppState state;
    state.kind = list_kind;
    CvsCopyView(state.program, AppKindProgram(list_kind));
    return StartApplication(state, false, name, true);
  }
  const std::string full = QualifyFileName(name);
  if (full.empty()) {
    PutAreaVariable("ZMSG01", name);
    (void)MsgShowNumber(kMsgCannotQualify);
    (void)Send(AppMessage::kResume);
    return false;
  }
  PutAreaVariable("ZDSN", full);
  PutAreaVariable("ZDSNRET", full);
  // ZDSN, ZDSNRET and ZCONF "Y" tell the caller which name was picked.
  PutAreaVariable("ZCONF", "Y");
  // A pick list that handed its chosen name back is done: its caller
  // continues with the name.
  const AppKind kind = current_.kind;
  if (kind == AppKind::kPickCopy || kind == AppKind::kPickMove || kind == AppKind::kPickReplace) {
    RemoveRunning(true);
    ResumeCaller();
    // Written again after the caller's kResume so ZDSNRET holds the qualified name when this call
    // returns.
    PutAreaVariable("ZDSNRET", full);
    return true;
  }
  (void)Send(AppMessage::kResume);
  return false;
}

// The depth is taken before the pop, matching the index StartApplication used for handed_.
void AppManager::RemoveRunning(bool terminate) {
  if (current_.empty()) return;
  // kTerminate goes before the pop, while the driver still sees its own state.
  if (terminate) (void)Send(AppMessage::kTerminate);
  const uint16_t depth = Depth();
  (void)AppChain::Pop();
  if (current_.profile_handle != 0) host_.CloseProfile(current_.profile_handle);
  current_ = AppState();
  // The caller's data name comes back.
  if (depth < handed_.size()) {
    PutAreaVariable("ZDSN", handed_[depth]);
    handed_[depth].clear();
  }
}

// Each application that refuses kResume is removed and the next one below is tried; an empty chain
// asks the main loop to end the screen.
void AppManager::ResumeCaller() {
  for (;;) {
    const std::optional<AppState> top = AppChain::At(0);
    if (!top) {
      current_ = AppState();
      RequestScreen(AppScreenRequest::kEndScreen, 0);
      return;
    }
    current_ = *top;
    if (Send(AppMessage::kResume)) return;
    RemoveRunning(true);
  }
}

bool AppManager::EndRunning(bool ask) {
  if (current_.empty()) return true;
  // With `ask` false no kEnd is sent and the driver cannot refuse.
  if (ask && RunningDriver() != nullptr && !Send(AppMessage::kEnd)) return false;
  RemoveRunning(true);
  ResumeCaller();
  return true;
}

void AppManager::ReturnToFirst() {
  bool moved = false;
  while (Depth() > 1) {
    // A refusal stops the walk with the refusing application running; it was never suspended, so
    // it is not resumed.
    if (RunningDriver() != nullptr && !Send(AppMessage::kEnd)) break;
    RemoveRunning(true);
    const std::optional<AppState> top = AppChain::At(0);
    if (!top) break;
    current_ = *top;
    moved = true;
  }
  // Only the application finally on top is resumed; if it refuses, the usual resume search takes
  // over.
  if (moved && !current_.empty() && !Send(AppMessage::kResume)) {
    RemoveRunning(true);
    ResumeCaller();
  }
}

void AppManager::TerminateAll() {
  // No kEnd is sent, so no driver can refuse; each is terminated and popped in turn.
  while (!current_.empty()) {
    RemoveRunning(true);
    const std::optional<AppState> top = AppChain::At(0);
    if (top) current_ = *top;
  }
  AppChain::Clear();
  // Cleared so nothing left during termination starts afterwards.
  left_end_ = false;
  left_selection_.reset();
}

void AppManager::Remember(std::string_view command) {
  if (command.empty()) return;
  std::string word;
  std::string_view operand;
  SplitCommand(command, word, operand);
  // Any typed command resets the position, so the next RETRIEVE shows the newest entry.
  retrieve_position_ = 0;
  // RETRIEVE and CRETRIEV are never stored, and a command equal to the newest entry is not stored
  // twice.
  if (word == "RETRIEVE" || word == "CRETRIEV") return;
  if (!retrieve_.empty() && retrieve_.front() == command) return;
  retrieve_.emplace_front(command);
  // Past 25 entries the oldest is dropped.
  if (retrieve_.size() > kRetrieveLimit) retrieve_.pop_back();
}

void AppManager::Retrieve() {
  AppDriver* driver = RunningDriver();
  if (retrieve_.empty()) {
    (void)MsgShowNumber(kMsgNothingToRetrieve);
    return;
  }
  // The position wraps: with three entries, four RETRIEVEs give the newest, the second, the third,
  // then the newest again.
  const std::string& command = retrieve_[retrieve_position_ % retrieve_.size()];
  ++retrieve_position_;
  PutAreaVariable("ZCMD", command);
  if (driver != nullptr) driver->SetCommandLine(*this, command);
  // Marks the cursor as placed so Interact leaves it at the retrieved text's end.
  cursor_placed_ = true;
}

void AppManager::Help() {
  if ((current_.flags[0] & kAppFlagHelp) != 0) {
    while ((current_.flags[0] & kAppFlagHelp) != 0 && Depth() > 1) RemoveRunning(true);
    if (current_.empty()) ResumeCaller();
    (void)MsgShowNumber(kMsgNoHelp);
    return;
  }
  AppDriver* driver = RunningDriver();
  const std::string help = driver != nullptr ? std::string(driver->HelpPanel(*this)) : "";
  if (help.empty()) {
    (void)MsgShowNumber(kMsgNoHelp);
    return;
  }
  AppState state;
  state.kind = AppKind::kPanel;
  state.flags[0] = kAppFlagHelp;
  // The driver's help panel name is uppercased, cut to eight characters and started on top as a
  // panel with the help flag.
  CvsCopyView(state.program, Upper(help).substr(0, 8));
  (void)StartApplication(state, false, {}, false);
}

}  // namespace qved
