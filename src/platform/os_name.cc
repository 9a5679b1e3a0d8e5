/*
 * Copies a name into fixed storage with a trailing NUL, or records why it cannot be passed whole.
 */
#include "platform/os_name.hh"

#include <cstring>

namespace qved {

OsNameBuffer::OsNameBuffer(OsName name) {
  buffer_[0] = '\0';
  std::string_view text = name.view();
  // Checked first, so a name that is too long and also holds a NUL reports 206.
  if (text.size() > kOsMaxName) {
    code_ = kOsErrFilenameTooLong;
  } else if (text.empty() || text.find('\0') != std::string_view::npos) {
    code_ = kOsErrInvalidName;
  } else {
    std::memcpy(buffer_, text.data(), text.size());
    buffer_[text.size()] = '\0';
  }
}

}  // namespace qved
