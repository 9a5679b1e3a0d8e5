/*
 * Keeps a fixed table of named host command environments and connects them to the REXX
 * interpreter. Registration upper-cases the name, fills the first free slot and, if this thread's
 * interpreter has started, registers that slot's entry function; other threads pick slots up later
 * through SyncHostRegistrations. When the interpreter passes a command, the slot's Entry function
 * calls DispatchHostCommand. That function may switch to CMD, ISPEXEC or ISREDIT by a leading
 * word, runs the slot's handler and writes its return code back as decimal text.
 */
#include "macros/host_environments.hh"

#include <array>
#include <charconv>
#include <cstring>
#include <memory>
#include <string>

#define INCL_REXXSAA
#include <rexxsaa.h>

#include "foundation/char_tables.hh"
#include "macros/rexx_output_capture.hh"
#include "macros/rexx_run_state.hh"
#include "macros/rexx_signals.hh"
#include "memory/mem_lock.hh"

namespace qved {
namespace {

// A slot is free while its name is empty; assigning HostSlot{} frees it.
struct HostSlot {
  char name[kHostNameMax + 1] = {};
  HostHandler handler = nullptr;
  void* user_data = nullptr;
  bool used() const { return name[0] != '\0'; }
};

// The slots are shared by all threads, while t_registered records, per thread, which name the
// interpreter knows for each slot.
std::array<HostSlot, kHostSlots> g_slots;

// What this thread has registered with the interpreter, by slot.
thread_local std::array<std::string, kHostSlots> t_registered;

// Accepts 1 to kHostNameMax characters: a letter first, then letters, digits, _, @, # or $.
// Letters are upper-cased, so "isRedit" becomes "ISREDIT", while "1CMD" is refused. `out` needs
// kHostNameMax + 1 bytes.
bool NormaliseName(std::string_view name, char* out) {
  if (name.empty() || name.size() > kHostNameMax) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const char ch = CharToUpper(name[i]);
    const bool letter = ch >= 'A' && ch <= 'Z';
    const bool digit = ch >= '0' && ch <= '9';
    if (!letter && !(i > 0 && (digit || ch == '_' || ch == '@' || ch == '#' || ch == '$'))) {
      return false;
    }
    out[i] = ch;
  }
  out[name.size()] = '\0';
  return true;
}

int FindSlot(const char* upper_name) {
  for (int i = 0; i < kHostSlots; ++i) {
    if (g_slots[i].used() && std::strcmp(g_slots[i].name, upper_name) == 0) return i;
  }
  return -1;
}

APIRET SlotEntry(int slot, PRXSTRING command, PUSHORT flags, PRXSTRING retstr) {
  char rc_text[16];
  size_t rc_length = 0;
  // A null command pointer is taken as an empty command.
  const std::string_view text(command->strptr != nullptr ? command->strptr : "",
                              command->strptr != nullptr ? command->strlength : 0);
  const HostOutcome outcome = DispatchHostCommand(slot, text, rc_text, &rc_length);
  // The interpreter supplies at least 256 bytes.
  if (retstr->strptr == nullptr) retstr->strptr = static_cast<char*>(RexxAllocateMemory(16));
  // When no buffer could be had, no return code text is written.
  if (retstr->strptr != nullptr) {
    std::memcpy(retstr->strptr, rc_text, rc_length);
    retstr->strlength = rc_length;
  }
  // kNormal and kHalt both report OK; a halt is requested separately in DispatchHostCommand.
  switch (outcome) {
    case HostOutcome::kError:
      *flags = RXSUBCOM_ERROR;
      break;
    case HostOutcome::kFailure:
      *flags = RXSUBCOM_FAILURE;
      break;
    default:
      *flags = RXSUBCOM_OK;
      break;
  }
  return 0;
}

// The interpreter calls a plain function with no slot argument, so each slot gets its own
// instantiation carrying its number.
template <int Slot>
APIRET Entry(PRXSTRING command, PUSHORT flags, PRXSTRING retstr) {
  return SlotEntry(Slot, command, flags, retstr);
}

// Index i holds slot i's entry, the function registered for that slot.
constexpr RexxSubcomHandler* kEntries[kHostSlots] = {Entry<0>, Entry<1>, Entry<2>, Entry<3>,
                                                     Entry<4>};

// Registers slot `i` on this thread; the interpreter's answer.
APIRET RegisterHere(int i) {
  APIRET rc = RexxRegisterSubcomExe(g_slots[i].name, kEntries[i], nullptr);
  if (rc == RXSUBCOM_DUP || rc == RXSUBCOM_NOTREG) {
    // Already known here (the interpreter answers 30 for a second
    // registration): make sure it names this slot's entry.
    (void)RexxDeregisterSubcom(g_slots[i].name, nullptr);
    rc = RexxRegisterSubcomExe(g_slots[i].name, kEntries[i], nullptr);
    // A registration that still reports a duplicate is counted as done.
    if (rc == RXSUBCOM_DUP || rc == RXSUBCOM_NOTREG) rc = RXSUBCOM_OK;
  }
  // Only a successful registration is recorded for this thread.
  if (rc == RXSUBCOM_OK) t_registered[i] = g_slots[i].name;
  return rc;
}

}  // namespace

