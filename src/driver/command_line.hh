#pragma once
// The option parser: QVEDOPT first, then the program's arguments, cut into
// tokens ("/B/T" is two tokens; quotes group blanks and slashes into a
// value) and applied one by one, so later options override earlier ones.
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "driver/start_options.hh"

namespace qved {

// Builds the option text from QVEDOPT (null when the variable is not set) and
// the argument text, and applies every token to `options`. An unclosed quote
// drops the token it began and ends the parsing; what came before stays. The
// text has no length limit of its own: a file name as long as Linux allows
// is taken whole, never cut into another name.
void ParseCommandLine(const char* qvedopt, std::string_view argument_text, StartOptions& options);

// Applies one token ("/Xvalue", a bare name, or "?") to `options`.
void ParseOption(std::string_view token, StartOptions& options);

// Joins the program's arguments (argv without the program name) into one
// argument text. The shell has already split them, so an argument that is a
// file name is kept whole: one that does not begin with "/", or whose first
// component names an existing directory ("/home/a/b.txt"), is quoted (so
// blanks, slashes and quotes stay part of it), and a full path is given as
// "/E" and the quoted path (a bare token cannot begin with "/"; both start an
// edit). Every other argument is option text and is passed as typed.
// Linux conventions: "--help" and "-h" become "/?"; "--version" is left out
// (see `AsksForVersion`); "--" ends the options, and every later argument is
// a file to edit ("/E" and the quoted name).
// `is_directory` answers whether a path names a directory.
std::string ArgumentTextFromArguments(std::span<const char* const> arguments,
                                      const std::function<bool(const std::string&)>& is_directory);

// The word after which every argument is a file name.
inline constexpr std::string_view kEndOfOptions = "--";

// Whether "--version" comes before any "--": the program then prints its
// name and version and ends.
bool AsksForVersion(std::span<const char* const> arguments);

}  // namespace qved
