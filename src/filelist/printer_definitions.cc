/*
 * Keeps the set of printer definitions keyed by upper-case name, in which DEFAULT always exists,
 * and follows the active printer through the ZLPACT variable. Load rebuilds the set from the data
 * file's 512-byte records, and Save writes every definition back through Records. Store, Remove
 * and Put change the set and then call MarkChanged, which requests deferred work. Get and Put
 * serve the ZLPR variables of a named definition by tag, through FieldText and the tag tables.
 * ActiveName falls back to DEFAULT whenever ZLPACT names no known definition, so Active always
 * finds one.
 */
#include "filelist/printer_definitions.hh"

#include <unistd.h>

#include "dialog/var_access.hh"
#include "platform/os_files.hh"
#include "session/data_file.hh"
#include "session/deferred_work.hh"

namespace qved {
namespace {

// A file larger than this is not a printer definition file.
constexpr size_t kLargestFile = 4u << 20;

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return upper;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// These tables map each ZLPR tag to a member pointer, so FieldText and Put reach a field by its
// tag without a separate case for each field.
struct NumberField {
  std::string_view tag;
  uint16_t PrinterDefinition::*field;
};
constexpr NumberField kNumbers[] = {
    {"ROWS", &PrinterDefinition::rows},         {"COLS", &PrinterDefinition::columns},
    {"TMGN", &PrinterDefinition::top_margin},   {"BMGN", &PrinterDefinition::bottom_margin},
    {"LMGN", &PrinterDefinition::left_margin},  {"RMGN", &PrinterDefinition::right_margin},
    {"HDRS", &PrinterDefinition::header_space}, {"FTRS", &PrinterDefinition::footer_space},
};

struct FlagField {
  std::string_view tag;
  bool PrinterDefinition::*field;
};
constexpr FlagField kFlags[] = {
    {"IFFE", &PrinterDefinition::form_feed_before},
    {"FFFE", &PrinterDefinition::form_feed_after},
    {"PFFE", &PrinterDefinition::form_feed_per_page},
};

struct TextField {
  std::string_view tag;
  std::string PrinterDefinition::*field;
};
constexpr TextField kTexts[] = {
    {"NAME", &PrinterDefinition::name},        {"REXX", &PrinterDefinition::rexx},
    {"HDRO", &PrinterDefinition::header},      {"FTRO", &PrinterDefinition::footer},
    {"DESC", &PrinterDefinition::description}, {"DEVN", &PrinterDefinition::device},
    {"SETS", &PrinterDefinition::setup},       {"RESS", &PrinterDefinition::reset},
};

}  // namespace

PrinterDefinitions::PrinterDefinitions() {
  set_.emplace("DEFAULT", DefaultPrinterDefinition());
}

void PrinterDefinitions::Load() {
  // Starting again from DEFAULT alone keeps definitions that are no longer in the file from
  // lingering; a DEFAULT record in the file replaces the built-in one.
  set_.clear();
  set_.emplace("DEFAULT", DefaultPrinterDefinition());
  DataFileRef ref;
  if (OpenDataFile(kPrinterFileName, false, ref)) {
    std::string data;
    char buffer[8192];
    for (;;) {
      const uint16_t got = ReadDataFile(ref, buffer, sizeof buffer);
      // Reading stops at a count of 0, at 0xFFFF, or once the data gathered already exceeds 4 MiB
      // (4 << 20 bytes).
      if (got == 0 || got == 0xFFFF || data.size() > kLargestFile) break;
      data.append(buffer, got);
    }
    CloseDataFile(ref);
    (void)LoadRecords(reinterpret_cast<const uint8_t*>(data.data()), data.size());
  }
  // Loading is not a change, so loading by itself requests no deferred work.
  changed_ = false;
  // The active printer must be a definition.
  CvsBuffer<64> active;
  const std::string name = VarGetText("ZLPACT", active.get()) ? Upper(Trim(active->view())) : "";
  // A missing ZLPACT, or one naming no loaded definition, is reset to DEFAULT in the profile pool.
  if (Find(name) == nullptr) (void)VarPutTo(PoolKind::kProfile, "ZLPACT", "DEFAULT");
}

size_t PrinterDefinitions::LoadRecords(const uint8_t* data, size_t size) {
  size_t taken = 0;
  // Only whole records are read: 1100 bytes give two records and 76 ignored bytes. Records that
  // fail to decode are skipped, and a later record with the same name replaces an earlier one.
  for (size_t at = 0; at + kPrinterRecordSize <= size; at += kPrinterRecordSize) {
    PrinterDefinition definition;
    if (!DecodePrinterRecord(data + at, &definition)) continue;
    set_[definition.name] = std::move(definition);
    ++taken;
  }
  return taken;
}

std::string PrinterDefinitions::Records() const {
  std::string bytes;
  for (const auto& [name, definition] : set_) {
    const PrinterRecordBytes record = EncodePrinterRecord(definition);
    bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
  }
  return bytes;
}

OsCode PrinterDefinitions::Save(const std::string& folder) {
  const std::string name = folder + std::string(kPrinterFileName);
  // What could not be read was not loaded: writing would lose it.
  if (access(name.c_str(), F_OK) == 0 && access(name.c_str(), R_OK) != 0)
    return OsFail(kOsErrAccessDenied);
  const std::string bytes = Records();
  return OsReplaceFile(OsName(name), bytes.data(), bytes.size());
}

const PrinterDefinition* PrinterDefinitions::Find(std::string_view name) const {
  const auto it = set_.find(name);
  return it == set_.end() ? nullptr : &it->second;
}

bool PrinterDefinitions::Store(const PrinterDefinition& definition) {
  // The copy is upper-cased and normalised before it is stored, and it replaces any definition
  // with the same name.
  PrinterDefinition copy = definition;
  copy.name = Upper(copy.name);
  if (!PrinterNameValid(copy.name)) return false;
  copy.header = NormaliseLayout(copy.header);
  copy.footer = NormaliseLayout(copy.footer);
  set_[copy.name] = std::move(copy);
  MarkChanged();
  return true;
}

bool PrinterDefinitions::Remove(std::string_view name) {
  const std::string upper = Upper(name);
  // DEFAULT is never removed, so the lookup in Active always succeeds.
  if (upper == "DEFAULT") return false;
  const auto it = set_.find(upper);
  if (it == set_.end()) return false;
  const bool was_active = ActiveName() == upper;
  set_.erase(it);
  // Removing the active printer makes DEFAULT the active one.
  if (was_active) (void)VarPut("ZLPACT", "DEFAULT");
  MarkChanged();
  return true;
}

std::vector<const PrinterDefinition*> PrinterDefinitions::All() const {
  std::vector<const PrinterDefinition*> all;
  for (const auto& [name, definition] : set_) all.push_back(&definition);
  return all;
}

std::string PrinterDefinitions::ActiveName() const {
  CvsBuffer<64> active;
  std::string name = VarGetText("ZLPACT", active.get()) ? Upper(Trim(active->view())) : "";
  // ZLPACT is trimmed and upper-cased, so " lpt1 " selects LPT1; an unknown name gives DEFAULT.
  return Find(name) != nullptr ? name : "DEFAULT";
}

const PrinterDefinition& PrinterDefinitions::Active() const {
  // Never null, because ActiveName returns only a name that Find knows, or DEFAULT, which is
  // always in the set.
  return *Find(ActiveName());
}

void PrinterDefinitions::MarkChanged() {
  changed_ = true;
  RequestDeferredWork(kDeferPrinterDefs);
}

std::string PrinterDefinitions::FieldText(const PrinterDefinition& definition, std::string_view tag,
                                          bool* known) {
  *known = true;
  // Text fields come back as stored, flags as "Y" or "N", numbers in decimal and SUBU as one
  // character; any other tag sets known to false and gives an empty string.
  for (const TextField& f : kTexts)
    if (f.tag == tag) return definition.*f.field;
  for (const FlagField& f : kFlags)
    if (f.tag == tag) return definition.*f.field ? "Y" : "N";
  for (const NumberField& f : kNumbers)
    if (f.tag == tag) return std::to_string(definition.*f.field);
  if (tag == "SUBU") return std::string(1, definition.substitute);
  *known = false;
  return {};
}

bool PrinterDefinitions::Get(std::string_view current, std::string_view name, Cvs* value) const {
  if (!name.starts_with("ZLPR")) return false;
  // current names the definition, trimmed and upper-cased as ZLPACT is; the part after "ZLPR" is
  // the tag, so ZLPRCOLS reads the columns.
  const PrinterDefinition* definition = Find(Upper(Trim(current)));
  if (definition == nullptr) return false;
  bool known = false;
  const std::string text = FieldText(*definition, name.substr(4), &known);
  if (!known) return false;
  CvsCopyView(value, text);
  return true;
}

bool PrinterDefinitions::Put(std::string_view current, std::string_view name,
                             std::string_view value) {
  if (!name.starts_with("ZLPR")) return false;
  const auto it = set_.find(Upper(Trim(current)));
  if (it == set_.end()) return false;
  // Changes are made on a copy and stored only when the value is accepted, so a refused value
  // leaves the definition as it was.
  PrinterDefinition changed = it->second;
  const std::string_view tag = name.substr(4);
  // DESC, SETS and RESS values longer than 100 characters are cut rather than refused.
  auto cut = [](std::string_view text) { return std::string(text.substr(0, kPrinterTextMax)); };
  if (tag == "NAME") {
    // NAME is the key of the set, so it cannot be changed here.
    return false;
  } else if (tag == "REXX") {
    changed.rexx = Upper(Trim(value));
    // An empty REXX value means NONE.
    if (changed.rexx.empty()) changed.rexx = "NONE";
    if (!PrinterRexxNameValid(changed.rexx)) return false;
  } else if (tag == "HDRO" || tag == "FTRO") {
    (tag == "HDRO" ? changed.header : changed.footer) = NormaliseLayout(value);
  } else if (tag == "DESC") {
    changed.description = cut(value);
  } else if (tag == "DEVN") {
    changed.device = std::string(Trim(value));
    if (!PrinterDeviceValid(changed.device)) return false;
  } else if (tag == "SETS" || tag == "RESS") {
    (tag == "SETS" ? changed.setup : changed.reset) = cut(value);
  } else if (tag == "SUBU") {
    // Only the first character counts; an empty value means no substitution.
    changed.substitute = value.empty() ? ' ' : value.front();
  } else {
    bool found = false;
    for (const FlagField& f : kFlags) {
      if (f.tag != tag) continue;
      const std::string word = Upper(Trim(value));
      if (word == "Y" || word == "YES") {
        changed.*f.field = true;
      } else if (word == "N" || word == "NO" || word.empty()) {
        changed.*f.field = false;
      } else {
        return false;
      }
      found = true;
    }
    for (const NumberField& f : kNumbers) {
      if (f.tag != tag) continue;
      const std::string_view digits = Trim(value);
      uint32_t number = 0;
      for (char c : digits) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + static_cast<uint32_t>(c - '0');
        // Checked after each digit, so the value never passes 65535: "70000" is refused at its
        // fifth digit. An empty value sets 0.
        if (number > 0xFFFF) return false;
      }
      changed.*f.field = static_cast<uint16_t>(number);
      found = true;
    }
    if (!found) return false;
  }
  // MarkChanged runs only when something differs, so writing back the same value requests no
  // deferred work.
  if (!(changed == it->second)) {
    it->second = std::move(changed);
    MarkChanged();
  }
  return true;
}

}  // namespace qved
