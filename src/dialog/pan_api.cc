/*
 * Implements the traced panel functions by handing each call to the panel loader, fill, read and
 * display routines, opening an ApiTrace on entry and returning through trace.exit so the result is
 * recorded. Panel state is read by locking the panel record's handle. Each field's display state
 * lives in the record's DPS field block, found with DpsFieldOffset using the field's own index.
 * The command field is the first field flagged as the command; input fields are walked by index,
 * and continued pieces of a field are skipped. PanRollback and PanId are not traced.
 */
#include "dialog/pan_api.hh"

#include "dialog/pan_display.hh"
#include "dialog/pan_exchange.hh"
#include "dialog/pan_record.hh"
#include "dialog/var_access.hh"
#include "memory/mem_lock.hh"
#include "platform/dps.hh"

namespace qved {
namespace {

// The code the trace records for a panel that could not be loaded.
constexpr uint16_t kPanCreateFailed = 0x801;

// The index of the command field, or -1.
int CommandField(const PanelRecord& record) {
  // Returns -1 when the field array cannot be locked; otherwise the lowest-numbered field with the
  // command flag wins.
  MemLocked<PanField> fields(record.fields);
  if (!fields) return -1;
  for (uint16_t i = 0; i < record.field_count; ++i) {
    if (fields.get()[i].flags & kPanFieldCommand) return i;
  }
  return -1;
}

// Fills `out` with input field `index` when it is one; false otherwise.
bool InputField(PanHandle panel, uint16_t index, PanInputField* out) {
  MemLocked<PanelRecord> record(panel);
  if (!record || index >= record->field_count) return false;
  MemLocked<PanField> fields(record->fields);
  const PanField& field = fields.get()[index];
  // Text fields and continuation pieces are refused, so an input field split over several rows is
  // reported once, by its first piece.
  if (field.attr.type != kPanInput || (field.flags & kPanFieldContinued)) return false;
  MemLocked<uint8_t> block(record->block);
  const auto* dps = reinterpret_cast<const DpsField*>(block.get() + DpsFieldOffset(index));
  out->index = index;
  // Only a bound field reports its text as the variable name; an unbound input field gets an empty
  // name but still fills `text`.
  out->variable = (field.flags & kPanFieldBound) ? PanTextOf(field.text) : std::string();
  out->text = PanTextOf(field.text);
  // A typed but not yet committed value (pending) takes precedence over the committed one, so the
  // caller sees what the screen shows now.
  out->value = PanTextOf(dps->pending != kNullHandle ? dps->pending : dps->value);
  out->row = field.row;
  out->column = field.column;
  return true;
}

// Fills `field` with the first input field at or after `start` and returns 1, or returns 0 when
// none is left or the handle cannot be locked. The count is read under a lock that ends before the
// loop; InputField locks the record again for each index.
int NextInputFrom(PanHandle panel, uint16_t start, PanInputField* field) {
  uint16_t count = 0;
  {
    MemLocked<PanelRecord> record(panel);
    if (!record) return 0;
    count = record->field_count;
  }
  for (uint16_t i = start; i < count; ++i) {
    if (InputField(panel, i, field)) return 1;
  }
  return 0;
}

}  // namespace

PanHandle PanCreate(PanelArea& area, std::string_view id, uint16_t width, PanLoadError* error) {
  ApiTrace trace(PanApiId(PanFn::PanCreate));
  // Failure is traced with code 0x801 and success with 0; the handle, null or not, is returned
  // either way.
  const PanHandle panel = PanelLoad(area, id, width, error);
  (void)trace.exit(panel == kNullHandle ? kPanCreateFailed : uint16_t{0});
  return panel;
}

PanHandle PanCreateFromText(PanelArea& area, std::string_view id, std::string_view text,
                            uint16_t width, PanLoadError* error) {
  ApiTrace trace(PanApiId(PanFn::PanCreate));
  const PanHandle panel = PanelLoadText(area, id, text, width, error);
  (void)trace.exit(panel == kNullHandle ? kPanCreateFailed : uint16_t{0});
  return panel;
}

int PanInit(PanelArea& area, PanHandle panel) {
  ApiTrace trace(PanApiId(PanFn::PanInit));
  // Filling happens only when PanelPrepare returns exactly 1; any other result ends the call with
  // 0.
  if (PanelPrepare(panel) != 1) return trace.exit(0);
  return trace.exit(PanelFill(area, panel));
}

int PanReinit(PanelArea& area, PanHandle panel) {
  ApiTrace trace(PanApiId(PanFn::PanReinit));
  // Only fills, with no prepare step, so it relies on an earlier PanInit having prepared the
  // panel.
  return trace.exit(PanelFill(area, panel));
}

int PanDestroy(PanelArea& area, PanHandle panel) {
  ApiTrace trace(PanApiId(PanFn::PanDestroy));
  // PanelHide disconnects the area's part only when this panel is connected; its result is ignored
  // and the record is released regardless.
  if (panel == kNullHandle) return trace.exit(0);
  (void)PanelHide(area, panel);
  PanelRelease(panel);
  return trace.exit(1);
}

int PanApply(PanelArea& area, PanHandle panel) {
  ApiTrace trace(PanApiId(PanFn::PanApply));
  // Any non-negative PanelRead result counts as success.
  return trace.exit(PanelRead(area, panel) >= 0 ? 1 : 0);
}

int PanConnect(PanelArea& area, PanHandle panel) {
  ApiTrace trace(PanApiId(PanFn::PanConnect));
  return trace.exit(PanelShow(area, panel));
}

int PanDisconnect(PanelArea& area, PanHandle panel) {
  ApiTrace trace(PanApiId(PanFn::PanDisconnect));
  return trace.exit(PanelHide(area, panel));
}

int PanMessage(PanelArea& area, PanHandle panel) {
  ApiTrace trace(PanApiId(PanFn::PanMessage));
  return trace.exit(PanelShowMessages(area, panel));
}

int PanQueryRexxNames(PanHandle panel, PanProcedureNames* names) {
  ApiTrace trace(PanApiId(PanFn::PanQueryRexxNames));
  MemLocked<PanelRecord> record(panel);
  if (!record || names == nullptr) return trace.exit(0);
  // The record's procedures array is ordered INIT, REINIT, PROC at indices 0, 1 and 2.
  names->init = record->procedures[0];
  names->reinit = record->procedures[1];
  names->proc = record->procedures[2];
  return trace.exit(1);
}

int PanPeekZcmd(PanelArea&, PanHandle panel, std::string* command) {
  ApiTrace trace(PanApiId(PanFn::PanPeekZcmd));
  MemLocked<PanelRecord> record(panel);
  if (!record) return trace.exit(0);
  const int index = CommandField(*record);
  if (index < 0) return trace.exit(0);
  MemLocked<uint8_t> block(record->block);
  const auto* dps =
      reinterpret_cast<const DpsField*>(block.get() + DpsFieldOffset(static_cast<uint16_t>(index)));
  std::string text = PanTextOf(dps->pending != kNullHandle ? dps->pending : dps->value);
  // An all-blank value gives npos, so erase starts at 0 and the result is empty; "END   " becomes
  // "END".
  const size_t last = text.find_last_not_of(' ');
  text.erase(last == std::string::npos ? 0 : last + 1);
  // With a null `command` the call only reports whether a command field exists.
  if (command != nullptr) *command = std::move(text);
  return trace.exit(1);
}

int PanEraseZcmd(PanelArea& area, PanHandle panel) {
  ApiTrace trace(PanApiId(PanFn::PanEraseZcmd));
  // The index and block handle are copied out and the record lock released before any display
  // call.
  int index = -1;
  MemHandle block_handle = kNullHandle;
  {
    MemLocked<PanelRecord> record(panel);
    if (!record) return trace.exit(0);
    index = CommandField(*record);
    block_handle = record->block;
  }
  if (index < 0) return trace.exit(0);
  // Screen work happens only when this panel is connected to the area's part; otherwise only the
  // stored value and ZCMD are cleared.
  const bool connected = area.connected == panel;
  if (connected) {
    // Drop what was typed into the command field, and only there.
    for (DpsCode rc = DpsFirstMod(area.part); rc == DPS_OK; rc = DpsNextMod(area.part)) {
      // The block header's current_field tells which field the modification walk is at; 0xFFFF
      // matches no field if the header says nothing else.
      uint16_t current = 0xFFFF;
      {
        MemLocked<DpsFieldBlockHeader> header(block_handle);
        current = header->current_field;
      }
      if (current == index) {
        (void)DpsRollback(area.part, 0);
        break;
      }
    }
  }
  {
    MemLocked<uint8_t> block(block_handle);
    auto* dps =
        reinterpret_cast<DpsField*>(block.get() + DpsFieldOffset(static_cast<uint16_t>(index)));
    // The committed value is emptied in place by setting its length to 0, keeping its handle, and
    // the lock is marked modified.
    if (dps->value != kNullHandle) {
      MemLocked<Cvs> value(dps->value);
      value->length = 0;
      value.modified();
    }
  }
  // Redraws just the command field on the screen after its value was emptied.
  if (connected) (void)DpsOvlyFld(area.part, static_cast<uint16_t>(index), 0);
  (void)VarPut("ZCMD", "");
  return trace.exit(1);
}

int PanFirstInput(PanHandle panel, PanInputField* field) {
  ApiTrace trace(PanApiId(PanFn::PanFirstInput));
  if (field == nullptr) return trace.exit(0);
  return trace.exit(NextInputFrom(panel, 0, field));
}

int PanNextInput(PanHandle panel, PanInputField* field) {
  ApiTrace trace(PanApiId(PanFn::PanNextInput));
  if (field == nullptr) return trace.exit(0);
  // Resumes one past the index left in `field` by the previous call, so the caller must pass back
  // the struct it was given.
  return trace.exit(NextInputFrom(panel, static_cast<uint16_t>(field->index + 1), field));
}

int PanCommit(PanelArea& area, PanHandle panel) {
  ApiTrace trace(PanApiId(PanFn::PanCommit));
  if (panel == kNullHandle) return trace.exit(0);
  // A panel not connected has nothing typed to commit and still succeeds.
  if (area.connected != panel) return trace.exit(1);
  const DpsCode rc = DpsCommitAll(area.part);
  // DPS_NOMOD, nothing modified, counts as success.
  return trace.exit(rc == DPS_OK || rc == DPS_NOMOD ? 1 : 0);
}

int PanRollback(PanelArea& area, PanHandle panel) {
  // Mirrors PanCommit without tracing: null handle 0, not connected 1, otherwise the result of
  // rolling back all fields.
  if (panel == kNullHandle) return 0;
  if (area.connected != panel) return 1;
  const DpsCode rc = DpsRollbackAll(area.part, 0);
  return rc == DPS_OK || rc == DPS_NOMOD ? 1 : 0;
}

std::string PanId(PanHandle panel) {
  MemLocked<PanelRecord> record(panel);
  // A handle that cannot be locked gives an empty id.
  return record ? std::string(record->id) : std::string();
}

}  // namespace qved
