#pragma once
// A file or directory name as the platform operations take it: any text form
// the callers hold (a counted string, a C string, a string view). Names are
// handed to the system NUL-terminated; one that would not arrive whole (too
// long, or holding a NUL) is refused, never cut.
#include <cstddef>
#include <string>
#include <string_view>

#include "foundation/cvs.hh"
#include "platform/os_error_text.hh"

namespace qved {

// The longest name passed to the system (Linux PATH_MAX less the NUL).
inline constexpr size_t kOsMaxName = 4095;

class OsName {
 public:
  OsName(std::string_view text) : text_(text) {}
  OsName(const char* text) : text_(text != nullptr ? std::string_view(text) : std::string_view()) {}
  OsName(const std::string& text) : text_(text) {}
  OsName(const Cvs& text) : text_(text.view()) {}
  OsName(const Cvs* text) : text_(text != nullptr ? text->view() : std::string_view()) {}
  template <uint16_t N>
  OsName(const CvsBuffer<N>& text) : text_(text->view()) {}

  std::string_view view() const { return text_; }

 private:
  std::string_view text_;
};

// The NUL-terminated form of a name in local storage.
class OsNameBuffer {
 public:
  // Copies `name`; on a name that cannot be passed whole, `code()` is 206
  // (too long) or 123 (empty or holding a NUL) and `c_str()` is empty.
  explicit OsNameBuffer(OsName name);
  OsCode code() const { return code_; }
  const char* c_str() const { return buffer_; }

 private:
  OsCode code_ = kOsOk;
  char buffer_[kOsMaxName + 1];
};

}  // namespace qved
