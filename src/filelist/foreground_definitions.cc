/*
 * Keeps the foreground definitions in a map keyed by stored name and converts between that map and
 * the six-line text of QUFGND12.TXT. Load reads the file whole and hands the text to Parse, which
 * fills the map and records whether anything was dropped or cut. Save writes Text() back, and
 * first saves the damaged text as a backup when Parse flagged it. Find, Store, Remove and the ZFG
 * accessors Get and Put normalize names through ForegroundName. Each change made by Store, Remove
 * or Put goes through MarkChanged, which raises changed_ and requests the deferred save.
 */
#include "filelist/foreground_definitions.hh"

#include <algorithm>

#include "editor/profile_options.hh"
#include "platform/os_files.hh"
#include "session/data_file.hh"
#include "session/deferred_work.hh"

namespace qved {
namespace {

constexpr size_t kLinesPerDefinition = 6;

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// The field of a ZFG variable by the tag after "ZFG"; null for an unknown
// tag.
std::string* FieldOf(ForegroundDefinition& d, std::string_view tag) {
  if (tag == "NAME") return &d.name;
  if (tag == "DESC") return &d.description;
  if (tag == "PGMN") return &d.program;
  if (tag == "ARGS") return &d.arguments;
  if (tag == "WDIR") return &d.directory;
  if (tag == "OS2P") return &d.setting;
  return nullptr;
}

// Splits `text` into lines at CR LF, LF or CR. A last line without an end
// counts; an empty text has no lines.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
    // A CR directly followed by LF is one line end, so "a\r\n\rb" gives "a", "" and "b".
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

}  // namespace

std::string ForegroundName(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::string name = Upper(text);
  if (name.empty() || name.size() > 8 || !IsValidMemberName(name)) return {};
  return name;
}

// Every flag is reset first, so the backup text of an earlier damaged file is forgotten when the
// file is read again.
void ForegroundDefinitions::Load() {
  set_.clear();
  changed_ = false;
  damaged_ = false;
  damaged_text_.clear();
  DataFileRef ref;
  // A file that cannot be opened leaves the set empty and undamaged.
  if (!OpenDataFile(kForegroundFileName, false, ref)) return;
  std::string text;
  char buffer[4096];
  for (;;) {
    const uint16_t got = ReadDataFile(ref, buffer, sizeof buffer);
    // Reading stops at a count of 0 or 0xFFFF; the text read before that is still parsed.
    if (got == 0 || got == 0xFFFF) break;
    text.append(buffer, got);
  }
  CloseDataFile(ref);
  (void)Parse(text);
}

// Parse adds to the set without clearing it, since only Load clears it. damaged_ is only ever set
// here, never cleared.
size_t ForegroundDefinitions::Parse(std::string_view text) {
  // A Ctrl-Z ends the data of a text file.
  const size_t eof = text.find('\x1A');
  const bool cut_at_eof = eof != std::string_view::npos;
  const std::string_view data = cut_at_eof ? text.substr(0, eof) : text;
  const std::vector<std::string_view> lines = SplitLines(data);
  size_t taken = 0;
  // Only Ctrl-Z, CR and LF may follow the first Ctrl-Z. Anything else there is text the set will
  // not hold, so the file counts as damaged.
  bool damaged = cut_at_eof && text.substr(eof).find_first_not_of("\x1A\r\n") != std::string::npos;
  size_t at = 0;
  for (; at + kLinesPerDefinition <= lines.size(); at += kLinesPerDefinition) {
    ForegroundDefinition d;
    d.name = ForegroundName(lines[at]);
    // An invalid name skips all six lines of its group, which keeps the following groups aligned.
    if (d.name.empty()) {
      damaged = true;
      continue;
    }
    std::string* texts[] = {&d.description, &d.program, &d.arguments, &d.directory, &d.setting};
    for (size_t i = 0; i < 5; ++i) {
      std::string_view line = lines[at + 1 + i];
      if (line.size() > kForegroundTextMax) {
        line = line.substr(0, kForegroundTextMax);
        damaged = true;
      }
      texts[i]->assign(line);
    }
    // A repeated name marks damage, and the later definition replaces the earlier one.
    if (set_.contains(d.name)) damaged = true;
    set_[d.name] = std::move(d);
    ++taken;
  }
  // Lines left over that do not make a whole definition (blank lines at
  // the end are no loss).
  for (; at < lines.size(); ++at) {
    if (lines[at].find_first_not_of(' ') != std::string_view::npos) damaged = true;
  }
  // The whole text, including anything past the Ctrl-Z, is kept for the backup.
  if (damaged) {
    damaged_ = true;
    damaged_text_.assign(text);
  }
  return taken;
}

// Map order lists definitions by stored name, byte by byte. Every field ends in CR LF, and an
// empty set gives an empty text.
std::string ForegroundDefinitions::Text() const {
  std::string text;
  for (const auto& [name, d] : set_) {
    for (const std::string* field :
         {&d.name, &d.description, &d.program, &d.arguments, &d.directory, &d.setting}) {
      text += *field;
      text += "\r\n";
    }
  }
  return text;
}

OsCode ForegroundDefinitions::Save(const std::string& folder) {
  const std::string target = folder + std::string(kForegroundFileName);
  // A target that exists but cannot be opened for reading is left in place, and nothing is
  // written.
  if (OsExists(target)) {
    OsFile probe(OsOpenRead(target));
    if (!probe) return kOsErrAccessDenied;
  }
  // The backup is written before the target. When it fails, Save returns that code, damaged_ stays
  // set, and the next Save tries again.
  if (damaged_) {
    const std::string backup = folder + std::string(kForegroundBackupName);
    if (const OsCode rc = OsReplaceFile(backup, damaged_text_.data(), damaged_text_.size()))
      return rc;
    damaged_ = false;
    damaged_text_.clear();
  }
  const std::string text = Text();
  return OsReplaceFile(target, text.data(), text.size());
}

const ForegroundDefinition* ForegroundDefinitions::Find(std::string_view name) const {
  const std::string key = ForegroundName(name);
  if (key.empty()) return nullptr;
  const auto it = set_.find(key);
  return it == set_.end() ? nullptr : &it->second;
}

// Marks a change every time, even when the stored definition is identical.
bool ForegroundDefinitions::Store(ForegroundDefinition definition) {
  definition.name = ForegroundName(definition.name);
  if (definition.name.empty()) return false;
  for (std::string* field : {&definition.description, &definition.program, &definition.arguments,
                             &definition.directory, &definition.setting}) {
    if (field->size() > kForegroundTextMax) field->resize(kForegroundTextMax);
  }
  // The key is copied because the definition, name included, is moved in the next statement.
  std::string key = definition.name;
  set_[key] = std::move(definition);
  MarkChanged();
  return true;
}

bool ForegroundDefinitions::Remove(std::string_view name) {
  const std::string key = ForegroundName(name);
  if (key.empty() || set_.erase(key) == 0) return false;
  MarkChanged();
  return true;
}

// The pointers stay valid until their definition is erased, because std::map does not move its
// elements.
std::vector<const ForegroundDefinition*> ForegroundDefinitions::All() const {
  std::vector<const ForegroundDefinition*> all;
  all.reserve(set_.size());
  for (const auto& [name, d] : set_) all.push_back(&d);
  return all;
}

bool ForegroundDefinitions::Get(std::string_view current, std::string_view name, Cvs* value) const {
  const std::string upper = Upper(name);
  if (!upper.starts_with("ZFG")) return false;
  const ForegroundDefinition* d = Find(current);
  if (d == nullptr) return false;
  // FieldOf takes a non-const definition, so it looks into a copy rather than the stored one.
  ForegroundDefinition copy = *d;
  const std::string* field = FieldOf(copy, std::string_view(upper).substr(3));
  if (field == nullptr) return false;
  CvsCopyView(value, *field);
  return true;
}

bool ForegroundDefinitions::Put(std::string_view current, std::string_view name,
                                std::string_view value) {
  const std::string upper = Upper(name);
  if (!upper.starts_with("ZFG")) return false;
  const std::string key = ForegroundName(current);
  const auto it = set_.find(key);
  if (key.empty() || it == set_.end()) return false;
  const std::string_view tag = std::string_view(upper).substr(3);
  // The name is the map key, so writing ZFGNAME is refused.
  if (tag == "NAME") return false;
  std::string* field = FieldOf(it->second, tag);
  if (field == nullptr) return false;
  // The value is cut to 300 before the comparison, so an overlong value whose first 300 characters
  // match counts as unchanged.
  std::string text(value.substr(0, kForegroundTextMax));
  // An unchanged value succeeds without marking a change, so no save is requested.
  if (*field == text) return true;
  *field = std::move(text);
  MarkChanged();
  return true;
}

void ForegroundDefinitions::MarkChanged() {
  changed_ = true;
  RequestDeferredWork(kDeferForegroundDefs);
}

}  // namespace qved
