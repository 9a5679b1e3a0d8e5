#include <cstring>

#include "foundation/char_tables.hh"
#include "foundation/search_pattern.hh"

namespace qved {
namespace {

uint8_t PictureClassOf(uint8_t ch) {
  switch (ch) {
    case '=':
      return kPictureAny;
    case '^':
      return kPictureNonBlank;
    case 0xAA:
      return kPictureNonBlankAlt;
    case '.':
      return kPictureControl;
    case '#':
      return kPictureDigit;
    case '-':
      return kPictureNonDigit;
    case '@':
      return kPictureLetter;
    case '<':
      return kPictureLower;
    case '>':
      return kPictureUpper;
    case '$':
      return kPictureSpecial;
    default:
      return kPictureLiteral;
  }
}

// Pictures can never use the shift table: their threshold exceeds the
// longest pattern.
uint16_t ShiftThreshold(uint8_t options) {
  if (options & kSearchPicture) return 256;
  return (options & kSearchIgnoreCase) ? 1 : 3;
}

// Forward: the last occurrence of a character wins (the last position has 1).
// Backward: the first occurrence wins (the first position has 1).
void FillShift(SearchPattern* p, bool backward) {
  const uint16_t n = p->length;
  for (uint16_t i = 0; i < n; ++i) {
    const uint8_t ch = p->pattern[i];
    if (backward) {
      if (p->shift[ch] == 0) p->shift[ch] = static_cast<uint8_t>(i + 1);
    } else {
      p->shift[ch] = static_cast<uint8_t>(n - i);
    }
  }
}

// Ignoring case, a text character matches a pattern position when it equals
// the (upper-cased) pattern character or upper-cases to it. Its shift value
// is therefore the nearest of its own entry and that of its upper-case form.
// This covers the lower-case form of every pattern letter and also national
// characters that upper-case to a plain letter.
void FoldShift(SearchPattern* p) {
  uint8_t exact[256];
  std::memcpy(exact, p->shift, sizeof exact);
  for (int ch = 0; ch < 256; ++ch) {
    const uint8_t own = exact[ch];
    const uint8_t folded = exact[p->fold[ch]];
    if (folded != 0 && (own == 0 || folded < own)) p->shift[ch] = folded;
  }
}

void CountTrailing(SearchPattern* p) {
  const uint16_t n = p->length;
  uint16_t blanks = 0;
  while (blanks < n && p->pattern[n - 1 - blanks] == ' ') ++blanks;
  uint16_t run = 0;
  while (run < n) {
    const uint8_t ch = p->pattern[n - 1 - run];
    if (ch != '=' && ch != '-' && ch != ' ') break;
    ++run;
  }
  p->trailing_blanks = blanks;
  p->picture_trailing_run = run;
}

}  // namespace

uint16_t SearchPatternSize(std::string_view pattern) {
  return pattern.size() >= 1 && pattern.size() <= kSearchPatternMaxLength ? kSearchPatternSize : 0;
}

uint16_t SearchPatternSize(const Cvs* pattern) {
  return SearchPatternSize(pattern->view());
}

int SearchCompile(SearchPattern* buffer, const Cvs* pattern, uint16_t options) {
  return SearchCompile(buffer, pattern->view(), options);
}

int SearchCompile(SearchPattern* buffer, std::string_view pattern, uint16_t options) {
  if (SearchPatternSize(pattern) == 0 || buffer->capacity < kSearchPatternSize) return 0;

  const uint16_t capacity = buffer->capacity;
  std::memset(static_cast<void*>(buffer), 0, sizeof(SearchPattern));
  SearchPattern* p = buffer;
  p->capacity = capacity;
  p->size = kSearchPatternSize;
  p->length = static_cast<uint16_t>(pattern.size());
  std::memcpy(p->pattern, pattern.data(), pattern.size());
  std::memcpy(p->fold, UpperCaseTable().data(), 256);
  std::memcpy(p->char_class, CharClassTable().data(), 256);

  uint8_t effective = static_cast<uint8_t>(options & (options >> 8));
  const uint8_t mask = static_cast<uint8_t>(options >> 8);
  if ((mask & kSearchShiftTable) == 0) {
    effective = static_cast<uint8_t>(effective & ~kSearchShiftTable);
    if (p->length >= ShiftThreshold(effective)) effective |= kSearchShiftTable;
  }
  p->variant = static_cast<uint16_t>((effective & 0x0F) * 2);

  const bool ignore_case = effective & kSearchIgnoreCase;
  const bool backward = effective & kSearchBackward;
  if (effective & kSearchPicture) {
    // Ignoring case, a literal needs the folding compare when its upper-case
    // form differs from itself or when another character upper-cases to it;
    // otherwise an upper-case literal would not match its lower-case form.
    bool fold_target[256] = {};
    if (ignore_case) {
      for (int ch = 0; ch < 256; ++ch) {
        if (p->fold[ch] != ch) fold_target[p->fold[ch]] = true;
      }
    }
    for (uint16_t i = 0; i < p->length; ++i) {
      const uint8_t ch = p->pattern[i];
      uint8_t picture_class = PictureClassOf(ch);
      if (picture_class == kPictureLiteral && ignore_case &&
          (p->fold[ch] != ch || fold_target[ch])) {
        picture_class = kPictureLiteralFold;
      }
      p->picture_codes[i] = static_cast<uint8_t>(picture_class * 2);
    }
  }
  if (ignore_case) {
    for (uint16_t i = 0; i < p->length; ++i) p->pattern[i] = p->fold[p->pattern[i]];
  }
  FillShift(p, backward);
  if (ignore_case) FoldShift(p);

  p->head_length = p->length;
  p->picture_head_length = p->length;
  if (effective & kSearchTrailingBlanks) {
    CountTrailing(p);
    p->head_length = static_cast<uint16_t>(p->length - p->trailing_blanks);
    p->picture_head_length = static_cast<uint16_t>(p->length - p->picture_trailing_run);
  }
  return 1;
}

}  // namespace qved
