#include "display/edit_application.hh"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <utility>

#include "dialog/msg_show.hh"
#include "dialog/pan_api.hh"
#include "dialog/sysvar_settings.hh"
#include "dialog/var_access.hh"
#include "display/app_variables.hh"
#include "display/edit_file_lock.hh"
#include "display/edit_screen.hh"
#include "editor/command_dispatch.hh"
#include "editor/edit_scroll.hh"
#include "editor/edit_session.hh"
#include "editor/line_commands.hh"
#include "editor/primary_command.hh"
#include "editor/profile_options.hh"
#include "editor/profile_store.hh"
#include "editor/session_commands.hh"
#include "editor/transfer_commands.hh"
#include "platform/dps.hh"

namespace qved {
namespace {

constexpr uint16_t kMsgReadOnlyRefused = 243;
constexpr uint16_t kMsgInUseRefused = 244;
constexpr uint16_t kMsgNewFile = 510;
constexpr uint16_t kMsgReadOnlyFile = 511;
constexpr uint16_t kMsgFileInUse = 512;
constexpr uint16_t kMsgNoFile = 513;
constexpr uint16_t kMsgAutosaveOff = 514;

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

std::string Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

SessionKind KindOf(AppKind kind) {
  switch (kind) {
    case AppKind::kBrowse:
      return SessionKind::kBrowse;
    case AppKind::kView:
      return SessionKind::kView;
    default:
      return SessionKind::kEdit;
  }
}

std::string_view PanelOf(SessionKind kind) {
  switch (kind) {
    case SessionKind::kBrowse:
      return "QVEDBROW";
    case SessionKind::kView:
      return "QVEDVIEW";
    default:
      return "QVEDEDIT";
  }
}

std::string_view HelpOf(SessionKind kind) {
  switch (kind) {
    case SessionKind::kBrowse:
      return "QHBROW";
    case SessionKind::kView:
      return "QHVIEW";
    default:
      return "QHEDIT";
  }
}

// The rows one turn of the wheel scrolls: the scroll amount's, or three
// where the amount counts no rows (the cursor's line, the end of the data).
uint32_t WheelRows(const EditView& view) {
  constexpr uint32_t kWheelRowsOtherwise = 3;
  ScrollAmount amount;
  if (!ParseScrollAmount(view.scroll_amount, &amount) ||
      amount.kind == ScrollAmount::Kind::kCursor || amount.kind == ScrollAmount::Kind::kMax)
    return kWheelRowsOtherwise;
  return ScrollCount(amount, view.lines_shown);
}

std::string BaseName(std::string_view name) {
  const size_t slash = name.rfind('/');
  return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

}  // namespace

// One running edit, view or browse application.
class EditApplication::Instance final : public EditScreenData,
                                        public CommandServices,
                                        public EditHost,
                                        public TransferHost {
 public:
  Instance(EditApplication& owner, SessionKind kind)
      : owner_(owner),
        kind(kind),
        session(this),
        screen(session.store(), view, *this),
        context(session.store(), view, owner.table_),
        line_commands(session, view) {
    context.session = &session;
    context.kind = kind;
    context.services = this;
    context.line_commands = &line_commands;
    context.macros = owner.macros_;
    context.profiles = owner.profiles_;
    context.transfer = this;
  }
  ~Instance() override {
    if (panel != kNullHandle && area != nullptr) (void)PanDestroy(*area, panel);
    if (profile_open && owner_.profiles_ != nullptr)
      (void)owner_.profiles_->CloseProfile(std::string(session.profile().name->view()),
                                           session.profile());
  }

  // TransferHost: a selection goes to the manager through the control of
  // the message being handled.
  TransferState& State() override { return transfer_state; }
  ClipboardTable& Clipboards() override { return owner_.clipboards_; }
  bool StartSelection(std::string_view selection, std::string_view handed_name) override {
    if (control == nullptr) return false;
    char slot[16];
    std::snprintf(slot, sizeof slot, "ZDSN%04u",
                  static_cast<unsigned>((control->Depth() + 1) % 10000));
    PutAreaVariable(slot, handed_name);
    control->LeaveSelection(selection);
    return true;
  }
  bool FileBeingEdited(std::string_view full_name) override {
    return owner_.FileBeingEdited(full_name);
  }
  bool PrintLines(LineSource& lines, std::string_view title) override {
    if (owner_.printer_ == nullptr) return false;
    owner_.printer_->PrintLines(lines, title);
    return true;
  }

  // EditScreenData
  bool LabelOf(LineHandle line, std::string* label) override {
    CvsBuffer<kLabelKeyLength> key;
    if (session.labels().LabelOfLine(line, 0, key.get()) != kLabelOk) return false;
    *label = Trim(key->view());
    return true;
  }
  bool PendingCommand(LineHandle line, std::string* text) override {
    return context.line_commands != nullptr && context.line_commands->PendingText(line, text);
  }
  std::string ProfileLine(uint16_t subtype) override;
  void Bounds(uint32_t* left, uint32_t* right) override {
    *left = session.left_bound().value();
    *right = session.right_bound().value();
  }
  void SetBounds(uint32_t left, uint32_t right) override {
    if (left == 0) left = 1;
    if (right == 0) right = session.record_length();
    if (left > right) return;
    qved::SetBounds(session.profile(), left, right);
    session.TakeProfileBounds();
  }
  void PrefixTyped(LineHandle line, std::string_view typed, std::string_view shown) override {
    (void)line_commands.ParsePrefixField(line, typed, shown);
  }
  LineHandle TextEntryLast() override {
    return line_commands.text_entry_open() ? line_commands.text_entry_last() : LineHandle();
  }

  // CommandServices and EditHost: the screen's input goes into the lines
  // before a save.
  void ApplyPendingInput() override {
    if (area != nullptr) screen.ApplyEditInput(area->part, panel, false);
  }
  // A save is about to replace the file: the session's own lock would
  // stand in its way, so it is taken again once the interaction is done.
  void ApplyPendingInput(EditSession&) override {
    ApplyPendingInput();
    if (lock.held()) {
      lock.Release();
      relock = true;
    }
  }
  void Relock() {
    if (want_lock && !lock.held() && session.on_disk) lock.Reacquire(session.file_name);
    relock = false;
  }

  // PROFILE PANEL: the session's profile is stored so that the panel
  // QEPR1 edits what the session has, and the panel starts on top of the
  // session once the interaction is done (with ZEPNAME naming the profile,
  // the panel application opens it as its own and stores it when it ends).
  bool StartProfilePanel() override {
    if (owner_.profiles_ == nullptr || !profile_open) return false;
    const std::string name(session.profile().name->view());
    (void)owner_.profiles_->StoreProfile(name, session.profile());
    (void)VarPut("ZEPNAME", name);
    profile_panel = true;
    return true;
  }
  // Back from the panel: an unlocked profile takes the stored values.
  void TakeProfileFromPanel() {
    if (!reload_profile) return;
    reload_profile = false;
    if (owner_.profiles_ == nullptr || session.profile().lock == kLockYes) return;
    const std::string name(session.profile().name->view());
    (void)owner_.profiles_->SwitchProfile(name, session);
  }

  EditScreenSettings Settings() const {
    EditScreenSettings s;
    s.kind = kind;
    const EditProfile& p = session.profile();
    s.seq = p.seq == kProfileOn;
    s.hex = p.hex == kProfileOn;
    s.caps = p.caps == kProfileOn;
    s.tabs = p.tabs == kProfileOn;
    s.ebcdic = p.input_format & kRecEbcdic;
    s.translation = p.input_format & kRecDisplayXlate;
    s.record_length = session.record_length();
    return s;
  }

  EditApplication& owner_;
  SessionKind kind;
  EditSession session;
  EditView view;
  EditScreen screen;
  CommandContext context;
  LineCommands line_commands;
  PanelArea* area = nullptr;
  PanHandle panel = kNullHandle;
  EditFileLock lock;
  bool connected = false;
  bool end_save = false;  // END SAVE was typed in this interaction
  // The user ended the session (END, CANCEL, a jump); a session taken
  // down without that keeps its unsaved lines in a rescue copy.
  bool ended = false;
  bool placed_cursor = false;   // the last command put the cursor on the data
  bool relock = false;          // a save released the file's lock
  bool want_lock = false;       // the session keeps its file locked
  bool profile_open = false;    // the profile is held open in the run's store
  bool profile_panel = false;   // PROFILE PANEL asked for the panel QEPR1
  bool reload_profile = false;  // the profile panel ran on top of the session
  uint16_t panel_width = 0;     // the width the panel was laid out for
  // COPY, MOVE, CREATE or REPLACE waiting for the name a dialog asks for.
  TransferState transfer_state;
  AppControl* control = nullptr;  // while a message is handled
};

std::string EditApplication::Instance::ProfileLine(uint16_t subtype) {
  const EditProfile& p = session.profile();
  auto items = [&](std::initializer_list<uint16_t> options) {
    std::string text;
    for (uint16_t option : options) {
      CvsBuffer<300> item;
      FormatProfileLine(option, p, item.get());
      text += "....";
      text += item->view();
    }
    return text;
  };
  switch (subtype) {
    case 1: {
      const uint16_t format = p.input_format & kRecFormatMask;
      const char* word = format == kRecFixed          ? "FIXED"
                         : format == kRecPrefixed     ? "HEADER"
                         : format == kRecLengthPrefix ? "VARIABLE"
                                                      : "DATA";
      return "...." + std::string(p.name->view()) + " (" + word + " - " +
             std::to_string(session.record_length()) + ")" + items({kOptRecovery, kOptNumber});
    }
    case 2:
      return items({kOptCaps, kOptHex, kOptTabs, kOptSeq}) + "....CHARSET " +
             ((p.input_format & kRecEbcdic) ? "EBCDIC" : "ASCII");
    case 3:
      return items({kOptAutosave, kOptAutonum, kOptAutolist, kOptStats});
    case 4:
      return std::string("....PROFILE ") + (p.lock == kLockNo ? "UNLOCK" : "LOCK") +
             items({kOptImacro, kOptXmacro}) + "....NOTE " + (p.notes == kProfileOn ? "ON" : "OFF");
    default:
      return {};
  }
}

EditApplication::EditApplication() = default;
EditApplication::~EditApplication() {
  if (DpsExitOwner(2) == this) (void)DpsRegExit(2, nullptr);
  if (DpsExitOwner(1) == this) (void)DpsRegExit(1, nullptr);
}

void EditApplication::InstallDisplayExits() {
  if (DpsExitOwner(2) != this) (void)DpsRegOwnedExit(2, &CursorMovedExit, this);
  if (DpsExitOwner(1) != this) (void)DpsRegOwnedExit(1, &ScrollExit, this);
}

int EditApplication::ScrollExit(uint16_t request, uint16_t part, const DpsCursor*) {
  auto* self = static_cast<EditApplication*>(DpsExitOwner(1));
  return self != nullptr ? self->Scroll(request, part) : 0;
}

// What was typed so far goes into the lines before the fields show other
// lines or columns; the cursor stays where it is on the screen.
int EditApplication::Scroll(uint16_t direction, uint16_t part) {
  Instance* in = ShownIn(part);
  if (in == nullptr) return 0;
  const uint16_t margin =
      direction <= 2 ? Sysvars().vertical_cursor_margin : Sysvars().horizontal_cursor_margin;
  if (margin == 0) return 0;
  in->screen.ApplyEditInput(part, in->panel, false);
  if (!in->screen.ScrollOne(direction)) return 0;
  (void)in->screen.BuildEditScreen(in->panel);
  in->screen.StoreEditTitleVars(in->view.scroll_amount);
  (void)PanReinit(*in->area, in->panel);
  (void)DpsUpdatePart(part);
  in->screen.ShowTabStops(part, in->session.profile().tabs == kProfileOn);
  DpsCursor cursor{};
  if (DpsGetCsrPos(&cursor) == DPS_OK) (void)CursorMoved(part, cursor);
  return 1;
}

int EditApplication::CursorMovedExit(uint16_t, uint16_t part, const DpsCursor* cursor) {
  auto* self = static_cast<EditApplication*>(DpsExitOwner(2));
  return self != nullptr && cursor != nullptr ? self->CursorMoved(part, *cursor) : 0;
}

EditApplication::Instance* EditApplication::ShownIn(uint16_t part) {
  for (auto& [id, in] : instances_) {
    if (in->connected && in->area != nullptr && in->area->part == part) return in.get();
  }
  return nullptr;
}

// On a line of a shown session the status line shows the line and the
// record column instead of the screen position; elsewhere the display
// services show the position as usual, once the indicator is wiped.
int EditApplication::CursorMoved(uint16_t part, const DpsCursor& cursor) {
  Instance* in = ShownIn(part);
  const std::string text = in != nullptr ? in->screen.CursorIndicator(part, cursor) : "";
  DpsModeRecord mode{};
  if (DpsGetMode(&mode) != 0 || mode.cols < EditScreen::kIndicatorWidth) return 0;
  const auto column = static_cast<uint16_t>(mode.cols - EditScreen::kIndicatorWidth);
  if (text.empty()) {
    if (std::exchange(indicator_shown_, false)) {
      CvsBuffer<EditScreen::kIndicatorWidth> blanks(std::string(EditScreen::kIndicatorWidth, ' '));
      (void)DpsWriteOia(blanks, column, 0);
    }
    return 0;
  }
  CvsBuffer<EditScreen::kIndicatorWidth> indicator(text);
  (void)DpsWriteOia(indicator, column, 0);
  indicator_shown_ = true;
  return 1;
}

void EditApplication::RegisterIn(AppDriverTable& table) {
  table.Register(AppKind::kBrowse, this);
  table.Register(AppKind::kEdit, this);
  table.Register(AppKind::kView, this);
}

bool EditApplication::FileBeingEdited(std::string_view full_name) const {
  struct stat target {};
  const bool known = stat(std::string(full_name).c_str(), &target) == 0;
  for (const auto& [id, instance] : instances_) {
    if (instance->kind != SessionKind::kEdit) continue;
    const std::string& name = instance->session.file_name;
    if (name == full_name) return true;
    struct stat held {};
    if (known && stat(name.c_str(), &held) == 0 && held.st_dev == target.st_dev &&
        held.st_ino == target.st_ino)
      return true;
  }
  return false;
}

EditApplication::Instance* EditApplication::Find(AppControl& control) {
  const auto it = instances_.find(control.State().session);
  return it == instances_.end() ? nullptr : it->second.get();
}

bool EditApplication::Message(AppMessage message, AppControl& control,
                              const AppInteraction& interaction) {
  if (message == AppMessage::kStart) return Start(control);
  Instance* instance = Find(control);
  if (instance == nullptr) return message != AppMessage::kResume;
  switch (message) {
    case AppMessage::kShow:
      // Every cycle of the main loop: the variables may have changed since
      // the screen was built (the command line kept or cleared by the
      // manager), so the panel's fields are filled again; the data area and
      // the messages drawn before stay until the next interaction.
      if (instance->connected && instance->area != nullptr) {
        (void)PanReinit(*instance->area, instance->panel);
        if (MsgPending()) (void)PanMessage(*instance->area, instance->panel);
        return true;
      }
      Show(*instance, control, false, true);
      return true;
    case AppMessage::kResume:
      // A transfer that asked a dialog for its file name goes on now.
      if (TransferPending(instance->context)) {
        instance->control = &control;
        ResumeTransfer(instance->context);
        instance->control = nullptr;
        CleanupKeepingView(instance->session.store(), instance->view, 0);
      }
      [[fallthrough]];
    case AppMessage::kRebuild:
      // The area may have been laid out again (a split, a new screen size):
      // the panel is connected afresh.
      instance->TakeProfileFromPanel();
      instance->connected = false;
      Show(*instance, control, false, true);
      return true;
    case AppMessage::kTakeInput:
      TakeInput(*instance, control);
      return true;
    case AppMessage::kInteract:
      Interact(*instance, control, interaction);
      return true;
    case AppMessage::kDisconnect:
    case AppMessage::kSuspend:
      if (instance->area != nullptr && instance->panel != kNullHandle) {
        (void)PanDisconnect(*instance->area, instance->panel);
        (void)DpsSetTabArray(instance->area->part, nullptr);
        (void)DpsSetBounds(instance->area->part, 0, 0, 0, 0);
      }
      instance->connected = false;
      return true;
    case AppMessage::kEnd:
      return End(*instance, control);
    case AppMessage::kTerminate:
      Terminate(control);
      return true;
    default:
      return true;
  }
}

bool EditApplication::Start(AppControl& control) {
  const SessionKind kind = KindOf(control.State().kind);
  PanelArea* area = control.Panels();
  auto instance = std::make_unique<Instance>(*this, kind);
  Instance& in = *instance;
  in.area = area;
  EditSession& session = in.session;
  session.mode = kind == SessionKind::kBrowse ? SessionMode::kBrowse
                 : kind == SessionKind::kView ? SessionMode::kView
                                              : SessionMode::kEdit;
  session.file_name = Trim(GetVariable("ZDSN"));
  if (session.file_name.empty()) return false;

  // The profile: /P for the first session, else the file's extension.
  // A profile the caller chose (ZEPNAME) comes first.
  std::string profile_name(control.State().profile->view());
  if (profile_name.empty())
    profile_name = ChooseProfileName(
        session.file_name, start_used_ ? std::string_view() : std::string_view(start_.profile));
  if (profiles_ == nullptr || !profiles_->OpenProfile(profile_name, session.profile()))
    SetBuiltInProfile(session.profile(), profile_name);
  in.profile_open = profiles_ != nullptr;
  control.State().profile = CvsBuffer<8>(profile_name);

  if (kind == SessionKind::kEdit && Sysvars().keep_edited_file_open) {
    const EditFileLock::Probe probe = in.lock.Acquire(session.file_name);
    in.want_lock = probe != EditFileLock::Probe::kInUse;
    if (probe == EditFileLock::Probe::kInUse) {
      (void)VarPut("ZMSG01", session.file_name);
      if (!Sysvars().edit_files_in_use) {
        (void)MsgShowNumber(kMsgInUseRefused);
        return false;
      }
      session.read_only = true;
      (void)MsgShowNumber(kMsgFileInUse);
    }
  }
  if (!session.Open()) return false;
  const uint16_t loaded = session.LoadFile(true);
  if (loaded == kLoadNotFound) {
    if (kind != SessionKind::kEdit) {
      (void)VarPut("ZMSG01", session.file_name);
      (void)MsgShowNumber(kMsgNoFile);
      return false;
    }
    (void)VarPut("ZMSG01", session.file_name);
    (void)MsgShowNumber(kMsgNewFile);
  } else if (loaded != kLoadComplete && loaded != kLoadPartial && loaded != kLoadInterrupted) {
    return false;
  }
  if (session.read_only_on_disk && kind == SessionKind::kEdit) {
    (void)VarPut("ZMSG01", session.file_name);
    if (!Sysvars().edit_read_only_files) {
      (void)MsgShowNumber(kMsgReadOnlyRefused);
      return false;
    }
    (void)MsgShowNumber(kMsgReadOnlyFile);
  }
  session.store().clear_data_changed();
  in.view.top = session.store().list().first;

  // Title variables that stay for the session.
  const std::string base = BaseName(session.file_name);
  PutAreaVariable("ZDSN", session.file_name);
  (void)VarPut("ZEDFQNM", session.file_name);
  (void)VarPut("ZEDNAME", base);
  const size_t dot = base.rfind('.');
  (void)VarPut("ZEDBASE", dot == std::string::npos || dot == 0 ? base : base.substr(0, dot));

  if (area != nullptr) {
    PanLoadError error;
    in.panel = PanCreate(*area, PanelOf(kind), area->width, &error);
    if (in.panel == kNullHandle) return false;
    in.panel_width = area->width;
    if (PanInit(*area, in.panel) != 1) return false;
  }

  const uint32_t id = next_id_++;
  control.State().session = id;
  instances_[id] = std::move(instance);

  // The program's options for the first session: the position and the
  // initial macro (/I), which stands in for the profile's IMACRO.
  std::string initial_macro;
  if (kind != SessionKind::kBrowse) {
    initial_macro = std::string(session.profile().imacro->view());
    if (Upper(initial_macro) == "NONE") initial_macro.clear();
  }
  if (!start_used_) {
    start_used_ = true;
    if (start_.position_given && start_.line > 0) {
      const LineHandle line = session.store().LineAt(start_.line);
      if (line) {
        in.view.top = NearestDisplayable(session.store(), line);
        in.view.cursor_line = line;
        in.view.cursor_column = Column(start_.column);
        in.view.request = CursorRequest::kPlace;
      }
    }
    if (!start_.initial_macro.empty()) initial_macro = start_.initial_macro;
  }
  if (!initial_macro.empty() && macros_ != nullptr) {
    const int rc = macros_->Run(in.context, initial_macro);
    if (rc == 4) {
      (void)VarPut("ZMSG01", Upper(initial_macro).substr(0, 32));
      (void)MsgShowNumber(kMsgUnknownCommand);
    }
    CleanupKeepingView(session.store(), in.view, 0);
    in.Relock();
    // The initial macro may end the session at once.
    if (in.view.cancel_requested) {
      in.ended = true;
      control.LeaveEnd();
      return true;
    }
    if (in.view.end_requested) {
      in.view.end_requested = false;
      if (AutosaveAndEnd(in, control)) return true;
    }
  }
  Show(in, control, false);
  return true;
}

void EditApplication::TakeInput(Instance& in, AppControl& control) {
  (void)control;
  in.end_save = false;
  if (in.area == nullptr || !in.connected) return;
  in.screen.ReadEditCursor(in.area->part, in.panel);
  in.screen.ApplyEditInput(in.area->part, in.panel, KeyInputEnd() == InputEnd::kEnter);
  (void)PanApply(*in.area, in.panel);
  (void)PanCommit(*in.area, in.panel);
  // A typed END SAVE reaches the driver only as the end message.
  {
    CvsBuffer<256> typed;
    if (VarGetText("ZCMD", typed.get())) {
      const FirstWord first = TakeFirstWord(typed->view());
      if (Upper(first.word) == "END") {
        const OperandList ops = SplitCommandOperands(typed->view().substr(first.end));
        const std::string word = ops.empty() ? std::string() : ops[0].Upper();
        in.end_save = word == "SAVE" || word == "SAV" || word == "S";
      }
    }
  }
  // The messages of the last interaction go with the new one.
  if (!MsgPending()) (void)PanMessage(*in.area, in.panel);
  // The scroll field.
  std::string& amount = in.kind == SessionKind::kBrowse ? scroll_browse_ : scroll_edit_;
  CvsBuffer<16> typed;
  if (VarGetText("ZSCR", typed.get())) {
    ScrollAmount parsed;
    if (ParseScrollAmount(typed->view(), &parsed))
      amount = ScrollAmountName(parsed);
    else
      (void)MsgShowNumber(kMsgInvalidScroll);
  }
}

void EditApplication::Interact(Instance& in, AppControl& control,
                               const AppInteraction& interaction) {
  in.control = &control;
  struct ControlScope {
    Instance& instance;
    ~ControlScope() { instance.control = nullptr; }
  } control_scope{in};
  EditView& view = in.view;
  CommandContext& context = in.context;
  context.macros = macros_;
  view.scroll_amount = in.kind == SessionKind::kBrowse ? scroll_browse_ : scroll_edit_;
  view.cancel_armed = false;
  if (interaction.input_end == InputEnd::kRollback) {
    Show(in, control, false);
    return;
  }

  std::string wheel_command;
  std::string_view line = interaction.command;
  if (interaction.input_end == InputEnd::kWheel) {
    wheel_command = std::string(line) + " " + std::to_string(WheelRows(view));
    line = wheel_command;
  }
  ParsedPrimaryCommand parsed;
  if (line.size() > kCommandLineMax) {
    (void)MsgShowNumber(kMsgCommandTooLong);
    parsed.status = CommandStatus::kReported;
  } else {
    parsed = ParseCommandLine(context, line);
  }
  const uint8_t availability =
      parsed.status == CommandStatus::kReady ? CommandAvailability(parsed.number) : 0;
  // Enter on the marker of the last text-entry line gives more entry
  // lines; otherwise what was typed into text-entry lines becomes data
  // first, unless the command only scrolls.
  const bool entry_open = in.kind != SessionKind::kBrowse && in.line_commands.text_entry_open();
  if (entry_open && interaction.input_end == InputEnd::kEnter &&
      view.cursor_class == kCursorTextEntryEnd && parsed.status == CommandStatus::kEmpty)
    ExtendTextEntry(in);
  else if (entry_open && !(availability & kAvailScroll))
    (void)in.line_commands.EndTextEntry();
  // A macro takes the pending line commands itself (its MACRO or PROCESS
  // statement, or after it ends). A transfer command may take the waiting
  // source or destination: what still waits is reported after it ran.
  const bool report_after =
      parsed.status == CommandStatus::kReady && TakesPendingLineCommands(parsed.number);
  bool report_unfinished = false;
  auto run_line_commands = [&] {
    if (in.kind == SessionKind::kBrowse) return;
    if (!in.line_commands.RunLineCommands()) return;
    if (report_after)
      report_unfinished = true;
    else
      in.line_commands.ReportUnfinished();
  };
  if (parsed.status != CommandStatus::kNotEditor && !(availability & kAvailNoLineCmds))
    run_line_commands();
  bool ran_command = false;
  in.placed_cursor = false;
  switch (parsed.status) {
    case CommandStatus::kReady:
      context.operands = std::move(parsed.operands);
      (void)DispatchCommand(context, parsed.number);
      if (report_unfinished) in.line_commands.ReportUnfinished();
      in.placed_cursor = view.request == CursorRequest::kPlace;
      ran_command = true;
      break;
    case CommandStatus::kNotEditor: {
      ran_command = true;
      int rc = 4;
      if (macros_ != nullptr) rc = macros_->Run(context, parsed.macro_line);
      in.placed_cursor = view.request == CursorRequest::kPlace;
      if (rc == 4) {
        run_line_commands();
        const FirstWord first = TakeFirstWord(parsed.macro_line);
        (void)VarPut("ZMSG01", Upper(first.word).substr(0, 32));
        (void)MsgShowNumber(kMsgUnknownCommand);
      }
      break;
    }
    case CommandStatus::kReported:
      ran_command = true;
      break;
    case CommandStatus::kEmpty:
      break;
  }
  CleanupKeepingView(in.session.store(), view, 0);
  in.Relock();
  if (in.profile_panel) {
    in.profile_panel = false;
    in.reload_profile = true;
    control.LeaveSelection("QEPR1");
    return;
  }
  if (view.cancel_requested) {
    in.ended = true;
    control.LeaveEnd();
    return;
  }
  if (view.end_requested) {
    view.end_requested = false;
    if (AutosaveAndEnd(in, control)) return;
  }
  Show(in, control, !ran_command && interaction.input_end == InputEnd::kEnter);
}

// A screen less two of new entry lines after the last one; the cursor goes
// to the end of the text of the line it was on.
void EditApplication::ExtendTextEntry(Instance& in) {
  EditView& view = in.view;
  const uint16_t count = view.lines_shown > 3 ? static_cast<uint16_t>(view.lines_shown - 2) : 1;
  if (!in.line_commands.ExtendTextEntry(count)) (void)MsgShowNumber(kMsgLcNoStorage);
  if (!view.cursor_line) return;
  const uint32_t end = static_cast<uint32_t>(in.session.store().Text(view.cursor_line).length());
  view.cursor_column = Column(std::min<uint32_t>(end, in.session.record_length() - 1u) + 1);
  view.request = CursorRequest::kPlace;
}

bool EditApplication::AutosaveAndEnd(Instance& in, AppControl& control) {
  EditSession& session = in.session;
  if (in.kind == SessionKind::kEdit && session.store().data_changed()) {
    const uint16_t autosave = session.profile().autosave;
    if (autosave == kAutosaveOn || in.end_save) {
      const bool saved = session.SaveFile();
      in.Relock();
      if (!saved) return false;
    } else if (autosave == kAutosaveOffPrompt) {
      (void)MsgShowNumber(kMsgAutosaveOff);
      return false;
    }
  } else if (in.kind == SessionKind::kEdit && in.end_save) {
    const bool saved = session.SaveFile();
    in.Relock();
    if (!saved) return false;
  }
  in.ended = true;
  control.LeaveEnd();
  return true;
}

bool EditApplication::End(Instance& in, AppControl& control) {
  (void)control;
  CvsBuffer<16> name;
  const bool cancel = VarGetText("ZCMDNAME", name.get()) && name->view() == "CANCEL";
  if (cancel) {
    if (in.kind == SessionKind::kEdit && in.session.store().data_changed() &&
        !in.view.cancel_armed) {
      in.view.cancel_armed = true;
      (void)MsgShowNumber(kMsgCancelConfirm);
      Show(in, control, false);
      return false;
    }
    in.ended = true;
    return true;
  }
  EditSession& session = in.session;
  bool ok = true;
  if (in.kind == SessionKind::kEdit && (session.store().data_changed() || in.end_save)) {
    const uint16_t autosave = session.profile().autosave;
    if (autosave == kAutosaveOn || in.end_save) {
      ok = session.SaveFile();
      in.Relock();
    } else if (autosave == kAutosaveOffPrompt) {
      (void)MsgShowNumber(kMsgAutosaveOff);
      ok = false;
    }
  }
  if (!ok) Show(in, control, false);
  in.ended = ok;
  return ok;
}

void EditApplication::Terminate(AppControl& control) {
  const auto it = instances_.find(control.State().session);
  if (it != instances_.end()) {
    Instance& in = *it->second;
    if (!in.ended && in.kind == SessionKind::kEdit && in.session.store().data_changed()) {
      std::string error;
      const std::string copy = in.session.WriteRescueCopy(&error);
      const std::string& name = in.session.file_name;
      rescue_notes_.push_back(
          copy.empty() ? "The unsaved changes to " + name + " could not be kept: " + error
                       : "The unsaved changes to " + name + " were written to " + copy);
    }
    if (it->second->area != nullptr && it->second->panel != kNullHandle) {
      (void)DpsSetTabArray(it->second->area->part, nullptr);
      (void)DpsSetBounds(it->second->area->part, 0, 0, 0, 0);
      (void)PanDestroy(*it->second->area, it->second->panel);
      it->second->panel = kNullHandle;
    }
    instances_.erase(it);
  }
  control.State().session = 0;
}

void EditApplication::Show(Instance& in, AppControl& control, bool after_enter, bool again) {
  (void)control;
  PanelArea* area = in.area;
  if (area == nullptr || in.panel == kNullHandle) return;
  InstallDisplayExits();
  in.view.scroll_amount = in.kind == SessionKind::kBrowse ? scroll_browse_ : scroll_edit_;
  uint16_t rows = area->rows;
  if (rows == 0) {
    DpsModeRecord mode{};
    rows = DpsGetMode(&mode) == 0 && mode.rows > 1 ? static_cast<uint16_t>(mode.rows - 1) : 23;
  }
  if (area->width != in.panel_width) {
    // The panel's rows are laid out for the screen's width.
    PanLoadError error;
    const PanHandle panel = PanCreate(*area, PanelOf(in.kind), area->width, &error);
    if (panel != kNullHandle && PanInit(*area, panel) == 1) {
      (void)PanDestroy(*area, in.panel);
      in.panel = panel;
      in.panel_width = area->width;
      in.connected = false;
      in.screen.ForceLayout();
    } else if (panel != kNullHandle) {
      (void)PanDestroy(*area, panel);
    }
  }
  if (in.screen.ComputeEditGeometry(rows, area->width, in.Settings()) && in.connected) {
    (void)PanDisconnect(*area, in.panel);
    in.connected = false;
  }
  // Showing the same screen again keeps the cursor where it was put.
  if (!again) in.screen.PlaceEditCursor(after_enter);
  (void)in.screen.BuildEditScreen(in.panel);
  in.screen.StoreEditTitleVars(in.view.scroll_amount);
  (void)PanReinit(*area, in.panel);
  if (!in.connected) {
    if (PanConnect(*area, in.panel) == 1) in.connected = true;
  } else {
    (void)DpsUpdatePart(area->part);
  }
  if (MsgPending()) (void)PanMessage(*area, in.panel);
  in.screen.ShowTabStops(area->part, in.session.profile().tabs == kProfileOn);
  in.screen.ShowCursorBounds(area->part, Sysvars().vertical_cursor_margin,
                             Sysvars().horizontal_cursor_margin);
  if (in.screen.cursor_row() != 0xFFFF) {
    in.screen.ShowEditCursor(area->part);
  } else if (in.view.cursor_class == kCursorOutside) {
    // After a command the cursor goes back to the start of the command line.
    PanInputField field;
    if (PanFirstInput(in.panel, &field) == 1)
      (void)DpsSetCsrPos(area->part, field.row, static_cast<uint16_t>(field.column + 1), 0);
  }
}

bool EditApplication::HasCommandLine(AppControl&) {
  return true;
}

bool EditApplication::CursorOnCommandLine(AppControl& control) {
  Instance* in = Find(control);
  if (in == nullptr || in->area == nullptr) return false;
  DpsCursor cursor{};
  if (DpsGetCsrPos(&cursor) != DPS_OK || cursor.part != in->area->part) return false;
  PanInputField field;
  if (PanFirstInput(in->panel, &field) != 1) return false;
  in->screen.ReadEditCursor(in->area->part, in->panel);
  return in->view.cursor_class == kCursorOutside && field.variable == "ZCMD";
}

void EditApplication::PutCursorOnCommandLine(AppControl& control) {
  Instance* in = Find(control);
  if (in == nullptr || in->area == nullptr) return;
  // A command that placed the cursor (a search that found something)
  // keeps it there.
  if (std::exchange(in->placed_cursor, false)) return;
  PanInputField field;
  if (PanFirstInput(in->panel, &field) == 1)
    (void)DpsSetCsrPos(in->area->part, field.row, static_cast<uint16_t>(field.column + 1), 0);
}

void EditApplication::PutCursorOnData(AppControl& control) {
  Instance* in = Find(control);
  if (in == nullptr || in->area == nullptr) return;
  (void)DpsSetCsrPos(in->area->part, EditScreen::kPanelRows + in->screen.geometry().first_data_row,
                     in->screen.geometry().prefix ? 1 : 0, 0);
}

void EditApplication::SetCommandLine(AppControl& control, std::string_view text) {
  Instance* in = Find(control);
  if (in == nullptr || in->area == nullptr) return;
  (void)VarPut("ZCMD", text);
  (void)PanReinit(*in->area, in->panel);
  PanInputField field;
  if (PanFirstInput(in->panel, &field) == 1)
    (void)DpsSetCsrPos(in->area->part, field.row,
                       static_cast<uint16_t>(field.column + 1 + text.size()), 0);
}

std::string_view EditApplication::HelpPanel(AppControl& control) {
  Instance* in = Find(control);
  help_ = std::string(HelpOf(in != nullptr ? in->kind : SessionKind::kEdit));
  return help_;
}

}  // namespace qved
