#pragma once
// Edit profiles kept for a whole run: the loaded set (every profile read or
// created, by name), the in-use set (one record per profile that some
// application holds open, with its use count) and the DEFAULT copy (the
// DEFAULT profile as loaded at start-up and as last stored; every new
// profile starts as a copy of it). The current profile of each application
// belongs to that application: the operations below take it as an argument.
//
// Profile files: "_" + name + ".EPR", plain files in search path 1 or 2,
// one line per option 1..42 ("LRECL 80", "NUMBER ON STD", TABSLINE with its
// line in double quotes). They are read with any line end (CR LF, LF, CR)
// and written with CR LF; a file is written only when new profile files are
// allowed, or the name is DEFAULT, or the file already exists in path 1.
//
// Once a profile is locked (LOCK 3), changes made in a session are not
// stored any more; PROFILE LOCK sets 2, which is stored and written one last
// time and then becomes 3.
//
// The ZEPR family of dialog variables ("ZEPR" + an option keyword) reads
// and writes the running application's current profile: the application
// manager installs an owner for the reserved ZEPR group whose functions call
// `ZeprGet` and `ZeprPut` with that profile.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "editor/edit_profile.hh"
#include "editor/profile_options.hh"

namespace qved {

class EditSession;

struct ProfilePaths {
  std::string path1;  // where profile files are written (ends with "/")
  std::string path2;  // read only
  // The system setting that allows new profile files (Y/N).
  bool allow_new_files = true;
};

class ProfileStore {
 public:
  explicit ProfileStore(ProfilePaths paths = {}) : paths_(std::move(paths)) {}

  const ProfilePaths& paths() const { return paths_; }
  void set_paths(ProfilePaths paths) { paths_ = std::move(paths); }

  // Builds DEFAULT from the built-in values and its file (writing the file
  // when there is none) and makes it the DEFAULT copy.
  bool InitProfiles();
  const EditProfile& default_copy() const { return default_copy_; }

  // Fills `profile` (its name set) from its file; false when no file was
  // found or it could not be read whole (the values read so far stay).
  bool ReadProfileFile(EditProfile& profile) const;
  // Writes the file under the writing rule; false on a write failure (not
  // writing because of the rule is success).
  bool WriteProfileFile(const EditProfile& profile) const;

  // The loaded record of `name`, created (a copy of DEFAULT, then its file,
  // written when there was none) when missing. Never null.
  EditProfile* LoadProfile(std::string_view name);
  // The in-use record, else the loaded one, else a new loaded record
  // overlaid by its file (nothing written).
  EditProfile* FindProfile(std::string_view name);
  // Makes the profile `current`; false when it cannot.
  bool OpenProfile(std::string_view name, EditProfile& current);
  // Stores `current` back into the in-use and loaded records (unless
  // locked) and writes the file; false when a record is missing or the
  // write failed.
  bool StoreProfile(std::string_view name, EditProfile& current);
  // Drops one use and empties `current`.
  void ReleaseProfile(std::string_view name, EditProfile& current);
  bool CloseProfile(std::string_view name, EditProfile& current);
  // Releases the session's profile without storing it, opens `name` (the
  // old one again when that fails), and brings the session's record length,
  // bounds, mask and tabs lines in line.
  bool SwitchProfile(std::string_view name, EditSession& session);
  // Deletes the file in path 1 and forgets the loaded record.
  bool DeleteProfile(std::string_view name);

  // Names of the loaded profiles, in order.
  std::vector<std::string> LoadedNames() const;
  int UseCount(std::string_view name) const;

 private:
  std::string FileName(std::string_view name) const;

  ProfilePaths paths_;
  std::map<std::string, EditProfile, std::less<>> loaded_;
  std::map<std::string, EditProfile, std::less<>> in_use_;
  EditProfile default_copy_;
};

// A session's profile when none is current: the start-up profile (/P) when
// given, else the file's extension, else NULL.
std::string ChooseProfileName(std::string_view file_name, std::string_view startup_profile);

// The ZEPR variables over `current` (null, or a profile with an empty name:
// nothing to read or write). `name` is the whole variable name.
bool ZeprGet(const EditProfile* current, std::string_view name, Cvs* value);
bool ZeprPut(EditProfile* current, std::string_view name, std::string_view value);

}  // namespace qved
