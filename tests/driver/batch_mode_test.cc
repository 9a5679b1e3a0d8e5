// qved --batch as a script runs it: the built program in a process of its
// own with no terminal at all (a new session without a controlling
// terminal, standard input from /dev/null, output to pipes), several files
// per run, and what became of each file, the exit code and the messages.
// When the tests run as root the program runs as "nobody", so that a
// read-only file is read-only to it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.hh"

namespace qved::testing {
namespace {

constexpr uid_t kNobody = 65534;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
  return text;
}

struct BatchResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

class BatchModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program may run as another user: the folder is open to it.
    chmod(folder_.path().c_str(), 0777);
    user_ = folder_.MakeDirectory("user");
    chmod(user_.c_str(), 0777);
  }

  std::string Write(const std::string& name, const std::string& content, mode_t mode = 0666) {
    const std::string path = folder_.Write(name, content);
    chmod(path.c_str(), mode);
    return path;
  }

  // Starts `qved --batch arguments...` in the folder. `on_output` (when
  // given) is called with the child's pid once its standard output shows
  // `wait_for`.
  BatchResult Run(const std::vector<std::string>& arguments, const std::string& wait_for = "",
                  void (*on_output)(pid_t) = nullptr) {
    int out_pipe[2], err_pipe[2];
    EXPECT_EQ(pipe(out_pipe), 0);
    EXPECT_EQ(pipe(err_pipe), 0);
    const std::string program = std::string(QVED_BIN_DIR) + "/qved";
    std::vector<std::string> args = {program, "--batch"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    const pid_t pid = fork();
    if (pid == 0) {
      setsid();
      const int null_input = open("/dev/null", O_RDONLY);
      dup2(null_input, 0);
      dup2(out_pipe[1], 1);
      dup2(err_pipe[1], 2);
      for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1], null_input}) close(fd);
      if (chdir(folder_.path().c_str()) != 0) _exit(97);
      if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(98);
      const std::string path = user_ + "/;" + QVED_BIN_DIR + "/";
      if (qvedpath_)
        setenv("QVEDPATH", path.c_str(), 1);
      else
        unsetenv("QVEDPATH");
      setenv("HOME", user_.c_str(), 1);
      setenv("XDG_CONFIG_HOME", user_.c_str(), 1);
      unsetenv("QVEDOPT");
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(99);
    }
    close(out_pipe[1]);
    close(err_pipe[1]);
    BatchResult result;
    if (on_output != nullptr) {
      // Read standard output until the line appears, then act.
      char c;
      while (result.out.find(wait_for) == std::string::npos && read(out_pipe[0], &c, 1) == 1)
        result.out.push_back(c);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      on_output(pid);
    }
    std::thread err_reader([&] { result.err = ReadAll(err_pipe[0]); });
    result.out += ReadAll(out_pipe[0]);
    err_reader.join();
    close(out_pipe[0]);
    close(err_pipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
  }

  TempFolder folder_;
  std::string user_;
  bool qvedpath_ = true;  // QVEDPATH names the user folder and the program's
};

constexpr char kChangeMacro[] =
    "'ISREDIT MACRO'\n"
    "'ISREDIT (L) = LINE 1'\n"
    "if l = 'FAIL' then 'ISREDIT LINE 99 = ''x'''\n"
    "\"ISREDIT CHANGE C'value' amount ALL\"\n"
    "say 'changed' rc\n"
    "'ISREDIT END'\n";

TEST_F(BatchModeTest, SeveralFilesEachAsTheMacroEndedIt) {
  Write("change.ved", kChangeMacro);
  const std::string a = "one value\ntwo\n";
  const std::string b = "value\r\nvalue value\r\n";
  const std::string none = "nothing here\n";
  const std::string ro = "a value\n";
  const std::string fail = "FAIL\nvalue\n";
  Write("a.txt", a);
  Write("b.txt", b);
  Write("none.txt", none);
  Write("ro.txt", ro, 0444);
  Write("fail.txt", fail);
  const BatchResult r =
      Run({"change", "a.txt", "ro.txt", "missing.txt", "fail.txt", "b.txt", "none.txt"});
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_EQ(ReadFile(folder_.path() + "/a.txt"), "one amount\ntwo\n");
  EXPECT_EQ(ReadFile(folder_.path() + "/b.txt"), "amount\r\namount amount\r\n");
  EXPECT_EQ(ReadFile(folder_.path() + "/none.txt"), none);
  EXPECT_EQ(ReadFile(folder_.path() + "/ro.txt"), ro);
  EXPECT_EQ(ReadFile(folder_.path() + "/fail.txt"), fail);
  EXPECT_FALSE(std::filesystem::exists(folder_.path() + "/missing.txt"));
  // SAY of each file that got that far, in order.
  EXPECT_EQ(r.out, "changed 0\nchanged 0\nchanged 0\nchanged 4\n");
  // Every message names its file.
  EXPECT_NE(r.err.find("ro.txt: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("missing.txt: The file does not exist; batch editing edits existing files "
                       "only.\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("fail.txt: ISREDIT LINE 99 = 'x'\nfail.txt: Line 99 is not in the data.\n"
                       "fail.txt: Severe error.  Program halted.\n"),
            std::string::npos)
      << r.err;
  for (const char* quiet : {"a.txt:", "b.txt:", "none.txt:"})
    EXPECT_EQ(r.err.find(quiet), std::string::npos) << quiet << "\n" << r.err;
  // Nothing was left behind beside the files.
  size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 7u);  // the macro, five files and the user folder
}

