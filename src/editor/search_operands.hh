#pragma once
// The operands of FIND, CHANGE, EXCLUDE and SEEK, parsed into one search
// request. Operands come in any order, each the text of one operand as the
// command line split it (quoted strings kept whole):
//
//   strings    'text' "text" C'exact' T'any case' P'picture' X'hex' word *
//   direction  NEXT PREV FIRST LAST ALL
//   kind       CHAR(S) PRE(FIX) SUF(FIX) WORD
//   filter     X NX
//   columns    one number (the string starts there) or two (it lies between)
//   labels     .A .B (two labels bound the lines searched)
//
// The parser checks everything that can be checked without the data (string
// forms, the picture rules of CHANGE, columns against the record length,
// repeated keywords) and answers with the message number of the first fault,
// so a refused command changes nothing. "*" stands for the previous find
// (or change) string, which the caller passes in.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "foundation/units.hh"

namespace qved {

// The command; the value selects the pair of counters a macro reads back.
enum class SearchVerb : uint8_t { kChange = 0, kExclude = 1, kFind = 2, kSeek = 4 };
enum class SearchStart : uint8_t { kCursor = 1, kFirst = 2, kLast = 3 };
enum class SearchDirection : uint8_t { kForward = 1, kBackward = 2 };
enum class StringKind : uint8_t { kChars = 1, kPrefix = 2, kSuffix = 3, kWord = 4 };
enum class LineFilter : uint8_t { kAll = 0, kShown = 1, kExcluded = 2 };

// How a string operand was written: plain (quoted or not), C (exact), T
// (any case), P (picture) or X (hexadecimal).
enum class StringForm : uint8_t { kPlain, kChar, kText, kPicture, kHex };

struct SearchString {
  std::string text;   // the characters meant (hex digits converted, quotes undone)
  std::string typed;  // the operand as typed, for messages
  StringForm form = StringForm::kPlain;
};

// Reads one operand as a string. False when it is written wrongly: an
// unbalanced or stray quote, or hex digits that are odd in number or not
// hex. A word without quotes is a plain string as it stands.
bool ParseStringOperand(std::string_view operand, SearchString* out);

// The characters of a change picture that only a find picture may hold.
bool IsFindOnlyPictureChar(char ch);

struct SearchRequest {
  SearchVerb verb = SearchVerb::kFind;
  SearchStart start = SearchStart::kCursor;
  SearchDirection direction = SearchDirection::kForward;
  bool all = false;
  StringKind kind = StringKind::kChars;
  LineFilter filter = LineFilter::kAll;
  Column first_column;  // Column(0): not given
  Column last_column;   // Column(0): not given (one column: the string starts there)
  std::string labels[2];
  uint8_t label_count = 0;
  SearchString find;
  SearchString change;      // CHANGE only
  bool every_line = false;  // EXCLUDE ALL without a string
};

// What the parser needs to know about the session.
struct SearchParseContext {
  uint16_t record_length = 250;
  bool browse = false;
  // The remembered strings for "*" (null: none).
  const SearchString* previous_find = nullptr;
  const SearchString* previous_change = nullptr;
};

// Parses the operands of `verb` (not RFIND or RCHANGE) into `out`. Returns
// 0 when the request is complete, else the number of the message that says
// what is wrong (204, 205, 210, 211, 213, 215, 216, 217, 218).
[[nodiscard]] uint16_t ParseSearchOperands(SearchVerb verb,
                                           std::span<const std::string_view> operands,
                                           const SearchParseContext& context, SearchRequest* out);

}  // namespace qved
