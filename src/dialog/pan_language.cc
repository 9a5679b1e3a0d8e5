/*
 * Pure text functions of the panel language: they look up section names, split header lines and
 * read KEYWORD(value) pairs. They also build attribute properties in two passes, TYPE first and
 * every other keyword later. The rest widen EXPAND lines, check procedure names and find &NAME
 * references. Nothing keeps state: each function works only on the text it is given and returns
 * its result.
 */
#include "dialog/pan_language.hh"

#include "dialog/var_name.hh"
#include "foundation/char_tables.hh"

namespace qved {
namespace {

// The position in this table is the PanSection value, so the order must match the enum.
constexpr const char* kSectionNames[kPanSectionCount] = {
    "CCSID", "PANEL", "ATTR", "ABC",    "ABCINIT", "ABCPROD", "BODY",
    "MODEL", "AREA",  "INIT", "REINIT", "PROC",    "HELP",    "END"};

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& ch : upper) ch = CharToUpper(ch);
  return upper;
}

bool IsBlank(char ch) {
  return ch == ' ' || ch == '\t';
}

// Keyword characters are ASCII only, unlike attribute and variable-name checks.
bool KeywordChar(char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
         ch == '_';
}

size_t SkipBlanks(std::string_view text, size_t pos) {
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  return pos;
}

// Five digits at most keep the sum within uint32 before the range check; "65536" fails that check.
bool ParseNumber(std::string_view text, uint16_t* out) {
  if (text.empty() || text.size() > 5) return false;
  uint32_t value = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return false;
    value = value * 10 + static_cast<uint32_t>(ch - '0');
  }
  if (value > 0xFFFF) return false;
  *out = static_cast<uint16_t>(value);
  return true;
}

}  // namespace

int PanSectionNumber(std::string_view name) {
  // Names longer than eight characters are rejected before any comparison.
  if (name.empty() || name.size() > kPanSectionNameMax) return -1;
  const std::string upper = Upper(name);
  for (int i = 0; i < kPanSectionCount; ++i) {
    if (upper == kSectionNames[i]) return i;
  }
  return -1;
}

const char* PanSectionName(PanSection section) {
  // There is no range check: the section must be one of the enum's fourteen values.
  return kSectionNames[static_cast<int>(section)];
}

bool PanSplitHeader(std::string_view line, std::string* name, std::string_view* rest) {
  if (line.empty() || line[0] != ')') return false;
  // A line holding only ")" gives an empty name and an empty rest, and still counts as a header.
  size_t pos = SkipBlanks(line, 1);
  size_t end = pos;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  *name = Upper(line.substr(pos, end - pos));
  *rest = line.substr(end);
  return true;
}

bool PanValidAttributeChar(char ch) {
  const auto byte = static_cast<unsigned char>(ch);
  // Covers the blank and every control character below it.
  if (byte <= ' ' || byte == 0x7F) return false;
  if (VarNameChar(ch) || ch == '&') return false;
  return true;
}

bool PanValidDefaults(std::string_view value) {
  if (value.size() != 3) return false;
  for (char ch : value) {
    if (!PanValidAttributeChar(ch)) return false;
  }
  // "ABA" fails here even though each character is valid.
  return value[0] != value[1] && value[0] != value[2] && value[1] != value[2];
}

PanAttribute PanBaseAttribute(char character, uint8_t type) {
  PanAttribute attr;
  attr.character = character;
  attr.type = type;
  attr.intensity = kPanHigh;
  attr.options = type == kPanInput ? 0 : kPanOptProtected;
  return attr;
}

PanAttribute PanDefaultAttribute(int index, char character) {
  // Indexes 0 and 1 are text. Any other index, negative ones too, gives the input default.
  switch (index) {
    case 0:
      return PanBaseAttribute(character, kPanText);
    case 1: {
      PanAttribute attr = PanBaseAttribute(character, kPanText);
      attr.intensity = kPanLow;
      return attr;
    }
    default: {
      PanAttribute attr = PanBaseAttribute(character, kPanInput);
      attr.options |= kPanOptCapsIn | kPanOptCapsOut;
      return attr;
    }
  }
}

