// From exec to the first full screen: `qved /G` on a pseudo-terminal,
// timed until the last word of the primary option panel has been written,
// beside two editors from Debian packages started on a tiny file in the
// same run (vim with no set-up that quits at once, and `the` running a
// macro that quits), each timed until it has exited. Wall time per start;
// the peers are skipped when they are not installed.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialog/sysvar_settings.hh"
#include "driver/session.hh"
#include "driver/startup.hh"
#include "memory/mem_mgr.hh"
#include "platform/headless.hh"
#include "session/run_state.hh"

namespace {

namespace fs = std::filesystem;

struct Child {
  pid_t pid = -1;
  int controller = -1;
};

Child Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  std::vector<const char*> args;
  for (const std::string& arg : argv) args.push_back(arg.c_str());
  args.push_back(nullptr);
  std::vector<const char*> envp;
  for (const std::string& entry : env) envp.push_back(entry.c_str());
  envp.push_back(nullptr);
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 80;
  Child child;
  child.pid = forkpty(&child.controller, nullptr, nullptr, &size);
  if (child.pid == 0) {
    execve(args[0], const_cast<char* const*>(args.data()), const_cast<char* const*>(envp.data()));
    _exit(127);
  }
  return child;
}

// Reads what the child writes until `marker` has come (empty: until it
// exits); answers the terminal's queries nobody else answers. False after
// five seconds.
bool ReadUntil(Child& child, const std::string& marker) {
  std::string seen;
  char buffer[8192];
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{child.controller, POLLIN, 0};
    if (poll(&p, 1, 50) > 0) {
      const ssize_t n = read(child.controller, buffer, sizeof buffer);
      if (n <= 0) return marker.empty();
      seen.append(buffer, static_cast<size_t>(n));
      if (seen.find("\x1b[6n") != std::string::npos) {
        (void)!write(child.controller, "\x1b[1;1R", 6);
        seen.erase(seen.find("\x1b[6n"), 4);
      }
      if (!marker.empty() && seen.find(marker) != std::string::npos) return true;
    } else if (marker.empty() && waitpid(child.pid, nullptr, WNOHANG) == child.pid) {
      child.pid = -1;
      return true;
    }
  }
  return false;
}

void Finish(Child& child) {
  if (child.pid > 0) {
    // F3 on the primary panel ends qved; anything left is stopped.
    (void)!write(child.controller, "\x1bOR", 3);
    pollfd p{child.controller, POLLIN, 0};
    char buffer[4096];
    for (int i = 0; i < 40 && waitpid(child.pid, nullptr, WNOHANG) != child.pid; ++i) {
      if (poll(&p, 1, 25) > 0 && read(child.controller, buffer, sizeof buffer) <= 0) break;
    }
    if (waitpid(child.pid, nullptr, WNOHANG) == 0) {
      kill(child.pid, SIGKILL);
      waitpid(child.pid, nullptr, 0);
    }
  }
  close(child.controller);
}

const fs::path& Scratch() {
  static const fs::path folder = [] {
    fs::path dir = fs::temp_directory_path() / ("qved_startup_bench_" + std::to_string(getpid()));
    fs::create_directories(dir / "user");
    std::ofstream tiny(dir / "tiny_lf.txt");
    for (int i = 1; i <= 10; ++i) tiny << "line " << i << " of a tiny file\n";
    return dir;
  }();
  return folder;
}

std::vector<std::string> Environment() {
  const std::string bin = QVED_BIN_DIR;
  return {"PATH=/usr/bin:/bin", "TERM=xterm-256color", "HOME=" + Scratch().string(),
          "XDG_CONFIG_HOME=" + (Scratch() / "user").string(),
          "QVEDPATH=" + (Scratch() / "user").string() + "/;" + bin + "/"};
}

void TimeStarts(benchmark::State& state, const std::vector<std::string>& argv,
                const std::string& marker) {
  const std::vector<std::string> env = Environment();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    Child child = Spawn(argv, env);
    const bool ok = ReadUntil(child, marker);
    const auto end = std::chrono::steady_clock::now();
    Finish(child);
    if (!ok) {
      state.SkipWithError("no screen within five seconds");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}

void BM_QvedExecToFirstScreen(benchmark::State& state) {
  TimeStarts(state, {std::string(QVED_BIN_DIR) + "/qved", "/G"}, "Retrieve");
}
BENCHMARK(BM_QvedExecToFirstScreen)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PeerVimStartAndQuit(benchmark::State& state) {
  if (!fs::exists("/usr/bin/vim")) {
    state.SkipWithError("vim is not installed");
    return;
  }
  TimeStarts(state,
             {"/usr/bin/vim", "-u", "NONE", "-i", "NONE", "-N", "-n", "-c", "q",
              (Scratch() / "tiny_lf.txt").string()},
             "");
}
BENCHMARK(BM_PeerVimStartAndQuit)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PeerTheStartAndQuit(benchmark::State& state) {
  if (!fs::exists("/usr/bin/the")) {
    state.SkipWithError("the is not installed");
    return;
  }
  const fs::path macro = Scratch() / "quit.the";
  std::ofstream(macro) << "/* ready, then quit */\n'qquit'\n";
  TimeStarts(state,
             {"/usr/bin/the", "-q", "-p", macro.string(), (Scratch() / "tiny_lf.txt").string()},
             "");
}
BENCHMARK(BM_PeerTheStartAndQuit)->UseManualTime()->Unit(benchmark::kMillisecond);

// One interaction on a panel, in this process: the real program runs a
// key script that selects option 2 on the primary panel and ends the edit
// entry panel again with F3, 200 times; the processor time of the run
// (start-up and shutdown included, a few milliseconds) is divided by the
// 400 interactions.
void BM_PanelInteractionProcessorTime(benchmark::State& state) {
  constexpr int kRoundTrips = 200;
  std::string script;
  for (int i = 0; i < kRoundTrips; ++i) script += "2<Enter><F3>";
  const std::vector<std::string> env = Environment();
  for (const std::string& entry : env) {
    const size_t eq = entry.find('=');
    if (entry.rfind("QVEDPATH", 0) == 0 || entry.rfind("XDG_CONFIG_HOME", 0) == 0) {
      setenv(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), 1);
    }
  }
  double cpu_seconds = 0;
  int64_t interactions = 0;
  for (auto _ : state) {
    qved::MemReset();
    qved::ResetRunStateForTesting();
    qved::CurrentSession() = qved::Session{};
    qved::SysvarResetForTesting();
    qved::HeadlessTerminal terminal(24, 80);
    (void)terminal.Type(script);
    qved::SetActiveScreen(&terminal);
    qved::SetActiveKeyInput(&terminal);
    timespec before{}, after{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &before);
    const int code = qved::RunEditor(std::vector<const char*>{"/G"});
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &after);
    qved::SetActiveScreen(nullptr);
    qved::SetActiveKeyInput(nullptr);
    if (code != 0 || terminal.PendingKeys() != 0) {
      state.SkipWithError("the key script did not run through");
      break;
    }
    cpu_seconds += static_cast<double>(after.tv_sec - before.tv_sec) +
                   static_cast<double>(after.tv_nsec - before.tv_nsec) * 1e-9;
    interactions += 2 * kRoundTrips;
  }
  qved::CurrentSession() = qved::Session{};
  qved::MemReset();
  if (interactions > 0) {
    state.counters["cpu_us_per_interaction"] =
        benchmark::Counter(cpu_seconds * 1e6 / static_cast<double>(interactions));
  }
}
BENCHMARK(BM_PanelInteractionProcessorTime)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
