#pragma once
// A panel in storage. Everything a panel holds lives in a subpool of its
// own, so freeing a panel is destroying that subpool:
//
//   panel record   `PanelRecord`: id, width, attributes, section list heads,
//                  the procedure names and the handles below
//   section lines  per section a chain of `PanLine` blocks, header first
//   field table    one block of `PanField`, one per field in body order
//   field block    the display services' field block: a header, one
//                  `DpsField` per panel field (same index) and three
//                  overlay fields (panel id, short and long message); each
//                  field's display value is a `Cvs` block of the subpool
//
// Field texts (a variable name, or the text a TEXT field shows) are `Cvs`
// blocks of the subpool too.
#include <cstdint>
#include <string>
#include <string_view>

#include "dialog/pan_area.hh"
#include "dialog/pan_language.hh"
#include "foundation/cvs.hh"
#include "memory/mem_lock.hh"

namespace qved {

inline constexpr uint16_t kPanIdMax = 12;  // NAME.EXT

#pragma pack(push, 1)
struct PanLineList {
  MemHandle first;
  MemHandle last;
  uint16_t count;
};

// One line of a section: the next line's handle, then the text as a Cvs.
struct PanLine {
  MemHandle next;
  Cvs text;  // capacity = length; the characters follow
};

// Field flags.
inline constexpr uint8_t kPanFieldCommand = 0x01;      // the variable is ZCMD
inline constexpr uint8_t kPanFieldPlaceholder = 0x02;  // named Z: takes a name from ZVARS
inline constexpr uint8_t kPanFieldBound = 0x04;        // a placeholder that got a name
inline constexpr uint8_t kPanFieldContinued = 0x08;    // text before a line's first attribute

struct PanField {
  uint16_t row;     // body line, from 0
  uint16_t column;  // of the attribute character
  uint16_t length;  // attribute character and text
  char attr_char;
  uint8_t flags;
  // Copied from the attribute at preparation.
  PanAttribute attr;
  MemHandle text;  // Cvs: the variable's name (INPUT, OUTPUT) or the text (TEXT)
};

struct PanelRecord {
  char id[kPanIdMax + 1];  // upper case, as asked for (without ".PAN" when given without)
  uint16_t subpool;
  uint16_t width;
  uint16_t field_count;
  uint16_t body_rows;
  uint8_t color_yes;
  uint8_t expand_given;
  char expand[2];
  char defaults[3];
  uint8_t attribute_count;
  PanAttribute attributes[kPanMaxAttributes];  // after load: characters and TYPE
  PanLineList sections[kPanSectionCount];
  char procedures[3][256];  // INIT, REINIT, PROC; empty when none
  MemHandle fields;         // PanField[field_count], null when there are none
  MemHandle block;          // the display services' field block
  uint8_t prepared;
  uint8_t message_shown;  // the overlay fields carry a message
  // Field records of a dynamic area (pan_dynamic.hh) between the panel's
  // own fields and the overlays.
  uint16_t dynamic_count;
};
#pragma pack(pop)

// Overlay fields after the panel's own fields (and its dynamic area) in
// the field block.
inline constexpr uint16_t kPanOverlayId = 0;
inline constexpr uint16_t kPanOverlayShort = 1;
inline constexpr uint16_t kPanOverlayLong = 2;
inline constexpr uint16_t kPanOverlayCount = 3;

// The index of overlay `which` in the record's field block.
inline uint16_t PanOverlayIndex(const PanelRecord& record, uint16_t which) {
  return static_cast<uint16_t>(record.field_count + record.dynamic_count + which);
}

// Appends a line to a section's list; false on storage failure.
bool PanAppendLine(uint16_t subpool, PanLineList* list, std::string_view text);

// Calls `visit` with each line of the list in order; `visit` returns false
// to stop.
template <typename Visit>
void PanForEachLine(const PanLineList& list, Visit visit) {
  for (MemHandle h = list.first; h != kNullHandle;) {
    MemLocked<PanLine> line(h);
    if (!line) return;
    const MemHandle next = line->next;
    if (!visit(line->text.view())) return;
    h = next;
  }
}

// A Cvs block of the subpool holding `text` (capacity at least
// `capacity`); null on storage failure.
MemHandle PanNewText(uint16_t subpool, std::string_view text, uint16_t capacity = 0);
std::string PanTextOf(MemHandle text);

// The attribute of `ch` in the record, or null.
const PanAttribute* PanFindAttribute(const PanelRecord& record, char ch);

}  // namespace qved
