// The installed programs, as a user meets them: `cmake --install` into a
// scratch prefix, then the programs run from another folder with a home of
// their own. The editor must find its library and data under the prefix,
// write the user's files into the user's folder, and leave the prefix as it
// was installed. The Debian package made from the same rules carries the
// same files and names its libraries as dependencies.
#include <fcntl.h>
#include <gtest/gtest.h>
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

#include "foundation/build_info.hh"
#include "support/pty_screen.hh"
#include "support/temp_folder.hh"

namespace qved {
namespace {

namespace fs = std::filesystem;
using testing::PtyScreen;
using testing::ReadWholeFile;
using testing::TempFolder;

const std::vector<std::string> kPrograms = {"qved", "qpds", "qpanrldc", "qveddump"};

struct Outcome {
  int exit_code = -1;
  std::string out, err;
};

// Runs `argv` in `folder` with exactly `env`, standard input from
// /dev/null.
Outcome RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const std::string& folder, const TempFolder& scratch) {
  const std::string out = scratch.path() + "/run.out";
  const std::string err = scratch.path() + "/run.err";
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || o < 0 || e < 0 || dup2(in, 0) < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) _exit(126);
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  Outcome run;
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = ReadWholeFile(out);
  run.err = ReadWholeFile(err);
  return run;
}

// Every file and folder under `root` with what would show a change: kind,
// mode, size, modification time and content.
std::map<std::string, std::string> Snapshot(const std::string& root) {
  std::map<std::string, std::string> items;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    struct stat info {};
    lstat(entry.path().c_str(), &info);
    std::ostringstream state;
    state << std::oct << info.st_mode << std::dec << " " << info.st_size << " "
          << info.st_mtim.tv_sec << "." << info.st_mtim.tv_nsec;
    if (entry.is_regular_file())
      state << " " << std::hash<std::string>()(ReadWholeFile(entry.path()));
    items[fs::relative(entry.path(), root).string()] = state.str();
  }
  return items;
}

std::set<std::string> Files(const std::string& root) {
  std::set<std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_directory()) files.insert(fs::relative(entry.path(), root).string());
  }
  return files;
}

// A prefix of its own for each test, filled by the install step.
class InstalledTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prefix_ = folder_.path() + "/prefix";
    const std::string command = std::string("'") + QVED_CMAKE + "' --install '" + QVED_BUILD_DIR +
                                "' --prefix '" + prefix_ + "' >'" + folder_.path() +
                                "/install.log' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadWholeFile(folder_.path() + "/install.log");
    home_ = folder_.MakeDirectory("home");
    work_ = folder_.MakeDirectory("work");
  }
  std::string Bin(const std::string& program) const { return prefix_ + "/bin/" + program; }
  std::string DataFolder() const { return prefix_ + "/share/qved/"; }
  // A user's environment: the variables of the editor unset, a home of its
  // own.
  std::vector<std::string> Environment() const {
    return {"PATH=" + prefix_ + "/bin:/usr/bin:/bin", "HOME=" + home_, "TERM=xterm-256color",
            "SHELL=/bin/sh"};
  }
  Outcome Qved(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {Bin("qved")};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProgram(argv, Environment(), work_, scratch_);
  }

  TempFolder folder_;
  TempFolder scratch_;
  std::string prefix_, home_, work_;
};

TEST_F(InstalledTest, ProgramsDataManualPagesAndReadmeLandUnderThePrefix) {
  std::set<std::string> expected = {"share/qved/QPANEL12.PDS", "share/doc/qved/README.md"};
  for (const std::string& program : kPrograms) {
    expected.insert("bin/" + program);
    expected.insert("share/man/man1/" + program + ".1");
  }
  for (const fs::directory_entry& plain :
       fs::directory_iterator(std::string(QVED_SOURCE_DIR) + "/data/plain")) {
    expected.insert("share/qved/" + plain.path().filename().string());
  }
  EXPECT_EQ(Files(prefix_), expected);
  for (const std::string& program : kPrograms) {
    EXPECT_EQ(access(Bin(program).c_str(), X_OK), 0) << program;
  }
  // The installed library is the one the build packed.
  EXPECT_EQ(ReadWholeFile(DataFolder() + "QPANEL12.PDS"),
            ReadWholeFile(std::string(QVED_BIN_DIR) + "/QPANEL12.PDS"));
}

// The version is written once in the build; every program and the banner
// show it.
TEST_F(InstalledTest, VersionsAndBannerAgreeWithThePackage) {
  EXPECT_EQ(Qved({"--version"}).out, "Qorvin VED V" QVED_VERSION "\n");
  // The /T banner comes before the start-up looks for a terminal.
  const Outcome traced = Qved({"/T", "/G"});
  EXPECT_NE(traced.out.find("Qorvin VED V" QVED_VERSION " loaded."), std::string::npos)
      << traced.out;
  const std::map<std::string, std::string> banners = {
      {"qpds", "QPDS V" QVED_VERSION_SHORT "\n"},
      {"qpanrldc", "QPANRLDC V" QVED_VERSION_SHORT "\n"},
      {"qveddump", "QVEDDUMP - Qorvin VED Dump Printer  Version " QVED_VERSION_SHORT "\n"},
  };
  for (const auto& [program, banner] : banners) {
    const Outcome run = RunProgram({Bin(program), "--version"}, Environment(), work_, scratch_);
    EXPECT_EQ(run.exit_code, 0) << program;
    EXPECT_EQ(run.out, banner) << program;
  }
  // The primary option panel shows the release.
  PtyScreen pty(24, 80);
  pty.set_working_folder(work_);
  ASSERT_TRUE(pty.Start(Bin("qved"), {"/G"}, Environment()));
  // The panel is drawn row by row: wait for the row that is checked.
  EXPECT_TRUE(pty.WaitFor("Release " QVED_VERSION)) << pty.Text();
  pty.Send("=x\r");
  ASSERT_TRUE(pty.WaitForExit()) << pty.Text();
  EXPECT_EQ(pty.exit_code(), 0);
}

