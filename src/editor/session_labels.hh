#pragma once
// What the session commands need of the edit session record: label lookup
// and saving the file.
#include <string_view>

#include "editor/command_context.hh"

namespace qved {

// The line a label names (".ZCSR" and the other system labels included);
// false with message 212 (the label in ZMSG01) when there is none.
bool FindLabelLine(CommandContext& context, std::string_view name, LineHandle* line);

// Takes the screen's pending input and saves the session's file; the
// outcome's message is set. False when nothing was saved.
bool SaveSessionFile(CommandContext& context);

}  // namespace qved
