// SAVE, PROFILE, the profile settings, BOUNDS, LRECL, labels on the browse
// command line, over the edit session record.
#include <cctype>
#include <string>
#include <vector>

#include "dialog/msg_show.hh"
#include "dialog/var_access.hh"
#include "editor/command_dispatch.hh"
#include "editor/edit_scroll.hh"
#include "editor/edit_session.hh"
#include "editor/primary_command.hh"
#include "editor/profile_options.hh"
#include "editor/profile_store.hh"
#include "editor/session_commands.hh"
#include "editor/session_labels.hh"

namespace qved {
namespace {

// Shows the message and returns false, so a command can refuse with a single `return Message(n)`.
bool Message(uint16_t number) {
  (void)MsgShowNumber(number);
  return false;
}

// ON or OFF with "no operand means ON"; false for anything else.
bool OnOffOperand(const OperandList& ops, uint16_t* value) {
  // An empty list counts as ON; more than one operand, or any word but ON or OFF, is refused and
  // leaves `*value` unchanged.
  if (ops.empty()) {
    *value = kProfileOn;
    return true;
  }
  if (ops.size() > 1) return false;
  const std::string word = ops[0].Upper();
  if (word == "ON") {
    *value = kProfileOn;
    return true;
  }
  if (word == "OFF") {
    *value = kProfileOff;
    return true;
  }
  return false;
}

// The operands as the profile option table takes them.
std::vector<std::string_view> OptionOperands(const OperandList& ops) {
  // The views point into the operand texts, so the result is only valid while `ops` lives.
  std::vector<std::string_view> words;
  for (const Operand& op : ops.items) words.push_back(op.text);
  return words;
}

// Inserts special lines of `subtypes` after the top marker, in order.
void ShowSpecialLines(CommandContext& context, const std::vector<uint16_t>& subtypes) {
  // Each line goes in after the one inserted before it, so the lines keep the order of `subtypes`;
  // the loop stops at the first failed allocation or insertion, and the lines already placed stay.
  LineStore& store = context.store;
  EditSession& session = *context.session;
  LineHandle after = store.list().first;
  for (uint16_t subtype : subtypes) {
    const LineHandle line = store.AllocLine(LINE_SPECIAL, subtype);
    if (!line) break;
    if (subtype <= 4) (void)store.ReplaceText(line, "");
    if (!store.InsertAfter(line, after)) break;
    after = line;
  }
  (void)session;
  // The view is moved back to the top marker so the new lines, which sit right after it, are on
  // screen.
  context.view.top = store.list().first;
}

}  // namespace

// Inside a macro (macro_level above 0) the lookup uses level 1, otherwise 0; the cursor line is
// passed along with the request.
bool FindLabelLine(CommandContext& context, std::string_view name, LineHandle* line) {
  if (context.session != nullptr) {
    LabelRequest request;
    request.name = name;
    request.level = context.macro_level > 0 ? 1 : 0;
    request.cursor = context.view.cursor_line;
    if (context.session->labels().FindLabel(request) == kLabelOk && request.line) {
      *line = request.line;
      return true;
    }
  }
  // On failure, including when there is no session, the name goes into ZMSG01 upper-cased with a
  // leading dot added, so "abc" shows as ".ABC".
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (!upper.empty() && upper.front() != '.') upper.insert(upper.begin(), '.');
  (void)VarPut("ZMSG01", upper);
  (void)MsgShowNumber(kMsgLabelNotFound);
  return false;
}

// With no session this returns false without showing a message; in a session that is not an edit
// session it shows message 337.
bool SaveSessionFile(CommandContext& context) {
  if (context.session == nullptr) return false;
  if (context.kind != SessionKind::kEdit) return Message(kMsgSaveInView);
  return context.session->SaveFile();
}

// Trailing blanks are dropped and the name is upper-cased; it must be 2 to 6 characters with no
// inner blank, and a name whose second character is Z, as in .ZCSR, is refused.
void SetBrowseLabel(CommandContext& context, std::string_view text) {
  std::string name(text);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (name.size() < 2 || name.size() > 6 || name[1] == 'Z' || name.find(' ') != std::string::npos) {
    (void)MsgShowNumber(kMsgInvalidLabel);
    return;
  }
  // The label goes on the nearest displayable line from the top of the view, and only a data line
  // may take it.
  const LineHandle line = NearestDisplayable(context.store, context.view.top);
  if (context.session == nullptr || !(context.store.Kind(line) & LINE_DATA)) {
    (void)MsgShowNumber(kMsgWrongLine);
    return;
  }
  LabelEntry entry;
  (void)MakeLabelKey(name, entry.label.get());
  entry.line = line;
  entry.level = 0;
  if (context.session->labels().SetLabel(entry) != kLabelOk) (void)MsgShowNumber(kMsgInvalidLabel);
}

bool CmdSave(CommandContext& context) {
  // VIEW is refused before the operands are checked; after that the command returns true even when
  // saving fails, because SaveSessionFile has already shown its own message.
  if (context.kind == SessionKind::kView) return Message(kMsgSaveInView);
  if (!context.operands.empty()) return Message(kMsgInvalidOperand);
  (void)SaveSessionFile(context);
  return true;
}

bool CmdProfile(CommandContext& context) {
  if (context.session == nullptr) return CmdNotBuiltYet(context);
  EditProfile& profile = context.session->profile();
  const OperandList& ops = context.operands;
  if (ops.size() > 1) return Message(kMsgInvalidOperand);
  // `count` caps the number of profile lines shown; a number operand of up to 8 replaces it.
  uint32_t count = 4;
  if (ops.size() == 1) {
    const std::string word = ops[0].Upper();
    uint32_t number = 0;
    if (word == "LOCK") {
      // LOCK stores the profile right away, while UNLOCK only changes the profile in memory.
      profile.lock = kLockRequested;
      if (context.profiles != nullptr)
        (void)context.profiles->StoreProfile(std::string(profile.name->view()), profile);
      return true;
    }
    if (word == "UNLOCK") {
      profile.lock = kLockNo;
      return true;
    }
    if (word == "PANEL") {
      if (context.services == nullptr || !context.services->StartProfilePanel())
        return CmdNotBuiltYet(context);
      return true;
    }
    if (OperandNumber(word, 8, &number)) {
      count = number;
    } else {
      CvsBuffer<8> name;
      MakeProfileName(word, name.get());
      if (word.size() > 7 || name->length == 0) return Message(kMsgInvalidOperand);
      if (context.profiles == nullptr) {
        (void)VarPut("ZMSG01", "PROFILE " + word);
        (void)MsgShowNumber(kMsgNotYet);
        return true;
      }
      (void)context.profiles->StoreProfile(std::string(profile.name->view()), profile);
      if (!context.profiles->SwitchProfile(name->view(), *context.session)) return false;
      context.view.layout_changed = true;
      count = 4;
    }
  }
  // Profile lines from an earlier PROFILE are removed first, so repeating the command does not
  // stack them.
  CleanupKeepingView(context.store, context.view, kResetProfileLines);
  std::vector<uint16_t> subtypes;
  // Subtypes 1 up to min(count, 4): PROFILE 2 gives 1 and 2 only, and the tabs, mask and bounds
  // lines are added only when count is at least 4.
  for (uint16_t s = 1; s <= 4 && s <= count; ++s) subtypes.push_back(s);
  // The tabs, mask and bounds lines follow when they differ from their
  // defaults.
  const EditSession& session = *context.session;
  if (count >= 4) {
    if (session.profile().tabs_line->length > 0) subtypes.push_back(5);
    if (session.profile().mask_line->length > 0) subtypes.push_back(6);
    if (session.left_bound().value() != 1 ||
        session.right_bound().value() != session.record_length())
      subtypes.push_back(7);
  }
  ShowSpecialLines(context, subtypes);
  return true;
}

bool CmdSetting(CommandContext& context) {
  if (context.session == nullptr) return CmdNotBuiltYet(context);
  EditProfile& profile = context.session->profile();
  if (!ParseProfileOption(context.setting, profile, OptionOperands(context.operands)))
    return Message(kMsgInvalidOperand);
  // HEX changes the line layout, so the view is told to lay itself out again.
  if (context.setting == kOptHex) context.view.layout_changed = true;
  return true;
}

bool CmdSettingNoEffect(CommandContext& context) {
  // Message 120 is shown only when the setting was accepted.
  if (!CmdSetting(context)) return false;
  (void)MsgShowNumber(kMsgSettingNoEffect);
  return true;
}

bool CmdBounds(CommandContext& context) {
  if (context.session == nullptr) return CmdNotBuiltYet(context);
  EditSession& session = *context.session;
  const OperandList& ops = context.operands;
  const uint32_t lrecl = session.record_length();
  // With no operands the bounds are reset to 1 through the record length, and the session then
  // takes them from the profile.
  if (ops.empty()) {
    SetBounds(session.profile(), 1, lrecl);
    session.TakeProfileBounds();
    return true;
  }
  if (ops.size() != 2) return Message(kMsgInvalidBounds);
  uint32_t bounds[2] = {session.left_bound().value(), session.right_bound().value()};
  for (int i = 0; i < 2; ++i) {
    // A "*" keeps that side's current bound, and 0 stands for the record length: with lrecl 80,
    // "BOUNDS 10 0" gives 10 to 80 and "BOUNDS * 50" keeps the left bound and sets the right to
    // 50.
    if (ops[i].kind == OperandClass::kStar) continue;
    uint32_t value = 0;
    if (!OperandNumber(ops[i].text, lrecl, &value)) return Message(kMsgInvalidBounds);
    bounds[i] = value == 0 ? lrecl : value;
  }
  if (bounds[0] < 1 || bounds[0] > bounds[1] || bounds[1] > lrecl)
    return Message(kMsgInvalidBounds);
  SetBounds(session.profile(), bounds[0], bounds[1]);
  session.TakeProfileBounds();
  return true;
}

bool CmdLrecl(CommandContext& context) {
  if (context.session == nullptr) return CmdNotBuiltYet(context);
  const OperandList& ops = context.operands;
  uint32_t length = 0;
  // Exactly one number, from 1 to kMaxRecordLength.
  if (ops.size() != 1 || !OperandNumber(ops[0].text, kMaxRecordLength, &length) || length == 0)
    return Message(kMsgInvalidOperand);
  context.session->SetSessionRecordLength(length);
  context.view.layout_changed = true;
  return true;
}

bool CmdNonumber(CommandContext& context) {
  if (context.session == nullptr) return CmdNotBuiltYet(context);
  if (!context.operands.empty()) return Message(kMsgInvalidOperand);
  // Only the NUMBER mode is switched off; the line texts are not touched.
  context.session->profile().number = kProfileOff;
  return true;
}

bool CmdSeq(CommandContext& context) {
  if (context.session == nullptr) return CmdNotBuiltYet(context);
  EditProfile& profile = context.session->profile();
  // With no operand SEQ toggles; ON or OFF sets the mode outright, and the empty-list default of
  // OnOffOperand is never reached here.
  uint16_t value = profile.seq == kProfileOn ? kProfileOff : kProfileOn;
  if (!context.operands.empty() && !OnOffOperand(context.operands, &value))
    return Message(kMsgInvalidOperand);
  if (value == profile.seq) return true;
  profile.seq = value;
  // The text keeps its place on the screen: the data column moves by 8.
  uint32_t& left = context.view.left_column;
  // Turning SEQ off takes 8 from the left column with a floor of 0, so a left column of 5 becomes
  // 0.
  if (value == kProfileOff)
    left = left > 8 ? left - 8 : 0;
  else
    left += 8;
  context.view.layout_changed = true;
  return true;
}

}  // namespace qved
