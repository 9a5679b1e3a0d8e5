#pragma once
// Between a loaded panel and the dialog variables: preparation (the
// attributes' keywords, placeholders), filling the fields from the
// variables, and reading the user's changes back.
//
// Filling: a field's display value is as long as the field less its
// attribute position (the whole field with FIRSTPOS(DATA)), at least its
// MAXLEN. INPUT and OUTPUT fields show their variable's value cut to that
// length: JUST(RIGHT) strips trailing blanks and pads on the left to one
// less than the length, JUST(LEFT) and no justification strip trailing
// blanks, JUST(ASIS) keeps the value; CAPS(IN) upper-cases. TEXT fields
// show their text with variable references replaced.
//
// Reading: every field the display services report as changed goes back
// into its variable, upper-cased with CAPS(OUT), trailing blanks stripped;
// ZMDT in the shared pool says whether anything changed ("YES", "NO").
#include <cstdint>

#include "dialog/pan_area.hh"

namespace qved {

// Attribute keywords other than TYPE (with the variables as they are now),
// each field's properties and display attribute, and the placeholders
// bound to the names in ZVARS. 1, or 0 for a bad handle.
int PanelPrepare(PanHandle panel);

// Puts the variables' values into the fields; redraws them when the panel
// is connected to `area`'s part. 1 or 0.
int PanelFill(PanelArea& area, PanHandle panel);

// Takes the changed fields of the panel connected to `area` into their
// variables (does not commit them). Returns the number of fields taken, or
// -1 for a bad handle; a panel that is not connected changes nothing and
// sets ZMDT to NO.
int PanelRead(PanelArea& area, PanHandle panel);

}  // namespace qved
