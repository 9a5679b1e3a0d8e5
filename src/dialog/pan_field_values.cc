/*
 * Turns one panel field's attribute and flags into what the display services and the variables
 * need. PanDisplayAttribute and PanDisplayLength share one rule (DataFirst): a field with
 * FIRSTPOS(DATA), or text continued from the row above, has no attribute position. PanShownValue
 * and PanTakenValue use that length, strip blanks and upper-case values.
 */
#include "dialog/pan_field_values.hh"

#include "foundation/char_tables.hh"
#include "platform/dps.hh"

namespace qved {
namespace {

void StripTrailing(std::string* text) {
  const size_t last = text->find_last_not_of(' ');
  // A value of only blanks becomes empty.
  text->erase(last == std::string::npos ? 0 : last + 1);
}

bool DataFirst(const PanField& field) {
  return (field.attr.options & kPanOptDataFirst) || (field.flags & kPanFieldContinued);
}

}  // namespace

uint8_t PanDisplayAttribute(const PanField& field) {
  uint8_t attribute = static_cast<uint8_t>(field.attr.intensity & kDpsAttrVariant);
  if (field.attr.type != kPanInput || (field.flags & kPanFieldContinued))
    attribute |= kDpsAttrProtected;
  if (field.attr.options & kPanOptSkip) attribute |= 0x08;
  if (DataFirst(field)) attribute |= kDpsAttrNoAttrPos;
  return attribute;
}

uint16_t PanDisplayLength(const PanField& field) {
  uint16_t length = field.length;
  // Length 10 gives 9 without FIRSTPOS(DATA); a MAXLEN of 20 then raises it to 20.
  if (!DataFirst(field) && length > 0) --length;
  if ((field.attr.options & kPanOptMaxLen) && field.attr.max_length > length)
    length = field.attr.max_length;
  return length;
}

std::string PanShownValue(const PanField& field, std::string_view value) {
  const uint16_t length = PanDisplayLength(field);
  std::string shown(value.substr(0, length));
  switch (field.attr.just) {
    case kPanJustAsis:
      break;
    case kPanJustRight: {
      StripTrailing(&shown);
      // Right justification pads to one less than the length. With length 8, "AB  " is stripped to
      // "AB" and padded to "     AB", 7 characters.
      const size_t width = length > 0 ? length - 1u : 0u;
      if (shown.size() < width) shown.insert(0, width - shown.size(), ' ');
      break;
    }
    default:
      StripTrailing(&shown);
      break;
  }
  // CAPS only ever upper-cases input fields.
  if (field.attr.type == kPanInput && (field.attr.options & kPanOptCapsIn)) {
    for (char& ch : shown) ch = CharToUpper(ch);
  }
  return shown;
}

std::string PanTakenValue(const PanField& field, std::string_view content) {
  std::string taken(content);
  if (field.attr.type == kPanInput && (field.attr.options & kPanOptCapsOut)) {
    for (char& ch : taken) ch = CharToUpper(ch);
  }
  StripTrailing(&taken);
  return taken;
}

}  // namespace qved
