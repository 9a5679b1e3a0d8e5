#pragma once
// Runs a built program in a child process with its arguments and working
// folder and collects its exit code and both output streams. Options let a
// test hold the program still in the middle of its work: with `block_output`
// the program's standard output is a pipe that is already full, so its first
// line of output blocks until the test has done what `while_blocked` does
// (delete a file, send a signal); then the pipe is drained.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

namespace qved::testing {

struct ProgramResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

struct ProgramOptions {
  std::string folder;  // working folder of the program
  bool block_output = false;
  std::function<void(pid_t)> while_blocked;
  long file_size_limit = 0;  // bytes; 0 = none (writes beyond it fail)
};

inline std::string BinaryPath(const std::string& name) {
  const char* dir = std::getenv("QVED_BIN_DIR");
  return std::string(dir != nullptr && *dir != '\0' ? dir : QVED_BIN_DIR) + "/" + name;
}

inline ProgramResult RunProgram(const std::string& program,
                                const std::vector<std::string>& arguments,
                                const ProgramOptions& options = {}) {
  int out_pipe[2];
  int err_pipe[2];
  if (::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0) return {};
  size_t filler = 0;
  if (options.block_output) {
    ::fcntl(out_pipe[1], F_SETFL, O_NONBLOCK);
    const char block[512] = {};
    while (true) {
      const ssize_t n = ::write(out_pipe[1], block, sizeof block);
      if (n <= 0) break;
      filler += static_cast<size_t>(n);
    }
    // Fill the last bytes one at a time so that no room is left at all.
    while (::write(out_pipe[1], block, 1) == 1) ++filler;
    ::fcntl(out_pipe[1], F_SETFL, 0);
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out_pipe[1], 1);
    ::dup2(err_pipe[1], 2);
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    if (!options.folder.empty() && ::chdir(options.folder.c_str()) != 0) ::_exit(127);
    if (options.file_size_limit > 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      struct rlimit limit {};
      limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(options.file_size_limit);
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ::signal(SIGINT, SIG_DFL);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  if (options.block_output && options.while_blocked) options.while_blocked(pid);

  ProgramResult result;
  struct pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open_streams = 2;
  while (open_streams > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open_streams;
      }
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out.erase(0, std::min(filler, result.out.size()));
  return result;
}

}  // namespace qved::testing
