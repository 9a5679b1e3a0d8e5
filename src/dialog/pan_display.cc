/*
 * Places a panel's DPS field block on the display services' part of an area and keeps three
 * overlay fields in that block: the screen tag with the optional panel name at the top left, the
 * short message at the right end of row 0, and the long message on the row PanMessageRow picks.
 * Each routine locks the record and block, edits the block's field entries, releases the locks,
 * then calls the display services. area.connected names the panel the part shows; only that panel
 * gets DpsUpdatePart after a change.
 */
#include "dialog/pan_display.hh"

#include <string>

#include "dialog/msg_show.hh"
#include "dialog/pan_field_values.hh"
#include "dialog/pan_record.hh"
#include "platform/dps.hh"

namespace qved {
namespace {

// Overlay attributes: protected; the tag and name in variant 1 with no
// attribute position, the messages in variant 2.
constexpr uint8_t kTagAttribute = kDpsAttrProtected | 1 | kDpsAttrNoAttrPos;
constexpr uint8_t kMessageAttribute = kDpsAttrProtected | 2;

// An area height of 0 shows every body row.
uint16_t VisibleRows(const PanelArea& area, const PanelRecord& record) {
  return area.rows != 0 ? area.rows : record.body_rows;
}

DpsField* BlockField(uint8_t* block, uint16_t index) {
  return reinterpret_cast<DpsField*>(block + DpsFieldOffset(index));
}

void SetOverlay(const PanelRecord& record, uint8_t* block, uint16_t which, uint16_t row,
                uint16_t column, uint8_t attribute, std::string text) {
  DpsField* field = BlockField(block, PanOverlayIndex(record, which));
  // Empty text or a start column past the panel width hides the overlay: flags 0 and its value
  // freed.
  if (text.empty() || column >= record.width) {
    field->flags = 0;
    if (field->value != kNullHandle) (void)MemFreeCvs(field->value);
    field->value = kNullHandle;
    return;
  }
  // One extra cell holds the attribute character unless NoAttrPos is set, clipped at the panel
  // width: width 80, column 75, 8 characters gives 9 cells cut to 5.
  const uint16_t cells =
      static_cast<uint16_t>(text.size() + ((attribute & kDpsAttrNoAttrPos) ? 0 : 1));
  uint16_t width = cells;
  if (column + width > record.width) width = static_cast<uint16_t>(record.width - column);
  if (field->value != kNullHandle) (void)MemFreeCvs(field->value);
  // The text goes into the record's subpool; max_length stays the full text length even when the
  // width was clipped.
  field->value = PanNewText(record.subpool, text);
  field->row = row;
  field->column = column;
  field->width = width;
  field->attribute = attribute;
  field->colour = 0;
  field->max_length = static_cast<uint16_t>(text.size());
  // A failed allocation leaves the overlay hidden.
  field->flags = field->value != kNullHandle ? kDpsFieldDisplay : 0;
}

// The screen tag and, with PANELID on, the panel's name.
void SetTagOverlay(const PanelArea& area, const PanelRecord& record, uint8_t* block) {
  std::string text = area.tag;
  if (area.session != nullptr && area.session->show_panel_ids) {
    std::string id(record.id);
    const size_t dot = id.find('.');
    // The suffix is dropped only when everything from the first dot is exactly ".PAN": "QVED1.PAN"
    // becomes "QVED1".
    if (dot != std::string::npos && id.substr(dot) == ".PAN") id.resize(dot);
    if (!text.empty() && text.back() != ' ') text.push_back(' ');
    text += id + " ";
  }
  SetOverlay(record, block, kPanOverlayId, 0, 0, kTagAttribute, text);
}

std::string TakeText(MemHandle handle) {
  if (handle == kNullHandle) return {};
  // The block is freed once copied, so the caller gives up the handle; trailing blanks are then
  // stripped.
  std::string text = PanTextOf(handle);
  (void)MemFreeCvs(handle);
  const size_t last = text.find_last_not_of(' ');
  text.erase(last == std::string::npos ? 0 : last + 1);
  return text;
}

bool Connected(const PanelArea& area, PanHandle panel) {
  return panel != kNullHandle && area.connected == panel;
}

}  // namespace

uint16_t PanMessageRow(const PanelArea& area, uint16_t body_rows) {
  // Row 2 when more than two rows show, else the last row: 24 rows give 2, 2 give 1, 1 or 0 give
  // 0.
  const uint16_t rows = area.rows != 0 ? area.rows : body_rows;
  if (rows > 2) return 2;
  return rows > 0 ? static_cast<uint16_t>(rows - 1) : 0;
}

int PanelShow(PanelArea& area, PanHandle panel) {
  // 0xFFFF marks that no cursor field has been found yet.
  uint16_t cursor_row = 0xFFFF, cursor_col = 0;
  {
    MemLocked<PanelRecord> record(panel);
    if (!record) return 0;
    MemLocked<PanField> fields(record->fields);
    MemLocked<uint8_t> block(record->block);
    if (!block) return 0;
    block.modified();
    const uint16_t rows = VisibleRows(area, *record);
    // The smaller of the area and panel widths, or the panel's width when the area's is 0.
    const uint16_t width =
        area.width != 0 && area.width < record->width ? area.width : record->width;
    for (uint16_t i = 0; i < record->field_count; ++i) {
      const PanField& field = fields.get()[i];
      DpsField* dps = BlockField(block.get(), i);
      // A field shows only when its row is visible and it fits whole: width 80, column 70, length
      // 12 reaches 82 and is hidden.
      const bool visible = field.row < rows && field.column + field.length <= width;
      dps->flags = visible ? kDpsFieldDisplay : 0;
      // The cursor goes on the first visible input field that is not a continuation, one column
      // past its attribute character unless its attribute has NoAttrPos.
      if (visible && cursor_row == 0xFFFF && field.attr.type == kPanInput &&
          !(field.flags & kPanFieldContinued)) {
        cursor_row = field.row;
        cursor_col = static_cast<uint16_t>(
            field.column + ((PanDisplayAttribute(field) & kDpsAttrNoAttrPos) ? 0 : 1));
      }
    }
    SetTagOverlay(area, *record, block.get());
  }
  MemHandle block_handle = kNullHandle;
  {
    MemLocked<PanelRecord> record(panel);
    block_handle = record->block;
  }
  const DpsCode rc = DpsConnectPart(area.part, block_handle, 0);
  // DPS_NOTINIT counts as success but leaves area.connected unchanged and sets no cursor.
  if (rc == DPS_NOTINIT) return 1;
  if (rc != DPS_OK) return 0;
  area.connected = panel;
  // With no visible input field the cursor goes to row 0, column 0.
  if (cursor_row == 0xFFFF) {
    cursor_row = 0;
    cursor_col = 0;
  }
  (void)DpsSetCsrPos(area.part, cursor_row, cursor_col, 0);
  return 1;
}

int PanelHide(PanelArea& area, PanHandle panel) {
  if (panel == kNullHandle) return 0;
  if (area.connected != panel) return 1;
  // The connection is cleared before the disconnect call, so the area names no connected panel
  // whatever the result.
  area.connected = kNullHandle;
  const DpsCode rc = DpsDisconnectPart(area.part);
  return rc == DPS_OK || rc == DPS_NOTINIT ? 1 : 0;
}

int PanelShowMessages(PanelArea& area, PanHandle panel) {
  MemHandle short_handle = kNullHandle, long_handle = kNullHandle;
  // Both pending texts are taken and their blocks freed before the record is locked.
  MsgTakePending(&short_handle, &long_handle);
  const std::string short_text = TakeText(short_handle);
  const std::string long_text = TakeText(long_handle);
  {
    MemLocked<PanelRecord> record(panel);
    if (!record) return 0;
    MemLocked<uint8_t> block(record->block);
    if (!block) return 0;
    block.modified();
    record.modified();
    const uint16_t width = record->width;
    // The short text is cut to width - 1 and placed so that, with its attribute cell, it ends in
    // the last column: width 80 and "SAVED" give column 74.
    std::string text = short_text.substr(0, width > 1 ? width - 1u : 0u);
    const uint16_t column = static_cast<uint16_t>(width - text.size() - 1);
    SetOverlay(*record, block.get(), kPanOverlayShort, 0, column, kMessageAttribute, text);
    // Cut to width - 2 plus a trailing blank, so with the attribute cell it fills at most the full
    // width from column 0.
    text = long_text.substr(0, width > 2 ? width - 2u : 0u);
    if (!text.empty()) text.push_back(' ');
    SetOverlay(*record, block.get(), kPanOverlayLong, PanMessageRow(area, record->body_rows), 0,
               kMessageAttribute, text);
    // The tag overlay is rebuilt from the area's current tag and PANELID setting.
    SetTagOverlay(area, *record, block.get());
    // With nothing pending both message overlays are hidden, because SetOverlay hides empty text,
    // and message_shown becomes false.
    record->message_shown = !short_text.empty() || !long_text.empty();
  }
  if (Connected(area, panel)) (void)DpsUpdatePart(area.part);
  return 1;
}

// Rebuilds only the tag overlay, leaving any message overlays as they are.
int PanelRefreshOverlays(PanelArea& area, PanHandle panel) {
  {
    MemLocked<PanelRecord> record(panel);
    if (!record) return 0;
    MemLocked<uint8_t> block(record->block);
    if (!block) return 0;
    block.modified();
    SetTagOverlay(area, *record, block.get());
  }
  if (Connected(area, panel)) (void)DpsUpdatePart(area.part);
  return 1;
}

}  // namespace qved
