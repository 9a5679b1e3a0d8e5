/*
 * Swaps the active message area for a private one while capturing. Resume lifts every level of
 * suppression and counts it, and Pause restores the previous area and those levels. The destructor
 * clears what the private area still holds.
 */
#include "macros/message_capture.hh"

#include "memory/mem_lock.hh"

namespace qved {

MessageCapture::~MessageCapture() {
  if (active_) Pause();
  MsgArea* previous = MsgActiveArea();
  MsgSetActiveArea(&area_);
  MsgClearPending();
  (void)MsgTakeAlarm();
  MsgSetActiveArea(previous);
}

void MessageCapture::Pause() {
  if (!active_) return;
  MsgSetActiveArea(previous_);
  // Suppression is re-entered as many times as Resume ended it, so the caller's nesting comes back
  // unchanged.
  for (int i = 0; i < lifted_; ++i) MsgSuppressBegin();
  lifted_ = 0;
  active_ = false;
}

void MessageCapture::Resume() {
  if (active_) return;
  previous_ = MsgActiveArea();
  MsgSetActiveArea(&area_);
  while (MsgSuppressed()) {
    MsgSuppressEnd();
    ++lifted_;
  }
  active_ = true;
}

std::string MessageCapture::Text() const {
  for (MemHandle h : {area_.long_text, area_.short_text}) {
    if (h == kNullHandle) continue;
    MemLocked<Cvs> text(h);
    if (text && text->length > 0) return std::string(text->view());
  }
  return {};
}

}  // namespace qved
