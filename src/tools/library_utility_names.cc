/*
 * Classes characters, scans tool command lines into tokens, turns names into absolute paths and
 * checks member names. It also matches member names against '?'/'*' patterns and builds renamed
 * names from those matches. MatchMember records in a MatchRecord how many name characters each
 * pattern position consumed. BuildRenamedName replays those counts to cut out the wildcard text,
 * so it needs the record from a successful match of the same name and pattern.
 */
#include "tools/library_utility_names.hh"

#include <unistd.h>

#include <climits>
#include <vector>

namespace qved {

// Bytes 0x80 and above count as plain name characters; control characters below 0x20 are invalid.
ToolCharClass ToolClassOf(char ch) {
  const unsigned char c = static_cast<unsigned char>(ch);
  if (c >= 0x80) return ToolCharClass::kPlain;
  if (c < 0x20) return ToolCharClass::kInvalid;
  switch (c) {
    case '"':
    case '+':
    case ',':
    case '/':
    case ';':
    case '<':
    case '=':
    case '>':
    case '[':
    case ']':
    case '|':
      return ToolCharClass::kInvalid;
    case ':':
      return ToolCharClass::kColon;
    case '\\':
      return ToolCharClass::kBackslash;
    case '?':
      return ToolCharClass::kQuestion;
    case '*':
      return ToolCharClass::kAsterisk;
    case ' ':
      return ToolCharClass::kBlank;
    case '.':
      return ToolCharClass::kDot;
    default:
      return ToolCharClass::kPlain;
  }
}

std::string ToolUpperCase(std::string_view text) {
  std::string upper(text);
  for (char& ch : upper) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return upper;
}

// Joins the arguments from argv[1] on with single blanks and quotes any argument that contains a
// blank: {"tool", "a b", "c"} gives "\"a b\" c".
std::string ToolCommandLine(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    const std::string_view argument(argv[i]);
    if (argument.find(' ') != std::string_view::npos) {
      line += '"';
      line += argument;
      line += '"';
    } else {
      line += argument;
    }
  }
  return line;
}

// Only argv[1] is examined, so a switch in any later position is not recognized.
ToolSwitch ToolLinuxSwitch(int argc, char** argv) {
  if (argc < 2) return ToolSwitch::kNone;
  const std::string_view first(argv[1]);
  if (first == "--help" || first == "-h") return ToolSwitch::kHelp;
  if (first == "--version") return ToolSwitch::kVersion;
  return ToolSwitch::kNone;
}

void ToolScanner::SkipBlanks() {
  while (!AtEnd() && line_[pos_] == ' ') ++pos_;
}

ToolScanner::TokenResult ToolScanner::NextToken(TokenKind kind, bool operand, std::string* token) {
  SkipBlanks();
  token->clear();
  if (AtEnd()) return TokenResult::kNone;
  // A quoted token runs to the next quote, and an unclosed quote takes the rest of the line. The
  // quoted text keeps its case and is not character-classed.
  if (line_[pos_] == '"') {
    const size_t close = line_.find('"', pos_ + 1);
    const size_t end = close == std::string_view::npos ? line_.size() : close;
    const std::string_view text = line_.substr(pos_ + 1, end - pos_ - 1);
    pos_ = close == std::string_view::npos ? line_.size() : close + 1;
    // As an operand, a quoted token may not contain a blank, and a member token may not contain
    // '/'. An empty pair of quotes is an error in every case.
    if (operand) {
      const bool slash_ends = kind == TokenKind::kMember;
      for (const char ch : text) {
        if (ch == ' ' || (slash_ends && ch == '/')) return TokenResult::kError;
      }
    }
    if (text.empty()) return TokenResult::kError;
    *token = std::string(text);
    return TokenResult::kToken;
  }
  const size_t start = pos_;
  // File tokens run to the next blank and keep every character and its case.
  if (kind == TokenKind::kFile) {
    while (!AtEnd() && line_[pos_] != ' ') ++pos_;
    *token = std::string(line_.substr(start, pos_ - start));
    return TokenResult::kToken;
  }
  while (!AtEnd()) {
    const ToolCharClass cls = ToolClassOf(line_[pos_]);
    if (cls == ToolCharClass::kBlank || cls == ToolCharClass::kInvalid) break;
    ++pos_;
  }
  // Other tokens stop at a blank or an invalid character and are upper-cased: "abc,def" gives
  // "ABC" and leaves the position on ','. If the next character is invalid, the result is kNone
  // without advancing, even though the line has not ended.
  if (pos_ == start) return TokenResult::kNone;
  *token = ToolUpperCase(line_.substr(start, pos_ - start));
  return TokenResult::kToken;
}

std::string AddDefaultExt(std::string_view name) {
  // The backward scan stops at the last '/': "lib.dat" is kept as is, while "dir.x/lib" becomes
  // "dir.x/lib.PDS".
  for (size_t i = name.size(); i > 0; --i) {
    const char ch = name[i - 1];
    if (ch == '.') return std::string(name);
    if (ch == '/') break;
  }
  std::string result(name);
  result += ".PDS";
  return result;
}

// Resolves the path purely as text, without following links or needing the file to exist. Relative
// names get the working directory prepended. "." and empty parts are dropped, and ".." removes the
// previous part, or does nothing at the root. With working directory "/home", "a/../../b" gives
// "/b".
std::optional<std::string> QualifyPath(std::string_view name) {
  if (name.empty()) return std::nullopt;
  std::string full;
  if (name.front() != '/') {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr) return std::nullopt;
    full = cwd;
    full += '/';
  }
  full.append(name);
  std::vector<std::string_view> parts;
  const std::string_view view(full);
  size_t pos = 0;
  // Using "<=" lets the part after the last slash be processed too, including when it is empty.
  while (pos <= view.size()) {
    size_t next = view.find('/', pos);
    if (next == std::string_view::npos) next = view.size();
    const std::string_view part = view.substr(pos, next - pos);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    pos = next + 1;
  }
  std::string result;
  for (const std::string_view part : parts) {
    result += '/';
    result.append(part);
  }
  if (result.empty()) result = "/";
  if (result.size() > PATH_MAX - 1) return std::nullopt;
  return result;
}

