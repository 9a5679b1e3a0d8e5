/*
 * Parses the library utility's command line with the shared tool scanner. The first token is the
 * library name, or "?" for help. A loop then reads "/" and one letter, maps the letter to an
 * option and lets ReadOperands take that option's operands from the same scanner. Letters already
 * seen are collected in a string, and parsing succeeds only when exactly one option was read. The
 * command is filled in as parsing goes, so a usage result can leave it partly set.
 */
#include "tools/qpds_options.hh"

#include "tools/library_utility_names.hh"

namespace qved {
namespace {

using TokenKind = ToolScanner::TokenKind;
using TokenResult = ToolScanner::TokenResult;

// Reads a file name or file pattern; a "--" before it is dropped, so that a
// name that looks like an option can be given.
bool ReadFileToken(ToolScanner& scanner, bool operand, std::string* token) {
  if (scanner.NextToken(TokenKind::kFile, operand, token) != TokenResult::kToken) return false;
  // Only a token equal to the end-of-options marker causes a second read, so the marker itself is
  // never returned as the name.
  if (*token != kToolEndOfOptions) return true;
  return scanner.NextToken(TokenKind::kFile, operand, token) == TokenResult::kToken;
}

// Reads the operands of one option; false on a missing or malformed one.
bool ReadOperands(QpdsOption option, ToolScanner& scanner, QpdsCommand* command) {
  switch (option) {
    case QpdsOption::kNew:
      return true;
    case QpdsOption::kList: {
      scanner.SkipBlanks();
      // With no operand, because the line ends or another option follows, /L lists with the
      // pattern "*".
      if (scanner.AtEnd() || scanner.Peek() == '/') {
        command->first.assign(1, '*');  // (a literal here trips a gcc 12 -Wrestrict false alarm)
        return true;
      }
      return scanner.NextToken(TokenKind::kMember, true, &command->first) == TokenResult::kToken;
    }
    case QpdsOption::kImport:
    case QpdsOption::kExport:
      return ReadFileToken(scanner, true, &command->first);
    case QpdsOption::kWipe:
      return scanner.NextToken(TokenKind::kMember, true, &command->first) == TokenResult::kToken;
    case QpdsOption::kRename:
      if (scanner.NextToken(TokenKind::kMember, true, &command->first) != TokenResult::kToken)
        return false;
      scanner.SkipBlanks();
      return scanner.NextToken(TokenKind::kMember, true, &command->second) == TokenResult::kToken;
    // The caller rejects kNone before calling, so it only falls through to the false result.
    case QpdsOption::kNone:
      break;
  }
  return false;
}

QpdsOption OptionOf(char letter) {
  switch (letter) {
    case 'N':
    case 'L':
    case 'I':
    case 'X':
    case 'W':
    case 'R':
      // The enum's values are the letters themselves, so the cast maps 'W' straight to kWipe.
      return static_cast<QpdsOption>(letter);
    default:
      return QpdsOption::kNone;
  }
}

}  // namespace

QpdsParseResult ParseQpdsCommandLine(std::string_view line, QpdsCommand* command) {
  ToolScanner scanner(line);
  std::string name;
  if (scanner.NextToken(TokenKind::kFile, false, &name) != TokenResult::kToken)
    return QpdsParseResult::kUsage;
  if (name == "?") return QpdsParseResult::kHelp;
  // The same "--" rule as ReadFileToken applies to the library name: the marker is dropped and the
  // next word is taken.
  if (name == kToolEndOfOptions &&
      scanner.NextToken(TokenKind::kFile, false, &name) != TokenResult::kToken) {
    return QpdsParseResult::kUsage;
  }
  command->library = AddDefaultExt(name);

  std::string used;
  while (true) {
    scanner.SkipBlanks();
    if (scanner.AtEnd()) break;
    if (scanner.Peek() != '/') return QpdsParseResult::kUsage;
    scanner.Advance();
    // A bare "/" at the end of the line or before a blank is a usage error.
    if (scanner.AtEnd() || scanner.Peek() == ' ') return QpdsParseResult::kUsage;
    char letter = scanner.Peek();
    scanner.Advance();
    if (letter == '*') break;
    // Lower case is folded here, so "/l" and "/L" are the same option and count as a repeat of
    // each other.
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    const QpdsOption option = OptionOf(letter);
    if (option == QpdsOption::kNone || used.find(letter) != std::string::npos)
      return QpdsParseResult::kUsage;
    used += letter;
    command->option = option;
    if (!ReadOperands(option, scanner, command)) return QpdsParseResult::kUsage;
  }
  // This check enforces exactly one option: "LIB" alone fails here, and so does "LIB /N /L", which
  // passes the loop.
  if (used.size() != 1) return QpdsParseResult::kUsage;
  return QpdsParseResult::kOk;
}

}  // namespace qved