int PanNextKeyword(std::string_view text, size_t* pos, std::string* keyword, std::string* value) {
  size_t p = SkipBlanks(text, *pos);
  if (p >= text.size()) {
    *pos = p;
    return 0;
  }
  const size_t start = p;
  while (p < text.size() && KeywordChar(text[p])) ++p;
  // A value with no keyword, as in "(X)", is malformed, and *pos is left unchanged.
  if (p == start) return -1;
  *keyword = Upper(text.substr(start, p - start));
  p = SkipBlanks(text, p);
  if (p >= text.size() || text[p] != '(') return -1;
  p = SkipBlanks(text, p + 1);
  value->clear();
  if (p < text.size() && (text[p] == '\'' || text[p] == '"')) {
    // A quoted value: two quotes of the enclosing kind stand for one.
    const char quote = text[p++];
    for (;;) {
      if (p >= text.size()) return -1;
      if (text[p] == quote) {
        if (p + 1 < text.size() && text[p + 1] == quote) {
          value->push_back(quote);
          p += 2;
          continue;
        }
        ++p;
        break;
      }
      value->push_back(text[p++]);
    }
  } else {
    // An unquoted value ends at a blank or ")". "A B)" reads A, then finds B where ")" must be,
    // and returns -1.
    const size_t word = p;
    while (p < text.size() && !IsBlank(text[p]) && text[p] != ')') ++p;
    value->assign(text.substr(word, p - word));
  }
  p = SkipBlanks(text, p);
  if (p >= text.size() || text[p] != ')') return -1;
  *pos = p + 1;
  return 1;
}

uint8_t PanColourNumber(std::string_view name) {
  // The aliases share numbers with the main names; anything unmatched gives 0, which callers treat
  // as no colour.
  static constexpr struct {
    const char* name;
    uint8_t number;
  } kColours[] = {
      {"DARKBLUE", 1}, {"DARKGREEN", 2}, {"DARKCYAN", 3},   {"DARKRED", 4}, {"DARKMAGENTA", 5},
      {"BROWN", 6},    {"DARKWHITE", 7}, {"GRAY", 8},       {"BLUE", 9},    {"GREEN", 10},
      {"CYAN", 11},    {"RED", 12},      {"MAGENTA", 13},   {"YELLOW", 14}, {"WHITE", 15},
      {"PINK", 13},    {"TURQ", 11},     {"TURQUOISE", 11},
  };
  const std::string upper = Upper(name);
  for (const auto& colour : kColours) {
    if (upper == colour.name) return colour.number;
  }
  return 0;
}

void PanApplyAttributeKeyword(PanAttribute* attr, std::string_view keyword, std::string_view value,
                              bool type_only) {
  const std::string v = Upper(value);
  // A recognised TYPE replaces the whole attribute with the base properties of that type, keeping
  // only the character. Pass 2 keywords therefore always apply on top of the type's base.
  if (keyword == "TYPE") {
    if (!type_only) return;
    uint8_t type = 0;
    if (v == "INPUT") type = kPanInput;
    if (v == "OUTPUT") type = kPanOutput;
    if (v == "TEXT") type = kPanText;
    if (type != 0) *attr = PanBaseAttribute(attr->character, type);
    return;
  }
  if (type_only) return;
  if (keyword == "CAPS") {
    // Only input fields are ever upper-cased.
    uint8_t caps = 0xFF;
    if (v == "OFF") caps = 0;
    if (v == "IN") caps = kPanOptCapsIn;
    if (v == "OUT") caps = kPanOptCapsOut;
    if (v == "ON") caps = kPanOptCapsIn | kPanOptCapsOut;
    if (caps == 0xFF) return;
    // Both CAPS bits are cleared first, so CAPS(IN) on a non-input attribute ends with neither bit
    // set.
    attr->options &= static_cast<uint8_t>(~(kPanOptCapsIn | kPanOptCapsOut));
    if (attr->type == kPanInput) attr->options |= caps;
  } else if (keyword == "COLOR" || keyword == "COLOUR") {
    const uint8_t colour = PanColourNumber(v);
    if (colour != 0) attr->colour = colour;
  } else if (keyword == "FIRSTPOS") {
    if (v == "ATTR") attr->options &= static_cast<uint8_t>(~kPanOptDataFirst);
    if (v == "DATA") attr->options |= kPanOptDataFirst;
  } else if (keyword == "INTENS") {
    if (v == "NON") attr->intensity = kPanNon;
    if (v == "LOW") attr->intensity = kPanLow;
    if (v == "MEDIUM") attr->intensity = kPanMedium;
    if (v == "HIGH") attr->intensity = kPanHigh;
  } else if (keyword == "JUST") {
    if (v == "LEFT") attr->just = kPanJustLeft;
    if (v == "RIGHT") attr->just = kPanJustRight;
    if (v == "ASIS") attr->just = kPanJustAsis;
  } else if (keyword == "MAXLEN") {
    uint16_t n = 0;
    // A value that is not a number, or is 0, changes nothing. On input, MAXLEN also sets the skip
    // bit, which means scrollable there.
    if (!ParseNumber(v, &n) || n == 0) return;
    attr->max_length = n;
    attr->options |= kPanOptMaxLen;
    if (attr->type == kPanInput) attr->options |= kPanOptSkip;
  } else if (keyword == "SKIP") {
    // For input the skip bit is set only through MAXLEN; SKIP(ON) and SKIP(OFF) are ignored.
    if (attr->type == kPanInput) return;
    if (v == "ON") attr->options |= kPanOptSkip;
    if (v == "OFF") attr->options &= static_cast<uint8_t>(~kPanOptSkip);
  }
}

