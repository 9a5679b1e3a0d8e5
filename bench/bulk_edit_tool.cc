// One bulk editing operation on a file as one whole process: load the file
// into an edit session, type the commands on its command line (they go
// through the command parser and the command table like a user's), save,
// for the timed comparison with the Unix floors and peer editors
// (scripts/bench_search.sh). Prints the wall and processor time of each
// phase.
//
//   bulk_edit_tool change IN OUT   CHANGE value amount ALL (CASESEN C), SAVE
//   bulk_edit_tool count IN OUT    FIND buffer ALL; OUT gets the lines found
//   bulk_edit_tool sort IN OUT     SORT, SAVE
//   bulk_edit_tool keep IN OUT     EXCLUDE buffer ALL, DELETE ALL NX, SAVE
//   bulk_edit_tool drop IN OUT     EXCLUDE ALL, DELETE ALL X, SAVE
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/pool.hh"
#include "dialog/var_access.hh"
#include "editor/command_dispatch.hh"
#include "editor/edit_session.hh"
#include "memory/mem_mgr.hh"

namespace {

using namespace qved;
using Clock = std::chrono::steady_clock;

// Wall and processor time at one moment.
struct Stamp {
  Clock::time_point wall;
  double cpu;
};
Stamp Now() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return Stamp{Clock::now(), seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}
void Phase(const char* name, const Stamp& from, const Stamp& to) {
  std::fprintf(stderr, "%s %.3f s (cpu %.3f s)  ", name,
               std::chrono::duration<double>(to.wall - from.wall).count(), to.cpu - from.cpu);
}

bool Run(CommandContext& context, std::string_view line) {
  ParsedPrimaryCommand parsed = ParseCommandLine(context, line);
  if (parsed.status != CommandStatus::kReady) return false;
  context.operands = std::move(parsed.operands);
  return DispatchCommand(context, parsed.number);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s change|count|sort|keep|drop IN OUT\n", argv[0]);
    return 2;
  }
  const std::string op = argv[1];
  std::vector<std::string_view> commands;
  if (op == "change") {
    commands = {"CHANGE value amount ALL"};
  } else if (op == "count") {
    commands = {"FIND buffer ALL"};
  } else if (op == "sort") {
    commands = {"SORT"};
  } else if (op == "keep") {
    commands = {"EXCLUDE buffer ALL", "DELETE ALL NX"};
  } else if (op == "drop") {
    commands = {"EXCLUDE ALL", "DELETE ALL X"};
  } else {
    std::fprintf(stderr, "unknown operation %s\n", op.c_str());
    return 2;
  }
  if (MemInit(nullptr) != MEM_OK) return 1;
  // The message variables (ZLINES ...) go to the dialog variable pools.
  for (PoolKind kind : {PoolKind::kFunction, PoolKind::kShared, PoolKind::kProfile}) {
    SetCurrentPool(kind, PoolCreate(kind));
  }

  const Stamp t0 = Now();
  EditSession session;
  if (!session.Open()) return 1;
  session.file_name = argv[2];
  if (session.LoadFile(false) != kLoadComplete) return 1;
  // The peers and the floors match case-sensitively.
  session.profile().case_sense = 2;
  const Stamp t1 = Now();

  EditView view;
  view.top = session.store().list().first;
  view.lines_shown = 40;
  view.window_width = 72;
  CommandTable table;
  CommandContext context(session.store(), view, table);
  context.session = &session;
  for (std::string_view command : commands) {
    if (!Run(context, command)) {
      std::fprintf(stderr, "%.*s failed\n", static_cast<int>(command.size()), command.data());
      return 1;
    }
  }
  const Stamp t2 = Now();

  bool saved = true;
  if (op == "count") {
    CvsBuffer<32> lines;
    if (!VarGetText("ZLINES", lines.get())) return 1;
    if (FILE* out = std::fopen(argv[3], "w")) {
      std::fprintf(out, "%.*s\n", static_cast<int>(lines->view().size()), lines->view().data());
      std::fclose(out);
    }
  } else {
    std::error_code ignored;
    std::filesystem::remove(argv[3], ignored);
    session.file_name = argv[3];
    session.on_disk = false;
    saved = session.SaveFile();
  }
  const Stamp t3 = Now();
  Phase("load", t0, t1);
  Phase(op.c_str(), t1, t2);
  Phase("save", t2, t3);
  std::fprintf(stderr, "%u lines\n", session.store().DataLineCount());
  return saved ? 0 : 1;
}
