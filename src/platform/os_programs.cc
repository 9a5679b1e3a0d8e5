/*
 * Runs external programs and waits for them. OsRunProgram checks the name and the size of the
 * argument block, splits the text into words and runs the program directly. OsRunCommand passes
 * the whole command to the interpreter with "-c". Both go through Spawn, which changes the
 * process's SIGINT, SIGQUIT and SIGCHLD actions and the terminal state around the child and
 * restores them before it returns.
 */
#include "platform/os_programs.hh"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/os_console.hh"

extern char** environ;

namespace qved {
namespace {

// Runs argv[0] with `argv` and waits for it.
OsCode Spawn(const std::vector<std::string>& words, int* return_code) {
  std::vector<char*> argv;
  // The pointers borrow from words, which outlives the spawn; the vector ends in the null entry
  // that exec needs.
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);

  posix_spawnattr_t attributes;
  if (int rc = posix_spawnattr_init(&attributes)) return OsFailWithErrno(rc);
  // The program starts with the default action for the signals the editor
  // catches or ignores, and nothing blocked.
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signal_number : {SIGINT, SIGQUIT, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU, SIGCHLD}) {
    sigaddset(&defaults, signal_number);
  }
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  // The terminal's Ctrl+C and Ctrl+\ are the program's while it runs; the
  // child must stay waitable even if SIGCHLD was ignored.
  struct sigaction ignore = {}, wait_default = {}, old_interrupt, old_quit, old_child;
  ignore.sa_handler = SIG_IGN;
  wait_default.sa_handler = SIG_DFL;
  sigaction(SIGINT, &ignore, &old_interrupt);
  sigaction(SIGQUIT, &ignore, &old_quit);
  // With SIGCHLD ignored, the system reaps children itself and waitpid would fail, so SIGCHLD is
  // set to its default action for the wait.
  sigaction(SIGCHLD, &wait_default, &old_child);

  const OsTerminalHooks& hooks = OsCurrentTerminalHooks();
  if (hooks.suspend != nullptr) hooks.suspend();
  std::fflush(stdout);
  std::fflush(stderr);

  pid_t child = 0;
  const char* path = argv[0];
  // A name that holds a slash is used as a path; a bare name is searched along PATH.
  int rc = std::strchr(path, '/') != nullptr
               ? posix_spawn(&child, path, nullptr, &attributes, argv.data(), environ)
               : posix_spawnp(&child, path, nullptr, &attributes, argv.data(), environ);
  int status = 0;
  if (rc == 0) {
    // Retries when a signal interrupts the wait; any other failure becomes the answer.
    while (waitpid(child, &status, 0) < 0) {
      if (errno != EINTR) {
        rc = errno;
        break;
      }
    }
  }

  // Restored only after the child has ended; a Ctrl+C that arrives while SIGINT is ignored is
  // discarded, so it never reaches the editor.
  if (hooks.resume != nullptr) hooks.resume();
  sigaction(SIGINT, &old_interrupt, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
  sigaction(SIGCHLD, &old_child, nullptr);
  posix_spawnattr_destroy(&attributes);

  if (rc != 0) return OsFailWithErrno(rc);
  // Example: a child killed by SIGKILL answers 137, that is 128 + 9.
  if (return_code != nullptr) {
    *return_code = WIFEXITED(status)     ? WEXITSTATUS(status)
                   : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                         : status;
  }
  return kOsOk;
}

}  // namespace

std::vector<std::string> OsSplitArguments(std::string_view arguments) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < arguments.size()) {
    while (i < arguments.size() && (arguments[i] == ' ' || arguments[i] == '\t')) ++i;
    if (i == arguments.size()) break;
    std::string word;
    bool quoted = false;
    // Inside quotes, blanks and tabs belong to the word, and each quote only toggles. Example: a
    // "b c"d  e gives the words a, b cd and e, and "" alone gives one empty word.
    while (i < arguments.size() && (quoted || (arguments[i] != ' ' && arguments[i] != '\t'))) {
      if (arguments[i] == '"') {
        quoted = !quoted;
      } else {
        word.push_back(arguments[i]);
      }
      ++i;
    }
    words.push_back(std::move(word));
  }
  return words;
}

OsCode OsRunProgram(OsName program, std::string_view arguments, int* return_code) {
  OsNameBuffer name(program);
  if (name.code() != kOsOk) return OsFail(name.code());
  // Example: an 8-character name with 500 characters of arguments needs 8 + 1 + 500 + 2 = 511 and
  // is refused.
  if (program.view().size() + 1 + arguments.size() + 2 > kOsMaxArgumentBlock ||
      arguments.find('\0') != std::string_view::npos) {
    return OsFail(kOsErrInvalidParameter);
  }
  std::vector<std::string> words{name.c_str()};
  for (std::string& word : OsSplitArguments(arguments)) words.push_back(std::move(word));
  return Spawn(words, return_code);
}

std::string OsCommandInterpreter() {
  const char* comspec = std::getenv("COMSPEC");
  return comspec != nullptr && *comspec != '\0' ? comspec : kOsDefaultInterpreter;
}

OsCode OsRunCommand(std::string_view command, int* return_code) {
  std::string interpreter = OsCommandInterpreter();
  // With /bin/sh, a command of up to 496 characters fits: 7 + 1 + 4 + 496 + 2 = 510.
  if (interpreter.size() + 1 + 4 + command.size() + 2 > kOsMaxArgumentBlock ||
      command.find('\0') != std::string_view::npos) {
    return OsFail(kOsErrInvalidParameter);
  }
  return Spawn({interpreter, "-c", std::string(command)}, return_code);
}

}  // namespace qved
