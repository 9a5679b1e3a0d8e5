/*
 * Keeps edit profiles for a run in two maps keyed by normalised name, the loaded records and the
 * in-use records with their use counts, plus a copy of DEFAULT that every new record starts from,
 * so `InitProfiles` must run before any profile is loaded. Profile files are read line by line,
 * each line split into operands, its keyword looked up in the option table and its value parsed
 * into the profile; writing formats one line per option. A session's profile goes through
 * `OpenProfile`, then `StoreProfile` and `ReleaseProfile`, which `CloseProfile` runs in that
 * order. The ZEPR functions read and set single options of a current profile by keyword.
 */
#include "editor/profile_store.hh"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "editor/edit_session.hh"
#include "foundation/char_tables.hh"
#include "platform/record_file.hh"

namespace qved {
namespace {

// Longer than the 512 of the old format: a TABSLINE of 256 quotes is
// written as 512 doubled quotes behind its keyword.
constexpr uint16_t kProfileReadLength = 1024;
// Equal to the read length, so each line written is read back as one record.
constexpr uint16_t kProfileWriteLength = 1024;
constexpr uint16_t kProfileBufferSize = 2048;
constexpr std::string_view kDefaultName = "DEFAULT";

// Every key of both maps passes through here, so raw names given in any form find the same record.
std::string Normalised(std::string_view name) {
  CvsBuffer<8> profile_name;
  MakeProfileName(name, profile_name);
  return std::string(profile_name->view());
}

// Options whose stored values do not survive a reload.
void AfterRead(EditProfile& p) {
  // A lock requested before the file was written counts as a full lock once the file is read
  // again.
  if (p.lock == kLockRequested) p.lock = kLockYes;
  p.autolist = p.autonum = p.nulls = p.number = p.recovery = p.stats = kProfileOff;
  CvsCopyView(p.rmacro, "NONE");
  CvsCopyView(p.xmacro, "NONE");
}

// Values parsed before a read error stay in `profile`, and `AfterRead` still runs, so a half-read
// file yields a usable profile with a false result.
bool ReadFrom(const std::string& path, EditProfile& profile) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  RecordFile file;
  CvsBuffer<4096> name(path);
  file.file_name = name;
  file.buffer_size = kProfileBufferSize;
  file.record_length = kProfileReadLength;
  // Any line end (files edited on Linux end lines with LF); tab characters
  // stay data, as everywhere in the user's text.
  file.format = kRecDelimited | kRecCrOrLf | kRecCtrlZ;
  file.tab_width = 0;
  if (RecOpenRead(file) != kRecOk) return false;
  bool ok = true;
  for (;;) {
    if (RecRead(file) != kRecOk) {
      ok = false;
      break;
    }
    if (!RecHasRecord(file)) break;
    const std::string_view line = RecRecordText(file);
    std::vector<std::string_view> words = SplitProfileOperands(line);
    if (words.empty()) continue;
    std::string keyword(words[0]);
    for (char& c : keyword) c = CharToUpper(c);
    const int option = FindProfileOption(keyword);
    // Skips unknown keywords (-1) and NAME (0), so a file can never rename the profile it fills;
    // rejected values are ignored line by line.
    if (option < 1) continue;
    words.erase(words.begin());
    (void)ParseProfileOption(static_cast<uint16_t>(option), profile, words);
  }
  (void)RecClose(file);
  AfterRead(profile);
  return ok;
}

}  // namespace

std::string ProfileStore::FileName(std::string_view name) const {
  return "_" + std::string(name) + ".EPR";
}

bool ProfileStore::InitProfiles() {
  loaded_.clear();
  in_use_.clear();
  EditProfile profile;
  SetBuiltInProfile(profile, kDefaultName);
  if (!ReadProfileFile(profile)) {
    // The second reset throws away values a partly read file left behind before DEFAULT is written
    // fresh.
    SetBuiltInProfile(profile, kDefaultName);
    (void)WriteProfileFile(profile);
  }
  loaded_[std::string(kDefaultName)] = profile;
  default_copy_ = profile;
  return true;
}

