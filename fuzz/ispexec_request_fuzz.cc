// Fuzzes the "ISPEXEC" request parser and dispatcher: the input is the
// command text as a program would pass it ("VGET (A B) PROFILE",
// "SETMSG MSG(QSM0777) COND", ...). The memory manager, the three variable
// pools (with a few variables in them), a message table and an active
// message area are set up once, and the colour and printing services are
// installed, so every service is reached. No program is running, so copying
// to or from program variables fails and those requests end with return
// code 20; parsing, pool look-ups and SETMSG run in full. Every reply must be
// one of the documented return codes with the matching outcome, and no
// storage may be left locked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "dialog/msg_show.hh"
#include "dialog/msg_table.hh"
#include "dialog/pool.hh"
#include "dialog/var_access.hh"
#include "foundation/cvs.hh"
#include "macros/ispexec_environment.hh"
#include "memory/mem_mgr.hh"

namespace {

using namespace qved;

MsgArea g_area;

bool SetUp() {
  if (MemInit(nullptr) != MEM_OK) return false;
  for (PoolKind kind : {PoolKind::kFunction, PoolKind::kShared, PoolKind::kProfile}) {
    const TreeHandle pool = PoolCreate(kind);
    if (pool == kNullHandle) return false;
    SetCurrentPool(kind, pool);
  }
  if (VarPutTo(PoolKind::kFunction, "A", "function") != 1 ||
      VarPutTo(PoolKind::kShared, "B", "shared") != 1 ||
      VarPutTo(PoolKind::kProfile, "C", "profile") != 1) {
    return false;
  }
  if (!MsgLoadText("QSM0777 'From the macro'\n"
                   "  'Set by SETMSG.'\n"
                   "QSM0101 'Another' .ALARM=YES\n"
                   "  'A second message.'\n")) {
    return false;
  }
  MsgSetActiveArea(&g_area);
  IspexecServices services;
  services.reread_colours = [] { return true; };
  services.printer_values = [](void (*put)(std::string_view, std::string_view, void*),
                               void* context) {
    put("zlpname", "DEFAULT", context);
    return true;
  };
  (void)SetIspexecServices(services);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = SetUp();
  if (!ready) std::abort();
  if (size > 0xFFFF) return 0;

  // The command in a counted string of exactly its size, so any read past
  // the text is caught.
  const std::unique_ptr<char[]> storage(new char[sizeof(Cvs) + (size > 0 ? size : 1)]);
  Cvs* command = reinterpret_cast<Cvs*>(storage.get());
  command->capacity = static_cast<uint16_t>(size);
  command->length = static_cast<uint16_t>(size);
  if (size > 0) std::memcpy(command->text(), data, size);

  const HostReply reply = IspexecEnvironment(command, nullptr);
  if (reply.rc != 0 && reply.rc != 8 && reply.rc != 20) std::abort();
  if ((reply.rc == 20) != (reply.outcome == HostOutcome::kError)) std::abort();
  if (command->view() != std::string_view(reinterpret_cast<const char*>(data), size)) std::abort();
  if (MemGetPageInfo()->total_lock_count != 0) std::abort();
  MsgClearPending();
  return 0;
}
