// Fuzzes the variable file reader. Every line of the input goes through the
// line parser, whose accepted results must obey the format's rules and
// survive being written and read back; then the whole input is loaded into
// a pool as a variable file (through an in-memory file; setter variables
// stored as given), and the pool must stay a valid red-black table.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dialog/pool.hh"
#include "dialog/var_hooks.hh"
#include "dialog/var_name.hh"
#include "dialog/variable_file.hh"
#include "memory/mem_mgr.hh"

namespace {

using namespace qved;

int g_fd = -1;

bool OpenInput(std::string_view, bool, VarFileSource* source) {
  if (g_fd < 0) return false;
  lseek(g_fd, 0, SEEK_SET);
  source->file = static_cast<OsHandle>(g_fd);
  return true;
}

void CheckLine(std::string_view text) {
  VarFileLine line;
  if (!VarParseLine(text, &line)) return;
  const std::string_view name = line.name->view();
  if (!VarNameValid(name)) std::abort();
  for (char c : name) {
    if (c >= 'a' && c <= 'z') std::abort();
  }
  if (name == "ZCMD" || name.starts_with("ZMM") || name.starts_with("ZEPR") ||
      name.starts_with("ZFG")) {
    std::abort();
  }
  const VarAttribute a = line.attribute;
  switch (a.type) {
    case kVarPlain:
      break;
    case kVarGetter:
      if (a.number < 1 || a.number > kVarGetterMax || line.value->length != 0) std::abort();
      break;
    case kVarSetter:
      if (a.number < 1 || a.number > kVarSetterMax) std::abort();
      break;
    default:
      std::abort();
  }
  if (line.value->length > text.size()) std::abort();
  std::string written;
  if (VarFormatLine(name, line.value->view(), &written)) {
    VarFileLine again;
    if (!VarParseLine(written, &again)) std::abort();
    if (again.name->view() != name || again.value->view() != line.value->view() ||
        again.attribute != VarAttribute{}) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool memory = MemInit(nullptr) == MEM_OK;
  if (!memory) std::abort();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start <= input.size()) {
    size_t end = input.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = input.size();
    CheckLine(input.substr(start, end - start));
    start = end + 1;
  }

  g_fd = memfd_create("variables", 0);
  if (g_fd < 0) std::abort();
  if (size > 0 && write(g_fd, data, size) != static_cast<ssize_t>(size)) std::abort();
  VarFileAccess access;
  access.open = &OpenInput;
  (void)VarSetFileAccess(access);
  (void)VarSetSetterRunner(nullptr);
  const TreeHandle pool = PoolCreate(PoolKind::kProfile);
  if (pool == kNullHandle) std::abort();
  if (PoolLoad(pool, "FUZZ.VP", true) != 1) std::abort();
  TreeShape shape;
  if (TreeInspect(pool, &shape) != kTreeOk || !shape.red_black_ok || !shape.order_ok) {
    std::abort();
  }
  PoolDestroy(pool);
  close(g_fd);
  g_fd = -1;
  return 0;
}
