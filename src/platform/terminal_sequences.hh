#pragma once
// What the escape sequences of the common terminals mean, as PC keys.
//
// The meaning is read from the bytes, not from the terminal's description:
// the families of terminals agree on the forms, while their descriptions
// number the same keys differently (one calls Shift+F3 "F13", another calls
// Shift+F1 that). The forms understood, after ESC:
//   [ A-D, [ H, [ F, O A-D, O H, O F   cursor keys, Home, End (both cursor modes)
//   [ n ~                               VT220 keys: 1 Home, 2 Ins, 3 Del, 4 End,
//                                       5 PgUp, 6 PgDn, 7 Home, 8 End, 11-15 F1-F5,
//                                       17-21 F6-F10, 23-24 F11-F12, 25-34 the
//                                       "F13-F20" that PC keyboards type as
//                                       Shift+F3 to Shift+F10
//   O P-S, [ P-S, [ [ A-E               F1-F4 (F1-F5 on the Linux console)
//   [ 1 ; m X, [ n ; m ~, O m X         any of the above with the modifier m:
//                                       m - 1 has bit 0 Shift, 1 Alt, 2 Ctrl, 3 Meta
//   [ n $, [ n ^, [ n @, [ a-d, O a-d   the same with Shift, Ctrl, Ctrl+Shift
//                                       (rxvt)
//   [ Z                                 Shift+Tab
//   O M, O j-y, O X, [ E, O E, [ G      the numeric pad in application mode: Enter,
//                                       the operators and digits, the middle key
//   [ 27 ; m ; c ~, [ c ; m u           a character key with modifiers
// Meta counts as Alt.
#include <string_view>

#include "platform/screen.hh"

namespace qved {

// The key that `sequence` (the bytes after ESC) stands for, with
// `extra_mods` (kMod... bits) added, or a key with code 0 when the form is
// not one of the above.
PcKey DecodeEscapeSequence(std::string_view sequence, int extra_mods = 0);

}  // namespace qved
