/*
 * Turns the operand texts of FIND, CHANGE, EXCLUDE and SEEK into one SearchRequest in a single
 * pass. Each operand is classified in turn as a label (leading "."), a keyword from a fixed table,
 * a column number, "*", or a string read by ParseStringOperand. Faults go to a first-wins recorder
 * while the pass continues. Afterwards the string count, the "*" replacements from the caller's
 * remembered strings, the length and picture rules and label pairing are checked in that order.
 * `out` is written only on success, so a refused command leaves it untouched.
 */
#include "editor/search_operands.hh"

#include <algorithm>

#include "foundation/char_tables.hh"
#include "foundation/search_pattern.hh"

namespace qved {
namespace {

// Message numbers of the parser.
constexpr uint16_t kMsgMissingOperand = 204;
constexpr uint16_t kMsgConflict = 205;
constexpr uint16_t kMsgInvalidColumns = 210;
constexpr uint16_t kMsgInvalidOperand = 211;
constexpr uint16_t kMsgNothingToRepeat = 213;
constexpr uint16_t kMsgPictureLength = 215;
constexpr uint16_t kMsgChangePicture = 216;
constexpr uint16_t kMsgNoString = 217;
constexpr uint16_t kMsgTooManyStrings = 218;

// Upper-cases through CharToUpper; used for keyword matching and to store labels in one case.
std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& ch : out) ch = CharToUpper(ch);
  return out;
}

// Value 0 to 15 of a hex digit in either case, or -1 for any other character.
int HexValue(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

// Undoes the quotes of `quoted` (delimiter first and last, a doubled
// delimiter inside standing for one). False when the quotes do not balance.
bool Unquote(std::string_view quoted, std::string* out) {
  // Callers pass a non-empty operand whose first character is the delimiter, and a lone delimiter
  // fails the size check. 'it''s' gives it's, while 'a'b' fails because its inner quote is not
  // doubled.
  const char quote = quoted.front();
  if (quoted.size() < 2 || quoted.back() != quote) return false;
  out->clear();
  const std::string_view inner = quoted.substr(1, quoted.size() - 2);
  for (size_t i = 0; i < inner.size(); ++i) {
    if (inner[i] == quote) {
      if (i + 1 >= inner.size() || inner[i + 1] != quote) return false;
      ++i;
    }
    out->push_back(inner[i]);
  }
  return true;
}

bool IsQuote(char ch) {
  return ch == '\'' || ch == '"';
}

// Empty text is not a number.
bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// The values index seen[] in ParseSearchOperands, which needs one slot per enumerator; the table
// never uses kNone.
enum class Group : uint8_t { kNone, kDirection, kKind, kFilter };

// `value` is a direction code for SetDirection, or the numeric value of a StringKind or
// LineFilter.
struct Keyword {
  std::string_view name;
  Group group;
  uint8_t value;
};

// Spellings accepted exactly as listed.
constexpr Keyword kKeywords[] = {
    {"ALL", Group::kDirection, 0},
    {"FIRST", Group::kDirection, 1},
    {"LAST", Group::kDirection, 2},
    {"NEXT", Group::kDirection, 3},
    {"PREV", Group::kDirection, 4},
    {"CHAR", Group::kKind, static_cast<uint8_t>(StringKind::kChars)},
    {"CHARS", Group::kKind, static_cast<uint8_t>(StringKind::kChars)},
    {"PRE", Group::kKind, static_cast<uint8_t>(StringKind::kPrefix)},
    {"PREFIX", Group::kKind, static_cast<uint8_t>(StringKind::kPrefix)},
    {"SUF", Group::kKind, static_cast<uint8_t>(StringKind::kSuffix)},
    {"SUFFIX", Group::kKind, static_cast<uint8_t>(StringKind::kSuffix)},
    {"WORD", Group::kKind, static_cast<uint8_t>(StringKind::kWord)},
    {"NX", Group::kFilter, static_cast<uint8_t>(LineFilter::kShown)},
    {"X", Group::kFilter, static_cast<uint8_t>(LineFilter::kExcluded)},
};

// Linear lookup; the operand must already be upper-cased.
const Keyword* FindKeyword(std::string_view upper) {
  for (const Keyword& k : kKeywords) {
    if (k.name == upper) return &k;
  }
  return nullptr;
}

// The codes follow the table: 1 FIRST, 2 LAST (from the end backward), 3 NEXT, and anything higher
// PREV. Only ALL sets `all`, and seen[] prevents a second direction from clearing it.
void SetDirection(uint8_t value, SearchRequest* r) {
  switch (value) {
    case 0:  // ALL: every occurrence, from the first line forward
      r->all = true;
      r->start = SearchStart::kFirst;
      r->direction = SearchDirection::kForward;
      break;
    case 1:
      r->start = SearchStart::kFirst;
      r->direction = SearchDirection::kForward;
      break;
    case 2:
      r->start = SearchStart::kLast;
      r->direction = SearchDirection::kBackward;
      break;
    case 3:
      r->start = SearchStart::kCursor;
      r->direction = SearchDirection::kForward;
      break;
    default:
      r->start = SearchStart::kCursor;
      r->direction = SearchDirection::kBackward;
      break;
  }
}

}  // namespace

