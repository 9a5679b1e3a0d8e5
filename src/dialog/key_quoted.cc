/*
 * Scans separators, dialog names and quoted strings. ScanQuoted accepts an optional C or X prefix,
 * collects the quoted text with doubled quotes collapsed, takes a suffix letter when there was no
 * prefix, and decodes hex pairs for the X form.
 */
#include "dialog/key_quoted.hh"
#include "foundation/ascii.hh"

namespace qved {
namespace {

bool IsQuote(char c) {
  return c == '\'' || c == '"';
}

bool DecodeHex(std::string_view digits, std::string* out) {
  // An odd digit count fails; "0D1C" gives bytes 0x0D and 0x1C.
  if (digits.size() % 2 != 0) return false;
  out->clear();
  for (size_t i = 0; i < digits.size(); i += 2) {
    const int high = HexDigitValue(digits[i]);
    const int low = HexDigitValue(digits[i + 1]);
    if (high < 0 || low < 0) return false;
    out->push_back(static_cast<char>(high * 16 + low));
  }
  return true;
}

char Form(char c) {
  if (c == 'c' || c == 'C') return 'C';
  if (c == 'x' || c == 'X') return 'X';
  return 0;
}

}  // namespace

size_t SkipSeparators(std::string_view text, size_t pos) {
  while (pos < text.size() && IsFieldSeparator(text[pos])) ++pos;
  return pos;
}

size_t FindSeparator(std::string_view text, size_t pos) {
  while (pos < text.size() && !IsFieldSeparator(text[pos])) ++pos;
  return pos;
}

bool IsDialogNameText(std::string_view name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  for (char c : name) {
    const bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

bool ScanQuoted(std::string_view text, size_t pos, QuoteForms forms, std::string* value,
                size_t* end) {
  char form = 0;
  // A prefix letter counts only when a quote follows directly, so a bare C or X starts no string.
  if (pos < text.size() && forms == QuoteForms::kCharOrHex && Form(text[pos]) != 0 &&
      pos + 1 < text.size() && IsQuote(text[pos + 1])) {
    form = Form(text[pos]);
    ++pos;
  }
  if (pos >= text.size() || !IsQuote(text[pos])) return false;
  const char quote = text[pos++];
  std::string raw;
  for (;;) {
    if (pos >= text.size()) return false;  // unterminated
    if (text[pos] == quote) {
      // A doubled quote adds one quote: 'it''s' gives it's.
      if (pos + 1 < text.size() && text[pos + 1] == quote) {
        raw.push_back(quote);
        pos += 2;
        continue;
      }
      ++pos;
      break;
    }
    raw.push_back(text[pos++]);
  }
  // A suffix is taken only without a prefix and before a separator or the end; 'AB'XY fails at the
  // check below.
  if (form == 0 && forms == QuoteForms::kCharOrHex && pos < text.size() && Form(text[pos]) != 0 &&
      (pos + 1 == text.size() || IsFieldSeparator(text[pos + 1]))) {
    form = Form(text[pos]);
    ++pos;
  }
  // X'0D'X also fails here, because a second form letter is never consumed.
  if (pos < text.size() && !IsFieldSeparator(text[pos])) return false;
  if (form == 'X') {
    if (!DecodeHex(raw, value)) return false;
  } else {
    *value = std::move(raw);
  }
  *end = pos;
  return true;
}

}  // namespace qved
