/*
 * Holds the normalising rules for system variable values. A SysvarValue keeps the text and, when
 * it parses, its number; each Rule reads that, rewrites the text into its canonical form and
 * returns the setting in native form. Bad input is never refused: it is replaced by a fallback
 * that is both stored and returned.
 */
#include "dialog/sysvar_rules.hh"

#include "dialog/var_name.hh"
#include "foundation/char_tables.hh"

namespace qved {
namespace {

void StoreNumber(SysvarValue& value, uint16_t n) {
  CvsFormatUShort(value.text, n, 0, ' ', 0);
}

void StoreChar(SysvarValue& value, char ch) {
  value.Set(std::string_view(&ch, 1));
}

}  // namespace

SysvarValue::SysvarValue(std::string_view value) : text(value) {
  // Text that does not parse as an unsigned short gets kSysvarNoNumber, so later rules can tell it
  // from a real number.
  if (!CvsParseUShort(text, &number)) number = kSysvarNoNumber;
}

char SysvarFirstUpper(const SysvarValue& value) {
  const std::string_view v = value.view();
  // An empty value reads as a blank, which none of the yes/no rules treat as 'Y' or 'N'.
  return v.empty() ? ' ' : CharToUpper(v[0]);
}

bool RuleYesNoDefaultY(SysvarValue& value) {
  // Only a leading 'N' or 'n' means no; empty or anything else is stored as "Y".
  const bool yes = SysvarFirstUpper(value) != 'N';
  value.Set(yes ? "Y" : "N");
  return yes;
}

bool RuleYesNoDefaultN(SysvarValue& value) {
  // Only a leading 'Y' or 'y' means yes; empty gives "N".
  const bool yes = SysvarFirstUpper(value) == 'Y';
  value.Set(yes ? "Y" : "N");
  return yes;
}

bool RuleYesNoExactN(SysvarValue& value) {
  const std::string_view v = value.view();
  // Case counts here: "y" is stored as "N".
  const bool yes = !v.empty() && v[0] == 'Y';
  value.Set(yes ? "Y" : "N");
  return yes;
}

uint16_t RuleNumber(SysvarValue& value, uint16_t low, uint16_t high, uint16_t fallback) {
  // Out of range takes the fallback: with limits 1 to 10 and fallback 5, "12" is stored as "5".
  const uint16_t n = value.number >= low && value.number <= high ? value.number : fallback;
  StoreNumber(value, n);
  return n;
}

uint8_t RuleLetter(SysvarValue& value) {
  static constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  const size_t index = kLetters.find(SysvarFirstUpper(value));
  // The search uses an upper-case character, so only the first 26 entries can match; "c" gives 2
  // and is stored as "C", and a non-letter becomes "A" and 0.
  const uint8_t n = index < 26 ? static_cast<uint8_t>(index) : 0;
  StoreChar(value, kLetters[n]);
  return n;
}

char RuleOneChar(SysvarValue& value, char fallback) {
  const std::string_view v = value.view();
  const char ch = v.empty() ? fallback : v[0];
  StoreChar(value, ch);
  return ch;
}

char RuleCommandDelimiter(SysvarValue& value) {
  const std::string_view v = value.view();
  char ch = ';';
  // Blank, underscore, letters and digits are refused and replaced by ';'; "/" is kept.
  if (!v.empty() && v[0] != ' ' && v[0] != '_' && !CharIsLetter(v[0]) && !CharIsDigit(v[0])) {
    ch = v[0];
  }
  StoreChar(value, ch);
  return ch;
}

std::string RuleSortKeys(SysvarValue& value) {
  CvsUpper(value.text);
  std::string keys(value.view());
  bool ok = !keys.empty();
  for (size_t i = 0; ok && i < keys.size(); ++i) {
    const char c = keys[i];
    // Each character must be N, E, D or S and appear for the first time: "NED" passes, while "NN",
    // "X" or empty fail.
    ok = (c == 'N' || c == 'E' || c == 'D' || c == 'S') && keys.find(c) == i;
  }
  if (!ok) {
    keys.clear();
    // A failed key list is stored as "*" and returns an empty string.
    value.Set("*");
  }
  return keys;
}

std::string RuleScrollAmount(SysvarValue& value) {
  CvsUpper(value.text);
  CvsTrim(value.text);
  uint32_t n = 0;
  // Numbers 1 to 9999 are stored without padding, so " 025" becomes "25"; "0" fails here and
  // becomes "CSR" below.
  if (CvsParseULong(value.text, &n) && n >= 1 && n <= 9999) {
    StoreNumber(value, static_cast<uint16_t>(n));
    return std::string(value.view());
  }
  const char first = value.view().empty() ? ' ' : value.view()[0];
  const char* word = "CSR";
  // Only the first letter decides: "HALFWAY" becomes "HALF" and any unmatched text becomes "CSR".
  if (first == 'D') {
    word = "DATA";
  } else if (first == 'H') {
    word = "HALF";
  } else if (first == 'P') {
    word = "PAGE";
  }
  value.Set(word);
  return word;
}

std::string RuleClipboardName(SysvarValue& value) {
  CvsUpper(value.text);
  // Upper-cased first, so "clip1" is stored as "CLIP1"; more than 8 characters or an invalid name
  // gives "DEFAULT".
  if (value.view().size() > 8 || !VarNameValid(value.view())) value.Set("DEFAULT");
  return std::string(value.view());
}

}  // namespace qved