// The switch works on the unsigned byte, so the case above 127 can match when char is signed.
bool IsFindOnlyPictureChar(char ch) {
  switch (static_cast<uint8_t>(ch)) {
    case '^':
    case 0xAA:
    case '.':
    case '#':
    case '-':
    case '@':
    case '$':
      return true;
    default:
      return false;
  }
}

// `typed` and the plain form are set before any check, so a failing operand still leaves them. A
// form letter counts only when the second character is a quote, and it matches in either case.
bool ParseStringOperand(std::string_view operand, SearchString* out) {
  out->typed.assign(operand);
  out->form = StringForm::kPlain;
  if (operand.empty()) return false;
  if (IsQuote(operand.front())) return Unquote(operand, &out->text);
  if (operand.size() >= 2 && IsQuote(operand[1])) {
    const std::string_view quoted = operand.substr(1);
    switch (CharToUpper(operand[0])) {
      case 'C':
        out->form = StringForm::kChar;
        return Unquote(quoted, &out->text);
      case 'T':
        out->form = StringForm::kText;
        return Unquote(quoted, &out->text);
      case 'P':
        out->form = StringForm::kPicture;
        return Unquote(quoted, &out->text);
      // The quoted digits must come in pairs, each pair one byte with the high digit first: X'4a'
      // gives one byte of value 4*16+10 = 74.
      case 'X': {
        out->form = StringForm::kHex;
        std::string digits;
        if (!Unquote(quoted, &digits) || digits.size() % 2 != 0) return false;
        out->text.clear();
        for (size_t i = 0; i < digits.size(); i += 2) {
          const int high = HexValue(digits[i]);
          const int low = HexValue(digits[i + 1]);
          if (high < 0 || low < 0) return false;
          out->text.push_back(static_cast<char>(high * 16 + low));
        }
        return true;
      }
      // Any other letter before a quote falls through and fails the stray-quote check below.
      default:
        break;
    }
  }
  // A plain word; a quote inside it would be a string glued to a word.
  if (std::any_of(operand.begin(), operand.end(), IsQuote)) return false;
  out->text.assign(operand);
  return true;
}

