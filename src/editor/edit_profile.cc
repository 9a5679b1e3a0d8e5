/*
 * Builds, copies and corrects edit profiles. Every whole-profile write keeps the destination's use
 * count. Each record-length or bounds change ends in CheckProfile, which pulls the fields back
 * into range.
 */
#include "editor/edit_profile.hh"

#include "foundation/char_tables.hh"

namespace qved {

void SetBuiltInProfile(EditProfile& profile, std::string_view name) {
  const uint16_t use_count = profile.use_count;
  profile = EditProfile{};
  profile.use_count = use_count;
  CvsCopyView(profile.name, name);
  profile.input_format = kRecDelimited | kProfileDelimAuto;
  profile.output_format = kRecDelimited | kProfileDelimAuto;
}

void CopyProfile(EditProfile& dest, const EditProfile& src) {
  if (&dest == &src) return;
  const uint16_t use_count = dest.use_count;
  dest = src;
  dest.use_count = use_count;
}

void MakeProfileName(std::string_view text, Cvs* name) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // Example: " cpp.bak " is trimmed, cut at the dot and upper-cased to CPP.
  if (size_t dot = text.find('.'); dot != std::string_view::npos) text = text.substr(0, dot);
  if (text.size() > 7) text = text.substr(0, 7);
  CvsCopyView(name, text);
  CvsUpper(name);
}

bool CheckProfile(EditProfile& p) {
  bool ok = true;
  // LRECL is fixed first and the left bound before the right, since each later check compares
  // against an earlier field.
  if (p.lrecl < 1 || p.lrecl > kMaxRecordLength) {
    p.lrecl = kDefaultRecordLength;
    ok = false;
  }
  if (p.bounds[0] < 1 || p.bounds[0] > p.lrecl) {
    p.bounds[0] = 1;
    ok = false;
  }
  if (p.bounds[1] < p.bounds[0] || p.bounds[1] > p.lrecl) {
    p.bounds[1] = p.lrecl;
    ok = false;
  }
  return ok;
}

bool SetRecordLength(EditProfile& p, uint32_t length) {
  bool ok = true;
  if (length < 1 || length > kMaxRecordLength) {
    length = kDefaultRecordLength;
    ok = false;
  }
  if (length < p.bounds[0]) p.bounds[0] = 1;
  // A right bound at the old LRECL follows the new one. Bounds 1..250 with a new LRECL of 80
  // become 1..80, while bounds 10..100 under a new LRECL of 300 stay as they are.
  if (p.bounds[1] == p.lrecl || length < p.bounds[1]) p.bounds[1] = static_cast<uint16_t>(length);
  p.lrecl = static_cast<uint16_t>(length);
  CheckProfile(p);
  return ok;
}

void SetBounds(EditProfile& p, uint32_t left, uint32_t right) {
  // Values above 0xFFFF become 0 instead of being truncated, so CheckProfile resets them.
  p.bounds[0] = static_cast<uint16_t>(left > 0xFFFF ? 0 : left);
  p.bounds[1] = static_cast<uint16_t>(right > 0xFFFF ? 0 : right);
  CheckProfile(p);
}

void ProfileNameForFile(std::string_view file_name, Cvs* name) {
  const size_t slash = file_name.rfind('/');
  const size_t dot = file_name.rfind('.');
  // A dot inside a folder name or at the very end gives no extension, so /a.b/readme and file.
  // both map to NULL, while x.cpp maps to CPP.
  const bool has_extension = dot != std::string_view::npos &&
                             (slash == std::string_view::npos || dot > slash) &&
                             dot + 1 < file_name.size();
  MakeProfileName(has_extension ? file_name.substr(dot + 1) : std::string_view("NULL"), name);
}

}  // namespace qved
