/*
 * Turns a foreground definition into the pending operating-system command.
 * PrepareForegroundCommand checks the name, looks up the definition, and builds PGMN and ARGS into
 * one shell line through SubstituteForShell, which quotes each variable value with ShellQuote. It
 * then checks that WDIR is an existing folder and reports the first problem found as a message
 * number with its insert. RunForegroundDef supplies a lookup over the dialog variables and either
 * issues that message or hands the command and folder to the pending-command state.
 */
#include "filelist/foreground_run.hh"

#include <sys/stat.h>

#include "dialog/msg_show.hh"
#include "dialog/var_access.hh"
#include "dialog/var_name.hh"
#include "editor/profile_options.hh"
#include "session/pending_os_command.hh"

namespace qved {
namespace {

bool LiteralForShell(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '%' ||
         c == '+' || c == ',' || c == '-' || c == '.' || c == '/' || c == ':' || c == '=' ||
         c == '@' || c == '_';
}

// stat follows symbolic links, so a link to a folder counts as a folder.
bool IsFolder(const std::string& name) {
  struct stat info;
  return stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string ShellQuote(std::string_view value) {
  // An empty value gives an empty word, so it vanishes from the command rather than becoming an
  // empty argument.
  if (value.empty()) return {};
  bool literal = true;
  for (char c : value) literal = literal && LiteralForShell(c);
  if (literal) return std::string(value);
  std::string quoted = "'";
  for (char c : value) {
    // Inside single quotes only the quote itself is special, so it is closed, escaped and
    // reopened: it's becomes 'it'\''s'.
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

std::optional<std::string> SubstituteForShell(std::string_view text, const ForegroundLookup& lookup,
                                              std::string* missing) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    // A lone "&" at the very end is kept as text.
    if (c != '&' || i + 1 >= text.size()) {
      out += c;
      ++i;
      continue;
    }
    const char next = text[i + 1];
    if (next == '&') {
      out += '&';
      i += 2;
      continue;
    }
    // An "&" before a character that cannot start a name stays literal, and scanning resumes at
    // that character.
    if (!VarNameStartChar(next)) {
      out += '&';
      ++i;
      continue;
    }
    size_t end = i + 1;
    while (end < text.size() && VarNameChar(text[end])) ++end;
    const std::string_view name = text.substr(i + 1, end - i - 1);
    // A name longer than kVarNameMax is treated as a variable that does not exist.
    const std::optional<std::string> value =
        name.size() <= kVarNameMax ? lookup(name) : std::nullopt;
    if (!value) {
      if (missing != nullptr) *missing = std::string(name);
      return std::nullopt;
    }
    out += ShellQuote(*value);
    i = end;
    // The period ending a name is dropped, so with DSN = "a b", "&DSN..bak" gives 'a b'.bak.
    if (i < text.size() && text[i] == '.') ++i;
  }
  return out;
}

ForegroundCommand PrepareForegroundCommand(const ForegroundDefinitions& definitions,
                                           std::string_view name, const ForegroundLookup& lookup) {
  ForegroundCommand result;
  std::string_view trimmed = name;
  while (!trimmed.empty() && trimmed.front() == ' ') trimmed.remove_prefix(1);
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);
  // The insert starts as the name as typed, cut to 32 characters, so that a bad or unknown name
  // can be shown in the message. It becomes the stored name once the definition is found.
  result.insert = std::string(trimmed.substr(0, 32));
  if (trimmed.empty() || trimmed.size() > 8 || !IsValidMemberName(trimmed)) {
    result.message = kMsgForegroundBadName;
    return result;
  }
  const ForegroundDefinition* d = definitions.Find(trimmed);
  if (d == nullptr) {
    result.message = kMsgForegroundFailed;
    return result;
  }
  result.insert = d->name;
  if (d->program.find_first_not_of(' ') == std::string::npos) {
    result.message = kMsgForegroundNoProgram;
    return result;
  }
  std::string missing;
  const std::optional<std::string> command =
      SubstituteForShell(d->program + " " + d->arguments, lookup, &missing);
  if (!command) {
    result.message = kMsgForegroundNoValue;
    result.insert = missing;
    return result;
  }
  result.command = *command;
  while (!result.command.empty() && result.command.back() == ' ') result.command.pop_back();
  std::string_view directory = d->directory;
  while (!directory.empty() && directory.front() == ' ') directory.remove_prefix(1);
  while (!directory.empty() && directory.back() == ' ') directory.remove_suffix(1);
  result.directory = std::string(directory);
  // A command meant for one folder never runs in another.
  if (!result.directory.empty() && !IsFolder(result.directory)) {
    result.message = kMsgForegroundNoFolder;
    result.insert = result.directory;
    result.command.clear();
  }
  return result;
}

bool RunForegroundDef(const ForegroundDefinitions& definitions, std::string_view name) {
  // Values are read through a 4096-byte buffer, and a failed read counts as a missing variable.
  const ForegroundLookup lookup = [](std::string_view variable) -> std::optional<std::string> {
    CvsBuffer<4096> value;
    if (!VarGetText(variable, value.get())) return std::nullopt;
    return std::string(value->view());
  };
  const ForegroundCommand prepared = PrepareForegroundCommand(definitions, name, lookup);
  if (prepared.message != 0) {
    (void)VarPut("ZMSG01", prepared.insert);
    (void)MsgShowNumber(prepared.message);
    return false;
  }
  // ZCPCMD's setter makes it the pending command; the folder goes with it.
  (void)VarPut("ZCPCMD", prepared.command);
  // When the ZCPCMD setter left no command pending, the command is made pending directly.
  if (!OsCommandPending()) SetPendingOsCommand(prepared.command);
  SetPendingOsDirectory(prepared.directory);
  return true;
}

}  // namespace qved
