#pragma once
// Where a REXX program's terminal goes: the console.
//
// A program talks to its terminal through SAY, trace and error messages,
// LINEOUT and CHAROUT to the default stream, the output of commands run by
// ADDRESS SYSTEM or COMMAND, and PULL when the queue is empty. All of it
// reaches the installed console:
//
// - The standard console (installed when nothing else is: before and after
//   the full screen, and in batch mode) is the process's standard output,
//   standard error and standard input, as a command-line program's.
// - The owner of the full screen installs a console of its own while the
//   screen is up. Its `PutLine` collects the program's output lines and its
//   `AskLine` asks for a line through the screen. For such a console
//   (`HoldsTerminal`), nothing a program does reaches the terminal: while the
//   outermost program runs, file descriptor 1 points at a scratch file whose
//   lines are handed to `PutLine` in the order they were written, and file
//   descriptor 0 at /dev/null. Only the "CMD" environment, which runs a
//   command with the terminal handed over, gives them back meanwhile.
//
// The per-run output hook (`TrexxHooks::output`) still comes first: a run
// whose caller set one delivers its lines there instead.
#include <string>
#include <string_view>

namespace qved {

enum class RexxStream {
  kOutput,  // SAY, LINEOUT and CHAROUT, command output
  kError,   // trace output and the interpreter's error messages
};

class RexxConsole {
 public:
  virtual ~RexxConsole() = default;

  // One whole line of the program's output, without its line end.
  virtual void PutLine(std::string_view line, RexxStream stream) = 0;

  // A line of input for PULL with an empty queue (or for interactive
  // tracing without a debug hook). `prompt` is what the program wrote on
  // the current line without ending it (its question, often). False when no
  // line can be had: the program reads an empty line.
  virtual bool AskLine(std::string_view prompt, std::string* line) = 0;

  // True for a console that stands in for the terminal (the full screen).
  virtual bool HoldsTerminal() const = 0;
};

// Standard output (kOutput) and standard error (kError) through the C
// streams the interpreter writes to as well, so the order of lines is kept;
// lines are read from standard input.
class StandardRexxConsole final : public RexxConsole {
 public:
  void PutLine(std::string_view line, RexxStream stream) override;
  bool AskLine(std::string_view prompt, std::string* line) override;
  bool HoldsTerminal() const override { return false; }
};

// Installs `console` for the runs that start from now on (null: the
// standard console) and returns the one installed before, for the caller to
// put back. The console must outlive its installation.
RexxConsole* TrexxSetConsole(RexxConsole* console);
// The installed console.
RexxConsole& TrexxConsole();

}  // namespace qved
