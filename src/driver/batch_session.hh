#pragma once
// One file of a batch run (batch_mode.hh): read it into an edit session,
// run the macro, and write, discard or keep the file as the macro ended
// the session.
#include <string>
#include <string_view>

#include "driver/batch_console.hh"
#include "editor/command_table.hh"
#include "editor/profile_store.hh"
#include "macros/edit_macro.hh"

namespace qved {

enum class BatchOutcome : unsigned char { kSucceeded, kFailed, kInterrupted };

struct BatchRun {
  EditMacroEngine* engine = nullptr;
  CommandTable* table = nullptr;
  ProfileStore* profiles = nullptr;  // null: built-in profile values
  BatchConsole* console = nullptr;
  std::string macro_line;  // the macro's name and arguments
};

BatchOutcome EditOneFile(BatchRun& run, const std::string& file_name);

}  // namespace qved
