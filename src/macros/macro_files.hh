#pragma once
// Where edit macros are found. A macro name (what the user typed as a
// command, or the name a macro statement uses) is looked up in this order:
//
//   1. as the member NAME.VED (upper case) of each panel library, path #1's
//      first: the system's own lookup order for its files;
//   2. as a plain file in each folder, in the order given: search path #1
//      (the user's folder), search path #2 (the program's), then the current
//      folder. Within a folder the name is tried as typed first, with and
//      without the extension (`mymac.ved`, `mymac`), then upper-cased
//      (`MYMAC.VED`, `MYMAC`).
//
// The current folder comes last, so a file in whatever folder the editor
// was started in never stands in for the user's own or the shipped macros.
// A name is 1 to 255 characters up to its first "." (letters, digits and
// _ $ # @ -): it can never reach another folder. Only regular files count.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "library/library_reader.hh"
#include "macros/rexx_source.hh"

namespace qved {

inline constexpr size_t kMacroNameMax = 255;

struct MacroPlaces {
  std::vector<Library*> libraries;   // nulls are skipped
  std::vector<std::string> folders;  // each ending in "/"; "./" is the current folder
};

// A macro file that was found and opened.
struct FoundMacro {
  RexxSourceFile file;    // open; read and closed through `MacroFileAccess()`
  std::string file_name;  // where it was found (for ZREXXPGM and messages)
  std::string program;    // the name for the interpreter: up to 8 characters, upper case
};

// Whether `name` is a usable macro name (its part before the first ".").
bool ValidMacroName(std::string_view name);

// Finds and opens the macro `name`; false when there is none.
bool OpenMacroFile(const MacroPlaces& places, std::string_view name, FoundMacro* found);
// Whether the macro exists (opened and closed again).
bool MacroFileExists(const MacroPlaces& places, std::string_view name);

// Reads and closes what `OpenMacroFile` opened.
RexxSourceAccess MacroFileAccess();

}  // namespace qved
