// Fuzzes the record reader. The first 8 bytes choose the request (format
// flags, record length, tab width, buffer size, and whether the data is read
// as a whole file or as a byte range of it, like a library member); the rest
// is the file. Records are delivered into a memory-manager subpool as the
// editor's load does; every record must fit the record length and arrive
// whole; the records are then written back through the writer.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "memory/mem_mgr.hh"
#include "platform/os_files.hh"
#include "platform/record_file.hh"

namespace {

int MemoryFile(const uint8_t* data, size_t size) {
  const int fd = memfd_create("record", 0);
  if (fd < 0) std::abort();
  if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
  lseek(fd, 0, SEEK_SET);
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qved;
  static const bool memory = MemInit(nullptr) == MEM_OK;
  if (!memory) std::abort();
  if (size < 8) return 0;
  const uint16_t format = static_cast<uint16_t>(data[0] | data[1] << 8);
  const uint16_t lrecl = static_cast<uint16_t>(1 + (data[2] | (data[3] & 0x1F) << 8));
  const uint16_t tab_width = data[4] & 0x0F;
  const uint16_t buffer_size = static_cast<uint16_t>(1 + (data[5] | (data[6] & 0x3F) << 8));
  const uint8_t source = data[7];
  data += 8;
  size -= 8;

  const int fd = MemoryFile(data, size);
  RecordFile file;
  file.subpool = MemCreateSp(65536, 65536, 0, 54);
  if (file.subpool == 0) std::abort();
  file.format = format;
  file.record_length = lrecl;
  file.tab_width = tab_width;
  file.buffer_size = buffer_size;
  if (source & 1) {
    // A member: a range inside the file, possibly reaching past its end.
    const uint32_t start = (source >> 1) % (size + 1);
    file.library_member = RecordSource{static_cast<OsHandle>(fd), start,
                                       static_cast<uint32_t>(size - start + (source >> 7))};
  } else {
    file.file_handle = static_cast<OsHandle>(fd);
  }

  const int out = memfd_create("records-out", 0);
  if (out < 0) std::abort();
  RecordFile writer;
  writer.format = format;
  writer.record_length = lrecl;
  writer.tab_width = tab_width;
  writer.buffer_size = buffer_size;
  writer.file_handle = static_cast<OsHandle>(out);

  if (RecOpenRead(file) == kRecOk) {
    const bool writing = RecOpenWrite(writer) == kRecOk;
    uint32_t count = 0;
    while (RecRead(file) == kRecOk && RecHasRecord(file)) {
      if (RecRecordText(file).size() > lrecl) std::abort();
      Cvs* record = static_cast<Cvs*>(MemLock(file.record));
      if (record == nullptr || record->view() != RecRecordText(file)) std::abort();
      MemUnlock(file.record);
      if (++count > size + 1) std::abort();  // every record takes at least one byte
      if (writing && RecWrite(writer, RecRecordText(file)) != kRecOk) std::abort();
    }
    if (file.records != count) std::abort();
    if (count > 0 && (file.shortest > file.longest || file.longest > lrecl)) std::abort();
    (void)RecClose(file);
    if (writing && RecCloseWrite(writer) != kRecOk) std::abort();
  }
  if (MemDestroySp(file.subpool) != MEM_OK) std::abort();
  close(out);
  close(fd);
  return 0;
}