std::string PanExpandLine(std::string_view line, char x, char y, uint16_t width) {
  // Find the occurrences first: x, any character, y, not overlapping.
  size_t occurrences = 0;
  // Both passes scan the same way, so the second pass meets exactly the occurrences counted here.
  for (size_t i = 0; i + 2 < line.size();) {
    if (line[i] == x && line[i + 2] == y) {
      ++occurrences;
      i += 3;
    } else {
      ++i;
    }
  }
  if (occurrences == 0) return std::string(line);
  // For "|-|X|=|" with x and y both "|" and width 10: 2 occurrences, fixed 1, free 9, share 4,
  // last 5. The result is "----X=====".
  const long fixed = static_cast<long>(line.size()) - 3 * static_cast<long>(occurrences);
  // When the width does not exceed the fixed part, free is 0 and every marker disappears without a
  // fill.
  const long free = width > fixed ? width - fixed : 0;
  const long share = free / static_cast<long>(occurrences);
  const long last = free - share * static_cast<long>(occurrences - 1);
  std::string out;
  out.reserve(static_cast<size_t>(fixed + free));
  size_t seen = 0;
  for (size_t i = 0; i < line.size();) {
    if (i + 2 < line.size() && line[i] == x && line[i + 2] == y) {
      ++seen;
      out.append(static_cast<size_t>(seen == occurrences ? last : share), line[i + 1]);
      i += 3;
    } else {
      out.push_back(line[i++]);
    }
  }
  return out;
}

std::string PanProcedureName(std::string_view rest) {
  size_t start = SkipBlanks(rest, 0);
  size_t end = rest.size();
  while (end > start && IsBlank(rest[end - 1])) --end;
  const std::string_view name = rest.substr(start, end - start);
  // An empty name, or one over 255 characters, gives an empty result, as does any listed character
  // below.
  if (name.empty() || name.size() > 255) return {};
  for (char ch : name) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte <= ' ' || ch == '/' || ch == ':' || ch == '\\' || ch == '.' || ch == '*' || ch == '?')
      return {};
  }
  return std::string(name);
}

void PanForEachReference(std::string_view text, const std::function<void(std::string_view)>& name) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') continue;
    // A doubled "&" is passed over as a pair and names no variable.
    if (i + 1 < text.size() && text[i + 1] == '&') {
      ++i;
      continue;
    }
    if (i + 1 >= text.size() || !VarNameStartChar(text[i + 1])) continue;
    size_t end = i + 1;
    while (end < text.size() && VarNameChar(text[end])) ++end;
    // A name longer than kVarNameMax is skipped as a whole. The scan still continues after its
    // last character.
    if (end - i - 1 <= kVarNameMax) name(text.substr(i + 1, end - i - 1));
    i = end - 1;
  }
}

}  // namespace qved
