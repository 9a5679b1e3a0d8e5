/*
 * Serves the ISPEXEC host environment: IspexecEnvironment splits the command into tokens, chooses
 * the service by its upper-cased first word and returns a return code together with an outcome.
 * VGET and VPUT both use ParseNames to read the name list and pool, then copy each variable
 * between the dialog pools and REXX variables, carrying on past a missing one. SETCLRS and LPRTGET
 * reach the layers above only through the callbacks held in g_services, which SetIspexecServices
 * installs and swaps.
 */
#include "macros/ispexec_environment.hh"

#include <string>
#include <vector>

#include "dialog/msg_show.hh"
#include "dialog/pool.hh"
#include "dialog/var_access.hh"
#include "dialog/var_name.hh"
#include "foundation/char_tables.hh"
#include "macros/rexx_variables.hh"
#include "memory/mem_lock.hh"

namespace qved {
namespace {

// Return code meaning at least one variable was missing while the others were still copied; the
// outcome stays normal.
constexpr int32_t kRcMissing = 8;
constexpr int32_t kRcSevere = 20;

// Callbacks from the layers above; while a member is null, its service answers 20.
IspexecServices g_services;

// Words, with "(", ")" as words of their own and commas as blanks.
std::vector<std::string> Tokens(std::string_view text) {
  std::vector<std::string> tokens;
  std::string word;
  // flush moves out a finished word and resets it, so runs of blanks or commas produce no empty
  // tokens; for example "VGET (A,B) SHARED" gives VGET ( A B ) SHARED.
  auto flush = [&] {
    if (!word.empty()) tokens.push_back(std::move(word));
    word.clear();
  };
  for (char ch : text) {
    if (ch == ' ' || ch == '\t' || ch == ',') {
      flush();
    } else if (ch == '(' || ch == ')') {
      flush();
      tokens.emplace_back(1, ch);
    } else {
      word.push_back(ch);
    }
  }
  flush();
  return tokens;
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& ch : upper) ch = CharToUpper(ch);
  return upper;
}

enum class Pool { kAsis, kFunction, kShared, kProfile };

// Parses "names [pool]" from tokens[1..]; false for bad syntax.
bool ParseNames(const std::vector<std::string>& tokens, std::vector<std::string>* names,
                Pool* pool) {
  // Example with tokens VGET ( A B ) SHARED: the loop collects A and B and stops at ")", i steps
  // past it to SHARED, which sets the pool, and i then equals the token count.
  size_t i = 1;
  if (i < tokens.size() && tokens[i] == "(") {
    for (++i; i < tokens.size() && tokens[i] != ")"; ++i) names->push_back(Upper(tokens[i]));
    // A list that is never closed is bad syntax.
    if (i >= tokens.size()) return false;
    ++i;
  } else if (i < tokens.size() && tokens[i] != ")") {
    // A single name without parentheses; a leading ")" skips this and leaves names empty, which is
    // refused below.
    names->push_back(Upper(tokens[i++]));
  }
  *pool = Pool::kAsis;
  if (i < tokens.size()) {
    const std::string word = Upper(tokens[i++]);
    if (word == "ASIS")
      *pool = Pool::kAsis;
    else if (word == "FUNCTION")
      *pool = Pool::kFunction;
    else if (word == "SHARED")
      *pool = Pool::kShared;
    else if (word == "PROFILE")
      *pool = Pool::kProfile;
    else
      return false;
  }
  // Extra words after the pool, or no names at all (as with "()"), are refused; names are already
  // upper case when VarNameValid checks them.
  if (i != tokens.size() || names->empty()) return false;
  for (const std::string& name : *names) {
    if (!VarNameValid(name)) return false;
  }
  return true;
}

// ASIS never reaches this function, so the default branch serves PROFILE.
PoolKind KindOf(Pool pool) {
  switch (pool) {
    case Pool::kFunction:
      return PoolKind::kFunction;
    case Pool::kShared:
      return PoolKind::kShared;
    default:
      return PoolKind::kProfile;
  }
}

int32_t Vget(const std::vector<std::string>& tokens) {
  std::vector<std::string> names;
  Pool pool;
  if (!ParseNames(tokens, &names, &pool)) return kRcSevere;
  int32_t rc = 0;
  for (const std::string& name : names) {
    VarName key(name);
    // ASIS uses the usual search order through VarGet; any other pool is read on its own.
    const MemHandle value =
        pool == Pool::kAsis ? VarGet(key.get()) : VarGetFrom(KindOf(pool), key.get());
    // A missing dialog variable sets 8, but the loop goes on with the remaining names.
    if (value == kNullHandle) {
      rc = kRcMissing;
      continue;
    }
    std::string text;
    {
      // The text is copied while the handle is locked, so the REXX store runs after the lock is
      // released.
      MemLocked<Cvs> locked(value);
      if (!locked) return kRcSevere;
      text.assign(locked->view());
    }
    // A failed store stops with 20; names stored before it stay set.
    if (TrexxStoreVar(RexxName::kDirect, name, text) != 0) return kRcSevere;
  }
  return rc;
}

int32_t Vput(const std::vector<std::string>& tokens) {
  std::vector<std::string> names;
  Pool pool;
  if (!ParseNames(tokens, &names, &pool)) return kRcSevere;
  int32_t rc = 0;
  for (const std::string& name : names) {
    std::string value;
    const uint16_t fetched = TrexxFetchVar(RexxName::kDirect, name, &value);
    if (fetched == kRexxVarNotSet) {
      rc = kRcMissing;
      continue;
    }
    // Any fetch error other than not set, or a value longer than 0xFFFF bytes, is refused with 20.
    if (fetched != 0 || value.size() > 0xFFFF) return kRcSevere;
    const int stored =
        pool == Pool::kAsis ? VarPut(name, value) : VarPutTo(KindOf(pool), name, value);
    // Only 1 from the pool write counts as success.
    if (stored != 1) return kRcSevere;
  }
  return rc;
}

// SETMSG MSG(id) [COND]: the macro's own message, shown even while editor
// messages are suppressed; a pending message still wins (which is also
// what COND asks for).
int32_t Setmsg(const std::vector<std::string>& tokens) {
  // The only accepted form is exactly MSG ( id ), optionally followed by COND as a sixth token;
  // COND changes nothing here.
  if (tokens.size() < 5 || Upper(tokens[1]) != "MSG" || tokens[2] != "(" || tokens[4] != ")") {
    return kRcSevere;
  }
  if (tokens.size() > 6 || (tokens.size() == 6 && Upper(tokens[5]) != "COND")) return kRcSevere;
  const std::string& id = tokens[3];
  // The id must be 1 to 120 characters long.
  if (id.empty() || id.size() > 120) return kRcSevere;
  return MsgShowIdFromMacro(id) == 1 ? 0 : kRcSevere;
}

void PutPrinterValue(std::string_view name, std::string_view value, void* context) {
  // context is the caller's rc; a failed store sets it to 20, and the remaining values still
  // arrive.
  auto* rc = static_cast<int32_t*>(context);
  if (TrexxStoreVar(RexxName::kDirect, Upper(name), value) != 0) *rc = kRcSevere;
}

}  // namespace

