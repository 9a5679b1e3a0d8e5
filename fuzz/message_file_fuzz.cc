// Fuzzes the message table reader: the input is a message table file, read
// through the record reader (tabs, long lines, Ctrl-Z, odd line ends) into
// the table. Every stored id must be a valid name of at most 16 upper-case
// characters with both texts; showing each stored message and a few others
// must leave exactly one short text pending, no wider than the screen.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dialog/key_quoted.hh"
#include "dialog/msg_show.hh"
#include "dialog/msg_table.hh"
#include "dialog/variable_file.hh"
#include "memory/mem_lock.hh"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qved;
  // Each input is a start of its own: the memory manager starts here and
  // its end below releases everything the load and the messages took.
  Check(MemInit(nullptr) == MEM_OK);
  g_fd = memfd_create("messages", 0);
  Check(g_fd >= 0);
  Check(size == 0 || write(g_fd, data, size) == static_cast<ssize_t>(size));
  VarFileAccess access;
  access.open = &Open;
  access.close = &Close;
  (void)VarSetFileAccess(access);
  Check(MsgLoad());
  close(g_fd);

  // Messages are parsed when first looked up: what single lookups find
  // before the whole table is asked for must be what the whole table holds.
  std::vector<std::pair<std::string, std::string>> early;
  {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty() && early.size() < 64) {
      const size_t end = rest.find('\n');
      std::string_view line = rest.substr(0, end);
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
      const size_t start = line.find_first_not_of(" \t");
      if (start == std::string_view::npos) continue;
      line.remove_prefix(start);
      std::string id(line.substr(0, std::min(line.find_first_of(" \t\r"), line.size())));
      for (char& c : id) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
      if (id.empty() || id.size() > kMsgIdMax) continue;
      MsgRecord record{};
      if (!MsgFind(id, &record)) continue;
      MemLocked<Cvs> short_text(record.short_text), long_text(record.long_text);
      Check(short_text && long_text);
      early.emplace_back(id,
                         std::string(short_text->view()) + '\n' + std::string(long_text->view()));
    }
  }

  std::vector<std::string> ids;
  Check(TreeTraverse(
            MsgTable(),
            [](const Cvs* key, MemHandle data1, MemHandle data2, void* context) {
              Check(data1 == kNullHandle && data2 != kNullHandle);
              static_cast<std::vector<std::string>*>(context)->emplace_back(key->view());
            },
            &ids) == kTreeOk);
  for (const auto& [id, texts] : early) {
    MsgRecord record{};
    Check(MsgFind(id, &record));
    MemLocked<Cvs> short_text(record.short_text), long_text(record.long_text);
    Check(short_text && long_text);
    Check(std::string(short_text->view()) + '\n' + std::string(long_text->view()) == texts);
  }
  MsgArea area;
  MsgSetActiveArea(&area);
  ids.push_back("NOT_IN_THE_TABLE");
  ids.push_back(std::string(200, 'q'));
  for (const std::string& id : ids) {
    MsgRecord record{};
    if (id.size() <= kMsgIdMax && MsgFind(id, &record)) {
      Check(IsDialogNameText(id));
      for (char c : id) Check(!(c >= 'a' && c <= 'z'));
      Check(record.short_text != kNullHandle && record.long_text != kNullHandle);
      Check(record.alarm <= 1);
    }
    Check(MsgShowId(id) == 1);
    Check(area.short_text != kNullHandle);
    {
      MemLocked<Cvs> text(area.short_text);
      Check(text && text->effective_length() <= MsgScreenWidth());
    }
    MsgClearPending();
  }
  MsgSetActiveArea(nullptr);
  MsgUnload();
  (void)VarSetFileAccess({});
  Check(MemTerm() == MEM_OK);
  return 0;
}