uint16_t TrexxSubcomRegister(std::string_view name, HostHandler handler, void* user_data) {
  ApiTrace trace(TrexxApiId(TrexxFn::TrexxSubcomRegister));
  char upper[kHostNameMax + 1];
  // Returns 1 for a bad name, a missing handler or a refused registration, 2 for a name already
  // taken, 3 for no free slot or an interpreter out of memory, and 0 when done.
  if (!NormaliseName(name, upper) || handler == nullptr) return trace.exit(uint16_t{1});
  if (FindSlot(upper) >= 0) return trace.exit(uint16_t{2});
  int free_slot = -1;
  for (int i = 0; i < kHostSlots && free_slot < 0; ++i) {
    if (!g_slots[i].used()) free_slot = i;
  }
  if (free_slot < 0) return trace.exit(uint16_t{3});
  HostSlot& slot = g_slots[free_slot];
  std::memcpy(slot.name, upper, sizeof upper);
  slot.handler = handler;
  slot.user_data = user_data;
  // A thread whose interpreter has not started yet learns of the slot with
  // its first program (SyncHostRegistrations).
  if (!ReginaThreadStarted()) return trace.exit(uint16_t{0});
  const APIRET rc = RegisterHere(free_slot);
  if (rc != RXSUBCOM_OK) {
    // A registration the interpreter refused frees the slot again.
    slot = HostSlot{};
    return trace.exit(uint16_t{rc == RXSUBCOM_NOEMEM ? uint16_t{3} : uint16_t{1}});
  }
  return trace.exit(uint16_t{0});
}

uint16_t TrexxSubcomDrop(std::string_view name) {
  ApiTrace trace(TrexxApiId(TrexxFn::TrexxSubcomDrop));
  char upper[kHostNameMax + 1];
  if (!NormaliseName(name, upper)) return trace.exit(uint16_t{1});
  const int i = FindSlot(upper);
  if (i < 0) return trace.exit(uint16_t{1});
  // The interpreter is told only on a thread that registered this exact name; other threads keep
  // theirs until SyncHostRegistrations finds the slot gone.
  if (t_registered[i] == upper) {
    (void)RexxDeregisterSubcom(upper, nullptr);
    t_registered[i].clear();
  }
  g_slots[i] = HostSlot{};
  return trace.exit(uint16_t{0});
}

void TrexxSubcomDropAll() {
  for (int i = 0; i < kHostSlots; ++i) {
    // Each drop clears its slot, so the loop sees it as unused afterwards.
    if (g_slots[i].used()) (void)TrexxSubcomDrop(g_slots[i].name);
  }
}

