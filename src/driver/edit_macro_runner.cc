/*
 * Implements MacroRunner for the edit application, on top of the data-file lookup and
 * RunEditMacro.
 */
#include "driver/edit_macro_runner.hh"

#include <cctype>
#include <string>

#include "macros/edit_macro.hh"
#include "session/data_file.hh"

namespace qved {

bool EditMacroRunner::Exists(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Tries the upper-cased name first, then the name as given; for "fix", that is "FIX.VED" then
  // "fix.VED".
  for (const std::string& candidate : {upper + ".VED", std::string(name) + ".VED"}) {
    DataFileRef ref;
    if (OpenDataFile(candidate, true, ref)) {
      CloseDataFile(ref);
      return true;
    }
  }
  return false;
}

int EditMacroRunner::Run(std::string_view command_line) {
  return RunEditMacro(command_line);
}

}  // namespace qved
