#pragma once
// The messages an edit macro statement sets go to an area of their own
// instead of the user's: nothing reaches the screen while a macro runs
// (except what the macro sets with ISPEXEC SETMSG), and the engine can tell
// why a statement failed. A nested macro that a statement starts runs with
// the user's area and the suppression back (`Pause`, then `Resume`).
#include <string>

#include "dialog/msg_show.hh"

namespace qved {

class MessageCapture {
 public:
  MessageCapture() { Resume(); }
  ~MessageCapture();
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;

  void Pause();
  void Resume();

  // The long text of the message that was set, else its short text; empty
  // when none was.
  std::string Text() const;

 private:
  MsgArea area_;
  MsgArea* previous_ = nullptr;
  int lifted_ = 0;
  bool active_ = false;
};

}  // namespace qved