bool ProfileStore::ReadProfileFile(EditProfile& profile) const {
  const std::string file = FileName(profile.name->view());
  // Path 1 is tried first; path 2 is looked at only when the file is absent from path 1, and a
  // present but unreadable file in path 1 ends the search with false.
  for (const std::string* path : {&paths_.path1, &paths_.path2}) {
    if (path->empty()) continue;
    struct stat info {};
    const std::string full = *path + file;
    if (stat(full.c_str(), &info) == 0) return ReadFrom(full, profile);
  }
  return false;
}

bool ProfileStore::WriteProfileFile(const EditProfile& profile) const {
  if (paths_.path1.empty()) return true;
  const std::string full = paths_.path1 + FileName(profile.name->view());
  // DEFAULT is always written; other names only when new files are allowed or the file already
  // exists in path 1.
  const bool allowed = paths_.allow_new_files || profile.name->view() == kDefaultName ||
                       access(full.c_str(), F_OK) == 0;
  if (!allowed) return true;
  // Path 1 is the user's folder, made on first use.
  (void)mkdir(paths_.path1.c_str(), 0700);
  RecordFile file;
  CvsBuffer<4096> name(full);
  file.file_name = name;
  file.buffer_size = kProfileBufferSize;
  file.record_length = kProfileWriteLength;
  file.format = kRecDelimited | kRecCrLf;
  if (RecOpenWrite(file) != kRecOk) return false;
  // Starts at 1: the name is carried by the file name, not by a line.
  for (uint16_t option = 1; option < kProfileOptionCount; ++option) {
    CvsBuffer<kProfileWriteLength> line;
    FormatProfileLine(option, profile, line);
    if (RecWrite(file, *line.get()) != kRecOk) {
      // On a failed line the partly written file is abandoned rather than closed.
      RecAbandonWrite(file);
      return false;
    }
  }
  return RecCloseWrite(file) == kRecOk;
}

EditProfile* ProfileStore::LoadProfile(std::string_view raw_name) {
  const std::string name = Normalised(raw_name);
  if (auto it = loaded_.find(name); it != loaded_.end()) return &it->second;
  // The new record begins as DEFAULT with no users and only then takes its own file, so options
  // missing from that file keep DEFAULT's values.
  EditProfile profile = default_copy_;
  profile.use_count = 0;
  CvsCopyView(profile.name, name);
  if (!ReadProfileFile(profile)) (void)WriteProfileFile(profile);
  return &(loaded_[name] = profile);
}

EditProfile* ProfileStore::FindProfile(std::string_view raw_name) {
  const std::string name = Normalised(raw_name);
  if (auto it = in_use_.find(name); it != in_use_.end()) return &it->second;
  if (auto it = loaded_.find(name); it != loaded_.end()) return &it->second;
  EditProfile profile = default_copy_;
  profile.use_count = 0;
  CvsCopyView(profile.name, name);
  (void)ReadProfileFile(profile);
  return &(loaded_[name] = profile);
}

bool ProfileStore::OpenProfile(std::string_view raw_name, EditProfile& current) {
  const std::string name = Normalised(raw_name);
  if (name.empty()) return false;
  EditProfile* loaded = LoadProfile(name);
  auto it = in_use_.find(name);
  if (it == in_use_.end()) {
    // The first open copies the loaded record; later opens share this in-use record and only raise
    // its count.
    it = in_use_.emplace(name, *loaded).first;
    it->second.use_count = 0;
  }
  ++it->second.use_count;
  CopyProfile(current, it->second);
  return true;
}

bool ProfileStore::StoreProfile(std::string_view raw_name, EditProfile& current) {
  const std::string name = Normalised(raw_name);
  auto used = in_use_.find(name);
  auto loaded = loaded_.find(name);
  if (used == in_use_.end() || loaded == loaded_.end()) return false;
  // Copies are skipped only when both sides are locked. Example: PROFILE LOCK gives current 2 and
  // in-use 3; current is copied, in-use (now 2) over loaded 3 is copied and written, and the loop
  // below turns all three to 3.
  if (!(current.lock == kLockYes && used->second.lock == kLockYes))
    CopyProfile(used->second, current);
  bool write = false;
  if (!(used->second.lock == kLockYes && loaded->second.lock == kLockYes)) {
    CopyProfile(loaded->second, used->second);
    write = true;
  }
  for (EditProfile* p : {&current, &used->second, &loaded->second}) {
    if (p->lock == kLockRequested) p->lock = kLockYes;
  }
  // Keeps new profiles starting from DEFAULT as last stored.
  if (name == kDefaultName) default_copy_ = loaded->second;
  return !write || WriteProfileFile(loaded->second);
}

