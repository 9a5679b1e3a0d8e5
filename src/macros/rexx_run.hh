#pragma once
// Running a REXX program (`RunRexx`, traced as `TrexxRun`).
//
// The program is looked up as "NAME" + the extension of `extension_index`
// (rexx_source.hh), its name is put into the dialog variable ZREXXPGM, and
// the interpreter runs it with `arguments` as its one argument and
// `environment` as both its current and its previous default environment.
// Parse-time errors are captured and reach the run's output like run-time
// errors; the program's terminal input and output go through the console
// (rexx_console.hh). An external routine that is not a registered function
// is a REXX error ("Routine not found"), never a program or shell command.
// Ctrl+C while the program runs halts it.
//
// Result: 0 ran; 4 not found, name or environment not usable, storage
// short, or nested too deeply; 5 ended with a REXX error or was halted; 6
// the source file is 32001 bytes or more. The program's own result string
// is copied into `result` (cut at its capacity) when that is not null.
#include <cstdint>
#include <string_view>

#include "foundation/cvs.hh"
#include "macros/rexx_source.hh"

namespace qved {

[[nodiscard]] int RunRexx(uint16_t extension_index, std::string_view program_name,
                          std::string_view environment, std::string_view arguments, Cvs* result);

// What became of a run beyond its result.
struct RexxRunReport {
  bool interrupted = false;  // Ctrl+C halted the program
};

// Runs the program in `file`, which the caller has found and opened
// itself; it is read and closed through `access`. `program_name` (1 to 8
// characters of a REXX symbol, checked by the caller) names it to the
// interpreter and in the generated first line; ZREXXPGM is set to
// `file_name`. Results as `RunRexx`.
[[nodiscard]] int RunRexxFile(const RexxSourceAccess& access, RexxSourceFile file,
                              std::string_view file_name, std::string_view program_name,
                              std::string_view environment, std::string_view arguments, Cvs* result,
                              RexxRunReport* report = nullptr);

// Registers the exits ("QVEDSESS", "QVEDINIT", "QVEDTERM" and the external
// function exit "QVEDFUNC") on the calling thread: 0, or 0x701 when the
// interpreter refused one.
uint16_t TrexxRegExit();

}  // namespace qved
