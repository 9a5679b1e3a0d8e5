/*
 * Holds the one process-wide Session, built on the first call to CurrentSession, and turns memory
 * class numbers into their names.
 */
#include "driver/session.hh"

#include "driver/full_screen.hh"

namespace qved {

// Defaulted here, where FullScreen is a complete type, so the unique_ptr member can be destroyed
// and moved.
Session::Session() = default;
Session::~Session() = default;
Session::Session(Session&&) noexcept = default;
Session& Session::operator=(Session&&) noexcept = default;

Session& CurrentSession() {
  static Session session;
  return session;
}

const char* MemoryClassName(uint8_t memory_class) {
  static constexpr const char* kNames[] = {"TINY", "SMALL", "MEDIUM", "MEDIUM", "LARGE"};
  // Classes above 4 fall back to the last name, so 7 gives "LARGE".
  return memory_class < 5 ? kNames[memory_class] : kNames[4];
}

}  // namespace qved
