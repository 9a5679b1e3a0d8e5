// The switches every tool takes on Linux: "--help" and "-h" print the usage
// on standard output, "--version" the name and version, "--" makes the next
// word a file name whatever it looks like; help that cannot be written is an
// error.
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/library_bytes.hh"
#include "support/program_run.hh"

namespace qved {
namespace {

// Checks three command-line tools by running each built binary as a child process and inspecting
// its exit code and output streams. The shared table gives each tool's program name, the exact
// banner its version switch prints and a usage line its help must contain. The first two tests
// loop over that table: one captures the streams through RunProgram, the other runs a shell
// command so output can be redirected. The third test runs per-case argument lists in one
// temporary folder, so earlier cases can leave files that later cases read.
struct Tool {
  std::string program;
  std::string banner;
  std::string usage_line;
};

const std::vector<Tool> kTools = {
    {"qpds", "QPDS V1.2\n", "Usage:  QPDS filename[.PDS] {option}\n"},
    {"qpanrldc", "QPANRLDC V1.2\n", "Usage:  QPANRLDC filename[.PDS]\n"},
    {"qveddump", "QVEDDUMP - Qorvin VED Dump Printer  Version 1.2\n",
     "Usage:  QVEDDUMP [filename] [/G] [/I] [/S nn...] [/W]\n"},
};

TEST(ToolSwitches, HelpAndVersionGoToStandardOutput) {
  for (const Tool& tool : kTools) {
    for (const std::string help : {"--help", "-h"}) {
      const testing::ProgramResult result =
          testing::RunProgram(testing::BinaryPath(tool.program), {help});
      EXPECT_EQ(result.exit_code, 0) << tool.program << " " << help;
      // rfind with position 0 only matches at the start, so this checks the help begins with the
      // banner.
      EXPECT_EQ(result.out.rfind(tool.banner, 0), 0u) << tool.program << " " << help;
      EXPECT_NE(result.out.find(tool.usage_line), std::string::npos) << tool.program;
      EXPECT_EQ(result.err, "") << tool.program << " " << help;
    }
    const testing::ProgramResult version =
        testing::RunProgram(testing::BinaryPath(tool.program), {"--version"});
    EXPECT_EQ(version.exit_code, 0) << tool.program;
    // Unlike help, version output must be the banner alone, with nothing after it.
    EXPECT_EQ(version.out, tool.banner) << tool.program;
    EXPECT_EQ(version.err, "") << tool.program;
  }
}

TEST(ToolSwitches, HelpThatCannotBeWrittenIsAnError) {
  for (const Tool& tool : kTools) {
    for (const std::string word : {"--help", "--version"}) {
      const std::string command =
          testing::BinaryPath(tool.program) + " " + word + " >/dev/full 2>/dev/null";
      const int status = std::system(command.c_str());
      // A signal death or a shell failure gives no usable exit status, so the test stops here.
      ASSERT_TRUE(WIFEXITED(status)) << command;
      EXPECT_NE(WEXITSTATUS(status), 0) << command;
    }
  }
}

TEST(ToolSwitches, WordAfterDoubleDashIsAFileName) {
  // One folder for all cases: the "/N" case creates LIB, which the following "/X" case then reads.
  testing::TempFolder folder;
  struct Case {
    std::string program;
    std::vector<std::string> arguments;
    std::string expected;  // in the output streams
  };
  const std::vector<Case> cases = {
      {"qpds", {"--", "--help", "/L"}, "/--help.PDS:  File not found, RC = 2."},
      {"qpds", {"--", "?", "/L"}, "/?.PDS:  File not found, RC = 2."},
      {"qpds", {"LIB.", "/N"}, ":  PDS created."},
      {"qpds", {"LIB.", "/X", "--", "-h"}, "No member exported."},
      {"qpanrldc", {"--", "-h"}, "/-h.PDS:  File not found, RC = 2."},
      {"qveddump", {"--", "/G"}, "/G:  "},
      {"qveddump", {"--", "--version"}, "--version:  "},
  };
  for (const Case& c : cases) {
    testing::ProgramOptions options;
    options.folder = folder.path();
    const testing::ProgramResult result =
        testing::RunProgram(testing::BinaryPath(c.program), c.arguments, options);
    // The text may appear on either stream, so both are searched together; every case has a second
    // argument to print.
    EXPECT_NE((result.out + result.err).find(c.expected), std::string::npos)
        << c.program << " " << c.arguments[1] << "\n"
        << result.out << result.err;
  }
}

}  // namespace
}  // namespace qved
