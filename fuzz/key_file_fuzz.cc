// Fuzzes the keyboard definition reader and the definition language: the
// input is read as QKBDEF12.TXT and as QDPFKS12.TXT; then every defined key
// is applied as if pressed, playing back what it pushes on the key stack.
// The key stack never holds more than two sequences, every key's playback
// ends, and a command always carries its text.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "dialog/key_codes.hh"
#include "dialog/key_input.hh"
#include "dialog/key_stack.hh"
#include "dialog/key_table.hh"
#include "dialog/pool.hh"
#include "dialog/variable_file.hh"
#include "memory/mem_mgr.hh"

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

void Apply(uint16_t code) {
  using namespace qved;
  (void)KeyApply(code);
  if (KeyInputEnd() == InputEnd::kCommand) Check(!KeyPendingCommand().empty());
  long steps = 0;
  uint16_t next = 0;
  while (KeyStackNext(&next)) {
    Check(KeyStackDepth() <= kKeyStackDepth);
    (void)KeyApply(next);
    Check(++steps < 2000000);
  }
  KeyStackClear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qved;
  static const bool memory = MemInit(nullptr) == MEM_OK;
  Check(memory);
  (void)KeySetBeepRoutine([](uint16_t, uint16_t) {});
  g_fd = memfd_create("keys", 0);
  Check(g_fd >= 0);
  Check(size == 0 || write(g_fd, data, size) == static_cast<ssize_t>(size));
  VarFileAccess access;
  access.open = &Open;
  access.close = &Close;
  (void)VarSetFileAccess(access);
  const TreeHandle profile = PoolCreate(PoolKind::kProfile);
  Check(profile != kNullHandle);
  SetCurrentPool(PoolKind::kProfile, profile);
  Check(KeysLoad());
  close(g_fd);

  std::vector<uint16_t> codes;
  Check(TreeTraverse(
            KeyTable(),
            [](const Cvs* key, MemHandle, MemHandle, void* context) {
              uint16_t code = 0;
              Check(KeyCodeFromBytes(key->view(), &code));
              static_cast<std::vector<uint16_t>*>(context)->push_back(code);
            },
            &codes) == kTreeOk);
  for (uint16_t code : codes) {
    KeyStackNoteKeyboardKey();
    Apply(code);
  }
  KeysUnload();
  PoolDestroy(profile);
  ClearFunctionKeyDefaults();
  (void)VarSetFileAccess({});
  return 0;
}
