#pragma once
// Carrying out a search request over a line store: FIND places the cursor
// on an occurrence, CHANGE replaces occurrences, EXCLUDE puts the lines hit
// into excluded groups, SEEK finds without showing excluded lines.
//
// The walk. The lines examined are those of the line filter's kinds (FIND,
// CHANGE and SEEK: every data line, only shown ones for NX, only excluded
// ones for X; EXCLUDE: shown data and special lines), from a start point in
// one direction, within the label range when one is given. Each line is
// matched between the column limits with the pattern compiled once; the
// string kind (PREFIX, SUFFIX, WORD) then asks for word boundaries around
// the occurrence. Without ALL the walk stops at the first occurrence taken;
// with ALL it goes on in the same line after the occurrence (after the
// inserted text for CHANGE) and then through every following line, at most
// one occurrence per column of the record length in one line.
//
// Cost. The walk takes each line's text by reference from the store and
// matches it in place; CHANGE builds a changed line in working room that is
// reused for every line and hands it to the store once per line, so a
// CHANGE ALL allocates nothing per line beyond what the store needs to hold
// a longer text. Everything is linear in the lines walked.
//
// Repeating. `SearchMemory` is what an edit session remembers between
// searches: the last request and strings (for RFIND, RCHANGE and "*"), how
// the last search ended and where it left the cursor (a forward search that
// reached the bottom of the data and is repeated with the cursor unmoved
// starts again at the top, and the same for backward searches at the top),
// and the last counts of each command for the macro queries.
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/command_environment.hh"
#include "editor/line_store.hh"
#include "editor/search_change.hh"
#include "editor/search_operands.hh"
#include "foundation/units.hh"

namespace qved {

// The session's settings that steer a search.
struct SearchSettings {
  Column left_bound = Column(1);
  Column right_bound = Column(250);
  uint16_t record_length = 250;
  // The longest line the session allows. When the bounds reach the end of
  // the record and the records are not of fixed length, a change may
  // lengthen a line up to this limit.
  uint16_t line_limit = 4000;
  bool fixed_records = false;
  bool case_sensitive = false;  // CASESEN C: plain strings match exactly
  bool caps = false;            // CAPS ON: plain change strings are upper-cased
  ChangeShift shift = ChangeShift::kData;
  bool browse = false;  // a browse session: columns 1 to the record length
};

// A place in the data: a line and a 1-based column (Column(0) when the
// cursor is not in the data).
struct SearchPosition {
  LineHandle line;
  Column column;
  bool operator==(const SearchPosition&) const = default;
};

// Where the screen is: the cursor and the first and last lines shown.
struct SearchScreen {
  SearchPosition cursor;
  LineHandle top;
  LineHandle bottom;
};

// How the last search ended.
enum class SearchResult : uint8_t {
  kNone = 0,
  kInRange = 1,  // found, or not found within a range
  kTopReached = 2,
  kBottomReached = 3,
};

struct SearchCounts {
  uint32_t lines = 0;
  uint32_t strings = 0;
};

struct SearchMemory {
  bool has_request = false;
  SearchRequest request;  // the last request; its strings serve RFIND, RCHANGE and "*"
  bool has_change = false;
  SearchResult result = SearchResult::kNone;
  SearchPosition left_at;  // where the last search left the cursor
  // After a CHANGE: the columns its first change took at `left_at` (the
  // inserted text, or the found text when it did not fit). A change
  // repeated from that cursor starts after them, so a change string that
  // holds the find string is not changed again in the same place.
  uint32_t changed_span = 0;
  // Last counts by verb: CHANGE, EXCLUDE, FIND, SEEK.
  SearchCounts counts[4];

  const SearchString* previous_find() const { return has_request ? &request.find : nullptr; }
  const SearchString* previous_change() const { return has_change ? &request.change : nullptr; }
  SearchCounts& CountsOf(SearchVerb verb);
};

struct SearchOutcome {
  // The message to show (0: none). A syntax error leaves `carried_out`
  // false; found or not, a search that ran sets it.
  uint16_t message = 0;
  bool carried_out = false;
  std::string missing_label;  // for message 212
  uint32_t strings_found = 0;
  uint32_t lines_found = 0;
  uint32_t strings_changed = 0;
  uint32_t lines_changed = 0;
  uint32_t lines_in_error = 0;  // changes that did not fit
  // The first occurrence taken; the cursor goes there (FIND, SEEK, CHANGE).
  bool found = false;
  SearchPosition first;
  uint16_t found_length = 0;
  uint32_t first_change_span = 0;  // CHANGE: see SearchMemory::changed_span
  bool data_changed = false;       // text was changed
  bool structure_changed = false;  // lines were excluded or shown
  // The values of the message variables ZSTR1, ZSTR2, ZCOL1, ZCOL2.
  std::string zstr1, zstr2;
  Column zcol1, zcol2;
};

// Runs `request` over `store`. The request must come from
// `ParseSearchOperands` (or be a remembered one); labels are resolved here.
// `memory` is read for the wrap rule and updated with the result, the
// request and the counts.
SearchOutcome RunSearch(LineStore& store, const SearchSettings& settings,
                        const SearchRequest& request, const SearchScreen& screen,
                        SearchMemory& memory, CommandEnvironment& environment);

}  // namespace qved
