/*
 * Runs an external program fed through a pipe. `Start` forks and execs it with standard input on a
 * pipe, standard output on /dev/null and standard error in an unlinked scratch file, and learns
 * over a second close-on-exec pipe whether exec failed. `Write` pushes bytes into the input pipe.
 * `Finish` closes that pipe, reaps the child and reads the first line of its standard error from
 * the scratch file. `running()` holds from a successful `Start` until `Finish`, which the
 * destructor calls when needed.
 */
#include "platform/os_command_pipe.hh"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace qved {
namespace {

constexpr size_t kComplaintMax = 200;

std::string ScratchFolder() {
  // An unset or empty TMPDIR falls back to /tmp.
  const char* folder = getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

// A scratch file nobody else can open: made and unlinked at once.
int ScratchFile() {
  std::string name = ScratchFolder() + "/qved-pipe-XXXXXX";
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  // After the unlink, the open descriptor is the only way to the file. On failure the result is
  // -1, and `Start` then sends standard error elsewhere.
  if (fd >= 0) unlink(name.c_str());
  return fd;
}

}  // namespace

bool OsProgramFound(std::string_view name) {
  if (name.empty()) return false;
  auto runnable = [](const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), X_OK) == 0;
  };
  // A name with a slash is checked as a path. Otherwise each PATH entry is tried in turn, and an
  // empty entry means the current folder: "a::b" tries a, then ., then b. Without PATH, /usr/bin
  // and /bin are searched.
  if (name.find('/') != std::string_view::npos) return runnable(std::string(name));
  const char* path = getenv("PATH");
  std::string_view rest = path != nullptr ? path : "/usr/bin:/bin";
  while (true) {
    const size_t colon = rest.find(':');
    std::string folder(rest.substr(0, colon));
    if (folder.empty()) folder = ".";
    if (runnable(folder + "/" + std::string(name))) return true;
    if (colon == std::string_view::npos) return false;
    rest.remove_prefix(colon + 1);
  }
}

OsCommandPipe::~OsCommandPipe() {
  if (running()) (void)Finish(nullptr, nullptr);
}

OsCode OsCommandPipe::Start(const std::vector<std::string>& arguments) {
  if (arguments.empty() || running()) return OsFail(kOsErrInvalidParameter);
  int data[2];
  int report[2];
  if (pipe2(data, O_CLOEXEC) != 0) return OsFailWithErrno(errno);
  if (pipe2(report, O_CLOEXEC) != 0) {
    const int error = errno;
    close(data[0]);
    close(data[1]);
    return OsFailWithErrno(error);
  }
  errors_ = ScratchFile();
  const int nothing = open("/dev/null", O_WRONLY | O_CLOEXEC);
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  // argv is built before the fork so that the child need not allocate. In the child, dup2 clears
  // close-on-exec on fd 0 while the write end data[1] still closes at exec, so the program sees
  // end of input once the editor closes its own end.
  const pid_t child = fork();
  if (child == 0) {
    // Nothing here may allocate: only async-signal-safe calls.
    dup2(data[0], 0);
    if (nothing >= 0) dup2(nothing, 1);
    // Standard error goes to the scratch file if there is one, else to /dev/null, else stays on
    // the inherited fd 2.
    dup2(errors_ >= 0 ? errors_ : (nothing >= 0 ? nothing : 2), 2);
    // An ignored disposition would survive exec, so the default is restored for the program.
    signal(SIGPIPE, SIG_DFL);
    execvp(argv[0], argv.data());
    const int error = errno;
    (void)!write(report[1], &error, sizeof error);
    _exit(127);
  }
  // errno is read before the closes below can change it.
  const int fork_error = errno;
  close(data[0]);
  // Closing this copy of the report write end lets the read below return end of file once a
  // successful exec closes the child's copy.
  close(report[1]);
  if (nothing >= 0) close(nothing);
  if (child < 0) {
    close(data[1]);
    close(report[0]);
    if (errors_ >= 0) close(errors_);
    errors_ = -1;
    return OsFailWithErrno(fork_error);
  }
  int exec_error = 0;
  ssize_t got;
  do {
    got = read(report[0], &exec_error, sizeof exec_error);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  // A whole errno arrived, so exec failed; the child is reaped before the error is returned.
  if (got == sizeof exec_error) {
    close(data[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (errors_ >= 0) close(errors_);
    errors_ = -1;
    return OsFailWithErrno(exec_error);
  }
  child_ = child;
  input_ = data[1];
  return kOsOk;
}

OsCode OsCommandPipe::Write(std::string_view bytes) {
  if (input_ < 0) return OsFail(kOsErrInvalidHandle);
  // A program that stopped reading must not end the editor: SIGPIPE is
  // held back while writing and taken off again if the write raised it.
  sigset_t pipe_signal, previous;
  // SIGPIPE stays pending while it is blocked. On EPIPE, the zero-timeout sigtimedwait takes it
  // off before the old mask returns, so it is never delivered.
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);
  OsCode rc = kOsOk;
  // A short write goes on with the rest, and EINTR retries.
  while (!bytes.empty()) {
    const ssize_t put = write(input_, bytes.data(), bytes.size());
    if (put < 0) {
      const int error = errno;
      if (error == EINTR) continue;
      rc = OsFailWithErrno(error);
      if (error == EPIPE) {
        const timespec none{0, 0};
        while (sigtimedwait(&pipe_signal, nullptr, &none) == SIGPIPE) {
        }
      }
      break;
    }
    bytes.remove_prefix(static_cast<size_t>(put));
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return rc;
}

OsCode OsCommandPipe::Finish(int* exit_code, std::string* complaint) {
  if (!running()) return OsFail(kOsErrInvalidHandle);
  // Closing the input first gives the program end of file, so a program that reads to the end can
  // exit and the wait can return.
  if (input_ >= 0) close(input_);
  input_ = -1;
  int status = 0;
  pid_t waited;
  do {
    waited = waitpid(child_, &status, 0);
  } while (waited < 0 && errno == EINTR);
  child_ = -1;
  OsCode rc = kOsOk;
  // If waitpid fails, `exit_code` is left untouched. Example: a program ended by signal 15 reports
  // 128 + 15 = 143.
  if (waited < 0) {
    rc = OsFailWithErrno(errno);
  } else if (exit_code != nullptr) {
    *exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  if (complaint != nullptr) complaint->clear();
  if (errors_ >= 0) {
    if (complaint != nullptr) {
      char buffer[kComplaintMax];
      // pread from offset 0 ignores the file position that the program's writes advanced. At most
      // 200 bytes are read, and only the text up to the first newline is kept.
      const ssize_t got = pread(errors_, buffer, sizeof buffer, 0);
      if (got > 0) {
        std::string_view text(buffer, static_cast<size_t>(got));
        text = text.substr(0, text.find('\n'));
        complaint->assign(text);
      }
    }
    close(errors_);
    errors_ = -1;
  }
  return rc;
}

}  // namespace qved
