// The edit macro loop over every line of a file, in one process, with the
// rate taken every 100,000 lines: each line read with "(L) = LINE n" and
// written back changed ("> " in front) with "LINE n = (L)". Prints the
// lines per second of each stretch in wall and processor time, the whole
// loop's rate, and how the rate near line 900,000 compares with the rate
// near line 100,000 (flat is 1). Saves the result to OUT when given, for
// comparison with the other programs' output (scripts/bench_macros.sh).
//
//   macro_loop_tool IN [OUT]
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialog/pool.hh"
#include "editor/command_context.hh"
#include "editor/command_table.hh"
#include "editor/edit_session.hh"
#include "macros/edit_macro.hh"
#include "macros/macro_interface.hh"
#include "macros/trexx.hh"
#include "memory/mem_mgr.hh"

namespace {

using namespace qved;
using Clock = std::chrono::steady_clock;

// The macro run below as "loop": N is the number of the last line, each line i is read into L,
// prefixed and written back, and `i // 100000` is the REXX remainder, so `say i` fires at 100000,
// 200000 and so on. Those said numbers are what reach Output and become the stamps.
constexpr char kLoop[] =
    "'ISREDIT MACRO'\n"
    "'ISREDIT (N) = LINENUM .ZLAST'\n"
    "do i = 1 to n\n"
    "  '(L) = LINE' i\n"
    "  L = '> 'L\n"
    "  'LINE' i '= (L)'\n"
    "  if i // 100000 = 0 then say i\n"
    "end\n";

// One measuring point holds the wall clock, the process processor seconds and how many lines the
// loop had done. A stretch's rate is the difference in lines over the difference in time between
// two neighbouring stamps.
struct Stamp {
  Clock::time_point wall;
  double cpu = 0;
  long lines = 0;
};

// User plus system time of this whole process, from getrusage. For example, 1 s and 250,000 µs of
// user time with no system time gives 1.25.
double ProcessCpu() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Output hook for what the macro says. The context is the stamps vector handed over in
// hooks.context, and the said text is read as a number with atol, so "300000" stamps 300,000
// lines.
void Output(std::string_view line, void* context) {
  auto* stamps = static_cast<std::vector<Stamp>*>(context);
  stamps->push_back(Stamp{Clock::now(), ProcessCpu(), std::atol(std::string(line).c_str())});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s IN [OUT]\n", argv[0]);
    return 2;
  }
  // The memory manager, the three current pools and then the macro interface are set up before any
  // session exists. Each failure ends the tool with 1.
  MemReset();
  if (MemInit(nullptr) != MEM_OK) return 1;
  for (PoolKind kind : {PoolKind::kFunction, PoolKind::kShared, PoolKind::kProfile}) {
    SetCurrentPool(kind, PoolCreate(kind));
  }
  if (!MacroInterfaceStart()) return 1;
  // The folder is named after this process id, so two runs at once do not share or remove each
  // other's macro.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("qved_loop_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  // The macro is written as LOOP.VED into that folder, which places.folders below names as the
  // place to look for it.
  std::ofstream(folder / "LOOP.VED", std::ios::binary) << kLoop;

  EditSession session;
  if (!session.Open()) return 1;
  session.file_name = argv[1];
  // file_name must be set before LoadFile. Anything but kLoadComplete counts as unreadable.
  if (session.LoadFile(false) != kLoadComplete) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  EditView view;
  // The view starts at the first line in the store's list.
  view.top = session.store().list().first;
  CommandTable table;
  CommandContext context(session.store(), view, table);
  context.session = &session;
  MacroPlaces places;
  places.folders.push_back(folder.string() + "/");
  EditMacroEngine engine(places);
  context.macros = &engine;

  // Stamps are filled by Output during engine.Run, so the hooks must be set before the run.
  std::vector<Stamp> stamps;
  stamps.reserve(64);
  TrexxHooks hooks;
  hooks.output = &Output;
  hooks.context = &stamps;
  (void)TrexxSetHooks(hooks);
  stamps.push_back(Stamp{Clock::now(), ProcessCpu(), 0});
  const int result = engine.Run(context, "loop");
  // The end stamp counts the buffer's data lines and is taken before the folder is removed, so the
  // cleanup is not timed.
  const Stamp end{Clock::now(), ProcessCpu(), static_cast<long>(session.store().DataLineCount())};
  std::filesystem::remove_all(folder);
  if (result != 0) {
    std::fprintf(stderr, "the macro failed (%d)\n", result);
    return 1;
  }

  std::printf("lines      wall lines/s   cpu lines/s\n");
  double wall_at[11] = {}, cpu_at[11] = {};
  for (size_t i = 1; i < stamps.size(); ++i) {
    const double wall = std::chrono::duration<double>(stamps[i].wall - stamps[i - 1].wall).count();
    const double cpu = stamps[i].cpu - stamps[i - 1].cpu;
    const double lines = static_cast<double>(stamps[i].lines - stamps[i - 1].lines);
    // A stretch with no measurable time gets rate 0 instead of a division by zero.
    const double wall_rate = wall > 0 ? lines / wall : 0;
    const double cpu_rate = cpu > 0 ? lines / cpu : 0;
    std::printf("%8ld %14.0f %13.0f\n", stamps[i].lines, wall_rate, cpu_rate);
    const long at = stamps[i].lines / 100000;
    // Only stamps on an exact multiple of 100,000, up to 1,000,000, are kept. A stamp at 250,000
    // lines would give at = 2 but a nonzero remainder.
    if (at >= 1 && at <= 10 && stamps[i].lines % 100000 == 0) {
      wall_at[at] = wall_rate;
      cpu_at[at] = cpu_rate;
    }
  }
  const double total_wall = std::chrono::duration<double>(end.wall - stamps[0].wall).count();
  const double total_cpu = end.cpu - stamps[0].cpu;
  std::printf("loop: %ld lines in %.3f s (cpu %.3f s): %.0f lines/s (cpu %.0f lines/s)\n",
              end.lines, total_wall, total_cpu, end.lines / total_wall, end.lines / total_cpu);
  // The ratio needs both the 100,000 and the 900,000 stretch. With 50,000 lines/s at the first and
  // 40,000 at the second, the wall figure is 1.25. A file under 900,000 lines prints no ratio.
  if (wall_at[1] > 0 && wall_at[9] > 0) {
    std::printf("rate at 100,000 / rate at 900,000: wall %.2f, cpu %.2f (flat is 1, at most 1.5)\n",
                wall_at[1] / wall_at[9], cpu_at[9] > 0 ? cpu_at[1] / cpu_at[9] : 0.0);
  }
  // With OUT given, the changed buffer is saved under that name after all timing is done.
  if (argc == 3) {
    session.file_name = argv[2];
    if (!session.SaveFile()) return 1;
  }
  MacroInterfaceEnd();
  return 0;
}
