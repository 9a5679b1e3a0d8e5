/*
 * Builds and queries the key table, a tree keyed by each key's 2-byte code that holds the key's
 * name and default definition. Each key is also mirrored into the profile pool as a variable "Z" +
 * name, whose attribute carries the key code. KeysLoad frees any earlier table, creates a new one
 * and installs LookupDefinition for the variable layer. It then reads the function-key defaults
 * before the definitions, because a definition written as a number 1 to 12 is replaced by that
 * default while the line is parsed. Lookups read the table by code, or the profile pool by
 * variable name.
 */
#include "dialog/key_table.hh"

#include "memory/reset_bound.hh"

#include <array>

#include "dialog/key_codes.hh"
#include "dialog/key_quoted.hh"
#include "dialog/msg_data_source.hh"
#include "dialog/pool.hh"
#include "dialog/var_attribute.hh"
#include "dialog/var_hooks.hh"
#include "dialog/var_name.hh"
#include "foundation/ascii.hh"
#include "session/run_state.hh"

namespace qved {
namespace {

// Reached only through Table(), so a handle from before a memory-manager reset reads as null and
// EnsureTable creates a fresh table.
ResetBound<TreeHandle> g_table_slot{kNullHandle};
TreeHandle& Table() {
  return g_table_slot.get();
}
std::array<std::string, kFunctionKeyDefaults> g_function_defaults;

// Indexed by n - 1; FunctionKeyDefault falls back to these when the file gave no text for key n.
constexpr const char* kBuiltInDefaults[kFunctionKeyDefaults] = {
    "HELP", "SPLIT", "END",  "RETURN", "RFIND", "RCHANGE",
    "UP",   "DOWN",  "SWAP", "LEFT",   "RIGHT", "CRETRIEV"};

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

bool IsQuote(char c) {
  return c == '\'' || c == '"';
}

// True for a quote at pos, or for a C or X in either case directly followed by a quote, as in
// x'3B'; a word starting with C or X and no quote after it is a plain word.
bool StartsQuoted(std::string_view text, size_t pos) {
  if (pos >= text.size()) return false;
  if (IsQuote(text[pos])) return true;
  const char c = AsciiUpper(text[pos]);
  return (c == 'C' || c == 'X') && pos + 1 < text.size() && IsQuote(text[pos + 1]);
}

// An unquoted number 1 to 12.
int FunctionKeyNumber(std::string_view word) {
  // At most two digits: "7" gives 7 and "12" gives 12, while "0", "13", "007" and "1a" give 0, so
  // KeyParseLine keeps such a word as plain text.
  if (word.empty() || word.size() > 2) return 0;
  int n = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n >= 1 && n <= kFunctionKeyDefaults ? n : 0;
}

bool EnsureTable() {
  if (Table() != kNullHandle) return true;
  // A failed create leaves the handle null, so the next caller tries again.
  Table() = TreeCreate(4000, 4000, 90, 92);
  return Table() != kNullHandle;
}

// Installed by KeysLoad as the variable layer's key-definition lookup; it reads the default from
// the key table.
bool LookupDefinition(uint16_t code, Cvs* definition) {
  return KeyDefinition(code, definition);
}

// The key variable's name "Z" + name, upper-cased; false when not valid.
bool VariableName(std::string_view key_name, Cvs* out) {
  // Example: key name "PF01" becomes "ZPF01" before normalisation; a name that VarNormaliseName
  // rejects gets no key variable.
  std::string name = "Z";
  name.append(key_name);
  return VarNormaliseName(name, out);
}

}  // namespace

std::string FunctionKeyDefault(int n) {
  if (n < 1 || n > kFunctionKeyDefaults) return {};
  const std::string& from_file = g_function_defaults[n - 1];
  // An empty file entry, whether cleared or never read, selects the built-in name; for example, n
  // = 3 with no file text gives "END".
  return from_file.empty() ? kBuiltInDefaults[n - 1] : from_file;
}

void SetFunctionKeyDefault(int n, std::string_view text) {
  if (n >= 1 && n <= kFunctionKeyDefaults) g_function_defaults[n - 1].assign(TrimBlanks(text));
}

void ClearFunctionKeyDefaults() {
  for (std::string& s : g_function_defaults) s.clear();
}

bool KeyParseLine(std::string_view line, KeyFileLine* out) {
  KeyFileLine key;
  std::string bytes;
  size_t pos = SkipSeparators(line, 0);
  // Both the quote scan and KeyCodeFromBytes must succeed; either failure rejects the whole line.
  if (!ScanQuoted(line, pos, QuoteForms::kCharOrHex, &bytes, &pos)) return false;
  if (!KeyCodeFromBytes(bytes, &key.code)) return false;

  pos = SkipSeparators(line, pos);
  // The name runs to the next separator; an empty name, one over 30 characters or one holding a
  // quote rejects the line.
  const size_t name_end = FindSeparator(line, pos);
  key.name.assign(line.substr(pos, name_end - pos));
  if (key.name.empty() || key.name.size() > kKeyNameMax) return false;
  if (key.name.find_first_of("'\"") != std::string::npos) return false;

  pos = SkipSeparators(line, name_end);
  // A line that ends after the name has no definition and is ignored.
  if (pos >= line.size()) return false;
  if (StartsQuoted(line, pos)) {
    if (!ScanQuoted(line, pos, QuoteForms::kCharOrHex, &key.definition, &pos)) return false;
  } else {
    const std::string_view word = line.substr(pos, FindSeparator(line, pos) - pos);
    const int n = FunctionKeyNumber(word);
    // An unquoted word stands for itself unless it is 1 to 12; for example, "1" becomes
    // FunctionKeyDefault(1), which is why the defaults must be loaded first.
    key.definition = n != 0 ? FunctionKeyDefault(n) : std::string(word);
  }
  // An over-long definition is cut to 300 characters rather than rejected, so it fits the buffer
  // in KeyStore.
  if (key.definition.size() > kKeyDefinitionMax) key.definition.resize(kKeyDefinitionMax);
  *out = std::move(key);
  return true;
}

bool KeyStore(const KeyFileLine& key, TreeHandle profile_pool) {
  // The table entry is written first, so a later profile-pool failure returns false but still
  // leaves the key in the table.
  if (!EnsureTable()) return false;
  const std::string code_bytes = KeyCodeBytes(key.code);
  CvsBuffer<2> code(code_bytes);
  CvsBuffer<kKeyNameMax> name(key.name);
  CvsBuffer<kKeyDefinitionMax> definition(key.definition);
  if (TreeStore(Table(), code, name, definition) != kTreeOk) return false;
  // With no profile pool, or with a name that gives no valid variable, storing in the table alone
  // counts as success.
  if (profile_pool == kNullHandle) return true;
  VarName variable;
  if (!VariableName(key.name, variable)) return true;
  const VarAttributeRecord attribute = VarMakeAttributeRecord({kVarKey, key.code});
  // The variable's value is the default definition, and its attribute records kVarKey with the key
  // code, which KeyCodeOfName reads back.
  return TreeStore(profile_pool, variable, definition, attribute) == kTreeOk;
}

void KeysLoadFunctionDefaults() {
  ClearFunctionKeyDefaults();
  // Line n of the file sets default n; the callback stops after the twelfth line, and an empty
  // line leaves its entry empty so the built-in name applies.
  int n = 0;
  (void)ReadDialogDataFile("QDPFKS12.TXT", false, kKeyLineMax, 0, [&n](std::string_view line) {
    SetFunctionKeyDefault(++n, line);
    return n < kFunctionKeyDefaults;
  });
}

void KeysLoadDefinitions() {
  if (!EnsureTable()) return;
  const TreeHandle profile = CurrentPool(PoolKind::kProfile);
  (void)ReadDialogDataFile("QKBDEF12.TXT", true, kKeyLineMax, 0, [profile](std::string_view line) {
    KeyFileLine key;
    // Unparsable lines and failed stores are skipped; the callback always returns true, so the
    // whole file is read.
    if (KeyParseLine(line, &key)) (void)KeyStore(key, profile);
    return true;
  });
}

bool KeysLoad() {
  // A table from an earlier load in this run is freed (one from before a
  // reset of the memory manager reads as none).
  KeysUnload();
  if (!EnsureTable()) return false;
  // The lookup is installed only after the table exists, because it reads the table through
  // Table().
  VarSetKeyDefinitionLookup(&LookupDefinition);
  RecordPhase(22);
  KeysLoadFunctionDefaults();
  RecordPhase(23);
  KeysLoadDefinitions();
  return true;
}

void KeysUnload() {
  if (Table() != kNullHandle) (void)TreeDestroy(Table());
  Table() = kNullHandle;
}

void KeysForgetTable() {
  // Only the handle is dropped; TreeDestroy is not called on it.
  Table() = kNullHandle;
}

TreeHandle KeyTable() {
  return Table();
}

bool KeyDefinition(uint16_t code, Cvs* definition) {
  if (Table() == kNullHandle) return false;
  const std::string code_bytes = KeyCodeBytes(code);
  CvsBuffer<2> key(code_bytes);
  // Only data item 2, the definition, is copied; the empty first option skips the name.
  return TreeLocate(Table(), key, {}, {.copy = definition}) == kTreeOk;
}

bool KeyName(uint16_t code, std::string* name) {
  if (Table() == kNullHandle) return false;
  const std::string code_bytes = KeyCodeBytes(code);
  CvsBuffer<2> key(code_bytes);
  CvsBuffer<kKeyNameMax> text;
  if (TreeLocate(Table(), key, {.copy = text.get()}) != kTreeOk) return false;
  name->assign(text->view());
  return true;
}

bool KeyCodeOfName(std::string_view name, uint16_t* code) {
  const TreeHandle profile = CurrentPool(PoolKind::kProfile);
  if (profile == kNullHandle || name.empty()) return false;
  // The name is tried with "Z" prefixed, then as given; for example, "PF01" tries "ZPF01" and then
  // "PF01". The second form must itself normalise to a name starting with Z.
  std::string candidates[2] = {"Z" + std::string(name), std::string(name)};
  for (std::string& candidate : candidates) {
    VarName variable;
    if (!VarNormaliseName(candidate, variable) || variable->view()[0] != 'Z') continue;
    MemHandle attribute = kNullHandle;
    if (TreeLocate(profile, variable, {}, {.handle = &attribute}) != kTreeOk) continue;
    const VarAttribute a = VarReadAttribute(attribute);
    // A Z variable of another type is not a key variable, so the next candidate is tried.
    if (a.type != kVarKey) continue;
    *code = a.number;
    return true;
  }
  return false;
}

bool KeyCurrentDefinition(uint16_t code, std::string* definition) {
  std::string name;
  const TreeHandle profile = CurrentPool(PoolKind::kProfile);
  // The table gives the key's name, and the name leads to its variable, whose current value in the
  // profile pool may differ from the table's default.
  if (profile == kNullHandle || !KeyName(code, &name)) return false;
  VarName variable;
  if (!VariableName(name, variable)) return false;
  CvsBuffer<kKeyDefinitionMax> value;
  // The value is read into a buffer with the same 300-character limit that KeyStore used.
  if (TreeLocate(profile, variable, {.copy = value.get()}) != kTreeOk) return false;
  definition->assign(value->view());
  return true;
}

}  // namespace qved
