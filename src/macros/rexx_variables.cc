#include "macros/rexx_variables.hh"

#include <algorithm>
#include <cstring>

#define INCL_REXXSAA
#include <rexxsaa.h>

#include "macros/trexx.hh"
#include "memory/mem_lock.hh"

namespace qved {
namespace {

uint16_t MapResult(APIRET rc, UCHAR flags) {
  if (rc == RXSHV_NOAVL) return kRexxVarNoPool;
  if ((flags & (RXSHV_BADN | RXSHV_BADF)) != 0) return kRexxVarBadName;
  if ((flags & RXSHV_MEMFL) != 0) return kRexxVarMemory;
  return flags & (RXSHV_NEWV | RXSHV_TRUNC);
}

bool SymbolChar(char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
         ch == '_' || ch == '.' || ch == '!' || ch == '?' || ch == '@' || ch == '#' || ch == '$';
}

// A variable name begins with a symbol character that is neither a digit
// nor a period (else it is a constant). Symbolic names are symbols
// throughout; a direct name's tail after the stem may hold anything.
bool NameUsable(RexxName kind, std::string_view name) {
  if (name.empty() || name.size() >= 0x10000) return false;
  if ((name[0] >= '0' && name[0] <= '9') || name[0] == '.') return false;
  const std::string_view checked =
      kind == RexxName::kSymbolic ? name : name.substr(0, name.find('.'));
  for (char ch : checked) {
    if (!SymbolChar(ch)) return false;
  }
  return true;
}

uint16_t Fetch(RexxName kind, std::string_view name, std::string* value) {
  if (!NameUsable(kind, name)) return kRexxVarBadName;
  SHVBLOCK block = {};
  block.shvcode = kind == RexxName::kSymbolic ? RXSHV_SYFET : RXSHV_FETCH;
  block.shvname.strptr = const_cast<char*>(name.data());
  block.shvname.strlength = name.size();
  block.shvnamelen = name.size();
  // The value goes into the string's own room first (a caller that fetches
  // in a loop reuses it); a value that does not fit is fetched again into
  // a buffer the interpreter allocates to its size.
  value->resize(std::max<size_t>(value->capacity(), 256));
  block.shvvalue.strptr = value->data();
  block.shvvalue.strlength = value->size();
  block.shvvaluelen = value->size();
  APIRET rc = RexxVariablePool(&block);
  uint16_t result = MapResult(rc, block.shvret);
  if ((block.shvret & RXSHV_TRUNC) == 0 && result < kRexxVarMemory &&
      block.shvvalue.strptr == value->data()) {
    value->resize(block.shvvalue.strlength);
    return result;
  }
  value->clear();
  block.shvret = 0;
  block.shvvalue.strptr = nullptr;
  block.shvvalue.strlength = 0;
  block.shvvaluelen = 0;
  rc = RexxVariablePool(&block);
  result = MapResult(rc, block.shvret);
  if (block.shvvalue.strptr != nullptr) {
    if (result < kRexxVarMemory) value->assign(block.shvvalue.strptr, block.shvvalue.strlength);
    RexxFreeMemory(block.shvvalue.strptr);
  }
  return result;
}

}  // namespace

uint16_t TrexxFetchVar(RexxName kind, std::string_view name, std::string* value) {
  ApiTrace trace(TrexxApiId(TrexxFn::TrexxFetchVar));
  value->clear();
  return trace.exit(Fetch(kind, name, value));
}

uint16_t TrexxFetchVar(RexxName kind, std::string_view name, Cvs* value) {
  ApiTrace trace(TrexxApiId(TrexxFn::TrexxFetchVar));
  std::string text;
  uint16_t result = Fetch(kind, name, &text);
  CvsCopyView(value, text);
  if (result < kRexxVarMemory && text.size() > value->capacity) result |= kRexxVarTruncated;
  return trace.exit(result);
}

uint16_t TrexxStoreVar(RexxName kind, std::string_view name, std::string_view value) {
  ApiTrace trace(TrexxApiId(TrexxFn::TrexxStoreVar));
  if (!NameUsable(kind, name)) return trace.exit(kRexxVarBadName);
  SHVBLOCK block = {};
  block.shvcode = kind == RexxName::kSymbolic ? RXSHV_SYSET : RXSHV_SET;
  block.shvname.strptr = const_cast<char*>(name.data());
  block.shvname.strlength = name.size();
  block.shvnamelen = name.size();
  block.shvvalue.strptr = const_cast<char*>(value.empty() ? "" : value.data());
  block.shvvalue.strlength = value.size();
  block.shvvaluelen = value.size();
  const APIRET rc = RexxVariablePool(&block);
  // Creating a variable is success for the caller.
  return trace.exit(static_cast<uint16_t>(MapResult(rc, block.shvret) & ~kRexxVarNotSet));
}

uint16_t TrexxDropVar(RexxName kind, std::string_view name) {
  ApiTrace trace(TrexxApiId(TrexxFn::TrexxDropVar));
  if (!NameUsable(kind, name)) return trace.exit(kRexxVarBadName);
  SHVBLOCK block = {};
  block.shvcode = kind == RexxName::kSymbolic ? RXSHV_SYDRO : RXSHV_DROPV;
  block.shvname.strptr = const_cast<char*>(name.data());
  block.shvname.strlength = name.size();
  block.shvnamelen = name.size();
  const APIRET rc = RexxVariablePool(&block);
  return trace.exit(MapResult(rc, block.shvret));
}

}  // namespace qved
