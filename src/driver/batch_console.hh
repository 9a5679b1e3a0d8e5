#pragma once
// Where a batch run writes: a macro's SAY and other output to standard
// output as it stands; its error output, and the run's messages, to
// standard error, each line after the name of the file being edited.
#include <string>
#include <string_view>

#include "macros/rexx_console.hh"

namespace qved {

class BatchConsole final : public RexxConsole {
 public:
  void set_file(std::string_view file) { file_ = file; }
  const std::string& file() const { return file_; }

  void PutLine(std::string_view line, RexxStream stream) override;
  bool AskLine(std::string_view prompt, std::string* line) override {
    return standard_.AskLine(prompt, line);
  }
  bool HoldsTerminal() const override { return false; }

  // A message of the run about the current file ("FILE: text").
  void Message(std::string_view text);
  // The text of message `number` with ZMSG01 and ZMSG02 put in first;
  // "QSMnnnn" when the message table does not have it.
  static std::string MessageText(uint16_t number, std::string_view zmsg01 = {},
                                 std::string_view zmsg02 = {});
  // Writes whatever message is pending in the active message area, and
  // empties it.
  void FlushPending();

 private:
  StandardRexxConsole standard_;
  std::string file_;
};

}  // namespace qved