TEST_F(BatchModeTest, HowTheMacroEndsDecidesTheFile) {
  struct Case {
    const char* name;
    const char* macro;
    int exit_code;
    const char* after;  // "=" unchanged
    const char* message;
  };
  const Case cases[] = {
      {"end", "'ISREDIT MACRO'; 'ISREDIT LINE 1 = ''x'''; 'ISREDIT END'", 0, "x\nb\n", ""},
      // The line-command engine is there for the text statements.
      {"shift", "'ISREDIT MACRO'; 'ISREDIT SHIFT ) 1 3'; 'ISREDIT END'", 0, "   a\nb\n", ""},
      {"save", "'ISREDIT MACRO'; 'ISREDIT LINE 1 = ''x'''; 'ISREDIT SAVE'", 0, "x\nb\n", ""},
      {"cancel", "'ISREDIT MACRO'; 'ISREDIT LINE 1 = ''x'''; 'ISREDIT CANCEL'", 0, "=", ""},
      {"noend", "'ISREDIT MACRO'; 'ISREDIT LINE 1 = ''x'''", 1, "=",
       "The macro returned without END, SAVE or CANCEL"},
      {"savemore", "'ISREDIT MACRO'; 'ISREDIT SAVE'; 'ISREDIT LINE 1 = ''x'''", 1, "=",
       "The macro returned without END, SAVE or CANCEL"},
      {"error", "'ISREDIT MACRO'; 'ISREDIT LINE 1 = ''x'''; x = (1 +", 1, "=", "Error"},
      {"nomacro", "say 'no MACRO statement'; 'ISREDIT END'", 1, "=",
       "The first statement of an edit macro must be MACRO."},
      {"autosave",
       "'ISREDIT MACRO'; 'ISREDIT AUTOSAVE OFF'; 'ISREDIT LINE 1 = ''x'''; 'ISREDIT END'", 1, "=",
       ""},
  };
  for (const Case& c : cases) {
    Write(std::string(c.name) + ".ved", c.macro);
    const std::string file = Write("f.txt", "a\nb\n");
    const BatchResult r = Run({c.name, "f.txt"});
    EXPECT_EQ(r.exit_code, c.exit_code) << c.name << "\n" << r.err;
    EXPECT_EQ(ReadFile(file), std::string(c.after) == "=" ? "a\nb\n" : c.after) << c.name;
    if (*c.message != '\0') {
      EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << "\n" << r.err;
    }
    if (c.exit_code == 0) {
      EXPECT_EQ(r.err, "") << c.name;
    } else {
      EXPECT_EQ(r.err.rfind("f.txt: ", 0), 0u) << c.name << "\n" << r.err;
    }
  }
}

TEST_F(BatchModeTest, WrongCommandLines) {
  Write("f.txt", "a\n");
  BatchResult r = Run({"nosuchmacro", "f.txt"});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err, "qved: The edit macro nosuchmacro was not found.\n");
  r = Run({"change"});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err, "usage: qved --batch MACRO FILE...\n");
  EXPECT_EQ(ReadFile(folder_.path() + "/f.txt"), "a\n");
}

// Without QVEDPATH the user's files (here the edit profile of the file's
// type) go to the user's folder, never beside the program.
TEST_F(BatchModeTest, UserFilesGoToTheUsersFolder) {
  qvedpath_ = false;
  Write("keep.ved", "'ISREDIT MACRO'; 'ISREDIT END'");
  const std::string file = Write("f.txt", "a\n");
  const BatchResult r = Run({"keep", "f.txt"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(std::filesystem::exists(user_ + "/qved/_TXT.EPR"));
  EXPECT_EQ(ReadFile(file), "a\n");
}

// The macro's own arguments come with its name.
TEST_F(BatchModeTest, MacroArguments) {
  Write("put.ved", "'ISREDIT MACRO (WORDS)'; \"ISREDIT LINE_AFTER 0 = (WORDS)\"; 'ISREDIT END'");
  const std::string file = Write("f.txt", "");
  const BatchResult r = Run({"put first words", "f.txt"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(ReadFile(file), "first words\n");
}

// Ctrl+C stops the macro: the file it was on stays as it was, and no later
// file is edited.
TEST_F(BatchModeTest, CtrlCStopsAfterTheCurrentFileUntouched) {
  Write("loop.ved",
        "'ISREDIT MACRO'; 'ISREDIT LINE 1 = ''changed'''; say 'looping';"
        "do forever; '(L) = LINE 1'; end");
  Write("first.txt", "a\n");
  Write("second.txt", "b\n");
  const BatchResult r =
      Run({"loop", "first.txt", "second.txt"}, "looping\n", [](pid_t pid) { kill(pid, SIGINT); });
  EXPECT_EQ(r.exit_code, 130) << r.err;
  EXPECT_EQ(ReadFile(folder_.path() + "/first.txt"), "a\n");
  EXPECT_EQ(ReadFile(folder_.path() + "/second.txt"), "b\n");
  EXPECT_NE(r.err.find("first.txt: Ctrl+C stopped the macro"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("second.txt"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace qved::testing