// "/x" gives an empty directory and the name "x", the same directory as a name with no slash.
void SplitPath(std::string_view path, std::string* directory, std::string* name) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) {
    directory->clear();
    *name = std::string(path);
    return;
  }
  *directory = std::string(path.substr(0, slash));
  *name = std::string(path.substr(slash + 1));
}

// Requires a base of 1 to 8 characters and, optionally, a dot followed by at most 3 characters.
// "A." passes with an empty extension; ".X" fails on its empty base; "A.B.C" fails because the
// second dot stops the scan before the end. '?' and '*' are not stop characters, so patterns pass
// this check as well.
bool CheckMemberName(std::string_view name) {
  // Name and extension characters alike end at a dot or at a character that
  // no name may hold.
  auto stops = [](char ch) {
    const ToolCharClass cls = ToolClassOf(ch);
    return cls == ToolCharClass::kInvalid || cls == ToolCharClass::kColon ||
           cls == ToolCharClass::kBackslash || cls == ToolCharClass::kDot;
  };
  size_t i = 0;
  while (i < name.size() && !stops(name[i])) ++i;
  const size_t base = i;
  size_t extension = 0;
  if (i < name.size() && name[i] == '.') {
    ++i;
    while (i < name.size() && !stops(name[i])) {
      ++i;
      ++extension;
    }
  }
  return i == name.size() && base >= 1 && base <= 8 && extension <= 3;
}

namespace {

// Backtracking match that stores in record.consumed[pi] how many name characters pattern position
// pi took. Failed attempts are overwritten by later ones, so the counts describe the successful
// path once true is returned.
bool MatchFrom(std::string_view name, size_t ni, std::string_view pattern, size_t pi,
               MatchRecord& record) {
  if (pi == pattern.size()) return ni == name.size();
  const char p = pattern[pi];
  if (p == '*') {
    // A trailing '*' takes the whole rest at once; an inner '*' tries the shortest take first.
    if (pi + 1 == pattern.size()) {
      record.consumed[pi] = name.size() - ni;
      return true;
    }
    for (size_t take = 0; ni + take <= name.size(); ++take) {
      record.consumed[pi] = take;
      if (MatchFrom(name, ni + take, pattern, pi + 1, record)) return true;
    }
    return false;
  }
  if (p == '?') {
    const size_t take = ni < name.size() && name[ni] != '.' ? 1 : 0;
    record.consumed[pi] = take;
    return MatchFrom(name, ni + take, pattern, pi + 1, record);
  }
  // '.' matches either a dot or the end of the name, so "A.*" matches "A".
  if (p == '.') {
    if (ni < name.size() && name[ni] == '.') {
      record.consumed[pi] = 1;
      return MatchFrom(name, ni + 1, pattern, pi + 1, record);
    }
    if (ni == name.size()) {
      record.consumed[pi] = 0;
      return MatchFrom(name, ni, pattern, pi + 1, record);
    }
    return false;
  }
  // Any other pattern character must match exactly, case included.
  if (ni < name.size() && name[ni] == p) {
    record.consumed[pi] = 1;
    return MatchFrom(name, ni + 1, pattern, pi + 1, record);
  }
  return false;
}

}  // namespace

bool MatchMember(std::string_view name, std::string_view pattern, MatchRecord* record) {
  MatchRecord local;
  // A pattern longer than the record's capacity never matches, and the caller's record is written
  // only on success.
  if (pattern.size() > local.consumed.size()) return false;
  if (!MatchFrom(name, 0, pattern, 0, local)) return false;
  if (record != nullptr) *record = local;
  return true;
}

// Keeps only the wildcards, in order: "A?B*.*" gives "?**".
std::string WildcardSequence(std::string_view pattern) {
  std::string wildcards;
  for (const char ch : pattern) {
    if (ch == '?' || ch == '*') wildcards += ch;
  }
  return wildcards;
}

std::string BuildRenamedName(std::string_view old_name, std::string_view old_pattern,
                             const MatchRecord& record, std::string_view new_pattern) {
  // The text each wildcard of the old pattern matched, in order.
  std::vector<std::string_view> pieces;
  size_t at = 0;
  // Walks the counts to cut each wildcard's text out of the old name: "REPORT.TXT" matched by
  // "R*.TXT" yields the single piece "EPORT".
  for (size_t pi = 0; pi < old_pattern.size() && pi < record.consumed.size(); ++pi) {
    const size_t take = record.consumed[pi];
    if (old_pattern[pi] == '?' || old_pattern[pi] == '*')
      pieces.push_back(old_name.substr(at, take));
    at += take;
  }
  std::string result;
  size_t k = 0;
  // Each '?' or '*' in the new pattern takes the next piece whole, wildcards beyond the pieces add
  // nothing, and literal characters are copied: "X*.BAK" with "EPORT" gives "XEPORT.BAK".
  for (const char ch : new_pattern) {
    if (ch == '?' || ch == '*') {
      if (k < pieces.size()) result.append(pieces[k]);
      ++k;
    } else {
      result += ch;
    }
  }
  // "." in a pattern also matches the end of a name: a name without an
  // extension keeps having none ("A" renamed by A.* B.* becomes "B").
  if (!result.empty() && result.back() == '.' && old_name.find('.') == std::string_view::npos) {
    result.pop_back();
  }
  return result;
}

}  // namespace qved
