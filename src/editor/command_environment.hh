#pragma once
// What the bulk commands of the editor (searching, DELETE, SORT) need from
// the session around them, beyond the line store: the lines that labels
// name, and whether the user asked to stop. The edit session implements it;
// tests give their own.
#include <string_view>

#include "editor/line_record.hh"

namespace qved {

class CommandEnvironment {
 public:
  virtual ~CommandEnvironment() = default;
  // The line a label names (".A", ".ZFIRST" ...); false when there is none
  // (the caller then reports the label with message 212).
  virtual bool ResolveLabel(std::string_view label, LineHandle* line) = 0;
  // Whether the user asked to stop (Ctrl+C).
  virtual bool InterruptPending() = 0;
};

}  // namespace qved
