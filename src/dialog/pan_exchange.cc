// Filling the fields from the variables and reading the changes back.
#include "dialog/pan_exchange.hh"

#include <string>

#include "dialog/pan_field_values.hh"
#include "dialog/pan_record.hh"
#include "dialog/pan_variables.hh"
#include "dialog/var_access.hh"
#include "platform/dps.hh"

namespace qved {
namespace {

// Puts `text` into the field's display value, reusing its block when it is
// large enough.
void SetDisplayValue(uint16_t subpool, DpsField* dps, std::string_view text, uint16_t capacity) {
  // The block is sized for the larger of the field's display length and the text.
  if (capacity < text.size()) capacity = static_cast<uint16_t>(text.size());
  if (dps->value != kNullHandle) {
    MemLocked<Cvs> value(dps->value);
    // A too-small block is unlocked before it is freed, and a new one is made.
    if (value && value->capacity >= capacity) {
      CvsCopyView(value.get(), text);
      value.modified();
      return;
    }
    value.release();
    (void)MemFreeCvs(dps->value);
    dps->value = kNullHandle;
  }
  dps->value = PanNewText(subpool, text, capacity);
}

}  // namespace

int PanelFill(PanelArea& area, PanHandle panel) {
  // Only a panel that is connected to this area's part is rolled back and redrawn; otherwise the
  // fill just sets the stored values.
  const bool connected = panel != kNullHandle && area.connected == panel;
  // Values the user changed but nobody took are dropped: the variables win.
  if (connected) (void)DpsRollbackAll(area.part, 0);
  {
    MemLocked<PanelRecord> record(panel);
    if (!record) return 0;
    MemLocked<PanField> fields(record->fields);
    MemLocked<uint8_t> block(record->block);
    // Without a block the call returns 0. The rollback above has already happened.
    if (!block) return 0;
    block.modified();
    for (uint16_t i = 0; i < record->field_count; ++i) {
      const PanField& field = fields.get()[i];
      auto* dps = reinterpret_cast<DpsField*>(block.get() + DpsFieldOffset(i));
      const uint16_t length = PanDisplayLength(field);
      std::string shown;
      // Text fields, and text continued from the row above, show substituted text cut to the
      // display length. Bound fields show their variable's value. Any other field gets an empty
      // value, which clears what it showed.
      if (field.attr.type == kPanText || (field.flags & kPanFieldContinued)) {
        shown = PanSubstitute(PanTextOf(field.text));
        if (shown.size() > length) shown.resize(length);
      } else if (field.flags & kPanFieldBound) {
        const std::string name = PanTextOf(field.text);
        PanEnsureVariable(name);
        shown = PanShownValue(field, PanVariableValue(name));
      }
      SetDisplayValue(record->subpool, dps, shown, length);
    }
  }
  if (connected) (void)DpsUpdatePart(area.part);
  return 1;
}

int PanelRead(PanelArea& area, PanHandle panel) {
  // A null handle returns -1 before any check of the area, and ZMDT is not touched.
  if (panel == kNullHandle) return -1;
  int taken = 0;
  if (area.connected == panel) {
    MemLocked<PanelRecord> record(panel);
    if (!record) return -1;
    // After each step of the walk, the changed field's index is read from current_field in the
    // block header.
    for (DpsCode rc = DpsFirstMod(area.part); rc == DPS_OK; rc = DpsNextMod(area.part)) {
      MemLocked<uint8_t> block(record->block);
      if (!block) break;
      const auto* header = reinterpret_cast<const DpsFieldBlockHeader*>(block.get());
      const uint16_t index = header->current_field;
      // Indexes at or past field_count are dynamic or overlay fields. Those are never taken into
      // variables here.
      if (index >= record->field_count) continue;
      const auto* dps = reinterpret_cast<const DpsField*>(block.get() + DpsFieldOffset(index));
      MemLocked<PanField> fields(record->fields);
      const PanField& field = fields.get()[index];
      if (field.attr.type != kPanInput || !(field.flags & kPanFieldBound)) continue;
      // Text the user typed but did not commit wins over the stored display value.
      const MemHandle content = dps->pending != kNullHandle ? dps->pending : dps->value;
      const std::string value = PanTakenValue(field, PanTextOf(content));
      (void)VarPut(PanTextOf(field.text), value);
      ++taken;
    }
  }
  (void)VarPutTo(PoolKind::kShared, "ZMDT", taken > 0 ? "YES" : "NO");
  return taken;
}

}  // namespace qved
