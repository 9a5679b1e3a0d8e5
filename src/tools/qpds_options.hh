#pragma once
// The command line of the library utility: "QPDS filename[.PDS] {option}"
// with exactly one of /N /L /I /X /W /R and its operands.
#include <string>
#include <string_view>

namespace qved {

enum class QpdsOption : char {
  kNone = 0,
  kNew = 'N',
  kList = 'L',
  kImport = 'I',
  kExport = 'X',
  kWipe = 'W',
  kRename = 'R',
};

struct QpdsCommand {
  std::string library;  // as typed, with ".PDS" added when it had no extension
  QpdsOption option = QpdsOption::kNone;
  std::string first;   // /L, /W: member pattern; /I, /X: file pattern; /R: old pattern
  std::string second;  // /R: new pattern
};

enum class QpdsParseResult {
  kOk,
  kUsage,  // usage text, exit code 1
  kHelp,   // "?" as the library name: usage text, exit code 0
};

// Parses the whole command line. Options: "/" and a letter, each at most
// once; "/*" ends the line; anything else that does not begin with "/" is
// an error. Member patterns are upper-cased unless quoted; file names and
// file patterns keep their case. "--" before the library name or a file
// pattern is dropped and the next word taken as the name.
QpdsParseResult ParseQpdsCommandLine(std::string_view line, QpdsCommand* command);

}  // namespace qved
