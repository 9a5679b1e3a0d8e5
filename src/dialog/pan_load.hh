#pragma once
// Loading a panel: the member is read into its sections, the attribute
// characters and their types are taken (pass 1), the body is expanded, cut
// or padded to the display width and stored, the field table is built, and
// every variable the panel names is made to exist. Preparation (pass 2 of
// the attributes, placeholders) comes later, after the INIT procedure had
// its chance to set variables the ATTR keywords use.
#include <cstdint>
#include <string>
#include <string_view>

#include "dialog/pan_area.hh"

namespace qved {

// Why a panel could not be loaded.
enum class PanLoadFault : uint8_t {
  kNone = 0,
  kBadId,           // not 1 to 8 name characters (with an optional extension)
  kNotFound,        // no such member or file
  kUnknownSection,  // a section header with a name that is not a section
  kSectionOrder,    // a section out of order (or twice)
  kBadFirstLine,    // no body, or its first line empty or not starting with an attribute
  kNoStorage,
};

struct PanLoadError {
  PanLoadFault fault = PanLoadFault::kNone;
  std::string detail;  // the section name, the line number ... for the message
};

// The member name of a panel id: upper-cased, ".PAN" appended when the id
// has no extension. False for an id that is not 1 to 8 characters of
// letters, digits, "_", "$", "#", "@" or "-", optionally followed by "." and
// 1 to 3 of the same.
bool PanMemberName(std::string_view id, std::string* member, std::string* upper_id);

// Loads panel `id` for `area`, `width` columns wide, through the data-file
// lookup (library first). Null on failure, with `*error` saying why.
[[nodiscard]] PanHandle PanelLoad(PanelArea& area, std::string_view id, uint16_t width,
                                  PanLoadError* error = nullptr);

// The same from a member's text in storage (lines ended by LF or CR LF).
[[nodiscard]] PanHandle PanelLoadText(PanelArea& area, std::string_view id, std::string_view text,
                                      uint16_t width, PanLoadError* error = nullptr);

// Frees a panel: destroys its subpool. The caller has taken it off the
// display first.
void PanelRelease(PanHandle panel);

// A readable reason for a fault, for the message ("unknown section )FOO").
std::string PanLoadFaultText(const PanLoadError& error);

}  // namespace qved
