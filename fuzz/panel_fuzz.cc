// Fuzzes the panel loader and the panel on the screen: the input is a panel
// member, read through the record reader, loaded at a width taken from its
// length, prepared, filled, shown on a headless screen, typed into, read
// back and freed. Every field must lie inside its row and the display
// width, fields of a row must not overlap, and a panel must leave no
// storage, subpool or lock behind.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dialog/msg_show.hh"
#include "dialog/pan_api.hh"
#include "dialog/pan_record.hh"
#include "dialog/pool.hh"
#include "dialog/var_access.hh"
#include "dialog/variable_file.hh"
#include "memory/mem_lock.hh"
#include "memory/mem_mgr.hh"
#include "platform/dps.hh"
#include "platform/headless.hh"
#include "platform/screen.hh"

namespace {

int g_fd = -1;

bool Open(std::string_view, bool, qved::VarFileSource* source) {
  const int fd = dup(g_fd);
  if (fd < 0) std::abort();
  lseek(fd, 0, SEEK_SET);
  source->file = static_cast<qved::OsHandle>(fd);
  return true;
}
void Close(qved::VarFileSource* source) {
  if (source->file != qved::kOsNoHandle) close(static_cast<int>(source->file));
  *source = qved::VarFileSource{};
}

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckFields(qved::PanHandle panel) {
  using namespace qved;
  MemLocked<PanelRecord> record(panel);
  Check(static_cast<bool>(record));
  MemLocked<PanField> fields(record->fields);
  uint16_t row = 0xFFFF, end = 0;
  for (uint16_t i = 0; i < record->field_count; ++i) {
    const PanField& f = fields.get()[i];
    Check(f.row < record->body_rows);
    Check(f.length > 0 && f.column + f.length <= record->width);
    if (f.row == row) Check(f.column >= end);
    row = f.row;
    end = static_cast<uint16_t>(f.column + f.length);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qved;
  static const bool memory = MemInit(nullptr) == MEM_OK;
  Check(memory);
  static HeadlessTerminal screen(12, 60);
  static const bool display = [] {
    SetActiveScreen(&screen);
    DpsModeRecord mode{};
    return DpsInit(&mode) == DPS_OK;
  }();
  Check(display);

  g_fd = memfd_create("panel", 0);
  Check(g_fd >= 0);
  Check(size == 0 || write(g_fd, data, size) == static_cast<ssize_t>(size));
  VarFileAccess access;
  access.open = &Open;
  access.close = &Close;
  (void)VarSetFileAccess(access);
  const TreeHandle function = PoolCreate(PoolKind::kFunction);
  const TreeHandle shared = PoolCreate(PoolKind::kShared);
  Check(function != kNullHandle && shared != kNullHandle);
  SetCurrentPool(PoolKind::kFunction, function);
  SetCurrentPool(PoolKind::kShared, shared);
  (void)VarPutTo(PoolKind::kFunction, "ZVARS", "A B,C");
  MsgArea messages;
  MsgSetActiveArea(&messages);

  // The message texts get a subpool of their own the first time.
  (void)MsgSetText("warm", "", false);
  MsgClearPending();
  const uint16_t subpools = MemGetPageInfo()->sp_count;
  PanelSession session;
  session.show_panel_ids = (size & 1) != 0;
  PanelArea area;
  area.session = &session;
  area.rows = 11;
  area.width = 60;
  area.tag = "QVED   ";
  const uint16_t width = static_cast<uint16_t>(20 + size % 60);
  PanLoadError error;
  const PanHandle panel = PanCreate(area, "FUZZ", width, &error);
  if (panel != kNullHandle) {
    CheckFields(panel);
    Check(PanInit(area, panel) == 1);
    (void)PanConnect(area, panel);
    (void)MsgSetText("short", "a long message", false);
    Check(PanMessage(area, panel) == 1);
    PanInputField field;
    if (PanFirstInput(panel, &field) == 1) {
      for (char ch : std::string("typed")) {
        KeyRecord key;
        key.code = static_cast<uint8_t>(ch);
        (void)DpsApplyKey(&key, kPrimAscii, 1);
      }
    }
    Check(PanApply(area, panel) == 1);
    Check(PanCommit(area, panel) == 1);
    Check(PanReinit(area, panel) == 1);
    std::string command;
    (void)PanPeekZcmd(area, panel, &command);
    (void)PanEraseZcmd(area, panel);
    Check(PanDestroy(area, panel) == 1);
    Check(area.connected == kNullHandle);
  } else {
    Check(error.fault != PanLoadFault::kNone);
  }
  Check(MemGetPageInfo()->sp_count == subpools);
  Check(MemGetPageInfo()->total_lock_count == 0);
  close(g_fd);
  MsgClearPending();
  MsgSetActiveArea(nullptr);
  PoolDestroy(function);
  PoolDestroy(shared);
  (void)VarSetFileAccess({});
  return 0;
}