TEST_F(InstalledTest, RunsFromAnotherFolderOnItsDataAndWritesOnlyTheUsersFolder) {
  const std::map<std::string, std::string> installed = Snapshot(prefix_);
  const std::string user_folder = home_ + "/.config/qved/";

  // The search paths: the user's folder first, the installed data second.
  const Outcome paths = Qved({"/S", "/G"});
  EXPECT_NE(paths.out.find("Qorvin VED path #1 = " + user_folder + "\n"), std::string::npos)
      << paths.out;
  EXPECT_NE(paths.out.find("Qorvin VED path #2 = " + DataFolder() + "\n"), std::string::npos)
      << paths.out;
  // The option help comes out of the installed library.
  const Outcome help = Qved({"/?"});
  EXPECT_EQ(help.exit_code, 0) << help.err;
  EXPECT_EQ(help.out.rfind("\n" + DataFolder() + "QPANEL12.PDS(QCLOPT12.TXT)\n", 0), 0u)
      << help.out;

  // A whole edit in a terminal: panels, keys and messages all come from the
  // prefix.
  const std::string notes = folder_.Write("work/notes.txt", "first line\nsecond line\n");
  PtyScreen pty(24, 80);
  pty.set_working_folder(work_);
  ASSERT_TRUE(pty.Start(Bin("qved"), {"/G", "notes.txt"}, Environment()));
  ASSERT_TRUE(pty.WaitFor("000002 second line")) << pty.Text();
  pty.Send("change line row all\r");
  ASSERT_TRUE(pty.WaitFor("second row")) << pty.Text();
  pty.SendKey(static_cast<VTermKey>(VTERM_KEY_FUNCTION(3)));
  ASSERT_TRUE(pty.WaitForExit()) << pty.Text();
  EXPECT_EQ(pty.exit_code(), 0);
  EXPECT_EQ(ReadWholeFile(notes), "first row\nsecond row\n");

  // Nothing under the prefix changed; the user's files went to the user's
  // folder, made for the user alone; the working folder holds only the file.
  EXPECT_EQ(Snapshot(prefix_), installed);
  struct stat info {};
  ASSERT_EQ(stat(user_folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(Files(work_), std::set<std::string>{"notes.txt"});
  for (const std::string& file : Files(home_)) {
    EXPECT_EQ(file.rfind(".config/qved/", 0), 0u) << file;
  }
}

// The package made by `cpack -G DEB` from the same build: the same files
// under /usr, and the terminal and REXX libraries as dependencies.
TEST_F(InstalledTest, DebianPackageCarriesTheInstallAndItsLibraries) {
  const std::string dpkg_deb = QVED_DPKG_DEB;
  if (dpkg_deb.empty()) GTEST_SKIP() << "dpkg-deb is not installed";
  const std::string out = folder_.MakeDirectory("package");
  const std::string command = std::string("cd '") + QVED_BUILD_DIR + "' && '" + QVED_CPACK +
                              "' -G DEB -B '" + out + "' >'" + out + "/cpack.log' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadWholeFile(out + "/cpack.log");
  std::string package;
  for (const fs::directory_entry& entry : fs::directory_iterator(out)) {
    if (entry.path().extension() == ".deb") package = entry.path().string();
  }
  ASSERT_FALSE(package.empty()) << ReadWholeFile(out + "/cpack.log");
  EXPECT_NE(package.find("qved_" QVED_VERSION "_"), std::string::npos) << package;

  const Outcome fields = RunProgram({dpkg_deb, "-f", package, "Package", "Version", "Depends"},
                                    {"PATH=/usr/bin:/bin"}, "", scratch_);
  ASSERT_EQ(fields.exit_code, 0) << fields.err;
  EXPECT_NE(fields.out.find("Package: qved\n"), std::string::npos) << fields.out;
  EXPECT_NE(fields.out.find("Version: " QVED_VERSION "\n"), std::string::npos) << fields.out;
  for (const char* library : {"libncursesw6", "libregina3"}) {
    EXPECT_NE(fields.out.find(library), std::string::npos) << fields.out;
  }

  const Outcome contents =
      RunProgram({dpkg_deb, "--contents", package}, {"PATH=/usr/bin:/bin"}, "", scratch_);
  ASSERT_EQ(contents.exit_code, 0) << contents.err;
  for (const std::string& installed : Files(prefix_)) {
    EXPECT_NE(contents.out.find(" ./usr/" + installed + "\n"), std::string::npos)
        << installed << "\n"
        << contents.out;
  }
}

}  // namespace
}  // namespace qved
