// Loads a file into an edit session and saves it to another name, as one
// whole process, for the timed comparison with cat and vim
// (scripts/bench_line_store.sh). Prints the wall time of each phase and the
// peak resident memory.
//
//   line_store_roundtrip_tool IN OUT
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "editor/edit_session.hh"
#include "memory/mem_mgr.hh"

int main(int argc, char** argv) {
  using namespace qved;
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s IN OUT\n", argv[0]);
    return 2;
  }
  if (MemInit(nullptr) != MEM_OK) return 1;
  const auto t0 = std::chrono::steady_clock::now();
  EditSession session;
  if (!session.Open()) return 1;
  session.file_name = argv[1];
  const uint16_t status = session.LoadFile(false);
  const auto t1 = std::chrono::steady_clock::now();
  // Save under the other name, as SAVE would after a rename of the session.
  std::error_code ignored;
  std::filesystem::remove(argv[2], ignored);
  session.file_name = argv[2];
  session.on_disk = false;
  const bool saved = session.SaveFile();
  const auto t2 = std::chrono::steady_clock::now();
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("load %.3f s (status %u, %u lines), save %.3f s, peak RSS %.1f MB\n",
              std::chrono::duration<double>(t1 - t0).count(), status,
              session.store().DataLineCount(), std::chrono::duration<double>(t2 - t1).count(),
              usage.ru_maxrss / 1024.0);
  return status == kLoadComplete && saved ? 0 : 1;
}
