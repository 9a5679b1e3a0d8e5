#pragma once
// Program sources: the file name rules, the lookup hook through which a
// program file is found (along the search paths, as a library member or a
// plain file; the start-up driver installs it), and the in-storage source
// the interpreter runs.
#include <cstdint>
#include <string>
#include <string_view>

#include "memory/mem_lock.hh"

namespace qved {

// Program file extensions by index.
inline constexpr uint16_t kRexxExtProfile = 1;  // ".EPR"
inline constexpr uint16_t kRexxExtPanel = 2;    // ".PAN"
inline constexpr uint16_t kRexxExtPrx = 3;      // ".PRX"
inline constexpr uint16_t kRexxExtDialog = 4;   // ".REX", dialog programs
inline constexpr uint16_t kRexxExtMacro = 5;    // ".VED", edit macros

// The file name for a program name: the name up to its first "." (1 to 8
// characters: letters, digits and _ $ # @ -), upper-cased, plus the
// extension of `extension_index` (1 to 5). False for anything else, so a
// name can never reach another directory or end the generated comment.
bool RexxProgramFileName(uint16_t extension_index, std::string_view program_name,
                         std::string* file_name);

// How program files are read. `open` finds a file and gives its size;
// `read` returns the bytes read (0 at the end, negative on error); `close`
// releases what `open` took.
struct RexxSourceFile {
  void* token = nullptr;
  uint32_t size = 0;
};
struct RexxSourceAccess {
  bool (*open)(std::string_view file_name, RexxSourceFile* file) = nullptr;
  int32_t (*read)(RexxSourceFile* file, char* buffer, uint32_t count) = nullptr;
  void (*close)(RexxSourceFile* file) = nullptr;
};
// Installs the access and returns the previous one. Without one, no program
// is found.
RexxSourceAccess RexxSetSourceAccess(const RexxSourceAccess& access);

// A loaded source: a block of the run's own subpool, locked while the
// interpreter runs it.
struct RexxSource {
  uint16_t subpool = 0;
  MemLocked<char> block;
  char* text = nullptr;  // block.get()
  uint32_t length = 0;
};

// The first line put before the program's own first line: a comment with
// the program name and the environment made both the current and the
// previous default. Exactly kRexxPrefixLength characters.
inline constexpr uint32_t kRexxPrefixLength = 53;
std::string RexxSourcePrefix(std::string_view program_name, std::string_view environment);

// Loads `file_name`: kRexxRan with `source` filled, kRexxNotStarted when
// the file is not found, cannot be read or storage is short, kRexxTooLarge
// for 32001 bytes or more. The text is cut at the first Ctrl-Z.
[[nodiscard]] int RexxLoadSource(std::string_view file_name, std::string_view program_name,
                                 std::string_view environment, RexxSource* source);
// The same from a file the caller found and opened itself, read and closed
// (always) through `access`.
[[nodiscard]] int RexxLoadOpenedSource(const RexxSourceAccess& access, RexxSourceFile file,
                                       std::string_view program_name, std::string_view environment,
                                       RexxSource* source);
// Unlocks and releases the source (its subpool).
void RexxReleaseSource(RexxSource* source);

}  // namespace qved
