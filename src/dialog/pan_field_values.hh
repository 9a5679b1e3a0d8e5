#pragma once
// The rules of one field, apart from storage: its display attribute for the
// display services, the length of its display value, the value shown for a
// variable's value, and the value taken back from what the user left.
#include <cstdint>
#include <string>
#include <string_view>

#include "dialog/pan_record.hh"

namespace qved {

// Colour variant from the intensity, protected for OUTPUT and TEXT, bit 3
// for skip (scrollable input, autoskip output), no attribute position for
// FIRSTPOS(DATA) and for text continued from the row above.
uint8_t PanDisplayAttribute(const PanField& field);

// The field's length less its attribute position (the whole field when its
// data starts on it), but at least its MAXLEN.
uint16_t PanDisplayLength(const PanField& field);

// What an INPUT or OUTPUT field shows for `value`: cut to the display
// length, justified, upper-cased for CAPS(IN).
std::string PanShownValue(const PanField& field, std::string_view value);

// What goes back into the variable from the field's content: upper-cased
// for CAPS(OUT), trailing blanks stripped.
std::string PanTakenValue(const PanField& field, std::string_view content);

}  // namespace qved
