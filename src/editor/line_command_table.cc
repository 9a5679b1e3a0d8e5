/*
 * Maps typed line-command names to command indices, and indices back to their table rows. kRows
 * holds one row per index, stored at the index minus one, so the two lookups convert with a shift
 * of one. kAliases adds extra spellings that resolve straight to an index, and they are only
 * consulted after no row name matched.
 */
#include "editor/line_command_table.hh"

namespace qved {
namespace {

using enum LcNumber;
using enum LcValidOn;

// In command-index order; row 0 is the label command ("." and a name).
constexpr LineCommandRow kRows[kLineCommandCount] = {
    {".", kNone, 0, 11, kDataLines, false},      {"(", kDefault, 2, 21, kNotMarkers, false},
    {"((", kDefault, 2, 51, kNotMarkers, true},  {")", kDefault, 2, 22, kNotMarkers, false},
    {"))", kDefault, 2, 52, kNotMarkers, true},  {"<", kDefault, 2, 23, kNotMarkers, false},
    {"<<", kDefault, 2, 53, kNotMarkers, true},  {">", kDefault, 2, 24, kNotMarkers, false},
    {">>", kDefault, 2, 54, kNotMarkers, true},  {"A", kDefault, 1, 65, kNotBottom, false},
    {"B", kDefault, 1, 66, kNotTop, false},      {"BOUNDS", kNone, 0, 12, kNotTop, false},
    {"C", kDefault, 1, 61, kNotMarkers, false},  {"CC", kNone, 0, 62, kNotMarkers, true},
    {"COLS", kNone, 0, 13, kNotTop, false},      {"D", kDefault, 1, 2, kNotMarkers, false},
    {"DD", kNone, 0, 3, kNotMarkers, true},      {"F", kDefault, 1, 31, kExcludedGroup, false},
    {"I", kDefault, 1, 32, kNotBottom, false},   {"L", kDefault, 1, 33, kExcludedGroup, false},
    {"LC", kDefault, 1, 34, kNotMarkers, false}, {"LCLC", kNone, 0, 55, kNotMarkers, true},
    {"M", kDefault, 1, 63, kNotMarkers, false},  {"MM", kNone, 0, 64, kNotMarkers, true},
    {"MASK", kNone, 0, 14, kNotTop, false},      {"MD", kDefault, 1, 35, kNotMarkers, false},
    {"MDMD", kNone, 0, 56, kNotMarkers, true},   {"O", kDefault, 1, 67, kNotMarkers, false},
    {"OO", kNone, 0, 68, kNotMarkers, true},     {"R", kDefault, 1, 36, kNotMarkers, false},
    {"RR", kDefault, 1, 57, kNotMarkers, true},  {"S", kDefault, 1, 37, kExcludedGroup, false},
    {"TABS", kNone, 0, 15, kNotTop, false},      {"TE", kOptional, 0, 71, kNotBottom, false},
    {"TF", kOptional, 0, 38, kDataLines, false}, {"TJ", kNone, 0, 39, kDataLines, false},
    {"TS", kDefault, 1, 40, kDataLines, false},  {"UC", kDefault, 1, 41, kNotMarkers, false},
    {"UCUC", kNone, 0, 58, kNotMarkers, true},   {"X", kDefault, 1, 4, kNotMarkers, false},
    {"XX", kNone, 0, 5, kNotMarkers, true},
};

// An extra spelling and the command index it stands for; it is tried only when no row name
// matches.
struct Alias {
  std::string_view name;
  uint16_t index;
};
constexpr Alias kAliases[] = {
    {"BND", kLcBounds},     {"BNDS", kLcBounds},       {"BOUND", kLcBounds}, {"COL", kLcCols},
    {"LCC", kLcLowerBlock}, {"MDD", kLcMakeDataBlock}, {"TAB", kLcTabs},     {"UCC", kLcUpperBlock},
};

}  // namespace

// Index 0 (kLcNone) and anything past the last command have no row; otherwise the row sits one
// place earlier, so index 16 gives kRows[15], the D row.
const LineCommandRow* LineCommandRowOf(uint16_t index) {
  if (index == 0 || index > kLineCommandCount) return nullptr;
  return &kRows[index - 1];
}

uint16_t LookUpLineCommand(std::string_view name) {
  if (name.empty()) return kLcNone;
  // Any name that starts with a dot is a label, whatever follows it, so the dot row is never
  // matched by its name.
  if (name.front() == '.') return kLcLabel;
  // The loop starts at row 1, skipping the label row; row i answers as index i + 1.
  for (uint16_t i = 1; i < kLineCommandCount; ++i)
    if (kRows[i].name == name) return static_cast<uint16_t>(i + 1);
  // Alias names are compared whole, never as prefixes.
  for (const Alias& alias : kAliases)
    if (alias.name == name) return alias.index;
  return kLcNone;
}

}  // namespace qved