bool HostEnvironmentRegistered(std::string_view name) {
  char upper[kHostNameMax + 1];
  return NormaliseName(name, upper) && FindSlot(upper) >= 0;
}

void SyncHostRegistrations() {
  ReginaThreadStart();
  for (int i = 0; i < kHostSlots; ++i) {
    const HostSlot& slot = g_slots[i];
    // Drops this thread's registrations whose slot was freed or reused under another name, then
    // registers every used slot this thread does not yet know.
    if (!t_registered[i].empty() && (!slot.used() || t_registered[i] != slot.name)) {
      (void)RexxDeregisterSubcom(t_registered[i].c_str(), nullptr);
      t_registered[i].clear();
    }
    if (slot.used() && t_registered[i].empty()) (void)RegisterHere(i);
  }
}

HostOutcome DispatchHostCommand(int slot, std::string_view command, char* rc_text,
                                size_t* rc_length) {
  ApiTrace trace(TrexxApiId(TrexxFn::Subcommand));
  // What the program wrote before the command comes before anything the
  // command shows.
  DeliverCapturedOutput();
  // The reply when no registered environment takes the command.
  HostReply reply;
  reply.rc = -3;
  reply.outcome = HostOutcome::kFailure;

  // An environment word at the front selects that environment.
  size_t start = 0;
  while (start < command.size() && (command[start] == ' ' || command[start] == '\t')) ++start;
  size_t end = start;
  while (end < command.size() && command[end] != ' ' && command[end] != '\t') ++end;
  int target = slot;
  std::string_view text = command;
  const std::string_view first = command.substr(start, end - start);
  // Only CMD, ISPEXEC and ISREDIT as the first word switch the target, and the word and the blanks
  // after it are removed: "cmd  dir" sends "dir" to CMD. An unregistered one gives -1 from
  // FindSlot, leaving the default failure reply.
  if (first.size() <= kHostNameMax) {
    char upper[kHostNameMax + 1];
    if (NormaliseName(first, upper) &&
        (std::strcmp(upper, "CMD") == 0 || std::strcmp(upper, "ISPEXEC") == 0 ||
         std::strcmp(upper, "ISREDIT") == 0)) {
      target = FindSlot(upper);
      while (end < command.size() && (command[end] == ' ' || command[end] == '\t')) ++end;
      text = command.substr(end);
    }
  }

  if (target >= 0 && target < kHostSlots && g_slots[target].used()) {
    // The command as a counted string of its own length (cut at 65535).
    const size_t length = text.size() > 0xFFFF ? 0xFFFF : text.size();
    // Room for at least one byte, so an empty command still has storage; the 65535 cut keeps
    // capacity within uint16_t.
    std::unique_ptr<char[]> storage(new char[sizeof(Cvs) + (length > 0 ? length : 1)]);
    Cvs* cvs = reinterpret_cast<Cvs*>(storage.get());
    cvs->capacity = static_cast<uint16_t>(length > 0 ? length : 1);
    cvs->length = 0;
    CvsCopyView(cvs, text.substr(0, length));
    const HostSlot& chosen = g_slots[target];
    reply = chosen.handler(cvs, chosen.user_data);
  }

  // A halt marks the current run frame as stopped by a command and asks the run to halt.
  if (reply.outcome == HostOutcome::kHalt) {
    if (RexxRunFrame* frame = CurrentRunFrame()) frame->halted_by_command = true;
    RequestRunHalt();
  }
  // At most 12 characters are written, enough for a 32-bit value such as -2147483648.
  const auto result = std::to_chars(rc_text, rc_text + 12, reply.rc);
  *rc_length = static_cast<size_t>(result.ptr - rc_text);
  trace.exit(static_cast<uint16_t>(reply.rc));
  return reply.outcome;
}

}  // namespace qved
