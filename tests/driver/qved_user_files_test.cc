// The user's own files, as the real editor program writes them at the end of
// a run: where they go, that a stored setting survives a run, that a file
// that could not be read is never written over, and that a failed save says
// so, keeps the old file and leaves no temporary file behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.hh"

namespace qved {
namespace {

namespace fs = std::filesystem;
using testing::ReadWholeFile;
using testing::TempFolder;

const char kNoScreen[] =
    "Qorvin VED: the full screen needs a terminal on standard input and output.\n";
constexpr uid_t kNobody = 65534;

std::string BinDir() {
  const char* dir = std::getenv("QVED_BIN_DIR");
  return dir != nullptr ? dir : QVED_BIN_DIR;
}

struct QvedRun {
  int exit_code = -1;
  std::string out, err;
};

struct RunOptions {
  std::string program = BinDir() + "/qved";
  std::vector<std::string> arguments = {"/G"};
  std::vector<std::string> environment;  // NAME=value, besides PATH
  std::string folder;                    // working folder
  bool as_nobody = false;                // when run by root: as an ordinary user
  long file_size_limit = 0;              // bytes; 0 = none
};

QvedRun RunQved(const RunOptions& options, const TempFolder& scratch) {
  const std::string out = scratch.path() + "/run.out";
  const std::string err = scratch.path() + "/run.err";
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (in < 0 || o < 0 || e < 0 || dup2(in, 0) < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) _exit(126);
    if (!options.folder.empty() && chdir(options.folder.c_str()) != 0) _exit(126);
    if (options.file_size_limit > 0) {
      signal(SIGXFSZ, SIG_IGN);
      rlimit limit{};
      limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(options.file_size_limit);
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (options.as_nobody && geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
      _exit(126);
    }
    std::vector<std::string> env = {"PATH=/usr/bin:/bin"};
    env.insert(env.end(), options.environment.begin(), options.environment.end());
    std::vector<char*> envp;
    for (std::string& item : env) envp.push_back(item.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = {options.program};
    args.insert(args.end(), options.arguments.begin(), options.arguments.end());
    std::vector<char*> argv;
    for (std::string& item : args) argv.push_back(item.data());
    argv.push_back(nullptr);
    execve(options.program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  QvedRun run;
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = ReadWholeFile(out);
  run.err = ReadWholeFile(err);
  return run;
}

// The lines of a variable file by name.
std::map<std::string, std::string> Variables(const std::string& file) {
  std::map<std::string, std::string> lines;
  std::istringstream in(ReadWholeFile(file));
  std::string line;
  while (std::getline(in, line)) lines[line.substr(0, line.find('='))] = line;
  return lines;
}

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

unsigned Mode(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Gives the folder tree to the ordinary user the program runs as.
void HandOver(const std::string& folder) {
  if (geteuid() != 0) return;
  ASSERT_EQ(chown(folder.c_str(), kNobody, kNobody), 0);
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    ASSERT_EQ(lchown(entry.path().c_str(), kNobody, kNobody), 0) << entry.path();
  }
}

class QvedUserFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    user_ = folder_.MakeDirectory("user") + "/";
    home_ = folder_.MakeDirectory("home");
  }
  // Path #1 is the test's user folder, path #2 the built program's folder
  // with the shipped library (which binds the system variables).
  std::string Qvedpath() const { return "QVEDPATH=" + user_ + ";" + BinDir() + "/"; }
  std::string Home() const { return "HOME=" + home_; }

  TempFolder folder_;
  TempFolder scratch_;
  std::string user_;
  std::string home_;
};

// Issue 10: the program's folder is read-only data; without a first path in
// QVEDPATH the user's files go to the user's own folder, made for the user
// alone on first use.
TEST_F(QvedUserFilesTest, UserFilesGoToTheUsersFolderNotTheProgramsFolder) {
  const std::string program = folder_.MakeDirectory("program");
  fs::copy_file(BinDir() + "/qved", program + "/qved");
  fs::copy_file(BinDir() + "/QPANEL12.PDS", program + "/QPANEL12.PDS");
  const std::set<std::string> shipped = Names(program);

  RunOptions options;
  options.program = program + "/qved";
  options.environment = {Home()};
  QvedRun run = RunQved(options, scratch_);
  EXPECT_EQ(run.err, kNoScreen);
  EXPECT_EQ(Names(program), shipped);
  const std::string config = home_ + "/.config/qved/";
  EXPECT_TRUE(fs::exists(config + "QUPROF12.VP"));
  EXPECT_TRUE(fs::exists(config + "QUKEYS12.VP"));
  EXPECT_EQ(Mode(home_ + "/.config"), 0700u);
  EXPECT_EQ(Mode(config), 0700u);

  // XDG_CONFIG_HOME names the folder; /S shows both paths.
  const std::string xdg = folder_.path() + "/xdg";
  options.environment = {Home(), "XDG_CONFIG_HOME=" + xdg};
  options.arguments = {"/G", "/S"};
  run = RunQved(options, scratch_);
  EXPECT_EQ(run.out, "\nQorvin VED path #1 = " + xdg + "/qved/\nQorvin VED path #2 = " + program +
                         "/\nPress any key to continue.  *** \n");
  EXPECT_TRUE(fs::exists(xdg + "/qved/QUPROF12.VP"));
  EXPECT_EQ(Names(program), shipped);
}

// Issue 10: values whose setters depend on the display, the keyboard or /G
// come back from a run as the user stored them.
TEST_F(QvedUserFilesTest, AStoredSettingSurvivesARun) {
  const std::string stored =
      "ZCLROPTS=\"01000707070F07070F0F0770070A0A0C070B0E0F071F\"\n"
      "ZCOLOR=\"Y\"\n"
      "ZDSPOPT2=\"Y\"\n"
      "ZKRATESW=\"Y\"\n";
  folder_.Write("user/QUPROF12.VP", stored);
  const std::map<std::string, std::string> before = Variables(user_ + "QUPROF12.VP");
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{}, {"/G"}, {}}) {
    RunOptions options;
    options.arguments = arguments;
    options.environment = {Home(), Qvedpath()};
    const QvedRun run = RunQved(options, scratch_);
    EXPECT_EQ(run.err, kNoScreen);
    const std::map<std::string, std::string> after = Variables(user_ + "QUPROF12.VP");
    for (const auto& [name, line] : before) {
      ASSERT_TRUE(after.count(name)) << name;
      EXPECT_EQ(after.at(name), line) << (arguments.empty() ? "" : arguments[0]);
    }
  }
}

// Issue 10: a profile in path #1 that exists but cannot be read is never
// written over with what was read elsewhere; the run says so.
TEST_F(QvedUserFilesTest, AProfileThatCannotBeReadIsNeverWrittenOver) {
  const std::string mine = "ZCOLOR=\"N\"\nZMINE=\"precious\"\n";
  folder_.Write("user/QUPROF12.VP", mine);
  HandOver(folder_.path());
  ASSERT_EQ(chmod((user_ + "QUPROF12.VP").c_str(), 0200), 0);
  RunOptions options;
  options.as_nobody = true;
  options.environment = {Home(), Qvedpath()};
  const QvedRun run = RunQved(options, scratch_);
  EXPECT_EQ(run.err, std::string(kNoScreen) + "Qorvin VED: " + user_ +
                         "QUPROF12.VP could not be read (Access denied), so it is not written "
                         "over. This run's settings were not saved.\n");
  EXPECT_EQ(ReadWholeFile(user_ + "QUPROF12.VP"), mine);
  EXPECT_EQ(Mode(user_ + "QUPROF12.VP"), 0200u);
}

// Issue 10: a save that fails says so on standard error and keeps the old
// file; no temporary file is left behind.
TEST_F(QvedUserFilesTest, AFailedSaveSaysSoAndKeepsTheOldFile) {
  const std::string old_profile = "ZMINE=\"old\"\n";
  struct Case {
    const char* label;
    bool read_only_folder;
    long file_size_limit;
    const char* reason;
  };
  const Case cases[] = {
      {"read-only folder", true, 0, "Access denied"},
      {"full disk", false, 500, "Disk full"},
  };
  for (const Case& c : cases) {
    folder_.Write("user/QUPROF12.VP", old_profile);
    folder_.Write("user/QUKEYS12.VP", "");
    HandOver(folder_.path());
    ASSERT_EQ(chmod(user_.c_str(), c.read_only_folder ? 0555 : 0755), 0);
    RunOptions options;
    options.as_nobody = true;
    options.file_size_limit = c.file_size_limit;
    options.environment = {Home(), Qvedpath()};
    const QvedRun run = RunQved(options, scratch_);
    ASSERT_EQ(chmod(user_.c_str(), 0755), 0);
    EXPECT_EQ(run.err, std::string(kNoScreen) + "Qorvin VED: " + user_ +
                           "QUPROF12.VP was not saved: " + c.reason +
                           ". The file on the disk is unchanged.\n")
        << c.label;
    EXPECT_EQ(ReadWholeFile(user_ + "QUPROF12.VP"), old_profile) << c.label;
    EXPECT_EQ(Names(user_), (std::set<std::string>{"QUKEYS12.VP", "QUPROF12.VP"})) << c.label;
  }
}

// Issue 10: a save killed before its rename leaves its temporary file; the
// next save removes it, but never a live one of another save, nor files of
// other names.
TEST_F(QvedUserFilesTest, TheNextSaveRemovesTemporariesKilledSavesLeft) {
  folder_.Write("user/.QUPROF12.VP.qvedsave-AbC123", "half a profile");
  folder_.Write("user/.QUPROF12.VP.qvedsave-LIVE00", "being written");
  folder_.Write("user/.QUPROF12.VP.mine", "the user's");
  folder_.Write("user/.QUKEYS12.VP.qvedsave-xyz789", "half the keys");
  const int live = open((user_ + ".QUPROF12.VP.qvedsave-LIVE00").c_str(), O_RDONLY);
  ASSERT_GE(live, 0);
  ASSERT_EQ(flock(live, LOCK_EX), 0);
  RunOptions options;
  options.environment = {Home(), Qvedpath()};
  const QvedRun run = RunQved(options, scratch_);
  close(live);
  EXPECT_EQ(run.err, kNoScreen);
  EXPECT_EQ(Names(user_),
            (std::set<std::string>{".QUPROF12.VP.mine", ".QUPROF12.VP.qvedsave-LIVE00",
                                   "QUKEYS12.VP", "QUPROF12.VP"}));
}

}  // namespace
}  // namespace qved
