#pragma once
// Reading a line command out of a prefix field.
//
// What was typed. The prefix field showed something before the user typed
// on it: the line number, a flag ("==CHG>", "''''''", "- - - ", "=COLS>"),
// a label or a pending command. Characters the user left as they were
// shown are not part of the command: typing "D" over "000012" leaves
// "D00012" in the field and means D, not D12. `PrefixTypedText` keeps the
// part between the first and the last changed position; when the field
// showed the user's own text (a pending command or a label), what stands
// before the first change is kept too, so that a number typed after a
// pending "C" makes "C5". A text that reads as the shown one with a few
// characters inserted (insert mode) gives just those characters, when that
// is shorter. A typed digit that equals the digit shown at its position
// cannot be told from one left standing: "D2" typed over "020000" means D.
//
// The command text. A text that begins with "." is a label: the period and
// the letters and digits after it. Otherwise a number may stand before the
// name ("3D") or after it ("D3", "D 3"), not both; the name runs up to a
// digit, blank or apostrophe; blanks and apostrophes around are ignored.
// Anything else left over, or a number above 32 bits, makes the text no
// valid command (index 0). A command whose number column is "none" ignores
// the digits; a count of 0 counts as none given.
#include <cstdint>
#include <string>
#include <string_view>

namespace qved {

// The longest text a prefix field holds (and a pending command keeps).
inline constexpr size_t kPrefixTextMax = 6;

struct PrefixCommand {
  uint16_t index = 0;         // into the line command table; 0 no valid command
  uint32_t count = 0;         // the count or column; the default when none was typed
  bool number_typed = false;  // a non-zero number was typed
  std::string name;           // upper case; a label's name with its period
  std::string text;           // the command as typed, at most 6 characters
  bool empty() const { return text.empty(); }
};

// The command the user typed into a field that showed `shown`; with
// `own_text` the shown text was the user's own (a pending command, a label).
std::string PrefixTypedText(std::string_view typed, std::string_view shown, bool own_text);

// Parses a command text (see above). An empty or blank text gives an empty
// command.
PrefixCommand ParsePrefixCommand(std::string_view text);

}  // namespace qved