void ProfileStore::ReleaseProfile(std::string_view raw_name, EditProfile& current) {
  const std::string name = Normalised(raw_name);
  if (auto it = in_use_.find(name); it != in_use_.end()) {
    if (it->second.use_count > 0) --it->second.use_count;
    if (it->second.use_count == 0) in_use_.erase(it);
  }
  const uint16_t use_count = current.use_count;
  // The use count survives the reset; the empty name makes the ZEPR functions treat the profile as
  // absent.
  current = EditProfile{};
  current.use_count = use_count;
  CvsCopyView(current.name, "");
}

bool ProfileStore::CloseProfile(std::string_view name, EditProfile& current) {
  if (!StoreProfile(name, current)) return false;
  ReleaseProfile(name, current);
  return true;
}

bool ProfileStore::SwitchProfile(std::string_view name, EditSession& session) {
  EditProfile& current = session.profile();
  const std::string old_name(current.name->view());
  // The old profile is released without a store, so its unstored changes are dropped; on failure
  // it is opened again from the in-use or loaded record.
  ReleaseProfile(old_name, current);
  if (!OpenProfile(name, current)) {
    (void)OpenProfile(old_name, current);
    return false;
  }
  // The new profile's LRECL at most the session's line-length limit; the
  // session takes its bounds, mask and tabs lines.
  if (current.lrecl > session.line_limit()) SetRecordLength(current, session.line_limit());
  session.TakeProfileBounds();
  (void)session.store().SetSessionLine(SpecialLine::kMask, current.mask_line->view());
  (void)session.store().SetSessionLine(SpecialLine::kTabs, current.tabs_line->view());
  return true;
}

bool ProfileStore::DeleteProfile(std::string_view raw_name) {
  const std::string name = Normalised(raw_name);
  bool ok = true;
  if (!paths_.path1.empty()) {
    const std::string full = paths_.path1 + FileName(name);
    // A file already gone counts as deleted; the loaded record is forgotten even when the unlink
    // fails, while the in-use record stays.
    ok = unlink(full.c_str()) == 0 || errno == ENOENT;
  }
  loaded_.erase(name);
  return ok;
}

std::vector<std::string> ProfileStore::LoadedNames() const {
  std::vector<std::string> names;
  // The map orders the names, so the list comes out sorted.
  for (const auto& [name, profile] : loaded_) names.push_back(name);
  return names;
}

int ProfileStore::UseCount(std::string_view name) const {
  auto it = in_use_.find(Normalised(name));
  // A profile not held open reports 0.
  return it == in_use_.end() ? 0 : it->second.use_count;
}

std::string ChooseProfileName(std::string_view file_name, std::string_view startup_profile) {
  CvsBuffer<8> name;
  if (!startup_profile.empty()) {
    MakeProfileName(startup_profile, name);
  } else {
    ProfileNameForFile(file_name, name);
  }
  return std::string(name->view());
}

bool ZeprGet(const EditProfile* current, std::string_view name, Cvs* value) {
  if (current == nullptr || current->name->length == 0 || name.size() < 4) return false;
  // The first four characters are the ZEPR prefix, so "zeprlrecl" looks up "LRECL".
  std::string keyword(name.substr(4));
  for (char& c : keyword) c = CharToUpper(c);
  const int option = FindProfileOption(keyword);
  if (option < 0) return false;
  // Emptied first because the format operation appends.
  value->length = 0;
  FormatProfileOption(static_cast<uint16_t>(option), *current, value);
  return true;
}

bool ZeprPut(EditProfile* current, std::string_view name, std::string_view value) {
  if (current == nullptr || current->name->length == 0 || name.size() < 4) return false;
  std::string keyword(name.substr(4));
  for (char& c : keyword) c = CharToUpper(c);
  const int option = FindProfileOption(keyword);
  // NAME (0) can be read through ZEPR but not set.
  if (option < 1) return false;
  return ParseProfileOption(static_cast<uint16_t>(option), *current, SplitProfileOperands(value));
}

}  // namespace qved
