#pragma once
// The terminal of REXX programs while the full screen is up. What a
// program writes (SAY, trace and error text, the output of its commands) is
// collected; after the dialog step that ran it the lines are shown on pages
// of their own, "***" on the last row, Enter pages on. PULL with an empty
// queue shows what was written so far with the program's prompt and an
// input line, and hands back what the user typed there.
#include <string>
#include <string_view>
#include <vector>

#include "macros/rexx_console.hh"

namespace qved {

class ScreenConsole final : public RexxConsole {
 public:
  void PutLine(std::string_view line, RexxStream stream) override;
  bool AskLine(std::string_view prompt, std::string* line) override;
  bool HoldsTerminal() const override { return true; }

  // Shows the lines collected since the last call, if any, and forgets
  // them. True when a page was shown: the caller draws its screen again.
  bool ShowCollected();
  bool HasCollected() const { return !lines_.empty(); }

 private:
  std::vector<std::string> lines_;
};

// Shows `lines` a page at a time on the whole screen. Each page but the
// last ends with "***"; the last too, unless `answer` is given: then it ends
// with `prompt` and an input line whose text is returned there. False when
// the keyboard has ended.
bool ShowLinePages(const std::vector<std::string>& lines, std::string_view prompt,
                   std::string* answer);

}  // namespace qved
