/*
 * Builds the profile list. It scans the store's two search paths for "_*.EPR" files and keeps each
 * file whose name part MakeProfileName leaves unchanged and which the store can find. Each kept
 * profile's settings become one fixed-column string. Path 2 is skipped when it is empty or the
 * same as path 1. The list's directory and pattern name path 1.
 */
#include "filelist/profile_list.hh"

#include <cstdio>

#include "editor/profile_store.hh"
#include "filelist/file_list_scan.hh"
#include "platform/os_find.hh"
#include "platform/record_file.hh"

namespace qved {
namespace {

std::string Digits5(uint32_t value) {
  char text[16];
  // The modulo keeps five digits: 123456 gives "23456" and 80 gives "00080".
  std::snprintf(text, sizeof text, "%05u", value % 100000);
  return text;
}

std::string Format(uint16_t flags) {
  const uint16_t format = flags & kRecFormatMask;
  // Any format other than the three named ones shows as "D".
  const char letter = format == kRecFixed          ? 'F'
                      : format == kRecPrefixed     ? 'H'
                      : format == kRecLengthPrefix ? 'V'
                                                   : 'D';
  // For example, fixed records in EBCDIC give "F E".
  return std::string(1, letter) + " " + ((flags & kRecEbcdic) ? "E" : "A");
}

}  // namespace

std::string ProfileColumns(const EditProfile& p, uint8_t path_number) {
  std::string text = std::to_string(path_number);
  text += "     ";
  // Any lock value other than kLockNo shows as "Y".
  text += p.lock == kLockNo ? 'N' : 'Y';
  text += "   " + Digits5(p.lrecl);
  text += "   " + Digits5(p.bounds[0]) + " " + Digits5(p.bounds[1]);
  text += "   ";
  // Model 1 shows "S", 3 shows "L", and anything else "M".
  text += p.model == 1 ? 'S' : p.model == 3 ? 'L' : 'M';
  text += "     " + Format(p.input_format);
  text += "    " + Format(p.output_format);
  text += "     " + std::to_string(p.backups);
  text += "    ";
  text += p.chg_shift == 2 ? 'D' : 'C';
  text += "    ";
  text += p.case_sense == 2 ? 'C' : 'T';
  return text;
}

void BuildProfileEntries(ProfileStore& profiles, FileListData& data) {
  data.entries.clear();
  const ProfilePaths& paths = profiles.paths();
  uint32_t order = 0;
  uint8_t number = 0;
  for (const std::string* path : {&paths.path1, &paths.path2}) {
    ++number;
    // number still counts a skipped path, so entries carry 1 or 2 by the path they came from.
    if (path->empty() || (number == 2 && *path == paths.path1)) continue;
    OsFindRecord find(*path + "_*.EPR", 0);
    for (OsCode rc = OsFindFirst(&find); rc == kOsOk; rc = OsFindNext(&find)) {
      std::string_view file = find.found.name_view();
      // Strips the "_" and ".EPR": "_DEFAULT.EPR" becomes "DEFAULT".
      file.remove_prefix(1);
      file.remove_suffix(4);
      CvsBuffer<8> made;
      MakeProfileName(file, made.get());
      const std::string name(made->view());
      // A name that MakeProfileName rejects or changes is skipped, so only names the store can
      // look up as they stand are listed.
      if (name.empty() || name != file) continue;
      EditProfile* profile = profiles.FindProfile(name);
      if (profile == nullptr) continue;
      FileListEntry& e = data.entries.emplace_back();
      e.name = name;
      e.shown = ScreenName(name);
      e.path_number = number;
      e.settings = ProfileColumns(*profile, number);
      e.fixed = name == "DEFAULT";
      // Records the order found, path 1 before path 2.
      e.scan_order = order++;
    }
  }
  data.directory = paths.path1;
  data.wildcard = "_*.EPR";
  data.pattern = data.directory + data.wildcard;
}

}  // namespace qved
