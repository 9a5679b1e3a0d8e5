#pragma once
// Edit macros for the edit application: a command that is not an editor
// command runs as the macro NAME.VED, found like every program of the
// macro interface (a member of the panel library, else a plain file along
// the search paths).
#include <string_view>

#include "editor/command_context.hh"

namespace qved {

class EditMacroRunner final : public MacroRunner {
 public:
  bool Exists(std::string_view name) override;
  int Run(std::string_view command_line) override;
};

}  // namespace qved