uint16_t ParseSearchOperands(SearchVerb verb, std::span<const std::string_view> operands,
                             const SearchParseContext& context, SearchRequest* out) {
  SearchRequest r;
  r.verb = verb;
  // CHANGE needs a find and a change string; the other verbs need one string.
  const size_t strings_needed = verb == SearchVerb::kChange ? 2 : 1;

  // seen[] marks each keyword group already used, so a second direction, kind or filter is a
  // conflict. Strings and columns have two slots each.
  bool seen[4] = {};
  SearchString strings[2];
  size_t string_count = 0;
  uint32_t columns[2] = {};
  size_t column_count = 0;
  bool string_star[2] = {};
  uint16_t fault = 0;
  // The first fault found wins; later operands are still read so that a
  // conflict among keywords is told before a missing string.
  auto refuse = [&fault](uint16_t message) {
    if (fault == 0) fault = message;
  };

  for (std::string_view operand : operands) {
    if (operand.empty()) continue;
    // A leading "." is a label. It is refused in browse, a third label is a conflict, and labels
    // are stored upper-cased.
    if (operand.front() == '.') {
      if (context.browse) {
        refuse(kMsgInvalidOperand);
      } else if (r.label_count == 2) {
        refuse(kMsgConflict);
      } else {
        r.labels[r.label_count++] = Upper(operand);
      }
      continue;
    }
    const std::string upper = Upper(operand);
    if (const Keyword* k = FindKeyword(upper)) {
      const auto group = static_cast<size_t>(k->group);
      if (seen[group]) {
        refuse(kMsgConflict);
        continue;
      }
      seen[group] = true;
      switch (k->group) {
        case Group::kDirection:
          SetDirection(k->value, &r);
          break;
        case Group::kKind:
          r.kind = static_cast<StringKind>(k->value);
          break;
        case Group::kFilter:
          // X and NX are refused for EXCLUDE and in browse; the value is still stored, but the
          // recorded fault keeps the request from being returned.
          if (verb == SearchVerb::kExclude || context.browse) refuse(kMsgInvalidOperand);
          r.filter = static_cast<LineFilter>(k->value);
          break;
        case Group::kNone:
          break;
      }
      continue;
    }
    // Numbers are columns. Clamping at 100000 while reading keeps a long digit run within
    // uint32_t, and any value above the record length is refused. A third column, or a second one
    // smaller than the first, is refused: "10 5" fails, while "5 10" sets columns 5 and 10.
    if (AllDigits(operand)) {
      uint32_t value = 0;
      for (char ch : operand) value = std::min<uint32_t>(value * 10 + (ch - '0'), 100000);
      if (column_count == 2 || value < 1 || value > context.record_length ||
          (column_count == 1 && value < columns[0])) {
        refuse(kMsgInvalidColumns);
      } else {
        columns[column_count++] = value;
      }
      continue;
    }
    // Once the needed strings are read, any further string, "*" included, is one too many.
    if (string_count == strings_needed) {
      refuse(kMsgTooManyStrings);
      continue;
    }
    if (operand == "*") {
      string_star[string_count++] = true;
      continue;
    }
    // The count advances even for a bad string, so the too-many check stays right for later
    // operands.
    if (!ParseStringOperand(operand, &strings[string_count])) refuse(kMsgInvalidOperand);
    ++string_count;
  }
  // A string written wrongly (an unbalanced quote swallows the rest of the
  // line) is told before the count of operands.
  if (fault != 0) return fault;
  // This counts raw operands, keywords included. CHANGE 'a' ALL passes here and then fails below
  // on the string count.
  if (operands.size() < strings_needed) return kMsgMissingOperand;

  // EXCLUDE ALL alone: every line, no string.
  if (verb == SearchVerb::kExclude && string_count == 0 && operands.size() == 1 && r.all) {
    r.every_line = true;
    *out = std::move(r);
    return 0;
  }
  if (string_count == 0) return kMsgNoString;
  if (string_count < strings_needed) return kMsgMissingOperand;

  // "*": the string remembered from the last search.
  for (size_t i = 0; i < string_count; ++i) {
    if (!string_star[i]) continue;
    const SearchString* previous = i == 0 ? context.previous_find : context.previous_change;
    if (previous == nullptr) return kMsgNothingToRepeat;
    strings[i] = *previous;
  }
  r.find = std::move(strings[0]);
  // '' and X'' parse as strings but are refused here, because the find string must be non-empty
  // and no longer than the pattern maximum.
  if (r.find.text.empty() || r.find.text.size() > kSearchPatternMaxLength)
    return kMsgInvalidOperand;
  if (verb == SearchVerb::kChange) {
    r.change = std::move(strings[1]);
    // A T string is refused as the change string; an empty change string is allowed.
    if (r.change.form == StringForm::kText) return kMsgInvalidOperand;
    if (r.change.text.size() > kSearchPatternMaxLength) return kMsgInvalidOperand;
    // A change picture must have the find string's length, character for character, and must not
    // use the find-only picture characters.
    if (r.change.form == StringForm::kPicture) {
      if (r.change.text.size() != r.find.text.size()) return kMsgPictureLength;
      if (std::any_of(r.change.text.begin(), r.change.text.end(), IsFindOnlyPictureChar)) {
        return kMsgChangePicture;
      }
    }
  }
  // With one column only first_column is set, and the runner starts the string there.
  if (column_count >= 1) r.first_column = Column(columns[0]);
  if (column_count == 2) r.last_column = Column(columns[1]);
  // A label range needs both of its ends.
  if (r.label_count == 1) return kMsgMissingOperand;
  *out = std::move(r);
  return 0;
}

}  // namespace qved
