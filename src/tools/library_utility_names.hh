#pragma once
// Names for the library tools: the command line's tokens, file names and
// member patterns, and wildcard matching of member names.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qved {

// Character classes of the tools (0x80 and above are plain).
enum class ToolCharClass : unsigned char {
  kInvalid,
  kColon,
  kBackslash,
  kQuestion,
  kAsterisk,
  kBlank,
  kDot,
  kPlain
};
ToolCharClass ToolClassOf(char ch);

// "a" to "z" become "A" to "Z"; nothing else changes.
std::string ToolUpperCase(std::string_view text);

// The tools' command line: the program's arguments joined by blanks, each
// argument that holds a blank put in double quotes so that it stays one
// token.
std::string ToolCommandLine(int argc, char** argv);

// The switches every tool takes as its first argument: "--help" or "-h"
// (the usage text on standard output, exit code 0) and "--version" (the
// program's name and version on standard output).
enum class ToolSwitch { kNone, kHelp, kVersion };
ToolSwitch ToolLinuxSwitch(int argc, char** argv);

// The word that ends the options: a file name may follow it even when it
// looks like an option or is "?".
inline constexpr std::string_view kToolEndOfOptions = "--";

// A cursor over the command line.
class ToolScanner {
 public:
  explicit ToolScanner(std::string_view line) : line_(line) {}

  void SkipBlanks();
  bool AtEnd() const { return pos_ >= line_.size(); }
  char Peek() const { return AtEnd() ? '\0' : line_[pos_]; }
  void Advance() { ++pos_; }
  std::string_view Rest() const { return line_.substr(pos_); }

  enum class TokenKind {
    kFile,    // a file name or file pattern: runs to the next blank, "/" included, case kept
    kMember,  // a member pattern: ends at a blank or an invalid character, upper-cased
  };
  enum class TokenResult { kToken, kNone, kError };
  // Reads one token after skipping blanks. A token beginning with a double
  // quote runs to the next double quote, both dropped, its text kept as typed;
  // with `operand` set a blank inside the quotes (and, for a member pattern,
  // a "/") makes it an error.
  TokenResult NextToken(TokenKind kind, bool operand, std::string* token);

 private:
  std::string_view line_;
  size_t pos_ = 0;
};

// Appends ".PDS" unless the last component of the name already has an
// extension (an empty one, a name ending in ".", counts).
std::string AddDefaultExt(std::string_view name);

// Makes a name absolute (relative to the current directory) and resolves
// "." and ".." components; empty when it cannot be done.
std::optional<std::string> QualifyPath(std::string_view name);

// Splits a qualified path at its last "/" into the directory (without the
// "/"; empty for the root) and the name.
void SplitPath(std::string_view path, std::string* directory, std::string* name);

// The member name check for names and patterns ("?" and "*" count as
// characters): 1 to 8 name characters, optionally "." and at most 3 more,
// none of them invalid, ":" or "\".
bool CheckMemberName(std::string_view name);

// What each pattern position consumed of the name in the last successful
// match.
struct MatchRecord {
  std::array<size_t, 64> consumed{};
};

// Matches a member name against a pattern, left to right with backtracking:
// "*" matches any run of characters (the rest of the name when it is the
// last pattern character); "?" matches one character other than "." (nothing
// at a "." or the end); "." matches a "." or the end of the name; any other
// character matches itself exactly.
bool MatchMember(std::string_view name, std::string_view pattern, MatchRecord* record = nullptr);

// The wildcard characters of a pattern, in order.
std::string WildcardSequence(std::string_view pattern);

// The new name for a rename: each literal of `new_pattern` copied, the k-th
// wildcard replaced by what the k-th wildcard of `old_pattern` matched in
// `old_name` (`record` from matching `old_name` against `old_pattern`).
std::string BuildRenamedName(std::string_view old_name, std::string_view old_pattern,
                             const MatchRecord& record, std::string_view new_pattern);

}  // namespace qved
