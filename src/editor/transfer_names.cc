/*
 * Checks, upper-cases and qualifies the file names given to the transfer commands, and tells a
 * name with a pattern from a plain one. QualifyTransferName answers an empty string for every name
 * it refuses.
 */
#include "editor/transfer_names.hh"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "dialog/sysvar_settings.hh"
#include "platform/os_name.hh"

namespace qved {

bool TransferFileNameValid(std::string_view name) {
  if (name.empty() || name.size() > kOsMaxName) return false;
  size_t part = 0;
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    // part counts the characters since the last slash, so each name component is limited to 255.
    part = c == '/' ? 0 : part + 1;
    if (part > 255) return false;
  }
  return true;
}

std::string TransferNameCase(std::string_view name) {
  std::string result(name);
  if (!Sysvars().upper_case_file_names) return result;
  // Only the last component is upper-cased, and only ASCII a to z: "dir/abc" becomes "dir/ABC".
  const size_t slash = result.rfind('/');
  for (size_t i = slash == std::string::npos ? 0 : slash + 1; i < result.size(); ++i) {
    if (result[i] >= 'a' && result[i] <= 'z') result[i] = static_cast<char>(result[i] - 32);
  }
  return result;
}

std::string QualifyTransferName(std::string_view name) {
  if (!TransferFileNameValid(name)) return {};
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(name), error);
  if (error) return {};
  path = path.lexically_normal();
  // A name that ends in a slash has no file name after normalizing and is refused; so is one whose
  // folder does not exist.
  if (!path.has_filename()) return {};
  const std::string folder = path.parent_path().string();
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return {};
  std::string full = path.string();
  if (full.size() > kOsMaxName) return {};
  return full;
}

bool HasPattern(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

}  // namespace qved