IspexecServices SetIspexecServices(const IspexecServices& services) {
  // The previous set is returned so the caller can put it back later.
  const IspexecServices previous = g_services;
  g_services = services;
  return previous;
}

HostReply IspexecEnvironment(Cvs* command, void*) {
  const std::vector<std::string> tokens = Tokens(command->view());
  int32_t rc = kRcSevere;
  // An empty command or an unknown service leaves rc at 20.
  if (!tokens.empty()) {
    const std::string service = Upper(tokens[0]);
    if (service == "VGET") {
      rc = Vget(tokens);
    } else if (service == "VPUT") {
      rc = Vput(tokens);
    } else if (service == "SETMSG") {
      rc = Setmsg(tokens);
    } else if (service == "SETCLRS") {
      // SETCLRS takes no operands and needs both the callback and its success.
      rc = tokens.size() == 1 && g_services.reread_colours != nullptr && g_services.reread_colours()
               ? 0
               : kRcSevere;
    } else if (service == "LPRTGET") {
      if (tokens.size() == 1 && g_services.printer_values != nullptr) {
        rc = 0;
        // rc is set to 0 before the call, so PutPrinterValue can only lower it to 20.
        if (!g_services.printer_values(&PutPrinterValue, &rc)) rc = kRcSevere;
      }
    }
  }
  // A missing variable is a warning; only a refused request raises ERROR
  // (the interpreter traces every error outcome).
  return {rc, rc == kRcSevere ? HostOutcome::kError : HostOutcome::kNormal};
}

}  // namespace qved
