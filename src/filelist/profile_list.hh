#pragma once
// The entries of the profile list (kind 10): every profile file "_*.EPR"
// in search path #1, then in search path #2, each with the settings the
// list shows (path, lock, record length, bounds, model, record formats and
// character sets, backups, shift and case).
#include "filelist/file_list_data.hh"

namespace qved {

class ProfileStore;
struct EditProfile;

// Fills `data.entries` from the store's two paths.
void BuildProfileEntries(ProfileStore& profiles, FileListData& data);

// The columns of the profile list after the name: the path number, five
// blanks, the lock, the record length and bounds in five digits, the model,
// the input and output format letters and character sets, BAK, SHF and
// CASE.
std::string ProfileColumns(const EditProfile& profile, uint8_t path_number);

}  // namespace qved
