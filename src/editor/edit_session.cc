/*
 * Implements the default EditHost hooks and the session's setup, record-length handling and
 * line-observer callbacks. Open must run before the store is used: it opens the store, makes the
 * session its observer, attaches the label tables, creates the level-0 table, and loads the
 * profile's record length, mask line and tabs line. The destructor unhooks the observer. Deleted
 * and excluded lines are passed on to the line-command observer when one is set, and deleted lines
 * also lose their labels.
 */
#include "editor/edit_session.hh"

#include <algorithm>
#include <string>

#include "dialog/msg_show.hh"
#include "dialog/var_access.hh"
#include "platform/os_break.hh"
#include "platform/os_error_text.hh"

namespace qved {

void EditHost::ShowMessage(uint16_t number, std::string_view zmsg01, std::string_view zmsg02) {
  // An empty text leaves the variable as it was rather than clearing it.
  if (!zmsg01.empty()) VarPut("ZMSG01", zmsg01);
  if (!zmsg02.empty()) VarPut("ZMSG02", zmsg02);
  MsgShowNumber(number);
}

bool EditHost::InterruptPending() {
  return OsBreakPending();
}

void EditHost::ApplyPendingInput(EditSession&) {}

// A null host selects the session's own default_host_, so host_ is never null.
EditSession::EditSession(EditHost* host) : host_(host != nullptr ? host : &default_host_) {
  SetBuiltInProfile(profile_, "DEFAULT");
}

EditSession::~EditSession() {
  // Clears the store's pointer back to this session before the session goes away.
  store_.set_observer(nullptr);
}

bool EditSession::Open() {
  if (!store_.Open()) return false;
  store_.set_observer(this);
  labels_.Attach(&store_);
  if (labels_.CreateLabelTable(0) != kLabelOk) return false;
  SetSessionRecordLength(profile_.lrecl);
  return store_.SetSessionLine(SpecialLine::kMask, profile_.mask_line->view()) &&
         store_.SetSessionLine(SpecialLine::kTabs, profile_.tabs_line->view());
}

void EditSession::SetSessionRecordLength(uint32_t length) {
  // 0 becomes the default length and anything larger is capped; the line limit never drops below
  // 4000, so a length of 80 gives a limit of 4000 and 32000 gives 32000.
  if (length == 0) length = kDefaultRecordLength;
  length = std::min<uint32_t>(length, kMaxRecordLength);
  SetRecordLength(profile_, length);
  record_length_ = profile_.lrecl;
  TakeProfileBounds();
  store_.set_line_limit(std::max<uint16_t>(record_length_, 4000));
}

void EditSession::RaiseRecordLength(uint32_t length) {
  length = std::min<uint32_t>(length, kMaxRecordLength);
  if (length <= record_length_) return;
  // A right bound at the old record end follows it. With a record of 80 and bounds 1..80, raising
  // to 200 gives 1..200; bounds of 1..72 stay as they are.
  if (bounds_[1] == record_length_) bounds_[1] = static_cast<uint16_t>(length);
  record_length_ = static_cast<uint16_t>(length);
  store_.set_line_limit(std::max<uint16_t>(record_length_, 4000));
}

void EditSession::TakeProfileBounds() {
  bounds_[0] = profile_.bounds[0];
  // The profile's right bound is clipped to the session's record length.
  bounds_[1] = std::min(profile_.bounds[1], record_length_);
}

void EditSession::LineDeleted(LineHandle line) {
  if (line_commands_ != nullptr) line_commands_->LineDeleted(line);
  labels_.RemoveLabelsOfLine(line);
}

void EditSession::LineExcluded(LineHandle line) {
  if (line_commands_ != nullptr) line_commands_->LineExcluded(line);
}

void EditSession::LabelsReset(LineHandle line) {
  labels_.RemoveLabelsOfLine(line);
}

void EditSession::Report(uint16_t number, std::string_view zmsg01, std::string_view zmsg02) {
  host_->ShowMessage(number, zmsg01, zmsg02);
}

void EditSession::ReportOsError(uint16_t number, uint16_t code) {
  std::string text = OsErrorText(code);
  // Upper-cases ASCII letters only; the code's number becomes the first message variable and the
  // text the second.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  });
  Report(number, std::to_string(code), text);
}

}  // namespace qved
