#pragma once
// The six operations of the library utility. Each writes its messages to the
// current output and system errors through the reporter; none of them sets
// the exit code (the utility ends with 0 after any of them).
#include <string>

#include "tools/library_utility_errors.hh"
#include "tools/library_utility_output.hh"
#include "tools/qpds_options.hh"

namespace qved {

struct QpdsContext {
  ToolOutput& out;
  ToolErrorReporter& errors;
};

void CreateLibrary(QpdsContext& context, const std::string& library);
void ListMembers(QpdsContext& context, const std::string& library, const std::string& pattern);
void ImportFiles(QpdsContext& context, const std::string& library, const std::string& file_pattern);
void ExportMembers(QpdsContext& context, const std::string& library,
                   const std::string& file_pattern);
void WipeMembers(QpdsContext& context, const std::string& library, const std::string& pattern);
void RenameMembers(QpdsContext& context, const std::string& library, const std::string& old_pattern,
                   const std::string& new_pattern);

// Runs the operation the command names.
void RunQpdsOperation(QpdsContext& context, const QpdsCommand& command);

}  // namespace qved
